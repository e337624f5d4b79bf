/*
 * Checks that LyricsApiLookup tries the get address first, falls back to a search when the get
 * gives no usable record, and reports once through its callback. ScriptedHttp holds each request's
 * callback until answerAll runs, so the test decides when answers arrive and can cancel or restart
 * a lookup while requests are still open. LookupTest connects the lookup to that client, and its
 * start wraps the callback so that completions counts the calls and outcome keeps the last
 * arguments. Each test fills bodies by address prefix, starts the lookup, answers everything, and
 * then reads asked, options and outcome.
 */
#include "lyricsapi/lyrics_api_lookup.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

namespace cb {
namespace {

// Answers by address, when the test says so; records what was asked.
struct ScriptedHttp : HttpClient {
    // answerAll walks the map in sorted key order and overwrites on every match, so when several
    // prefixes match, the last matching key wins; an address that matches none gets an empty body.
    std::map<std::string, std::string> bodies;  // by address prefix; "" when absent
    std::vector<std::string> asked;
    std::vector<HttpOptions> options;
    // Open requests in the order they were made; cancel removes entries from here, so a cancelled
    // callback is never run.
    std::deque<std::pair<FetchId, FetchDone>> waiting;
    // Ids start at 1 because answerAll uses id - 1 as the index into asked and options, and each
    // get appends exactly one entry to each of them.
    FetchId next = 1;

    FetchId get(const std::string& address, const HttpOptions& o, FetchDone done) override {
        asked.push_back(address);
        options.push_back(o);
        waiting.emplace_back(next, std::move(done));
        return next++;
    }
    FetchId post(const std::string& address, const std::string&, const std::string&,
                 const HttpOptions& o, FetchDone done) override {
        // A post is recorded and answered like a get, and its two body arguments are ignored, so
        // the body map decides its answer too.
        return get(address, o, std::move(done));
    }
    void cancel(FetchId id) override {
        // An id that is not waiting, such as one already answered, leaves the queue unchanged.
        std::erase_if(waiting, [id](const auto& w) { return w.first == id; });
    }
    // Answers every waiting request, and those they start.
    void answerAll() {
        while (!waiting.empty()) {
            // The entry is moved out and popped before done runs, because done may start a new
            // request that pushes onto waiting; the loop then answers that one too.
            auto [id, done] = std::move(waiting.front());
            waiting.pop_front();
            const std::string& address = asked[static_cast<std::size_t>(id - 1)];
            std::string body;
            for (const auto& [prefix, b] : bodies)
                if (address.starts_with(prefix)) body = b;
            // The body is cut to the maxLength the lookup asked for, so an answer longer than that
            // limit reaches the lookup incomplete, as the overTheCap case needs.
            done(body.substr(0, options[static_cast<std::size_t>(id - 1)].maxLength));
        }
    }
};

constexpr const char* kBase = "http://api.test/";
// Artist, title, album, duration: the space and ampersand in the title exercise the encoding, the
// empty album still appears as album_name=, and 200 is the length that records are compared
// against.
const SongQuery kSong{"The Band", "A Song & More", "", 200};

// Builds one JSON record as the service returns it; the title is put in without escaping, so it
// must not hold a quote or backslash.
std::string record(int id, const std::string& title, int duration) {
    return R"({"id":)" + std::to_string(id) + R"(,"trackName":")" + title +
           R"(","artistName":"The Band","duration":)" + std::to_string(duration) +
           R"(,"instrumental":false,"plainLyrics":"la la","syncedLyrics":null})";
}

// ended stays false until the callback has run once.
struct Outcome {
    bool ended = false;
    std::uint64_t song = 0;
    std::vector<ApiTrack> matches;
    bool searched = false;
};

struct LookupTest : testing::Test {
    ScriptedHttp http;
    LyricsApiLookup lookup{http};
    Outcome outcome;
    int completions = 0;

    // 42 is the song id that the callback must hand back unchanged; each completion replaces
    // outcome, so only completions shows whether there were several.
    void start(bool searchOnly = false) {
        HttpOptions options;
        options.userAgent = apiUserAgent("1.08", "http://home.test/");
        lookup.start(kBase, kSong, options, 42, searchOnly,
                     [this](std::uint64_t song, std::vector<ApiTrack> matches, bool searched) {
                         ++completions;
                         outcome = Outcome{true, song, std::move(matches), searched};
                     });
    }
};

// Expected encodings: a space becomes %20, & becomes %26, % becomes %25, + becomes %2B and #
// becomes %23. A search with an empty artist and album and no duration carries only track_name.
TEST_F(LookupTest, AddressesEncodeEveryNameAndCarryTheLength) {
    EXPECT_EQ(apiGetAddress(kBase, kSong),
              "http://api.test/api/get?artist_name=The%20Band&track_name=A%20Song%20%26%20More"
              "&album_name=&duration=200");
    EXPECT_EQ(apiSearchAddress(kBase, SongQuery{"", "100% +1 #x", "", std::nullopt}),
              "http://api.test/api/search?track_name=100%25%20%2B1%20%23x");
    EXPECT_EQ(apiRecordAddress(kBase, 77), "http://api.test/api/get/77");
    EXPECT_EQ(apiUserAgent("1.08", "http://home.test/"), "Cantabox 1.08 (http://home.test/)");
}

TEST_F(LookupTest, AGetHitEndsWithOneRequest) {
    // The record is 201 seconds long against the query's 200, which the lookup still accepts as
    // the same song.
    http.bodies["http://api.test/api/get?"] = record(5, "A Song & More", 201);
    start();
    http.answerAll();
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(outcome.song, 42U);
    ASSERT_EQ(outcome.matches.size(), 1U);
    EXPECT_EQ(outcome.matches[0].id, 5);
    EXPECT_FALSE(outcome.searched);
    // A single request shows that no search followed the hit.
    EXPECT_EQ(http.asked.size(), 1U);
    EXPECT_EQ(http.options[0].userAgent, "Cantabox 1.08 (http://home.test/)");
}

struct MissCase {
    std::string name;
    std::string getBody;
};
class LookupFallsBackToSearch : public LookupTest, public testing::WithParamInterface<MissCase> {};

// The search answers two records: id 8 has another title and is dropped, while id 9 is kept
// although it is 199 seconds long against 200.
TEST_P(LookupFallsBackToSearch, AndTakesTheSearchsMatches) {
    http.bodies["http://api.test/api/get?"] = GetParam().getBody;
    http.bodies["http://api.test/api/search?"] =
        "[" + record(8, "Another Song", 200) + "," + record(9, "A Song & More", 199) + "]";
    start();
    http.answerAll();
    ASSERT_EQ(completions, 1);
    ASSERT_EQ(http.asked.size(), 2U);
    // The fallback search is expected to be by track name.
    EXPECT_TRUE(http.asked[1].starts_with("http://api.test/api/search?track_name=A%20Song"));
    ASSERT_EQ(outcome.matches.size(), 1U);
    EXPECT_EQ(outcome.matches[0].id, 9);
    EXPECT_TRUE(outcome.searched);
}

// Each row's get answer must count as no match: a not-found error, a record 30 seconds too long,
// another title, cut-off JSON, an empty body, and a body longer than kApiAnswerCap, which the
// scripted client cuts to the requested maxLength.
INSTANTIATE_TEST_SUITE_P(
    Misses, LookupFallsBackToSearch,
    testing::Values(MissCase{"notFound",
                             R"({"code":404,"name":"TrackNotFound","message":"Failed"})"},
                    MissCase{"lengthOff", record(5, "A Song & More", 230)},
                    MissCase{"anotherSong", record(5, "Something Else", 200)},
                    MissCase{"malformed", "{\"id\":5,"}, MissCase{"noAnswer", ""},
                    MissCase{"overTheCap", "[" + std::string(kApiAnswerCap + 10, ' ') + "]"}),
    [](const testing::TestParamInfo<MissCase>& row) { return row.param.name; });

// With no bodies set, both the get and the search answer empty; the lookup still ends exactly
// once, with searched set.
TEST_F(LookupTest, NothingAnywhereEndsEmptyOnce) {
    start();
    http.answerAll();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(outcome.matches.empty());
    EXPECT_TRUE(outcome.searched);
}

TEST_F(LookupTest, SearchOnlySkipsTheGet) {
    http.bodies["http://api.test/api/search?"] = "[" + record(9, "A Song & More", 200) + "]";
    // Search-only mode sends one request, and it goes to the search address.
    start(true);
    http.answerAll();
    ASSERT_EQ(http.asked.size(), 1U);
    EXPECT_TRUE(http.asked[0].starts_with("http://api.test/api/search?"));
    EXPECT_EQ(outcome.matches.size(), 1U);
}

TEST_F(LookupTest, ACancelledOrReplacedLookupNeverCompletes) {
    start();
    // cancel must withdraw the open request, so answerAll finds nothing to call back.
    lookup.cancel();
    http.answerAll();
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(lookup.running());

    http.bodies["http://api.test/api/get?"] = record(5, "A Song & More", 200);
    start();
    // The second start must drop the first lookup's request, so only one callback reaches
    // completions.
    start();  // the first is dropped: one completion only
    http.answerAll();
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace cb
