/*
 * Tests the lyrics search flow against a fake retrieval host that serves canned engine result
 * pages and records every fetch, download, stop message, status, button state and pop-up.
 * StartSearch or SearchResults asks the engine for the song's query; the host's deliver() then
 * answers with the page registered under the matching address. From the answer the search builds a
 * queue of candidate addresses, filtered sites first, and downloads one of them, or stops with a
 * message. Several tests set the candidate index directly before StartSearch to reach the queue's
 * edges.
 */
#include "retrieve/lyrics_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "case_name.h"
#include "retrieve/fake_retrieval_host.h"
#include "retrieve/page_processor.h"
#include "retrieve/search_results.h"

namespace cb {
namespace {

// A missing fixture yields an empty string, because the failed stream gives an empty iterator
// range.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CANTABOX_TEST_DATA_DIR) + "/search/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kEngine = "http://127.0.0.1:9/";
// Expected address of the first engine query: the song's query restricted to titles with "lyrics"
// appended, asking for five results.
constexpr const char* kFirstQuery =
    "http://127.0.0.1:9/pda/"
    "search?mrestrict=xhtml&q=allintitle%3ASome+Artist+Some+Song+lyrics&hl=en&lr=&num=5";
// Expected address of the fallback query, asked when the first answer yields too few results.
constexpr const char* kFallbackQuery =
    "http://127.0.0.1:9/pda/"
    "search?mrestrict=xhtml&q=Some+Artist+Some+Song++intitle:lyrics&hl=en&lr=&num=5";
constexpr const char* kVault = "http://www.lyricsvault.example/some-artist/some-song.html";
// The address downloaded in place of a candidate once the queue has nothing left to take.
constexpr const char* kLucky =
    "http://127.0.0.1:9/search?q=Some+Artist+Some+Song&hl=en&btnI=I'm+Feeling+Lucky&lr=";

class SearchTest : public ::testing::Test {
protected:
    SearchTest() {
        // Sites matching lyricsvault.example count as filtered, so kVault is expected ahead of the
        // unfiltered results.
        host.filters = SiteFilters({"lyricsvault.example", "<div id=\"lyrics\">", "</div>"});
        answer("results_five.html");
    }
    // The key is only the start of kFirstQuery, so it stays distinct from the fallback query,
    // which continues with "q=Some" and is registered by fallback().
    void answer(const std::string& name) {
        host.pages[kEngine + std::string("pda/search?mrestrict=xhtml&q=allintitle")] =
            fixture(name);
    }
    void fallback(const std::string& name) {
        host.pages[kEngine + std::string("pda/search?mrestrict=xhtml&q=Some")] = fixture(name);
    }

    // Declaration order matters: host must be built before retrieval, which is constructed from
    // it, and search refers into retrieval, so it comes last.
    test::FakeRetrievalHost host;
    Retrieval retrieval{host};
    LyricsSearch& search = retrieval.search;
};

// pages is the host's download count and minutes the song's elapsed time; runs says whether the
// search goes ahead.
struct LeechCase {
    std::string name;
    int pages;
    double minutes;
    bool runs;
};

class SearchLeechLimit : public SearchTest, public ::testing::WithParamInterface<LeechCase> {};

// A refused search fetches and downloads nothing, stops with the leech message, disables the next
// button, and reports status 3 with one notice.
TEST_P(SearchLeechLimit, RefusesFastDownloadersOnly) {
    host.downloaded = GetParam().pages;
    host.song.elapsedMinutes = GetParam().minutes;
    search.StartSearch();
    host.deliver();
    if (GetParam().runs) {
        EXPECT_EQ(host.fetches.size(), 1u);
        EXPECT_EQ(host.downloads.size(), 1u);
        EXPECT_TRUE(host.stops.empty());
    } else {
        EXPECT_TRUE(host.fetches.empty());
        EXPECT_TRUE(host.downloads.empty());
        ASSERT_EQ(host.stops.size(), 1u);
        EXPECT_EQ(host.stops[0], "Slow down .. leech limit reached");
        EXPECT_FALSE(host.buttons["next"]);
        EXPECT_EQ(host.toolTips["cleaned"], "T197");
        EXPECT_EQ(host.statuses, std::vector<int>{3});
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0].first, "");
    }
}

// 50 pages never trigger the limit, even within one minute; 51 pages are refused at 10 minutes
// (5.1 per minute) and at 0 minutes, but run at 20 minutes (2.55 per minute).
INSTANTIATE_TEST_SUITE_P(SearchRates, SearchLeechLimit,
                         ::testing::Values(LeechCase{"Pages51In10MinutesRefused", 51, 10, false},
                                           LeechCase{"Pages51In20MinutesRuns", 51, 20, true},
                                           LeechCase{"Pages50In1MinuteRuns", 50, 1, true},
                                           LeechCase{"Pages51AtStartRefused", 51, 0, false}),
                         test::CaseName());

// The engine answer is kept for the query: taking the next candidate downloads again without a
// second fetch, and only a new query fetches again.
TEST_F(SearchTest, AsksTheEngineOnceForTwoAsksOfTheSameSong) {
    search.StartSearch();
    host.deliver();
    search.moveToNextCandidate();
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.fetches.size(), 1u);
    EXPECT_EQ(host.fetches[0].first, kFirstQuery);
    EXPECT_FALSE(host.fetches[0].second);
    EXPECT_EQ(host.downloads.size(), 2u);

    host.song.query = "Other Artist Other Song";
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(host.fetches.size(), 2u);
}

TEST_F(SearchTest, ANewKeywordAsksAgain) {
    search.SearchResults(host.song.query, nullptr);
    host.deliver();
    // The first entry of the semicolon-separated keyword list replaces "lyrics" in the query, so
    // changing it forces a new fetch.
    host.opts.KeyWord = "letras;lyrics;";
    search.SearchResults(host.song.query, nullptr);
    host.deliver();
    ASSERT_EQ(host.fetches.size(), 2u);
    EXPECT_NE(host.fetches[1].first.find("Some+Song+letras&hl=en"), std::string::npos);
}

// Index 0 of the queue is not a candidate; queue[5], the last element, stays at the end although
// it is a filtered site.
TEST_F(SearchTest, PutsFilteredSitesFirstAndKeepsTheLastElementLast) {
    search.SearchResults(host.song.query, nullptr);
    host.deliver();
    const std::vector<std::string>& queue = search.queue();
    ASSERT_EQ(queue.size(), 6u);
    EXPECT_EQ(queue[1], kVault);
    EXPECT_EQ(queue[2], "http://www.unfiltered-one.com/some++song.html");
    EXPECT_EQ(queue[3], "http://www.unfiltered-two.com/s.html");
    EXPECT_EQ(queue[5], "http://lyricsvault.example/some-artist/last.html");
    // 12300 is the result count 1230 times a factor of 10; the fallback test below reads the same
    // count with factor 1.
    EXPECT_EQ(search.resultWeight(), 12300);
}

// Starting a download sets the follow counter back to 0 and leaves next enabled while candidates
// remain.
TEST_F(SearchTest, DownloadsTheFirstCandidateAndResetsTheFollowCounter) {
    search.follow().counter = 2;
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.downloads.size(), 1u);
    EXPECT_EQ(host.downloads[0], kVault);
    EXPECT_EQ(search.follow().counter, 0);
    EXPECT_FALSE(host.buttons["lock"]);
    EXPECT_TRUE(host.buttons["next"]);
}

// Candidate 2 is stored with "++" in its address; the download request uses a single "+".
TEST_F(SearchTest, ReplacesDoublePlusInTheRequestAddress) {
    search.setCandidateIndex(2);
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.downloads.size(), 1u);
    EXPECT_EQ(host.downloads[0], "http://www.unfiltered-one.com/some+song.html");
}

// Index 4 is the last candidate that is downloaded as itself, so next is disabled after it; at
// index 5 the lucky query is downloaded instead of the stored address.
TEST_F(SearchTest, NeverDownloadsTheLastQueueElement) {
    search.setCandidateIndex(4);  // second-to-last: the last one to take
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.downloads.size(), 1u);
    EXPECT_EQ(host.downloads[0], "http://www.unfiltered-four.com/s.html");
    EXPECT_FALSE(host.buttons["next"]);

    host.buttons["next"] = true;
    search.setCandidateIndex(5);  // the last element
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.downloads.size(), 2u);
    EXPECT_EQ(host.downloads[1], kLucky);
}

// With unknown sites refused and only unfiltered results, nothing is downloaded and the search
// stops with status 3.
TEST_F(SearchTest, WithoutUnknownSitesSkipsUnfilteredResultsAndTheLastElement) {
    host.opts.AllowUnknown = false;
    answer("results_unfiltered.html");
    search.StartSearch();
    host.deliver();
    EXPECT_TRUE(host.downloads.empty());
    EXPECT_EQ(host.stops, std::vector<std::string>{"T195"});
    EXPECT_EQ(host.statuses, std::vector<int>{3});
}

// With a keyword list, the stop message adds a hint naming its first keyword.
TEST_F(SearchTest, WithoutUnknownSitesHintsAtAnOtherKeyword) {
    host.opts.AllowUnknown = false;
    host.opts.KeyWord = "letras;lyrics;";
    answer("results_unfiltered.html");
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(host.stops, std::vector<std::string>{"T195 (T198:letras \"letras\")"});
}

// Two empty answers use up the queue: the fallback query is fetched with its flag set, the kept
// result page then begins with the marker text, and the search stops without a download.
TEST_F(SearchTest, NoMatchingDocumentsUsesUpTheQueue) {
    answer("results_none.html");
    fallback("results_none.html");
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.fetches.size(), 2u);
    EXPECT_EQ(host.fetches[1].first, kFallbackQuery);
    EXPECT_TRUE(host.fetches[1].second);
    EXPECT_TRUE(search.resultPage().starts_with("tarnwicklastchance"));
    EXPECT_TRUE(host.downloads.empty());
    EXPECT_EQ(host.stops, std::vector<std::string>{"T195"});
}

// Unlike the previous test, one result is present and unknown sites are allowed, so the search
// ends with the lucky query and disables next.
TEST_F(SearchTest, NoUsableResultWithUnknownSitesEndsFeelingLucky) {
    answer("results_one.html");
    fallback("results_one.html");
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(host.fetches.size(), 2u);
    EXPECT_EQ(host.downloads, std::vector<std::string>{kLucky});
    EXPECT_FALSE(host.buttons["next"]);
    EXPECT_EQ(host.toolTips["cleaned"], "T197");
}

// The empty first answer leads to the fallback query; its results are weighted 1230 (factor 1) and
// the filtered site is still downloaded first.
TEST_F(SearchTest, FewResultsAskTheFallbackQuery) {
    answer("results_none.html");
    fallback("results_five.html");
    search.StartSearch();
    host.deliver();
    ASSERT_EQ(host.fetches.size(), 2u);
    EXPECT_TRUE(search.resultPage().starts_with("tarnwicklastchance"));
    EXPECT_EQ(search.resultWeight(), 1230);
    ASSERT_EQ(host.downloads.size(), 1u);
    EXPECT_EQ(host.downloads[0], kVault);
}

// index is the candidate to start from, nextEnabled the next button's state before the start, and
// network whether the host is online.
struct UsedUpCase {
    std::string name;
    int index;
    bool nextEnabled;
    bool network;
    std::string status;
};

class SearchQueueUsedUp : public SearchTest, public ::testing::WithParamInterface<UsedUpCase> {};

// Each way of running out counts one song as not found and reports status 3.
TEST_P(SearchQueueUsedUp, StopsWithTheQueueText) {
    search.setCandidateIndex(GetParam().index);
    host.buttons["next"] = GetParam().nextEnabled;
    host.opts.IsNetwork = GetParam().network;
    search.StartSearch();
    host.deliver();
    EXPECT_TRUE(host.downloads.empty());
    EXPECT_EQ(host.stops, std::vector<std::string>{GetParam().status});
    EXPECT_EQ(search.notFoundSongs(), 1);
    EXPECT_EQ(host.statuses, std::vector<int>{3});
}

// Past the last element or with next disabled the stop text is T195; offline it is T196.
INSTANTIATE_TEST_SUITE_P(SearchCases, SearchQueueUsedUp,
                         ::testing::Values(UsedUpCase{"BeyondTheLastElement", 6, true, true,
                                                      "T195"},
                                           UsedUpCase{"NextButtonDisabled", 1, false, true, "T195"},
                                           UsedUpCase{"Offline", 6, true, false, "T196"}),
                         test::CaseName());

// A refusal page leaves only one queue element, so no candidate is downloaded.
TEST_F(SearchTest, ARefusalPageGivesNoCandidates) {
    answer("refusal.html");
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(search.queue().size(), 1u);
    EXPECT_TRUE(host.downloads.empty());
    EXPECT_EQ(host.stops, std::vector<std::string>{"T195"});
}

// At index 0 the result whose page head names the standards domain is skipped, moving the index to
// 1 and downloading kVault.
TEST_F(SearchTest, IndexZeroSkipsAPageHeadNamingTheStandardsBody) {
    search.setCandidateIndex(0);
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(search.candidateIndex(), 1);
    EXPECT_EQ(host.downloads, std::vector<std::string>{kVault});
}

// An empty standards domain must not match every page head, so index 0 is not skipped.
TEST_F(SearchTest, AnEmptyStandardsDomainMatchesNoPageHead) {
    host.opts.StandardsDomain = "";
    host.opts.AllowUnknown = false;
    search.setCandidateIndex(0);
    search.StartSearch();
    host.deliver();
    EXPECT_EQ(search.candidateIndex(), 0);
}

// Offline the kept page goes through page processing, seen as recorded speech, instead of being
// downloaded.
TEST_F(SearchTest, OfflineProcessesTheKeptPageInsteadOfDownloading) {
    host.opts.IsNetwork = false;
    search.StartSearch();
    host.deliver();
    EXPECT_TRUE(host.downloads.empty());
    EXPECT_FALSE(host.said.empty());  // page processing ran
}

// NextResult moves past the current address: with kVault (queue[1]) shown it goes to 2; it also
// marks a retry and sets the handled title to kSearchMarker so the song is handled again.
TEST_F(SearchTest, NextResultAndResearchMarkTheSongForAnotherTick) {
    host.address = kVault;
    search.NextResult();
    EXPECT_EQ(search.candidateIndex(), 2);
    EXPECT_TRUE(search.retry());
    EXPECT_EQ(host.song.handledTitle, kSearchMarker);

    // With no current address NextResult starts again from candidate 1.
    host.address.clear();
    search.NextResult();
    EXPECT_EQ(search.candidateIndex(), 1);

    // Research restarts at candidate 1 whatever the current index.
    search.setCandidateIndex(4);
    search.Research();
    EXPECT_EQ(search.candidateIndex(), 1);
}

// While hold is set neither call changes the index, the retry flag or the handled title.
TEST_F(SearchTest, HoldFlagKeepsNextAndResearchFromActing) {
    host.hold = true;
    host.address = kVault;
    search.setCandidateIndex(3);
    search.NextResult();
    search.Research();
    EXPECT_EQ(search.candidateIndex(), 3);
    EXPECT_FALSE(search.retry());
    EXPECT_EQ(host.song.handledTitle, host.song.currentTitle);
}

// Two fetches: the engine query for the artist on that site, then the artist page, whose songs are
// reported as one list joined by '|'.
TEST_F(SearchTest, AlbumSongListShowsTheSongsOfTheArtistPage) {
    const std::string site = "www.songbook-archive.example";
    host.pages[kEngine + std::string("palm?q=site%3A") + site] = fixture("album_results.html");
    host.pages["http://www.songbook-archive.example/music/lyric.nsf/Some-Artist"] =
        fixture("album_artist_page.html");
    search.AlbumSongList("Some Artist", site);
    host.deliver();
    ASSERT_EQ(host.fetches.size(), 2u);
    EXPECT_EQ(host.fetches[0].first,
              "http://127.0.0.1:9/palm?q=site%3Awww.songbook-archive.example+Some+Artist"
              "+inurl%3Alyrics&hl=en&lr=&safe=off&c2coff=1&num=10");
    EXPECT_EQ(host.songLists,
              std::vector<std::string>{
                  "Some Artist - First Song|Some Artist - Second Song|Some Artist - Third Song"});
}

// Neither call produces a song list: the first has an empty site and the second finds no
// registered page, so each ends in a pop-up.
TEST_F(SearchTest, AlbumSongListWithoutSongsPopsUp) {
    search.AlbumSongList("Some Artist", "");
    host.deliver();
    search.AlbumSongList("Some Artist", "www.songbook-archive.example");
    host.deliver();
    EXPECT_TRUE(host.songLists.empty());
    EXPECT_EQ(host.popUps.size(), 2u);
}

struct AddressCase {
    std::string name;
    std::string piece;
    std::string address;
};

class SearchResultAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SearchResultAddress, TakesTheWrappedTarget) {
    EXPECT_EQ(resultAddress(GetParam().piece), GetParam().address);
}

// A trailing "&e=" part is cut only near the end of the piece; further in it belongs to the
// address. When the piece holds several addresses, the one after the "q=" wrapper is taken, and "
// target=nw" is stripped.
INSTANTIATE_TEST_SUITE_P(
    SearchPieces, SearchResultAddress,
    ::testing::Values(
        AddressCase{"WrapperWithTrailingE",
                    "hrex/url?sa=U&start=1&q=http://a.example/x.html&e=42\">t</a>",
                    "http://a.example/x.html"},
        AddressCase{"EqualsEFarFromTheEndStays",
                    "hrex/url?sa=U&start=1&q=http://a.example/x?a&e=1&more=1\">t",
                    "http://a.example/x?a&e=1&more=1"},
        AddressCase{
            "TakesTheAddressAfterTheWrapper",
            "href=\"http://engine.example/x\" hrex/url?sa=U&start=2&q=http://b.example/y\">",
            "http://b.example/y"},
        AddressCase{"TargetNwRemoved", "sa=U&start=1&q=http://c.example/z target=nw\">",
                    "http://c.example/z"},
        AddressCase{"SecureAddressKeepsItsScheme", "sa=U&start=1&q=https://d.example/s\">",
                    "https://d.example/s"},
        AddressCase{"NoAddress", "plain text", "http://"}),
    test::CaseName());

struct CountCase {
    std::string name;
    std::string page;
    int weight;
    int expected;
};

class SearchResultCount : public ::testing::TestWithParam<CountCase> {};

// The third argument, 7, is the old weight, returned when the page holds no readable count.
TEST_P(SearchResultCount, ReadsTheEnginesCount) {
    EXPECT_EQ(resultCount(GetParam().page, GetParam().weight, 7), GetParam().expected);
}

// Worked numbers: 42 times weight 10 gives 420; "1,230" reads as 1230; 120,000 times 10 exceeds
// 32767 and is held at 32767.
INSTANTIATE_TEST_SUITE_P(
    SearchPages, SearchResultCount,
    ::testing::Values(CountCase{"Plain", "Results 1 - 5 of about 42. x", 10, 420},
                      CountCase{"ThousandsSeparator", "of about 1,230.", 1, 1230},
                      CountCase{"NotANumberKeepsTheOldWeight", "of about many.", 10, 7},
                      CountCase{"NoCountKeepsTheOldWeight", "nothing here", 10, 7},
                      CountCase{"Saturates", "of about 120,000.", 10, 32767}),
    test::CaseName());

}  // namespace
}  // namespace cb
