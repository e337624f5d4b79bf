// The radio feed through the whole program: every minute, while no player
// plays, the station's song is taken up as a typed title; a player's song, a
// failed fetch or the same song again change nothing.
#include <gtest/gtest.h>

#include <string>

#include "app/app_fixture.h"
#include "base/files.h"
#include "base/lyrics_file.h"
#include "settings/options.h"

namespace cb {
namespace {

using namespace test;

constexpr const char* kFeed = "http://127.0.0.1:9/nowplaying.php";

struct RadioFeed : AppFixture {
    void SetUp() override {
        home.write("settings.txt", "[RadioFeed] " + std::string(kFeed) + "\r\n");
        ASSERT_EQ(load(), App::LoadOutcome::Running);
        putPhile(app->cache().SongFileName(SongKey{"Queen", "Bohemian Rhapsody"}, "txt"),
                 buildCachedLyrics("Is this the real life", "http://lyrics.example/q", "example"));
    }
    void radioTick() {
        app->onTimer(TimerId::timRadio);
        http.deliver();
        app->onTimer(TimerId::Timer1);
    }
};

TEST_F(RadioFeed, TheStationsSongIsTakenUpWhileNoPlayerPlays) {
    ASSERT_EQ(app->options().RadioFeed, kFeed);
    EXPECT_EQ(timers.running.at(TimerId::timRadio), 60000);
    http.pages[kFeed] = "interpret=Queen&skladba=Bohemian+Rhapsody&";
    radioTick();
    EXPECT_EQ(http.fetched.back(), kFeed);
    EXPECT_EQ(view.title, "Queen - Bohemian Rhapsody");
    EXPECT_EQ(app->pollLoop().state().song, "Bohemian Rhapsody");
    EXPECT_NE(view.lyrics.find("Is this the real life"), std::string::npos);

    // The same song a minute later: nothing new.
    const auto serial = app->pollLoop().state().serial;
    radioTick();
    EXPECT_EQ(app->pollLoop().state().serial, serial);

    // A failed fetch changes nothing either.
    http.pages[kFeed] = "";
    radioTick();
    EXPECT_EQ(view.title, "Queen - Bohemian Rhapsody");
}

TEST_F(RadioFeed, APlayersSongWinsAndAFeedAnsweredLateIsDropped) {
    http.pages[kFeed] = "interpret=Queen&skladba=Bohemian+Rhapsody&";
    app->onTimer(TimerId::timRadio);
    // The player starts while the station's answer is on its way.
    player.play("Abba - Waterloo");
    app->onTimer(TimerId::Timer1);
    http.deliver();
    app->onTimer(TimerId::Timer1);
    EXPECT_EQ(app->pollLoop().state().song, "Waterloo");
    EXPECT_NE(view.title, "Queen - Bohemian Rhapsody");
    const std::size_t fetches = http.fetched.size();
    app->onTimer(TimerId::timRadio);
    EXPECT_EQ(http.fetched.size(), fetches);  // no fetch while a player plays
}

TEST_F(RadioFeed, ShutdownEndsAFetchInFlight) {
    http.pages[kFeed] = "interpret=Queen&skladba=Bohemian+Rhapsody&";
    app->onTimer(TimerId::timRadio);
    ASSERT_TRUE(app->radio().fetching());
    EXPECT_TRUE(userCloses());
    EXPECT_FALSE(app->radio().fetching());
    EXPECT_FALSE(timers.isRunning(TimerId::timRadio));
}

}  // namespace
}  // namespace cb
