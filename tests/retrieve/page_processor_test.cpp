/*
 * Tests that a downloaded page run through Retrieval ends up correctly shown, saved, spoken,
 * tagged and written to the batch file, or is rejected. A fake host records every effect. The
 * fixture gives the host one filter for the vault site. process() sets the host's address, then
 * passes a DownloadedPage to retrieval.pages.ProcessPage. Tests that expect a rejection first call
 * holdResultPage, so the search has a result page to move on from. rejected() then checks where
 * the search landed. Parameterized suites cover line tidying, the minimum cut length, rejection
 * rules, player tags, pop-ups and the Lyricsness score.
 */
#include "retrieve/page_processor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/files.h"
#include "case_name.h"
#include "retrieve/fake_retrieval_host.h"

namespace cb {
namespace {

// Reads a page fixture as raw bytes, so encodings reach the processor unchanged. If the file
// cannot be opened, the stream yields no characters and the result is an empty string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CANTABOX_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// This address matches the filter domain set in the fixture constructor. kOtherPage matches no
// filter, so it exercises the unfiltered paths.
constexpr const char* kVaultPage = "http://www.lyricsvault.example/some-artist/some-song.html";
constexpr const char* kOtherPage = "http://www.unknown-site.example/some-song.html";
// The page's last line break stays: the footer follows after a blank line.
constexpr const char* kSongLyrics =
    "First line of the song\r\nSecond line goes here\r\n\r\nThird line after a break\r\nFourth and "
    "last line\r\n";
// The footer expected after filtered lyrics when saving is on. The bracketed name is the text
// between the address's first two dots, as siteFilterName produces it.
constexpr const char* kVaultFooter =
    "\r\n----------------\r\n* Downloaded from: "
    "http://www.lyricsvault.example/some-artist/some-song.html"
    "\r\n* [lyricsvault] filter used";

// Lyrics inside the vault's filter markers.
std::string vaultPage(const std::string& lyricsHtml) {
    // The menu and footer paragraphs lie outside the markers, so a correct cut must leave both out
    // of the shown text.
    return "<html><body><p>Menu</p><div id=\"lyrics\">" + lyricsHtml +
           "</div><p>Footer</p></body></html>";
}

// A page of a site without filter, with a few links.
std::string plainPage(const std::string& body) {
    return "<html><body><a href=\"/\">Home</a><p>" + body + "</p></body></html>";
}

// Holds a fake host and a Retrieval bound to it; each test gets fresh copies of both.
class ProcessPageTest : public ::testing::Test {
protected:
    ProcessPageTest() {
        // The filter list is flat: each filter is three entries, namely domain, start marker and
        // end marker.
        host.filters = SiteFilters({"lyricsvault.example", "<div id=\"lyrics\">", "</div>"});
        host.address = kVaultPage;
    }
    // The host's address is updated before processing, so the host and the processed page describe
    // the same download.
    void process(const std::string& address, const std::string& bytes,
                 const std::string& contentType = "text/html; charset=utf-8") {
        host.address = address;
        retrieval.pages.ProcessPage(DownloadedPage{address, bytes, contentType});
    }
    // The search holds a result page, so rejections move to the next candidate.
    void holdResultPage() {
        // The stored page is keyed by the search engine address. deliver() then hands it to the
        // search started on the next line.
        host.pages[host.opts.SearchEngine] =
            "<html><body>head</b><a sa=U&start=1&q=http://a.example/\">a</b><a tail</body></html>";
        retrieval.search.SearchResults(host.song.query, nullptr);
        host.deliver();
        // A result page of more than ten characters must be held before a rejection can move on to
        // another candidate.
        ASSERT_GT(retrieval.search.resultPage().size(), 10u);
    }
    std::string cacheFile() { return host.cacheFile(); }
    std::string cached() { return getPhile(cacheFile()); }
    // After holdResultPage, a rejection is expected to advance the candidate index to 2, mark the
    // title with kSearchMarker and show nothing.
    bool rejected() const {
        return retrieval.search.candidateIndex() == 2 && host.song.handledTitle == kSearchMarker &&
               host.shown.empty();
    }

    // Declared before retrieval, so the host is constructed first; Retrieval is built with a
    // reference to it.
    test::FakeRetrievalHost host;
    Retrieval retrieval{host};
};

// A filtered page shows, caches and passes on the lyrics with the footer. The notice gets the
// lyrics without the footer, with its flag set for filtered text. A single status of 3 and a
// single lookup are recorded, and no pop-up appears.
TEST_F(ProcessPageTest, FilteredPageIsShownSavedAndAnnounced) {
    process(kVaultPage, fixture("lyricsvault_song.html"));
    const std::string expected = kSongLyrics + std::string(kVaultFooter);
    ASSERT_EQ(host.shown, std::vector<std::string>{expected});
    EXPECT_EQ(cached(), expected);
    EXPECT_EQ(host.lyricsTexts.back(), expected);
    EXPECT_EQ(retrieval.pages.filterName(), "lyricsvault");
    EXPECT_TRUE(host.saidContains("lyricsvault filter used"));
    EXPECT_EQ(host.said.back(), "T213");
    EXPECT_TRUE(host.filterItem);
    EXPECT_EQ(host.statuses, std::vector<int>{3});
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].first, kSongLyrics);
    EXPECT_TRUE(host.notices[0].second);
    EXPECT_EQ(host.lookups, 1);
    EXPECT_TRUE(host.popUps.empty());
}

// The Windows-1252 byte E9 must come out as the UTF-8 pair C3 A9. This shows decoding happens
// before the cut and the line tidying.
TEST_F(ProcessPageTest, PageIsDecodedBeforeTheTextSteps) {
    process(kVaultPage, vaultPage("Caf\xE9 au lait, we sang all night long<br>and then some more"),
            "text/html; charset=windows-1252");
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].starts_with("Caf\xC3\xA9 au lait")) << host.shown[0];
}

// One tidying case. name becomes the test name through CaseName, lyricsHtml goes between the
// markers, and text is the expected body without the footer.
struct BlankLineCase {
    std::string name;
    std::string lyricsHtml;
    std::string text;
};

class ProcessPageBlankLines : public ProcessPageTest,
                              public ::testing::WithParamInterface<BlankLineCase> {};

// stripFooter drops the footer that saving adds, so only the tidied lyrics are compared.
TEST_P(ProcessPageBlankLines, TidiesLineEnds) {
    process(kVaultPage, vaultPage(GetParam().lyricsHtml));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(stripFooter(host.shown[0]), GetParam().text);
}

// Rules per case: breaks doubled on every line collapse to single spacing; a lone blank line
// between verses stays; a run of four blank lines becomes one; leading breaks and no-break spaces
// are dropped.
INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPageBlankLines,
    ::testing::Values(
        BlankLineCase{"DoubleSpacedBecomesSingleSpaced",
                      "Line one here<br><br>Line two here<br><br>Line three here<br><br>Line four "
                      "here<br><br>",
                      "Line one here\r\nLine two here\r\nLine three here\r\nLine four here\r\n"},
        BlankLineCase{"FewBlankLinesAreKept",
                      "Line one here<br>Line two here<br><br>Line three here<br>Line four here<br>"
                      "Line five here<br>Line six here",
                      "Line one here\r\nLine two here\r\n\r\nLine three here\r\nLine four here\r\n"
                      "Line five here\r\nLine six here"},
        BlankLineCase{"FourBlankLinesBecomeOne",
                      "Line one here<br>Line two here<br><br><br><br><br>Line three here<br>Line "
                      "four here<br>"
                      "Line five here",
                      "Line one here\r\nLine two here\r\n\r\nLine three here\r\nLine four "
                      "here\r\nLine five here"},
        BlankLineCase{"LeadingBlanksAreSkipped",
                      "<br><br>&nbsp; Line one here<br>Line two here<br>Line three",
                      "Line one here\r\nLine two here\r\nLine three"}),
    test::CaseName());

// Checks a whole fixture: no empty line may remain after the double spacing is removed.
TEST_F(ProcessPageTest, DoubleSpacedFixtureComesOutSingleSpaced) {
    process(kVaultPage, fixture("lyricsvault_double_spaced.html"));
    ASSERT_EQ(host.shown.size(), 1u);
    const std::string body = stripFooter(host.shown[0]);
    EXPECT_EQ(body.find("\r\n\r\n"), std::string::npos) << body;
    EXPECT_TRUE(body.starts_with("Line number 1 of the verse\r\nLine number 2 of the verse\r\n"))
        << body;
}

// filtered says whether the cut should be accepted; if not, the page must be rejected.
struct CutCase {
    std::string name;
    std::string lyricsHtml;
    bool filtered;
};

class ProcessPageFilterCut : public ProcessPageTest,
                             public ::testing::WithParamInterface<CutCase> {};

// AllowUnknown is off, so a cut that is too short leads to a rejection rather than keeping the
// whole page.
TEST_P(ProcessPageFilterCut, CountsOnlyTheCutsVisibleText) {
    host.opts.AllowUnknown = false;
    holdResultPage();
    process(kVaultPage, vaultPage(GetParam().lyricsHtml));
    if (GetParam().filtered) {
        EXPECT_EQ(retrieval.pages.filterName(), "lyricsvault");
        ASSERT_EQ(host.shown.size(), 1u);
    } else {
        EXPECT_TRUE(host.saidContains("lyricsvault.example filter error ..."));
        EXPECT_TRUE(rejected());
    }
}

// Twenty digits plus a 16-character link text are still not enough, so link text does not count as
// visible text. Twenty-one digits are enough. Script text does not count either, leaving only the
// 12 characters of "only twelve!".
INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPageFilterCut,
    ::testing::Values(
        CutCase{"TwentyCharactersAreNoCut",
                "<b>12345678901234567890</b><a href=\"/x\">a long link text</a>", false},
        CutCase{"TwentyOneCharactersCut", "<b>123456789012345678901</b>", true},
        CutCase{"ScriptsDoNotCount",
                "<script>var words = 'a long script body that is no lyrics';</script>only twelve!",
                false}),
    test::CaseName());

// Even with unknown sites refused, this page without a filter is kept whole and gets the "No
// filter used" footer.
TEST_F(ProcessPageTest, ALinkListWithoutFilterIsKeptWholeEvenWithoutUnknownSites) {
    host.opts.AllowUnknown = false;
    holdResultPage();
    process(kOtherPage, fixture("link_list_31.html"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].find("Welcome to the archive"), std::string::npos);
    EXPECT_TRUE(host.shown[0].ends_with("* No filter used"));
}

// Removing one anchor from the same fixture turns a kept page into a rejected one, so the rule
// depends on the link count at this size.
TEST_F(ProcessPageTest, ThirtyLinksWithoutFilterAreRejectedWithoutUnknownSites) {
    host.opts.AllowUnknown = false;
    holdResultPage();
    std::string page = fixture("link_list_31.html");
    page.erase(page.find("<a href=\"/artist31.html\">"),
               std::string("<a href=\"/artist31.html\">").size());
    process(kOtherPage, page);
    EXPECT_TRUE(rejected());
}

// With the fixture's default options, an unknown site is kept. Its follow counter is pushed to the
// maximum so no more links are followed. The notice flag is false for unfiltered text.
TEST_F(ProcessPageTest, UnknownSiteIsKeptWithUnknownSitesAndStopsLinkFollowing) {
    process(kOtherPage, plainPage("Words of a song that has no filter at all"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(retrieval.search.follow().counter, retrieval.search.follow().maximum);
    EXPECT_TRUE(host.saidContains("unknown-site.example filter error ..."));
    EXPECT_TRUE(host.shown[0].ends_with("* No filter used"));
    EXPECT_EQ(host.notices.back().second, false);
}

// With no result page held, there is no candidate to move to: processing stops with "Error",
// nothing is shown and the candidate index stays at 1.
TEST_F(ProcessPageTest, UnknownSiteWithoutResultPageEndsWithError) {
    host.opts.AllowUnknown = false;
    process(kOtherPage, plainPage("Words of a song that has no filter at all"));
    EXPECT_EQ(host.stops, std::vector<std::string>{"Error"});
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(retrieval.search.candidateIndex(), 1);
}

struct RejectCase {
    std::string name;
    std::string page;
    bool rejected;
};

class ProcessPageRejection : public ProcessPageTest,
                             public ::testing::WithParamInterface<RejectCase> {};

// A rejection must move on to the next candidate without recording any stop.
TEST_P(ProcessPageRejection, MovesToTheNextCandidate) {
    process(kVaultPage, GetParam().page);
    EXPECT_EQ(rejected(), GetParam().rejected);
    EXPECT_TRUE(host.stops.empty());
}

// The not-found phrase matches only in its exact case. A cut holding just "a" and "b" among spaces
// counts as too few visible characters.
INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPageRejection,
    ::testing::Values(
        RejectCase{"NotFoundPhrase", vaultPage("Sorry, page not found on this server at all"),
                   true},
        RejectCase{"NotFoundPhraseIsCaseSensitive",
                   vaultPage("Sorry, Page Not Found on this server at all"), false},
        RejectCase{
            "FewVisibleCharacters",
            vaultPage("<b>a</b>                                    <i>b</i>                  "),
            true}),
    test::CaseName());

// A search engine's no-results text counts as a not-found page. The view text and the notice are
// empty, and the last page's bytes are cleared.
TEST_F(ProcessPageTest, SearchEngineNoResultsTextMeansNotFound) {
    process(kOtherPage, plainPage("Your search - Some Song - did not match any documents."));
    EXPECT_TRUE(host.saidContains("T195"));
    EXPECT_EQ(host.toolTips["cleaned"], "T197");
    EXPECT_EQ(host.viewTexts, std::vector<std::string>{""});
    EXPECT_EQ(retrieval.pages.notFoundPages(), 1);
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices[0].first, "");
    EXPECT_TRUE(retrieval.pages.lastPage().bytes.empty());
}

TEST_F(ProcessPageTest, NoResultsPageKeepsLyricsAlreadyCached) {
    // A stale entry is searched again; the engine finding nothing must not wipe it.
    putPhile(cacheFile(), std::string(kSongLyrics) + kVaultFooter);
    process(kOtherPage, plainPage("Your search - Some Song - did not match any documents."));
    EXPECT_EQ(getPhile(cacheFile()), std::string(kSongLyrics) + kVaultFooter);
}

// A cache hit goes to cachedShown rather than shown. No cache file is written. The notice carries
// the lyrics without their footer, and one lookup is recorded.
TEST_F(ProcessPageTest, CacheHitIsShownWithoutNewFooterOrWrite) {
    const std::string text = std::string(kSongLyrics) + kVaultFooter;
    retrieval.pages.ProcessCachedPage(text);
    EXPECT_EQ(host.cachedShown, std::vector<std::string>{text});
    EXPECT_TRUE(host.shown.empty());
    EXPECT_FALSE(fileExists(cacheFile()));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].first, kSongLyrics);
    EXPECT_EQ(host.lookups, 1);
}

// When the host reports the lyrics as locked, a newly filtered page must not replace the cached
// text. The locked text is what gets shown.
TEST_F(ProcessPageTest, LockedCacheIsNeverOverwritten) {
    const std::string locked =
        "My own corrected lyrics\r\n----------------\r\n* Downloaded from: x\r\n* No filter used";
    putPhile(cacheFile(), locked);
    host.setLocked(true);
    ASSERT_TRUE(host.lyricsLocked());
    process(kVaultPage, fixture("lyricsvault_song.html"));
    EXPECT_EQ(cached(), locked);
    EXPECT_EQ(host.shown, std::vector<std::string>{locked});
    host.setLocked(false);
}

// With the save flag cleared, the shown text has no footer and the cache file is not created.
TEST_F(ProcessPageTest, WithoutSaveFlagNoFooterAndNoWrite) {
    retrieval.pages.setSaveFlag(false);
    process(kVaultPage, fixture("lyricsvault_song.html"));
    EXPECT_EQ(host.shown, std::vector<std::string>{kSongLyrics});
    EXPECT_FALSE(fileExists(cacheFile()));
}

// tagged says whether the shown lyrics, without footer, must reach the player tag.
struct TagCase {
    std::string name;
    std::string address;
    std::string page;
    bool tagged;
};

class ProcessPagePlayerTag : public ProcessPageTest,
                             public ::testing::WithParamInterface<TagCase> {};

// AutoTagITunes is on. Only the filtered case may write a tag.
TEST_P(ProcessPagePlayerTag, UnfilteredLyricsNeverReachThePlayerTag) {
    host.opts.AutoTagITunes = true;
    process(GetParam().address, GetParam().page);
    ASSERT_EQ(host.shown.size(), 1u);
    if (GetParam().tagged) {
        EXPECT_EQ(host.tags, std::vector<std::string>{stripFooter(host.shown[0])});
    } else {
        EXPECT_TRUE(host.tags.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPagePlayerTag,
    ::testing::Values(TagCase{"Filtered", kVaultPage, fixture("lyricsvault_song.html"), true},
                      TagCase{"Unfiltered", kOtherPage,
                              plainPage("Words of a song that has no filter at all"), false}),
    test::CaseName());

// randoms are queued as the values the host hands out for random draws, in order.
struct PopUpCase {
    std::string name;
    std::vector<double> randoms;
    std::string popUp;
};

class ProcessPageUnfilteredNotice : public ProcessPageTest,
                                    public ::testing::WithParamInterface<PopUpCase> {};

// The cases show the draws are used in order. A first draw of 0.05 gives the long pop-up. A first
// draw of 0.5 followed by 0.2 gives the short one. Two draws of 0.5 give none.
TEST_P(ProcessPageUnfilteredNotice, SometimesExplainsUnfilteredLyrics) {
    host.randoms.assign(GetParam().randoms.begin(), GetParam().randoms.end());
    process(kOtherPage, plainPage("Words of a song that has no filter at all"));
    if (GetParam().popUp.empty()) {
        EXPECT_TRUE(host.popUps.empty());
    } else {
        EXPECT_EQ(host.popUps, std::vector<std::string>{GetParam().popUp});
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPageUnfilteredNotice,
    ::testing::Values(PopUpCase{"Long",
                                {0.05},
                                "T210 @ "
                                "http://127.0.0.1:8642/cantabox/faq/"
                                "faq.php?display=faq&faqnr=14&catnr=2&prog=1&lang=en"},
                      PopUpCase{"Short",
                                {0.5, 0.2},
                                "T268 @ http://127.0.0.1:8642/cantabox/faq/faq1.php?faqnr=14"},
                      PopUpCase{"None", {0.5, 0.5}, ""}),
    test::CaseName());

// On the special site with no filters loaded, the block before the first blank line and the block
// after the last are dropped.
TEST_F(ProcessPageTest, SpecialSiteDropsItsHeaderAndFooterBlocks) {
    host.opts.SpecialLyricsSite = "special-lyrics.example";
    host.filters = SiteFilters();
    process(
        "http://www.special-lyrics.example/s.html",
        plainPage(
            "Site header text<br><br>Line one of it<br>Line two of it<br><br>Site footer text"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(stripFooter(host.shown[0]), "Line one of it\r\nLine two of it");
}

// Each earlier line is 28 characters plus CR LF, so 30 in all. The song title starts at 200 × 30 =
// 6000, and the selection spans its 9 characters.
TEST_F(ProcessPageTest, LongTextOpensAtTheSong) {
    std::string album;
    for (int i = 0; i < 200; ++i) album += "An earlier song of the album<br>";
    album += "Some Song<br>The words of some song";
    process(kVaultPage, vaultPage(album));
    ASSERT_EQ(host.selections.size(), 1u);
    EXPECT_EQ(host.selections[0].second, 9u);
    EXPECT_EQ(host.selections[0].first, 200u * 30u);
}

// The batch is a list of titles, each ended by '|'; the first title is the one being processed.
class ProcessPageBatch : public ProcessPageTest {
protected:
    ProcessPageBatch() { host.batch = "Some Artist - Some Song|Other Artist - Other Song|"; }
};

// The first title leaves the batch. Its lyrics go to the batch file between a starred title banner
// and a credit line. The batch stays open because a title remains.
TEST_F(ProcessPageBatch, FilteredLyricsGoToTheBatchFile) {
    process(kVaultPage, fixture("lyricsvault_song.html"));
    EXPECT_EQ(host.batch, "Other Artist - Other Song|");
    EXPECT_EQ(host.batchFile,
              "*********\r\nSome Artist - Some Song\r\n*********\r\n\r\n" +
                  std::string(kSongLyrics) +
                  "\r\n----------------\r\n* Cantabox downloaded these lyrics from: " + kVaultPage +
                  "\r\n\r\n\r\n");
    EXPECT_TRUE(host.saidContains("T199:1"));
    EXPECT_FALSE(host.batchClosed);
}

// An unfiltered page still removes its title from the batch, but writes nothing to the batch file.
TEST_F(ProcessPageBatch, UnfilteredLyricsGiveTheBatchFileNothing) {
    process(kOtherPage, plainPage("Words of a song that has no filter at all"));
    EXPECT_EQ(host.batch, "Other Artist - Other Song|");
    EXPECT_EQ(host.batchFile, "");
}

// The last title closes the batch once the message is answered with Ok. The title field is then
// cleared and the batch's lyrics.txt in the host folder is opened in the editor.
TEST_F(ProcessPageBatch, TheLastTitleFinishesTheBatch) {
    host.batch = "Some Artist - Some Song|";
    host.answer = MessageAnswer::Ok;
    process(kVaultPage, fixture("lyricsvault_song.html"));
    EXPECT_EQ(host.batch, "");
    EXPECT_TRUE(host.batchClosed);
    EXPECT_EQ(host.titleFields, std::vector<std::string>{""});
    EXPECT_TRUE(host.saidContains("Batch download finished"));
    EXPECT_EQ(host.editorFiles, std::vector<std::string>{host.folder.path() + "/lyrics.txt"});
}

// The footer is cut off from the text before it. The second text both starts with the rule and
// spells the label in another case, and it comes back unchanged.
TEST(ProcessPageFooter, StripFooterKeepsATextThatStartsWithIt) {
    EXPECT_EQ(stripFooter("words\r\n----------------\r\n* Downloaded from: x\r\n* No filter used"),
              "words");
    EXPECT_EQ(stripFooter("\r\n----------------\r\n* downloaded FROM: x"),
              "\r\n----------------\r\n* downloaded FROM: x");
    EXPECT_EQ(stripFooter("no footer"), "no footer");
}

struct LyricsnessCase {
    std::string name;
    std::string text;
    int score;
};

class ProcessPageLyricsness : public ::testing::TestWithParam<LyricsnessCase> {};

// The score takes the text together with the artist and song names, which lower it when they
// appear.
TEST_P(ProcessPageLyricsness, ScoresLyricsLikeness) {
    EXPECT_EQ(Lyricsness(GetParam().text, "Some Artist", "Some Song"), GetParam().score);
}

// Worked by hand: see the comment of each row.
INSTANTIATE_TEST_SUITE_P(
    ProcessPageCases, ProcessPageLyricsness,
    ::testing::Values(
        // t = " a|b|c" (8 long): 3 lines, 1 paragraph: x = 1.33 -> 0.75, -7.5; n = 2, average
        // round(4 / 2) = 2, lengths 2 1 1, deviation sqrt(2) -> -0.85: 91.65.
        LyricsnessCase{"ThreeShortLines", "a\r\nb\r\nc", 92},
        // One line: 1 paragraph of 1 line, x = 4 -> 0.25, -2.5; n = 0: -70.
        LyricsnessCase{"OneLine", "just one line", 28},
        // t = " aaa|aaa||aaa|aaa" (20 long): 5 lines, 2 paragraphs: x = 1.6 -> 0.625, -6.25; n = 4,
        // average round(12 / 4) = 3, lengths 4 3 0 3 3 -> s = 1 + 9 = 10, deviation sqrt(10/3)
        // -> -1.095: 92.65; the footer is ignored.
        LyricsnessCase{"TwoVersesWithFooter",
                       "aaa\r\naaa\r\n\r\naaa\r\naaa\r\n----------------\r\n* Downloaded from: "
                       "x\r\n* [f] filter used",
                       93},
        // ThreeShortLines with "Lyrics" in the first line ("a Lyrics", t 15 long): average round(11
        // / 2) = 6 (half to even), lengths 9 1 1 -> s = 9 + 25 + 25, deviation sqrt(59) -> -4.61;
        // -10 for "lyrics", -10 without a credit: 92.5 - 4.61 - 20 = 67.89.
        LyricsnessCase{"MentionsLyrics", "a Lyrics\r\nb\r\nc", 68},
        // " Some Artist|Some Song|c" (26 long): -7.5; average round(22 / 2) = 11, lengths 12 9 1 ->
        // s = 1 + 4 + 100, deviation sqrt(105) -> -6.15; -20 for artist and song: 66.35.
        LyricsnessCase{"NamesArtistAndSong", "Some Artist\r\nSome Song\r\nc", 66},
        // The same without a song name: only the artist counts.
        LyricsnessCase{"NamesArtistOnly", "Some Artist\r\nOther Tune\r\nc", 76}),
    test::CaseName());

}  // namespace
}  // namespace cb
