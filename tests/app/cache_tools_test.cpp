// The cache commands through the whole program: the full-text search and the
// unposted karaoke scan run a slice per timer turn with progress in the
// status panel, list their results in the site list's song mode, and a chosen
// entry is taken up as a typed title; the cache information box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "platform/site_list_view.h"

namespace cb {
namespace {

using namespace test;

// Records only the last list shown, plus how often any list was shown, so a test can check that no
// list appeared at all.
struct FakeSiteList : SiteListView {
    std::string mode, title;
    std::vector<std::string> entries;
    int shown = 0;
    void showSiteList(const std::string& m, const std::string& t,
                      const std::vector<std::string>& e) override {
        mode = m;
        title = t;
        entries = e;
        ++shown;
    }
};

// Each test starts from a running program whose site list draws into the fake, so scan results can
// be read from sites.entries.
struct CacheTools : AppFixture {
    FakeSiteList sites;
    std::vector<std::string> progress;

    void SetUp() override {
        ASSERT_EQ(load(), App::LoadOutcome::Running);
        // Without this view the scan's result list would have nowhere to go, and sites.shown would
        // stay zero even when the scan finds matches.
        app->siteList().setView(&sites);
    }
    void cacheLyrics(const std::string& artist, const std::string& song, const std::string& body) {
        putPhile(app->cache().SongFileName(SongKey{artist, song}, "txt"),
                 buildCachedLyrics(body, "http://lyrics.example/" + song + ".html", "example"));
    }
    // The event loop's idle turns, as long as the scan asks for them.
    void runScan() {
        // Each turn runs one slice of the scan and then records the status panel text. The loop
        // stops once the scan no longer keeps its timer running, so progress holds exactly one
        // entry per slice.
        while (timers.isRunning(TimerId::timCacheScan)) {
            app->onTimer(TimerId::timCacheScan);
            progress.push_back(view.statusText["status"]);
        }
    }
};

// 450 filler files plus two matches make 452. Both words must appear, in any case and across line
// breaks. The Doors text has them in capitals, and the Beatles text has them on two lines.
TEST_F(CacheTools, SearchListsMatchesAndTakesTheChosenSongUp) {
    for (int i = 0; i < 450; ++i)
        cacheLyrics("Filler", "Song " + std::to_string(i), "nothing to see here");
    cacheLyrics("Doors", "Don_t Stop", "SOMEBODY help me, anybody");
    cacheLyrics("Beatles", "Help", "Help, I need somebody\r\nNot just anybody");

    view.inputAnswer = "anybody somebody";
    // The command only asks for the words and starts the timer, which is why no list is shown
    // before runScan.
    ASSERT_TRUE(app->commands().run(CommandPlace::DropdownItem, "cachesearch"));
    EXPECT_EQ(view.messages.back(), app->LangText(180));
    EXPECT_EQ(sites.shown, 0);  // nothing is read inside the command
    runScan();
    // 452 files in slices of 200: two turns show progress, the third ends it.
    ASSERT_EQ(progress.size(), 3u);
    // Progress reads as the language text followed by files read out of the total, after 200 and
    // then 400 files.
    EXPECT_EQ(progress[0], app->LangText(251) + " (200/452)");
    EXPECT_EQ(progress[1], app->LangText(251) + " (400/452)");
    // The final slice reads the last 52 files and clears the status panel instead of showing
    // 452/452.
    EXPECT_EQ(progress[2], "");
    EXPECT_EQ(sites.mode, "song");
    EXPECT_EQ(sites.title, app->LangText(182));
    // The cached key held an underscore where the listed title shows an apostrophe.
    EXPECT_EQ(sites.entries, (std::vector<std::string>{"Beatles - Help", "Doors - Don't Stop"}));
    EXPECT_EQ(app->cacheTools().lastSearch(), "anybody somebody");

    // Choosing a song-mode entry sets the view title at once. The lyrics and the poll state only
    // follow on the next Timer1 turn.
    app->siteList().DoAction("song", "Doors - Don't Stop");
    EXPECT_EQ(view.title, "Doors - Don't Stop");
    app->onTimer(TimerId::Timer1);
    EXPECT_NE(view.lyrics.find("SOMEBODY help me"), std::string::npos);
    // The poll state keeps the song part only, without the artist.
    EXPECT_EQ(app->pollLoop().state().song, "Don't Stop");
}

// An empty answer starts no scan at all. A word found nowhere runs the scan to its end, then
// reports with a message and leaves the list unshown.
TEST_F(CacheTools, NoMatchIsReportedAndAnEmptyAnswerSearchesNothing) {
    cacheLyrics("Beatles", "Help", "Help, I need somebody");
    view.inputAnswer = "";
    app->cacheTools().SearchCache();
    EXPECT_FALSE(timers.isRunning(TimerId::timCacheScan));

    view.inputAnswer = "nowhere";
    app->cacheTools().SearchCache();
    runScan();
    EXPECT_EQ(view.messages.back(), app->LangText(181));
    EXPECT_EQ(sites.shown, 0);
}

// The third semicolon field of a karaoke file holds the poster's name. Only the file with that
// field empty is listed as unposted.
TEST_F(CacheTools, UnpostedKaraokeScanListsLocalRecordings) {
    putPhile(app->cache().SongFileName(SongKey{"Abba", "Mine"}, "kas"),
             "@AHe@BWo;185;;http://lyrics.example/a");
    putPhile(app->cache().SongFileName(SongKey{"Abba", "Posted"}, "kas"),
             "@AHe@BWo;185;anna;http://lyrics.example/b");
    ASSERT_TRUE(app->commands().run(CommandPlace::DropdownItem, "listkar"));
    runScan();
    EXPECT_EQ(sites.entries, std::vector<std::string>{"Abba - Mine"});
}

// 301 files make one slice of 200 with 101 left. Starting a second search drops the first, so
// Waterloo, already found, is never listed and only the second search's no-match message remains.
TEST_F(CacheTools, AnotherScanReplacesTheOneRunning) {
    for (int i = 0; i < 300; ++i) cacheLyrics("Filler", "Song " + std::to_string(i), "la");
    cacheLyrics("Abba", "Waterloo", "My my, at Waterloo");
    view.inputAnswer = "waterloo";
    app->cacheTools().SearchCache();
    app->onTimer(TimerId::timCacheScan);  // Waterloo found, 101 files still to read
    ASSERT_TRUE(app->cacheTools().scanning());
    view.inputAnswer = "nothing";
    app->cacheTools().SearchCache();
    runScan();
    EXPECT_EQ(sites.shown, 0);
    EXPECT_EQ(view.messages.back(), app->LangText(181));
}

// With no song handled, the box holds only a single language text.
TEST_F(CacheTools, InformationBoxDescribesTheEntryItsKaraokeAndThePlayer) {
    app->cacheTools().showCacheInfo();
    EXPECT_EQ(view.messages.back(), app->LangText(227));

    cacheLyrics("Abba", "Waterloo", "My my, at Waterloo");
    putPhile(app->cache().SongFileName(SongKey{"Abba", "Waterloo"}, "kas"),
             "@AMy@BWa;185;;http://lyrics.example/Waterloo.html");
    player.play("Abba - Waterloo");
    // 75,000 ms is expected as 1:15. The karaoke file's second field, 185 seconds, is expected as
    // 3:05.
    player.status.positionMs = 75'000;
    player.status.playingFile = "/music/waterloo.mp3";
    app->onTimer(TimerId::Timer1);
    ASSERT_EQ(app->pollLoop().state().song, "Waterloo");

    app->cacheTools().showCacheInfo();
    const std::string& box = view.messages.back();
    for (const std::string& line :
         {app->LangText(130) + ": Abba - Waterloo",
          app->LangText(133) + ": http://lyrics.example/Waterloo.html",
          app->LangText(134) + ": " + app->LangText(135) + " [example]",
          app->LangText(139) + ": 3:05", app->LangText(140) + ": 2", app->LangText(143),
          std::string("Karaoke: \n"), app->LangText(176, "VLC media player"),
          app->LangText(146) + ": 1:15", app->LangText(147) + ": /music/waterloo.mp3"})
        EXPECT_NE(box.find(line), std::string::npos) << line << "\n" << box;
    // The box title is the program name, a dash, then the handled title.
    EXPECT_EQ(view.messageRequests.back().title, "Cantabox - Abba - Waterloo");
}

}  // namespace
}  // namespace cb
