// The lyrics API through one running program: an evening of songs whose
// lyrics come from an LRCLIB-compatible API before the search engine, with
// its misses, mismatches, broken answers, instrumentals and timed lyrics that
// play as karaoke; "next" and "Wrong lyrics" walk the API's further matches.

#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "base/strings.h"
#include "lyricsapi/lyrics_api_lookup.h"
#include "lyricsapi/proof_of_work.h"

#include <nlohmann/json.hpp>
#include <thread>

namespace cb {
namespace {

using namespace test;

constexpr const char* kApi = "http://api.test/";
constexpr std::int64_t kLength = 200;  // every song plays 200 s

// Four lines whose karaoke keys differ ("Al", "Br", "Ch", "De").
std::string fourLines(const std::string& name) {
    return "Alpha line of " + name + " goes first\nBravo line of " + name +
           " comes next\nCharlie line of " + name + " is third\nDelta line of " + name + " ends it";
}
// The same lines at 2, 4, 6 and 8 seconds.
std::string timed(const std::string& name) {
    const std::vector<std::string> lines = split(fourLines(name), "\n");
    std::string lrc;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lrc += "[00:0" + std::to_string(2 * (i + 1)) + ".00]" + lines[i] + "\n";
    return lrc;
}

std::string escaped(const std::string& text) { return replaceAll(text, "\n", "\\n"); }

std::string record(int id, const std::string& artist, const std::string& title, int duration,
                   const std::string& plain, const std::string& synced = {},
                   bool instrumental = false) {
    return R"({"id":)" + std::to_string(id) + R"(,"trackName":")" + title + R"(","artistName":")" +
           artist + R"(","albumName":"","duration":)" + std::to_string(duration) +
           R"(,"instrumental":)" + (instrumental ? "true" : "false") + R"(,"plainLyrics":)" +
           (plain.empty() ? "null" : "\"" + escaped(plain) + "\"") + R"(,"syncedLyrics":)" +
           (synced.empty() ? "null" : "\"" + escaped(synced) + "\"") + "}";
}

constexpr const char* kNotFound =
    R"({"code":404,"name":"TrackNotFound","message":"Failed to find specified track"})";

struct LyricsApiSession : SessionFixture {
    void SetUp() override {
        start(std::string("[LyricsApi] ") + kApi + "\r\n[UseLyricsApi] 1\r\n");
    }

    static SongQuery queryOf(const std::string& artist, const std::string& title) {
        return SongQuery{artist, title, "", kLength};
    }
    void apiGet(const std::string& artist, const std::string& title, std::string body) {
        web.pages[apiGetAddress(kApi, queryOf(artist, title))].body = std::move(body);
    }
    void apiSearch(const std::string& artist, const std::string& title, std::string body) {
        web.pages[apiSearchAddress(kApi, queryOf(artist, title))].body = std::move(body);
    }
    void playSong(const std::string& title) {
        positionMs = 0;
        player.play(title);
        player.status.lengthSeconds = kLength;
        player.status.positionMs = 0;
        tick();
        settle();
    }
    std::string songFile(const std::string& title, const char* extension) {
        DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    bool engineAsked() const {
        return std::any_of(web.requested.begin(), web.requested.end(), [](const std::string& a) {
            return a.starts_with(kEngine) || a.find(".lyrics.test/") != npos;
        });
    }
    int apiRequests() const {
        return static_cast<int>(
            std::count_if(web.requested.begin(), web.requested.end(),
                          [](const std::string& a) { return a.starts_with(kApi); }));
    }
    void expectFromApi(const std::string& title, int id, const std::string& lyrics) {
        SCOPED_TRACE(title);
        const std::string text = cached(title);
        EXPECT_EQ(replaceAll(lyricsBody(text), "\r\n", "\n"), lyrics);
        EXPECT_EQ(GetLyricsSource(text), std::string(kApi) + "api/get/" + std::to_string(id));
        EXPECT_NE(text.find("* [lrclib] filter used"), npos);
        EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyrics);
    }
    void clearRequests() {
        web.requested.clear();
        web.answered.clear();
    }
};

TEST_F(LyricsApiSession, AnEveningOfSongsFromTheLyricsApi) {
    // 1. Found at once: plain lyrics shown and saved, timed lyrics become its
    //    karaoke and its .lrc, and the search engine hears nothing.
    apiGet("Amber", "Harbour",
           record(11, "Amber", "Harbour", 201, fourLines("Harbour"), timed("Harbour")));
    playSong("Amber - Harbour");
    expectFromApi("Amber - Harbour", 11, fourLines("Harbour"));
    EXPECT_EQ(apiRequests(), 1);
    EXPECT_FALSE(engineAsked());
    EXPECT_EQ(getPhile(songFile("Amber - Harbour", "lrc")), timed("Harbour"));
    EXPECT_TRUE(fileExists(songFile("Amber - Harbour", "kas")));
    EXPECT_TRUE(app->karaoke().player().karaokeLoaded());
    //    The karaoke plays in step with the player: each line at its time.
    playFor(2.5);
    EXPECT_EQ(view.karaokeRowSelected, 0);
    playFor(4.0);  // 6.5 s
    EXPECT_EQ(view.karaokeRowSelected, 2);
    EXPECT_EQ(view.karaokeLineText, " Charlie line of Harbour is third");

    // 2. A 404, and a search that finds nothing: the search engine takes over.
    clearRequests();
    apiGet("Birch", "Lantern", kNotFound);
    apiSearch("Birch", "Lantern", "[]");
    listed("Birch - Lantern", {"http://a.lyrics.test/birch.html"});
    servesLyrics("http://a.lyrics.test/birch.html", "Birch - Lantern");
    playSong("Birch - Lantern");
    EXPECT_EQ(apiRequests(), 2);
    EXPECT_TRUE(engineAsked());
    EXPECT_EQ(GetLyricsSource(cached("Birch - Lantern")), "http://a.lyrics.test/birch.html");
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), lyricsOf("Birch - Lantern"));

    // 3. The record of another length is passed over; the search's match that
    //    fits is taken, "next" shows its other match without a request, and
    //    the next "next" goes on to the search engine.
    clearRequests();
    apiGet("Cedar", "Mirror", record(21, "Cedar", "Mirror", 260, "Long version"));
    apiSearch("Cedar", "Mirror",
              "[" + record(21, "Cedar", "Mirror", 260, "Long version") + "," +
                  record(22, "Cedar", "Mirror", 199, "Album version") + "," +
                  record(23, "Cedar", "Mirrors", 201, "Radio version") + "," +
                  record(24, "Someone", "Else", 200, "Not this") + "]");
    listed("Cedar - Mirror", {"http://a.lyrics.test/cedar.html"});
    servesLyrics("http://a.lyrics.test/cedar.html", "Cedar - Mirror");
    playSong("Cedar - Mirror");
    expectFromApi("Cedar - Mirror", 22, "Album version");
    EXPECT_FALSE(fileExists(songFile("Cedar - Mirror", "kas")));
    app->PressNextButton();
    settle();
    expectFromApi("Cedar - Mirror", 23, "Radio version");
    EXPECT_EQ(apiRequests(), 2);
    EXPECT_FALSE(engineAsked());
    app->PressNextButton();
    settle();
    EXPECT_TRUE(engineAsked());
    EXPECT_EQ(GetLyricsSource(cached("Cedar - Mirror")), "http://a.lyrics.test/cedar.html");

    // 4. Broken answers (malformed JSON, a 5 MB body) are misses, not failures.
    clearRequests();
    apiGet("Dune", "Echo", R"({"id":41,"trackName":"Echo","plainLyr)");
    apiSearch("Dune", "Echo",
              "[" + record(42, "Dune", "Echo", 200, std::string(5 * 1024 * 1024, 'x')) + "]");
    listed("Dune - Echo", {"http://a.lyrics.test/dune.html"});
    servesLyrics("http://a.lyrics.test/dune.html", "Dune - Echo");
    playSong("Dune - Echo");
    EXPECT_EQ(apiRequests(), 2);
    EXPECT_EQ(GetLyricsSource(cached("Dune - Echo")), "http://a.lyrics.test/dune.html");

    // 5. An instrumental: the entry is cleared (no lyrics), and nothing else is asked.
    clearRequests();
    apiGet("Ember", "Interlude", record(51, "Ember", "Interlude", 200, "", "", true));
    playSong("Ember - Interlude");
    EXPECT_TRUE(isCleared(cached("Ember - Interlude")));
    EXPECT_EQ(view.lyrics, "");
    EXPECT_EQ(apiRequests(), 1);
    EXPECT_FALSE(engineAsked());

    // 6. Back to the first song: from the cache, no request at all.
    clearRequests();
    playSong("Amber - Harbour");
    EXPECT_TRUE(web.requested.empty());
    EXPECT_EQ(replaceAll(view.lyrics, "\r\n", "\n"), fourLines("Harbour"));
    EXPECT_TRUE(web.violations.empty()) << web.violations.front();
}

TEST_F(LyricsApiSession, ASongChangeMidRequestDropsTheLateAnswer) {
    apiGet("Fern", "Quiet", record(61, "Fern", "Quiet", 200, "Fern's words"));
    apiGet("Grove", "Loud", record(71, "Grove", "Loud", 200, "Grove's words"));
    web.heldPrefixes.push_back(kApi);
    player.play("Fern - Quiet");
    player.status.lengthSeconds = kLength;
    tick();
    web.deliver();
    ASSERT_EQ(web.parked(), 1U);  // Fern's answer is on its way
    // The player moves on before it arrives.
    player.play("Grove - Loud");
    tick();
    web.release(kApi);
    settle();
    expectFromApi("Grove - Loud", 71, "Grove's words");
    EXPECT_FALSE(fileExists(cacheFile("Fern - Quiet")));
    EXPECT_FALSE(engineAsked());
    EXPECT_TRUE(web.violations.empty()) << web.violations.front();
}

TEST_F(LyricsApiSession, WrongLyricsClearsTheEntryAndTriesTheNextMatch) {
    apiGet("Heath", "Signal",
           record(81, "Heath", "Signal", 200, fourLines("Wrong"), timed("Wrong")));
    apiSearch("Heath", "Signal",
              "[" + record(81, "Heath", "Signal", 200, fourLines("Wrong"), timed("Wrong")) + "," +
                  record(82, "Heath", "Signal", 201, fourLines("Signal")) + "]");
    playSong("Heath - Signal");
    expectFromApi("Heath - Signal", 81, fourLines("Wrong"));
    EXPECT_TRUE(fileExists(songFile("Heath - Signal", "kas")));
    // The report menu offers it for an API match only.
    app->prepareReportMenu("");
    EXPECT_TRUE(view.menuVisible["mWrongLyrics"]);
    app->commands().run(CommandPlace::MenuEntry, "mWrongLyrics");
    settle();
    expectFromApi("Heath - Signal", 82, fourLines("Signal"));
    // The karaoke made from the wrong lyrics went with them.
    EXPECT_FALSE(fileExists(songFile("Heath - Signal", "kas")));
    EXPECT_FALSE(fileExists(songFile("Heath - Signal", "lrc")));
    EXPECT_FALSE(engineAsked());

    // Lyrics from the search engine get no such entry.
    listed("Ivy - Engine", {"http://a.lyrics.test/ivy.html"});
    servesLyrics("http://a.lyrics.test/ivy.html", "Ivy - Engine");
    playSong("Ivy - Engine");
    app->prepareReportMenu("");
    EXPECT_FALSE(view.menuVisible["mWrongLyrics"]);
}

TEST_F(LyricsApiSession, RecordedTimingsArePublishedWithTheSolvedProofOfWork) {
    const std::string target = "0fff" + std::string(60, 'f');
    apiGet("Kestrel", "Tide", record(91, "Kestrel", "Tide", 200, fourLines("Tide")));
    playSong("Kestrel - Tide");
    // The timings as a recording keeps them (SaveLRC).
    putPhile(songFile("Kestrel - Tide", "lrc"), timed("Tide"));
    web.posted.clear();  // the service's status at start
    const std::string challenge = std::string(kApi) + "api/request-challenge";
    const std::string publish = std::string(kApi) + "api/publish";

    // 1. Declined: nothing is sent.
    view.answers.push_back(MessageAnswer::No);
    app->commands().run(CommandPlace::MenuEntry, "apipublish");
    EXPECT_TRUE(web.posted.empty());

    // 2. Confirmed: the challenge, the work off this thread, then the publish.
    web.pages[challenge].body = R"({"prefix":"kestrel-prefix","target":")" + target + "\"}";
    view.answers.push_back(MessageAnswer::Yes);
    app->commands().run(CommandPlace::MenuEntry, "apipublish");
    ASSERT_EQ(web.posted.size(), 1U);
    EXPECT_EQ(web.posted[0].address, challenge);
    web.deliver();
    EXPECT_TRUE(app->lyricsApi().publishing());
    // The poll tick takes the worker's answer once it is there.
    while (web.posted.size() < 2 && app->lyricsApi().publishing()) {
        std::this_thread::yield();
        tick();
    }
    ASSERT_EQ(web.posted.size(), 2U);
    const FakeWeb::Posted& sent = web.posted[1];
    EXPECT_EQ(sent.address, publish);
    ASSERT_EQ(sent.headers.size(), 1U);
    EXPECT_EQ(sent.headers[0].first, "X-Publish-Token");
    const std::string& token = sent.headers[0].second;
    ASSERT_TRUE(token.starts_with("kestrel-prefix:"));
    EXPECT_TRUE(solvesChallenge("kestrel-prefix", token.substr(15), target));
    const nlohmann::json body = nlohmann::json::parse(sent.body);
    EXPECT_EQ(body["artistName"], "Kestrel");
    EXPECT_EQ(body["trackName"], "Tide");
    EXPECT_EQ(body["duration"], kLength);
    EXPECT_EQ(body["plainLyrics"], fourLines("Tide"));
    EXPECT_EQ(body["syncedLyrics"], timed("Tide"));
    web.pages[publish].body = "";  // 201 Created
    web.deliver();
    EXPECT_FALSE(app->lyricsApi().publishing());
    EXPECT_EQ(view.statusText["status"], kTextPublishDone);
    EXPECT_EQ(view.progress, 0);

    // 3. A challenge too hard to finish: the progress bar runs until Stop ends it.
    web.pages[challenge].body = R"({"prefix":"hard","target":")" + std::string(64, '0') + "\"}";
    view.answers.push_back(MessageAnswer::Yes);
    app->commands().run(CommandPlace::MenuEntry, "apipublish");
    web.deliver();
    tick();
    EXPECT_GE(view.progress, 1);
    app->stopCommand();
    EXPECT_FALSE(app->lyricsApi().publishing());
    EXPECT_EQ(view.statusText["status"], kTextPublishCancelled);
    EXPECT_EQ(view.progress, 0);
    EXPECT_EQ(web.posted.size(), 3U);  // the third challenge only
    EXPECT_TRUE(web.violations.empty()) << web.violations.front();
}

struct LyricsApiOff : SessionFixture, testing::WithParamInterface<const char*> {};

TEST_P(LyricsApiOff, TheApiIsNeverAsked) {
    start(std::string("[LyricsApi] ") + kApi + "\r\n[UseLyricsApi] 1\r\n" + GetParam());
    listed("Juniper - Off", {"http://a.lyrics.test/juniper.html"});
    servesLyrics("http://a.lyrics.test/juniper.html", "Juniper - Off");
    player.play("Juniper - Off");
    tick();
    settle();
    for (const std::string& address : web.requested) EXPECT_FALSE(address.starts_with(kApi));
    EXPECT_EQ(GetLyricsSource(cached("Juniper - Off")), "http://a.lyrics.test/juniper.html");
}

INSTANTIATE_TEST_SUITE_P(Settings, LyricsApiOff,
                         testing::Values("[UseLyricsApi] 0\r\n", "[LyricsApi] \r\n"));

}  // namespace
}  // namespace cb
