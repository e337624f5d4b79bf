// Karaoke through one running program: songs with timings play in step with
// the player's position (seeks and pauses included), a song is timed with the
// Down key and its timing kept, played back and shifted, and timed lyrics from
// another program become a song's karaoke.
#include <gtest/gtest.h>

#include "app/session_fixture.h"
#include "base/karaoke_codes.h"
#include "karaoke/kas_file.h"

namespace cb {
namespace {

using namespace test;

// Four lines whose keys differ ("Al", "Br", "Ch", "De"), long enough to play.
std::string fourLines(const std::string& title) {
    return "Alpha line of " + title + " goes first\r\nBravo line of " + title +
           " comes next\r\nCharlie line of " + title + " is third\r\nDelta line of " + title +
           " ends it";
}

std::string record(int ticks, const char* key) { return encodeTimeCode(ticks) + key; }

struct KaraokeSession : SessionFixture {
    // No song plays until one starts.
    KaraokeSession() { playing = false; }

    void SetUp() override { start("[SaveCurrent] 1\r\n[KarLineOn] 1\r\n"); }

    std::string karaokeFile(const std::string& title, const char* extension = "kas") {
        DividedTitle d = DivideTitle(title, 0);
        return app->cache().SongFileName(SongKey{d.fileArtist, d.fileSong}, extension);
    }
    // The player starts the song from its beginning.
    void startSong(const std::string& title) {
        positionMs = 0;
        playing = true;
        player.play(title);
        player.status.positionMs = positionMs;
        tick();
        settle();
    }
    void seekTo(double seconds) {
        positionMs = static_cast<std::int64_t>(seconds * 1000);
        player.status.positionMs = positionMs;
    }
    void pause() {
        playing = false;
        player.status.state = PlaybackState::Paused;
    }
    void resume() {
        playing = true;
        player.status.state = PlaybackState::Playing;
    }
    int row() const { return view.karaokeRowSelected; }
    // Down released in the list with the selection moved to `r`.
    void down(int r) {
        view.karaokeRowSelected = r;
        app->karaoke().onListKey(true, r);
    }
};

TEST_F(KaraokeSession, AnEveningOfKaraoke) {
    const std::string amber = "Amber - Harbour";
    cache(amber, fourLines("Harbour"));
    // Lines at 2, 4, 6 and 8 seconds.
    putPhile(karaokeFile(amber), record(10, "Al") + record(20, "Br") + record(30, "Ch") +
                                     record(40, "De") + ";60;;http://old.lyrics.test/x.html");

    // 1. A song with timings: the list shows its lines, each highlighted in time.
    startSong(amber);
    ASSERT_EQ(view.karaokeLines.size(), 5u);  // four lines and the empty row after them
    EXPECT_TRUE(view.karaokePanel);
    EXPECT_TRUE(view.adjuster);
    EXPECT_EQ(row(), -1);
    // The clock sleeps until the first line falls due (a record is due once
    // more than its ticks have passed: 2.2 s), looking in once a second.
    app->onTimer(TimerId::Timer3);
    EXPECT_EQ(timers.running[TimerId::Timer3], 1000);
    playFor(1.5);
    EXPECT_NEAR(timers.running[TimerId::Timer3], 701, 2);
    playFor(0.8);
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(view.karaokeLineText, " Alpha line of Harbour goes first");
    EXPECT_EQ(getPhile(home.file("lyrline.txt")), " Alpha line of Harbour goes first");
    playFor(4.0);
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(view.karaokeLineText, " Charlie line of Harbour is third");

    // 2. A seek back to the start plays the lines again from the first.
    seekTo(0.5);
    playFor(1.9);  // 2.4 s into the song again
    EXPECT_EQ(row(), 0);

    // 3. Paused at 2.5 s: however long the pause, no line moves on; playing on does.
    playFor(0.1);
    pause();
    playFor(5.0);
    EXPECT_EQ(row(), 0);
    resume();
    playFor(2.0);
    EXPECT_EQ(row(), 1);

    // 4. A song without timings: no karaoke panel, no adjuster.
    const std::string birch = "Birch - Lantern";
    cache(birch, fourLines("Lantern"));
    startSong(birch);
    EXPECT_FALSE(view.karaokePanel);
    EXPECT_FALSE(view.adjuster);
    EXPECT_EQ(view.karaokeLines.size(), 5u);

    // 5. The user times Birch himself: Down as each line begins.
    app->karaoke().toggleRecording(true);
    EXPECT_TRUE(view.recordingMode);
    EXPECT_TRUE(view.karaokePanel);
    EXPECT_EQ(timers.running[TimerId::Timer3], 50);  // the recording's time ticks on
    playFor(3.1);
    down(0);
    playFor(3.0);
    down(1);
    playFor(3.0);
    down(2);
    playFor(3.0);
    down(3);
    playFor(10.0);  // past 20 s: the recording is finished at the song change
    const std::string cedar = "Cedar - Meadow";
    cache(cedar, fourLines("Meadow"));
    view.answers.push_back(MessageAnswer::Yes);  // keep the timing (question 191)
    startSong(cedar);
    EXPECT_FALSE(view.recordingMode);
    const KaraokeFields timed = splitKaraokeFields(getPhile(karaokeFile(birch)));
    ASSERT_EQ(timed.records.size(), 16u);
    EXPECT_EQ(timed.records.substr(2, 2), "Al");
    EXPECT_EQ(decodeTimeCode(timed.records.substr(0, 2)), 15);
    EXPECT_EQ(decodeTimeCode(timed.records.substr(12, 2)), 60);
    EXPECT_EQ(timed.source, "http://old.lyrics.test/x.html");
    const std::string lrc = getPhile(karaokeFile(birch, "lrc"));
    EXPECT_NE(lrc.find("[00:03.00]Alpha line of Lantern goes first\r\n"), std::string::npos) << lrc;
    EXPECT_NE(lrc.find("Created using Cantabox ("), std::string::npos);

    // 6. Back to Birch: the new timing plays back.
    startSong(birch);
    EXPECT_TRUE(view.karaokePanel);
    playFor(3.3);
    EXPECT_EQ(row(), 0);
    playFor(3.0);
    EXPECT_EQ(row(), 1);

    // 7. Shifted two seconds earlier with the adjuster, and kept at the song change.
    app->karaoke().onAdjusterChanged(10);
    EXPECT_EQ(view.statusText["status"], app->LangText(166, "2.0"));
    playFor(1.0);  // 7.3 s, which the shift makes 9.3: the third line (at 9 s) is sung
    EXPECT_EQ(row(), 2);
    view.answers.push_back(MessageAnswer::Yes);  // save the shifted timing (question 189)
    startSong(cedar);
    EXPECT_EQ(view.adjusterValue, 0);
    const KaraokeFields shifted = splitKaraokeFields(getPhile(karaokeFile(birch)));
    EXPECT_EQ(decodeTimeCode(shifted.records.substr(0, 2)), 5);
    EXPECT_EQ(decodeTimeCode(shifted.records.substr(12, 2)), 50);

    // 8. Timed lyrics from another program, dropped on Cedar's lyrics.
    app->KarImport(
        "[ar:Cedar]\r\n[00:01.00]Alpha line of Meadow goes first\r\n"
        "[00:02.00]Bravo line of Meadow comes next\r\n",
        true);
    const KaraokeFields imported = splitKaraokeFields(getPhile(karaokeFile(cedar)));
    ASSERT_EQ(imported.records.size(), 8u);
    EXPECT_EQ(decodeTimeCode(imported.records.substr(4, 2)), 10);
    EXPECT_TRUE(view.karaokePanel);
    seekTo(0);
    playFor(2.3);
    EXPECT_EQ(row(), 1);
}

TEST_F(KaraokeSession, TimedLyricsBesideThePlayingFileBecomeItsKaraoke) {
    const std::string gale = "Gale - Thistle";
    cache(gale, fourLines("Thistle"));
    home.write("thistle.flac", "not really audio");
    home.write("thistle.lrc",
               "\xEF\xBB\xBF[offset:+500]\r[00:02.50]Alpha line of Thistle goes first\r"
               "[00:04.50]Bravo line of Thistle comes next\r");
    player.status.playingFile = home.file("thistle.flac");
    startSong(gale);
    const KaraokeFields fields = splitKaraokeFields(getPhile(karaokeFile(gale)));
    ASSERT_EQ(fields.records.size(), 8u);
    EXPECT_EQ(decodeTimeCode(fields.records.substr(0, 2)), 10);  // 2.5 s less the offset
    EXPECT_TRUE(view.karaokePanel);
    playFor(2.3);
    EXPECT_EQ(row(), 0);
}

TEST_F(KaraokeSession, ImportedKaraokeAsksOnceAndRemembersTheAnswer) {
    app.reset();
    start("[SongLengthNag] 2\r\n[OriginalLyricsNag] 0\r\n");
    const std::string heath = "Heath - Juniper";
    cache(heath, fourLines("Juniper"));
    startSong(heath);
    const std::string karaoke = "karaoke:" + record(10, "Al") + record(20, "Br") +
                                ";185;someone;http://other.lyrics.test/juniper.html";
    // Asked with a remember check box: yes, and remember it.
    view.tickCheckBox = true;
    view.answers.push_back(MessageAnswer::Yes);
    app->KarImport(karaoke, true);
    ASSERT_EQ(view.messageRequests.size(), 1u);
    EXPECT_NE(view.messageRequests.back().text.find("3:05"), std::string::npos);
    EXPECT_EQ(view.messageRequests.back().checkBoxText, app->LangText(280));
    EXPECT_EQ(splitKaraokeFields(getPhile(karaokeFile(heath))).author, "someone");
    EXPECT_EQ(view.statusText["status"], app->LangText(221));
    EXPECT_NE(getPhile(home.file("settings.txt")).find("[SongLengthNag] 1"), std::string::npos);
    // The lyrics came from another site, but the setting says no: nothing is downloaded.
    EXPECT_TRUE(web.requested.empty());

    // The remembered answer: the next import asks nothing. A text without a
    // numeric length is no karaoke and changes nothing.
    app->KarImport("karaoke:" + record(5, "Al") + ";60;;", true);
    EXPECT_EQ(view.messageRequests.size(), 1u);
    EXPECT_EQ(decodeTimeCode(splitKaraokeFields(getPhile(karaokeFile(heath))).records.substr(0, 2)),
              5);
    app->KarImport("karaoke:" + record(7, "Al") + ";long;;", true);
    EXPECT_EQ(decodeTimeCode(splitKaraokeFields(getPhile(karaokeFile(heath))).records.substr(0, 2)),
              5);
}

TEST_F(KaraokeSession, RecordingWithoutLyricsIsRefusedAndADeclinedOneLeavesNoFile) {
    // No song yet: the toggle is released again.
    app->karaoke().toggleRecording(true);
    EXPECT_FALSE(view.recordingMode);
    EXPECT_EQ(view.statusText["status"], app->LangText(227));

    const std::string dune = "Dune - Orchard";
    cache(dune, fourLines("Orchard"));
    startSong(dune);
    app->karaoke().toggleRecording(true);
    for (int r = 0; r < 4; ++r) {
        playFor(6.0);
        down(r);
    }
    view.answers.push_back(MessageAnswer::No);
    cache("Elm - Quarry", fourLines("Quarry"));
    startSong("Elm - Quarry");
    EXPECT_FALSE(fileExists(karaokeFile(dune)));
    EXPECT_FALSE(view.recordingMode);
}

TEST_F(KaraokeSession, DeleteRemovesTheSongsKaraokeOrSaysThereIsNone) {
    const std::string fern = "Fern - Willow";
    cache(fern, fourLines("Willow"));
    putPhile(karaokeFile(fern), record(10, "Al") + ";60;;");
    startSong(fern);
    ASSERT_TRUE(view.karaokePanel);
    app->karaoke().deleteKaraoke();
    EXPECT_FALSE(fileExists(karaokeFile(fern)));
    EXPECT_FALSE(view.karaokePanel);
    app->karaoke().deleteKaraoke();
    EXPECT_EQ(view.messages.back(), app->LangText(216));
}

TEST_F(KaraokeSession, TheIndexTellsWhichSongsHaveKaraokeOnTheService) {
    app.reset();
    // One whole record for Gale - Thistle, and a straddling copy of Heath's.
    const auto gale = karaokeIndexRecord(karaokeIndexKey("Gale", "Thistle", 0));
    const auto heath = karaokeIndexRecord(karaokeIndexKey("Heath", "Juniper", 0));
    std::string index(reinterpret_cast<const char*>(gale.data()), gale.size());
    index += "xx";
    index.append(reinterpret_cast<const char*>(heath.data()), heath.size());
    index += "yyy";
    home.write("kl.dbx", index);
    start("[KBarAvailable] 1\r\n[KarLineOn] 1\r\n");

    cache("Gale - Thistle", fourLines("Thistle"));
    startSong("Gale - Thistle");
    EXPECT_TRUE(app->karaoke().available());
    EXPECT_EQ(view.statusPicture["karavailable"], "mouth");
    EXPECT_EQ(view.statusToolTip["karavailable"], app->LangText(178) + " [CTRL+K]");
    EXPECT_TRUE(view.karaokeAlert);
    EXPECT_EQ(view.statusText["status"], app->LangText(206));

    cache("Heath - Juniper", fourLines("Juniper"));
    startSong("Heath - Juniper");
    EXPECT_FALSE(app->karaoke().available());
    EXPECT_EQ(view.statusPicture["karavailable"], "nokaraoke");
    EXPECT_FALSE(view.karaokeAlert);
}

}  // namespace
}  // namespace cb
