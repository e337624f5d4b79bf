/*
 * Tests recording and song-end decisions of KaraokePlayer. The fixture puts the player in karaoke
 * mode with two target files. Each Down press stamps the selected row and, when the row has a key,
 * appends a record at the elapsed tick; Up clears the stamp of the row left and removes its record
 * only if it was the last one. A song change then reports through SongEnd either the finished
 * recording, whether it is offered and its texts, or what becomes of a played karaoke.
 * adjustKaraoke is checked on its own for the offset it allows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "karaoke/karaoke_player.h"
#include "song_fixture.h"

namespace cb {
namespace {

using test::record;

// The karaoke and timed-lyrics paths that a finished recording hands back for saving.
const KaraokeSongFiles kFiles{"/cache/H/Harbour - Song.kas", "/cache/H/Harbour - Song.lrc"};

class KaraokeRecordingTest : public testing::Test, public test::SongFixture {
protected:
    // Every fixture test records unless it turns karaoke mode off itself.
    KaraokeRecordingTest() {
        player.setSongFiles(kFiles);
        player.setKaraokeMode(true);
    }
    // The user presses Down at `seconds`; the selection has moved to `row`.
    void downAt(double seconds, int row) {
        playTo(seconds);
        player.onDownKey(row, now);
    }
    // The address passed here is the one the timed lyrics' closing credit line ends with.
    SongEnd songChange() {
        return player.songChanged({"Harbour - Song", "http://127.0.0.1:8642/"}, now);
    }
};

// 1.1 s truncates to 5 ticks, so row 0 is stamped 00:01.00 and recorded at 5; 6.3 s gives 31 ticks
// and a stamp of 00:06.20. Rows 2 and 7 have no key, so they are stamped only, and row 4, never
// pressed, keeps an empty stamp.
TEST_F(KaraokeRecordingTest, DownStampsTheRowAndRecordsRowsWithAKey) {
    downAt(1.1, 0);
    downAt(4.0, 1);
    downAt(6.3, 2);  // an empty row: stamped, never recorded
    downAt(8.0, 3);
    downAt(9.0, 7);  // "I": no key
    EXPECT_EQ(player.recording(), record(5, "Mo") + record(20, "Gu") + record(40, "Oh"));
    EXPECT_EQ(player.stamps()[0], "00:01.00");
    EXPECT_EQ(player.stamps()[2], "00:06.20");
    EXPECT_EQ(player.stamps()[7], "00:09.00");
    EXPECT_EQ(player.stamps()[4], "");
}

// onUpKey takes the row the selection moved to, so the row left is the one below that argument.
TEST_F(KaraokeRecordingTest, UpTakesBackOnlyTheRecordOfTheRowLeft) {
    downAt(1, 0);
    downAt(4, 1);
    downAt(5, 2);
    downAt(8, 3);
    // Back from row 3 to row 2: row 3's record goes.
    player.onUpKey(2);
    EXPECT_EQ(player.recording(), record(5, "Mo") + record(20, "Gu"));
    EXPECT_EQ(player.stamps()[3], "");
    // Back from the empty row 2 to row 1: nothing recorded to take back, the stamp goes.
    player.onUpKey(1);
    EXPECT_EQ(player.recording(), record(5, "Mo") + record(20, "Gu"));
    EXPECT_EQ(player.stamps()[2], "");
    // Back from row 1 to row 0 takes row 1's; from row 4 nothing (Ev is not the last key).
    player.onUpKey(0);
    EXPECT_EQ(player.recording(), record(5, "Mo"));
    player.onUpKey(3);
    EXPECT_EQ(player.recording(), record(5, "Mo"));
}

// With karaoke mode off, neither key touches the recording or the stamps.
TEST_F(KaraokeRecordingTest, KeysRecordNothingOutsideKaraokeMode) {
    player.setKaraokeMode(false);
    downAt(1, 0);
    player.onUpKey(0);
    EXPECT_EQ(player.recording(), "");
    EXPECT_EQ(player.stamps()[0], "");
}

// While recording, the status shows the elapsed minutes and seconds once per second, starting at
// 0:00, and no row is highlighted.
TEST_F(KaraokeRecordingTest, TheStatusShowsTheTimeOnceASecond) {
    playTo(2.5);
    std::vector<std::string> times;
    for (const KaraokeText& status : host.statuses) {
        EXPECT_EQ(status.number, kTextRecordingStatus);
        times.push_back(status.p1);
    }
    EXPECT_EQ(times, (std::vector<std::string>{"0:00", "0:01", "0:02"}));
    EXPECT_TRUE(host.shown.empty());
}

// The record due at 1 s never shows, because a loaded karaoke does not play while recording.
TEST_F(KaraokeRecordingTest, PlaybackWaitsWhileRecording) {
    load(record(5, "Mo") + ";40;;");
    playTo(3);
    EXPECT_TRUE(host.shown.empty());
}

// The records land at 50 and 60 ticks, following the fixture clock at 10 s and 12 s; the player
// position of 2 s has no effect.
TEST_F(KaraokeRecordingTest, ThePlayersPositionLeavesARecordingClockAlone) {
    downAt(10, 0);
    playerAt(2);  // a seek back: the recording's own clock goes on
    downAt(12, 1);
    EXPECT_EQ(player.recording(), record(50, "Mo") + record(60, "Gu"));
}

// At 20 s the recording is 100 ticks, which does not pass the mark. The change therefore leaves
// karaoke mode on, reports nothing finished, and empties the recording for the next song.
TEST_F(KaraokeRecordingTest, ASongChangeInTheFirstTwentySecondsKeepsRecording) {
    downAt(1, 0);
    playTo(20);  // 100 ticks: not past the mark
    const SongEnd end = songChange();
    EXPECT_FALSE(end.recording.finished);
    EXPECT_TRUE(player.karaokeMode());
    EXPECT_EQ(player.recording(), "");  // the next song starts its own
}

// There are ten presses, but row 2 has no key, so the question counts nine records. 187.3 s is 936
// ticks, or 187.2 s, which appears as 3:07 in the question and as 187 in the length field, with an
// empty author field before the source. Rows never pressed appear in the timed lyrics as [].
// Finishing turns karaoke mode off.
TEST_F(KaraokeRecordingTest, AFinishedRecordingIsOfferedWithBothFiles) {
    downAt(1, 0);
    downAt(4, 1);
    downAt(6, 2);
    downAt(8, 3);
    downAt(12, 4);
    downAt(16, 5);
    downAt(24, 8);
    downAt(30, 9);
    downAt(33, 10);
    downAt(36, 11);
    playTo(187.3);  // 936 ticks, 187.2 s: written as 187
    const SongEnd end = songChange();
    ASSERT_TRUE(end.recording.finished);
    ASSERT_TRUE(end.recording.offered);
    EXPECT_FALSE(player.karaokeMode());
    EXPECT_EQ(end.recording.question,
              (KaraokeText{kTextSaveRecording, "Harbour - Song", "3:07", "9"}));
    const std::string records = record(5, "Mo") + record(20, "Gu") + record(40, "Oh") +
                                record(60, "Ev") + record(80, "No") + record(120, "La") +
                                record(150, "So") + record(165, "Mo") + record(180, "Ca");
    EXPECT_EQ(end.recording.karaokeFile, records + ";187;;" + test::kHarbourSource);
    EXPECT_EQ(end.recording.files.karaoke, kFiles.karaoke);
    EXPECT_EQ(end.recording.files.timedLyrics, kFiles.timedLyrics);
    EXPECT_EQ(end.recording.timedLyrics,
              "[00:01.00]Morning light across the harbour\r\n"
              "[00:04.00]Gulls are calling out my name\r\n"
              "[00:06.00]\r\n"
              "[00:08.00]Oh, oh!\r\n"
              "[00:12.00]Every boat is sailing homeward\r\n"
              "[00:16.00]Nothing ever stays the same\r\n"
              "[]\r\n"
              "[]I\r\n"
              "[00:24.00]Lanterns swinging on the water\r\n"
              "[00:30.00]Somewhere someone sings along\r\n"
              "[00:33.00]Morning light across the harbour\r\n"
              "[00:36.00]Carry me back home\r\n"
              "[]\r\n"
              "\r\n"
              "Created using Cantabox (http://127.0.0.1:8642/)");
    EXPECT_EQ(end.recording.notSaved, KaraokeText{kTextRecordingNotSaved});
}

// records is the number of Down presses, each on a row with a key; rows sets how many lyrics rows
// the view has.
struct OfferCase {
    const char* name;
    int records;  // Down presses on rows with a key
    int rows;     // lyrics rows
    bool offered;
};

class RecordingOfferTest : public testing::TestWithParam<OfferCase> {};

// Offered at 60 bytes (15 records), or above 2.5 bytes per lyrics row.
TEST_P(RecordingOfferTest, OffersOnlyARecordingWorthKeeping) {
    const OfferCase& row = GetParam();
    std::vector<std::string> rows(static_cast<std::size_t>(row.rows), "Sing along");
    test::FakeKaraokeHost host;
    KaraokePlayer player(host);
    player.setSongFiles(kFiles);
    const std::string view = test::joinRows(rows);
    player.setLyrics(view, view, 0);
    player.RestartKaraoke(0);
    player.setKaraokeMode(true);
    for (int i = 0; i < row.records; ++i) player.onDownKey(i, 1.0 + i);
    // At 30 s the recording is 150 ticks, past the 100-tick mark, so the song change finishes it.
    player.tick(30, false);
    const SongEnd end = player.songChanged({"Song", "http://127.0.0.1/"}, 30);
    EXPECT_TRUE(end.recording.finished);
    EXPECT_EQ(end.recording.offered, row.offered);
}

INSTANTIATE_TEST_SUITE_P(Karaoke, RecordingOfferTest,
                         testing::Values(OfferCase{"SixtyBytes", 15, 40, true},
                                         OfferCase{"FiftySixBytes", 14, 40, false},
                                         OfferCase{"AboveTwoAndAHalfPerRow", 7, 11, true},
                                         OfferCase{"ExactlyTwoAndAHalfPerRow", 5, 8, false},
                                         OfferCase{"NothingRecorded", 0, 1, false}),
                         test::CaseName());

TEST(KaraokeRecording, NoFileToSaveToMeansNoOffer) {
    test::FakeKaraokeHost host;
    KaraokePlayer player(host);
    // No setSongFiles call here: the recording finishes but is not offered.
    player.setLyrics(test::harbourView(), test::harbourLyrics(), 0);
    player.RestartKaraoke(0);
    player.setKaraokeMode(true);
    for (int row = 0; row < 12; ++row) player.onDownKey(row, row + 1.0);
    player.tick(40, false);
    const SongEnd end = player.songChanged({"Song", "http://127.0.0.1/"}, 40);
    EXPECT_TRUE(end.recording.finished);
    EXPECT_FALSE(end.recording.offered);
}

// author fills the karaoke's author field, empty for a local file; adjuster is the offset in ticks
// applied before playing; message is the expected text number, 0 for none.
struct PlayedCase {
    const char* name;
    std::string author;
    int adjuster;
    double playedSeconds;
    PlayedKaraokeAction action;
    int message;
    bool informAfterSaving;
};

class PlayedKaraokeEndTest : public testing::TestWithParam<PlayedCase>, public test::SongFixture {};

// The karaoke is 40 s long; its first record is at 60 ticks, so the adjuster
// is never pulled back.
TEST_P(PlayedKaraokeEndTest, DecidesWhatBecomesOfThePlayedKaraoke) {
    // A local 40 s karaoke played to 38.5 s is posted, while stopping at 38.0 s or going on to
    // 42.1 s reports it not posted. A non-empty author leaves the karaoke alone unless the timing
    // was shifted. A shifted timing is offered for saving, with a follow-up text only for a local
    // file.
    const PlayedCase& row = GetParam();
    player.setSongFiles(kFiles);
    const std::string text =
        record(60, "Mo") + record(100, "Gu") + ";40;" + row.author + ";" + test::kHarbourSource;
    load(text);
    player.adjust(row.adjuster);
    playTo(row.playedSeconds);
    const SongEnd end = player.songChanged({"Song", "http://127.0.0.1/"}, now);
    EXPECT_EQ(end.played.action, row.action);
    EXPECT_EQ(end.played.message.number, row.message);
    EXPECT_EQ(end.played.afterSaving.has_value(), row.informAfterSaving);
    EXPECT_FALSE(end.recording.finished);
    // Posting sends the text exactly as it was loaded.
    if (row.action == PlayedKaraokeAction::PostWithCheck) {
        EXPECT_EQ(end.played.karaokeFile, text);
    }
    // The offered text is the loaded one shifted by the adjuster's ticks, aimed at the karaoke
    // path.
    if (row.action == PlayedKaraokeAction::OfferShiftedSave) {
        EXPECT_EQ(end.played.path, kFiles.karaoke);
        EXPECT_EQ(end.played.karaokeFile, shiftKaraokeTimes(text, row.adjuster));
    }
    // Each song end puts the offset back to zero.
    EXPECT_EQ(player.offsetTicks(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Karaoke, PlayedKaraokeEndTest,
    testing::Values(PlayedCase{"LocalPlayedThroughIsPosted", "", 0, 38.5,
                               PlayedKaraokeAction::PostWithCheck, 0, false},
                    PlayedCase{"LocalStoppedEarlyIsNotPosted", "", 0, 38.0,
                               PlayedKaraokeAction::ReportNotPosted, kTextNotPosted, false},
                    PlayedCase{"LocalPlayedTooLongIsNotPosted", "", 0, 42.1,
                               PlayedKaraokeAction::ReportNotPosted, kTextNotPosted, false},
                    PlayedCase{"FromTheServiceStaysAsItIs", "singer", 0, 40,
                               PlayedKaraokeAction::None, 0, false},
                    PlayedCase{"ShiftedLocalIsOfferedThenCanBePosted", "", 10, 12,
                               PlayedKaraokeAction::OfferShiftedSave, kTextSaveShiftedTiming, true},
                    PlayedCase{"ShiftedFromTheServiceIsOffered", "singer", -25, 12,
                               PlayedKaraokeAction::OfferShiftedSave, kTextSaveShiftedTiming,
                               false}),
    test::CaseName());

// With a recording running, the song end reports the recording and takes no action on the played
// karaoke, even with 39 s of a 40 s file played.
TEST_F(KaraokeRecordingTest, ARecordingEndsTheSongInsteadOfThePlayedKaraoke) {
    load(record(60, "Mo") + ";40;;");
    playTo(39);
    const SongEnd end = songChange();
    EXPECT_EQ(end.played.action, PlayedKaraokeAction::None);
    EXPECT_TRUE(end.recording.finished);
}

// requested is the offset asked for, in ticks; firstRecord is the first record's tick, or none
// when there are no records; seconds is the expected status text.
struct AdjusterCase {
    const char* name;
    int requested;
    std::optional<int> firstRecord;
    int value;
    std::string seconds;
    bool focusList;
};

class KaraokeAdjusterTest : public testing::TestWithParam<AdjusterCase> {};

// A positive offset is cut down to the first record's tick so that no line falls due before the
// start, while a negative one passes unchanged. The status shows the result at 0.2 s a tick with
// one decimal, so 30 reads 6.0 and -3 reads -0.6. A result of 0 asks for the list to take focus.
TEST_P(KaraokeAdjusterTest, KeepsNoLineDueBeforeTheSongStarts) {
    const AdjusterCase& row = GetParam();
    const AdjusterChange change = adjustKaraoke(row.requested, row.firstRecord);
    EXPECT_EQ(change.value, row.value);
    EXPECT_EQ(change.offsetTicks, row.value);
    EXPECT_EQ(change.status, (KaraokeText{kTextTimingShifted, row.seconds}));
    EXPECT_EQ(change.focusList, row.focusList);
}

INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeAdjusterTest,
    testing::Values(AdjusterCase{"LaterIsAlwaysFine", -50, 30, -50, "-10.0", false},
                    AdjusterCase{"PulledBackToTheFirstRecord", 40, 30, 30, "6.0", false},
                    AdjusterCase{"UpToTheFirstRecord", 30, 30, 30, "6.0", false},
                    AdjusterCase{"HeldToTheRangeFirst", 70, 45, 45, "9.0", false},
                    AdjusterCase{"FirstRecordOutOfReach", 40, 60, 40, "8.0", false},
                    AdjusterCase{"NoRecords", 7, std::nullopt, 7, "1.4", false},
                    AdjusterCase{"SmallStepBack", -3, 0, -3, "-0.6", false},
                    AdjusterCase{"BackAtZeroFocusesTheList", 0, 30, 0, "0.0", true},
                    AdjusterCase{"FirstRecordAtZero", 5, 0, 0, "0.0", true}),
    test::CaseName());

}  // namespace
}  // namespace cb
