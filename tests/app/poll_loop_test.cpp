/*
 * Drives the whole App through a fake desktop. The fake player supplies titles, the fake HTTP
 * client and socket record every fetch and connect, and each tick fires Timer1. On a tick the poll
 * loop takes up a new title, finds it in the cache or starts a web search, and updates the fake
 * view. Tests seed cache files under a temporary home folder, then check the view, files, timers
 * and the poll loop's SongState. start() must run first, since every helper except keyOf's
 * cleaning reaches through app.
 */
#include "app/poll_loop.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/fake_desktop.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "detect/title_normalisation.h"
#include "temp_folder.h"

namespace cb {
namespace {

using namespace test;

// Two lines joined by CRLF, so the cache-hit test shows a multi-line body reaching the view
// unchanged.
const std::string kLyrics = "First line\r\nSecond line";

// Inheriting FakeDesktop lets tests reach player, view, timers, clock and shell directly. socket
// and http are handed to App through platformWith.
struct PollLoopFixture : testing::Test, FakeDesktop {
    TempFolder home;
    FakeSocket socket;
    FakeHttpClient http;
    std::vector<std::string> verboseLines;
    std::unique_ptr<App> app;

    // Settings are written only when given, so an empty string keeps the defaults. Calling start
    // again replaces app with a fresh App on the same home folder, which is how the lock test
    // restarts. The start-up status answer is queued only after load reports Running.
    void start(const std::string& settings = "") {
        if (!settings.empty()) home.write("settings.txt", settings);
        app = std::make_unique<App>(platformWith(socket, http),
                                    Folders{home.path(), {CANTABOX_TEST_LANG_DIR}},
                                    std::vector<std::string>{});
        app->setVerboseSink([this](const std::string& line) { verboseLines.push_back(line); });
        // An ASSERT in a void helper returns only from start, not from the test that called it.
        ASSERT_EQ(app->load(), App::LoadOutcome::Running);
        http.answerStartUpStatus();
    }
    // Derives the cache key the way a player caption is read: the title is cleaned as a Winamp
    // caption, then divided into artist and song parts.
    SongKey keyOf(const std::string& title) {
        DividedTitle d = DivideTitle(CleanWinampTitle(title, true), 0);
        return SongKey{d.fileArtist, d.fileSong};
    }
    std::string cacheFile(const std::string& title) {
        return app->cache().SongFileName(keyOf(title), "txt");
    }
    // The source address is fixed. Passing an empty filter writes an unfiltered entry, as the
    // ReCheck test needs.
    void cache(const std::string& title, const std::string& lyrics,
               const std::string& filter = "site") {
        putPhile(cacheFile(title), buildCachedLyrics(lyrics, "http://127.0.0.1/lyrics/1", filter));
    }
    // One tick is one Timer1 event, a single pass of the poll loop.
    void tick() { app->onTimer(TimerId::Timer1); }
    const SongState& song() { return app->pollLoop().state(); }
};

// A hit shows the body and title, sets the status pictures, names the footer's source address in
// the status text and logs the file path as a verbose line.
TEST_F(PollLoopFixture, CachedSongIsShownOnTheNextTick) {
    start();
    cache("Some Artist - Some Song", kLyrics);
    player.play("Some Artist - Some Song");
    tick();
    EXPECT_EQ(view.lyrics, kLyrics);
    EXPECT_EQ(view.title, "Some Artist - Some Song");
    EXPECT_EQ(view.statusPicture["fromcache"], "save");
    EXPECT_EQ(view.statusPicture["cleaned"], "correct");
    EXPECT_EQ(view.statusText["status"], app->LangText(239, "http://127.0.0.1/lyrics/1"));
    EXPECT_EQ(view.statusPicture["player"], "vlc");
    EXPECT_FALSE(view.readOnly);
    EXPECT_TRUE(app->fromCache());
    EXPECT_NE(std::find(verboseLines.begin(), verboseLines.end(),
                        "cache hit: " + cacheFile("Some Artist - Some Song")),
              verboseLines.end());
}

// A change to a new title is handled and reloads the view. A paused or stopped player counts no
// change, keeps handledTitle and leaves even an edited view alone.
TEST_F(PollLoopFixture, SwitchingSongsFollowsAndPausingStartsNoNewLookup) {
    start();
    cache("A - One", "one");
    cache("A - Two", "two");
    player.play("A - One");
    tick();
    EXPECT_EQ(view.lyrics, "one");
    player.play("A - Two");
    tick();
    EXPECT_EQ(view.lyrics, "two");
    // Remembered so the later ticks can be shown to add no change.
    const int changes = song().playerChanges;

    player.status.state = PlaybackState::Paused;  // a paused player keeps its song text
    view.lyrics = "edited meanwhile";
    tick();
    EXPECT_EQ(song().playerChanges, changes);
    EXPECT_EQ(view.lyrics, "edited meanwhile");

    player.status = PlayerStatus{};  // stopped: no song, the current one stays
    tick();
    EXPECT_EQ(song().playerChanges, changes);
    EXPECT_EQ(song().handledTitle, "A - Two");
}

struct IgnoredTitleCase {
    const char* name;
    const char* title;
};

class IgnoredTitleTest : public PollLoopFixture,
                         public testing::WithParamInterface<IgnoredTitleCase> {};

// Captions that are not song titles count no player change and leave handledTitle at
// kSearchMarker.
TEST_P(IgnoredTitleTest, StreamAndIdleCaptionsAreNoSongs) {
    start();
    player.play(GetParam().title);
    tick();
    EXPECT_EQ(song().playerChanges, 0);
    EXPECT_EQ(song().handledTitle, kSearchMarker);
}

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredTitleTest,
                         testing::Values(IgnoredTitleCase{"buffering", "Buffer: 45%"},
                                         IgnoredTitleCase{"streamAddress",
                                                          "http://127.0.0.1:8000/stream"},
                                         IgnoredTitleCase{"idleCaption", "Winamp 5.1"},
                                         IgnoredTitleCase{"blanks", "   "}),
                         [](const auto& row) { return std::string(row.param.name); });

// On a miss the view stays empty and the query is artist and song without the dash.
TEST_F(PollLoopFixture, CacheMissStartsASearch) {
    start();
    player.play("Nobody - Quiet Tune");
    tick();
    EXPECT_EQ(view.lyrics, "");
    EXPECT_EQ(song().query, "Nobody Quiet Tune");
    // The lyrics API is asked first (its get, then its search); when it has
    // nothing, the search engine.
    ASSERT_EQ(http.fetched.size(), 1U);
    EXPECT_TRUE(http.fetched[0].starts_with(app->options().LyricsApi + "api/get?"))
        << http.fetched[0];
    // deliverOne answers only the oldest request, so the next request appears only after each
    // answer.
    EXPECT_TRUE(http.deliverOne());
    ASSERT_EQ(http.fetched.size(), 2U);
    EXPECT_TRUE(http.fetched[1].starts_with(app->options().LyricsApi + "api/search?"))
        << http.fetched[1];
    EXPECT_TRUE(http.deliverOne());
    ASSERT_EQ(http.fetched.size(), 3U);
    EXPECT_TRUE(http.fetched[2].starts_with(app->options().SearchEngine)) << http.fetched[2];
    EXPECT_NE(http.fetched[2].find("Quiet"), std::string::npos) << http.fetched[2];
    // The "fresh" picture marks lyrics that did not come from the cache.
    EXPECT_EQ(view.statusPicture["fromcache"], "fresh");
}

// After one search gives up with no results, the next song's search still runs from its own first
// result.
TEST_F(PollLoopFixture, ASearchThatGaveUpDoesNotStopTheNextSongs) {
    start();
    player.play("First - Lost Song");
    tick();
    http.deliver();  // no results: the search gives up and disables "next"
    EXPECT_EQ(view.statusText["status"], app->LangText(195));
    EXPECT_TRUE(socket.connects.empty());
    http.fallback =
        "<p>head</b><a href=\"/pda/url?sa=U&amp;start=1&amp;q=http://www.site.test/a.html\">a</a>"
        "</b><a href=\"/pda/url?sa=U&amp;start=2&amp;q=http://www.site.test/b.html\">b</a>"
        "</b><a href=\"/pda/search?start=2\">next page</a>";
    player.play("Second - Other Song");
    tick();
    http.deliver();
    // The next song starts from its own first result.
    EXPECT_EQ(socket.connects, (std::vector<std::string>{"www.site.test:80"}));
}

// With ReCheck on, an unfiltered entry is searched again once it is old enough; the clock is moved
// eight days ahead.
TEST_F(PollLoopFixture, StaleUnfilteredEntryIsSearchedAgainWithReCheck) {
    start("[ReCheck] 1");
    cache("A - Old", "old words", "");
    clock.current += std::chrono::hours(24 * 8);
    player.play("A - Old");
    tick();
    EXPECT_FALSE(http.fetched.empty());
}

// A pending title is handled on the next tick with no player song, cut at its bar.
TEST_F(PollLoopFixture, PendingTitleIsTakenUpToItsBar) {
    start();
    cache("B - Pending", "pending words");
    app->pollLoop().state().pendingTitle = "B - Pending|more";
    tick();
    EXPECT_EQ(song().handledTitle, "B - Pending");
    EXPECT_EQ(view.lyrics, "pending words");
}

// Putting kSearchMarker back into handledTitle makes the same player title count as new, so the
// second tick is change 2 and reloads the cache.
TEST_F(PollLoopFixture, SearchMarkerTakesTheSameSongUpAgain) {
    start();
    cache("A - Again", "again");
    player.play("A - Again");
    tick();
    app->pollLoop().state().handledTitle = kSearchMarker;
    view.lyrics.clear();
    tick();
    EXPECT_EQ(song().playerChanges, 2);
    EXPECT_EQ(view.lyrics, "again");
}

// With AutoReSave on, lyrics found for a typed title are written to the earlier player song's
// cache file once the player moves on.
TEST_F(PollLoopFixture, TypedTitleWinsUntilThePlayerChanges) {
    start("[AutoReSave] 1");
    cache("Typed - Song", "typed lyrics");
    player.play("Player - Song");
    tick();
    http.deliver();  // the song's search step ends before a typed title is taken up
    app->onSongTitleEntered("Typed - Song");
    tick();
    EXPECT_EQ(view.lyrics, "typed lyrics");
    // The player moves on: the lyrics found for the typed title are kept for the player's song.
    player.play("Player - Next");
    tick();
    EXPECT_EQ(lyricsBody(getPhile(cacheFile("Player - Song"))), "typed lyrics");
}

// Without AutoReSave the program asks first. Answering No writes no file, and afterwards the
// window is enabled and Timer1 is running.
TEST_F(PollLoopFixture, RenameAsksWithoutAutoReSave) {
    start("[AutoReSave] 0");
    cache("Typed - Song", "typed lyrics");
    player.play("Player - Song");
    tick();
    http.deliver();  // the song's search step ends before a typed title is taken up
    app->onSongTitleEntered("Typed - Song");
    tick();
    // Queued before the tick that asks, because the fake view answers from this list.
    view.answers.push_back(MessageAnswer::No);
    player.play("Player - Next");
    tick();
    EXPECT_EQ(view.messages.back(), app->LangText(188));
    EXPECT_FALSE(fileExists(cacheFile("Player - Song")));
    EXPECT_TRUE(view.windowEnabled);  // unfrozen again
    EXPECT_TRUE(timers.isRunning(TimerId::Timer1));
}

// The player's change callback polls only while Timer1 runs; with the timer stopped it shows
// nothing.
TEST_F(PollLoopFixture, PlayerChangeWakesTheLoopOnlyWhileItRuns) {
    start();
    cache("A - Wake", "awake");
    player.play("A - Wake");
    ASSERT_TRUE(player.onChange);
    timers.stop(TimerId::Timer1);  // frozen
    player.onChange();
    EXPECT_EQ(view.lyrics, "");
    timers.start(TimerId::Timer1, kPollIntervalMs);
    player.onChange();
    EXPECT_EQ(view.lyrics, "awake");
}

// The save timer starts at 1000 ms. When it fires it writes the view text as the new body and
// keeps the source address from the old footer.
TEST_F(PollLoopFixture, EditedLyricsAreSavedWithTheOldFooter) {
    start();
    cache("A - Edit", "before");
    player.play("A - Edit");
    tick();
    view.lyrics = "after editing";
    app->setEditedSong("A - Edit");
    app->startSaveTimer();
    app->setTypingFlag();
    EXPECT_EQ(timers.running.at(TimerId::timSave), 1000);
    app->onTimer(TimerId::timSave);
    std::string saved = getPhile(cacheFile("A - Edit"));
    EXPECT_EQ(lyricsBody(saved), "after editing");
    EXPECT_EQ(GetLyricsSource(saved), "http://127.0.0.1/lyrics/1");
    EXPECT_EQ(view.statusText["status"], app->LangText(273));
}

// Locking sets the file's read-only attribute. After a restart, that attribute alone makes the
// lock button checked and the view read-only. Unlocking clears the attribute.
TEST_F(PollLoopFixture, LockMakesViewAndFileReadOnlyAcrossRestarts) {
    start();
    cache("A - Lock", "locked words");
    player.play("A - Lock");
    tick();
    app->onLockClicked(true);
    EXPECT_TRUE(view.readOnly);
    EXPECT_TRUE(GetAttrX(cacheFile("A - Lock")) & kAttrReadOnly);

    // A fresh view, so the checks below see only what the restarted App sets. The player still
    // plays "A - Lock".
    view = FakeView{};
    start();
    tick();
    EXPECT_TRUE(view.buttonChecked["lock"]);
    EXPECT_EQ(view.buttonImage["lock"], "lock");
    EXPECT_TRUE(view.readOnly);
    app->onLockClicked(false);
    EXPECT_FALSE(GetAttrX(cacheFile("A - Lock")) & kAttrReadOnly);
}

// While locked, the next, reload and stop buttons and their menu entries are disabled. Unlocking
// enables the buttons again.
TEST_F(PollLoopFixture, LockDisablesNavigation) {
    start();
    cache("A - Nav", "words");
    player.play("A - Nav");
    tick();
    EXPECT_TRUE(view.buttonEnabled["next"]);
    app->onLockClicked(true);
    for (const char* key : {"next", "reload", "stop"}) EXPECT_FALSE(view.buttonEnabled[key]) << key;
    for (const char* entry : {"mnunext", "mnureload", "mnuclean"})
        EXPECT_FALSE(view.menuEnabled[entry]) << entry;
    app->onLockClicked(false);
    for (const char* key : {"next", "reload", "stop"}) EXPECT_TRUE(view.buttonEnabled[key]) << key;
}

// In compact mode timHide runs at 1000 ms. The third still tick hides the bars and stops the
// timer, and the next poll tick starts it again. The pointer calls change only the first value,
// 100 or 2000.
TEST_F(PollLoopFixture, CompactModeHidesTheBarsAfterThreeStillSeconds) {
    start("[Compact] 1");
    tick();
    ASSERT_EQ(timers.running.at(TimerId::timHide), 1000);
    app->onTimer(TimerId::timHide);
    app->onTimer(TimerId::timHide);
    EXPECT_TRUE(view.barsVisible);
    app->onTimer(TimerId::timHide);
    EXPECT_FALSE(view.barsVisible);
    EXPECT_FALSE(timers.isRunning(TimerId::timHide));
    // The pointer at the top edge brings them back at once; in the middle it hides them.
    app->onLyricsPointerMoved(100, 400, 5000);
    EXPECT_TRUE(view.barsVisible);
    app->onLyricsPointerMoved(2000, 400, 5000);
    EXPECT_FALSE(view.barsVisible);
    tick();
    EXPECT_TRUE(timers.isRunning(TimerId::timHide));
}

// Outside compact mode neither four timHide ticks nor a pointer in the middle hide the bars.
TEST_F(PollLoopFixture, BarsStayOutsideCompactMode) {
    start();
    tick();
    for (int i = 0; i < 4; ++i) app->onTimer(TimerId::timHide);
    app->onLyricsPointerMoved(2000, 400, 5000);
    EXPECT_TRUE(view.barsVisible);
}

// Print writes the title, a row of stars and the body, with CRLF breaks, to a file in the home
// folder, then opens it through the shell. Unload deletes it. The slash in "AC/DC" checks the file
// still lands directly in the home folder.
TEST_F(PollLoopFixture, PrintOpensTheLyricsInTheEditorAndCleansUpAtExit) {
    start();
    app->printLyrics();
    EXPECT_TRUE(shell.opened.empty());  // nothing shown, nothing printed
    cache("AC/DC - Print Me", "printed words");
    player.play("AC/DC - Print Me");
    tick();
    app->printLyrics();
    ASSERT_FALSE(shell.opened.empty());
    const std::string file = shell.opened.back();
    EXPECT_EQ(file.rfind(home.path() + "/Cantabox - ", 0), 0u)
        << file;  // inside the program folder
    EXPECT_EQ(getPhile(file), view.title + "\r\n*********************\r\n\r\nprinted words");
    app->unload();
    EXPECT_FALSE(fileExists(file));
}

// Clearing marks the cache file as cleared rather than leaving the old body, and empties the view.
TEST_F(PollLoopFixture, ClearingMarksTheEntryAsWithoutLyrics) {
    start();
    cache("A - Clear", "to be cleared");
    player.play("A - Clear");
    tick();
    app->clearLyrics();
    EXPECT_TRUE(isCleared(getPhile(cacheFile("A - Clear"))));
    EXPECT_EQ(view.lyrics, "");
}

// PressNextButton makes the next tick search the web although the cache holds the song.
// handledTitle keeps the song and forceSearch is reset after that one use.
TEST_F(PollLoopFixture, NextResultSearchesTheWebEvenWithCachedLyrics) {
    start();
    cache("A - Next", "cached words");
    player.play("A - Next");
    tick();
    EXPECT_TRUE(http.fetched.empty());
    app->PressNextButton();
    tick();
    EXPECT_FALSE(http.fetched.empty());  // the engine was asked
    EXPECT_EQ(song().handledTitle, "A - Next");
    EXPECT_FALSE(song().forceSearch);  // once only
}

// With nothing shown a message is given and nothing opens. With cached lyrics, the footer's source
// address is opened.
TEST_F(PollLoopFixture, OpenShowsTheSourcePageOrSaysThereIsNone) {
    start();
    app->openSourcePage();
    EXPECT_EQ(view.messages.back(), app->LangText(229));
    EXPECT_TRUE(shell.opened.empty());
    cache("A - Source", "words");
    player.play("A - Source");
    tick();
    app->openSourcePage();
    EXPECT_EQ(shell.opened.back(), "http://127.0.0.1/lyrics/1");
}

// A footer written by a hostile page or file names no program to start.
TEST_F(PollLoopFixture, OpenHandsOnlyWebPagesToTheDesktop) {
    // Each source is written to the same entry in turn. Playing another title between rounds makes
    // "A - Odd" a new song, so its file is read again.
    start();
    for (const char* source : {"file:///etc/passwd", "someapp://open?x=1", "javascript:alert(1)"}) {
        putPhile(cacheFile("A - Odd"), buildCachedLyrics("words", source, "site"));
        player.play("A - Odd");
        tick();
        app->openSourcePage();
        EXPECT_TRUE(shell.opened.empty()) << source;
        EXPECT_EQ(view.messages.back(), app->LangText(229)) << source;
        player.play("A - Other");
        tick();
    }
}

// The query joins artist, song and the keyword "lyrics" with plus signs and adds hl=en.
TEST_F(PollLoopFixture, GoogleQueryOpensTheEngineWithTheKeyword) {
    start("[SearchEngine] http://search.test/");
    player.play("Nobody - Quiet Tune");
    tick();
    app->googleQuery();
    EXPECT_EQ(shell.opened.back(), "http://search.test/search?q=Nobody+Quiet+Tune+lyrics&hl=en");
}

}  // namespace
}  // namespace cb
