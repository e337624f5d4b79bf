#include "karaoke/karaoke_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "song_fixture.h"

namespace cb {
namespace {

using test::kHarbourRows;
using test::record;
using Selection = test::FakeKaraokeHost::Selection;

// Records for rows 0, 1, 3, 4, 5, 8 and 9, at 1, 4, 8, 12, 16, 24 and 30 s.
const std::string kHarbourKaraoke = record(5, "Mo") + record(20, "Gu") + record(40, "Oh") +
                                    record(60, "Ev") + record(80, "No") + record(120, "La") +
                                    record(150, "So") + ";40;;" + test::kHarbourSource;

std::string shown(int row) { return " " + kHarbourRows[static_cast<std::size_t>(row)]; }

std::vector<std::string> shownRows(const std::vector<int>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const int row : rows) lines.push_back(shown(row));
    return lines;
}

class KaraokePlaybackTest : public testing::Test, public test::SongFixture {};

TEST_F(KaraokePlaybackTest, HighlightsEachRowWithinATickOfItsTime) {
    load(kHarbourKaraoke);
    playTo(40);
    EXPECT_EQ(host.shown, shownRows({0, 1, 3, 4, 5, 8, 9}));
    // A record at n ticks is due once more than n ticks have passed.
    const std::vector<double> due = {1.2, 4.2, 8.2, 12.2, 16.2, 24.2, 30.2};
    ASSERT_EQ(shownAt.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        EXPECT_GE(shownAt[i], due[i] - 1e-6) << i;
        EXPECT_LE(shownAt[i], due[i] + 0.05 + 1e-6) << i;
    }
    // From the fourth row on, the sung row is scrolled to the fourth visible place.
    EXPECT_EQ(host.selections,
              (std::vector<Selection>{
                  {0, std::nullopt}, {1, std::nullopt}, {3, 0}, {4, 1}, {5, 2}, {8, 5}, {9, 6}}));
    EXPECT_TRUE(player.playbackEnded());
}

TEST_F(KaraokePlaybackTest, WakingOnlyWhenALineFallsDueShowsEveryLineOnTime) {
    load(kHarbourKaraoke);
    player.adjust(5);  // a second earlier
    // The clock sleeps until the next record is due, and no longer.
    int wakes = 0;
    while (const std::optional<double> wait = player.secondsUntilDue(now, false)) {
        ASSERT_LT(++wakes, 50);
        now += *wait + 0.001;
        const std::size_t before = host.shown.size();
        player.tick(now, false);
        if (host.shown.size() != before) shownAt.push_back(songTime());
    }
    EXPECT_EQ(host.shown, shownRows({0, 1, 3, 4, 5, 8, 9}));
    const std::vector<double> due = {0.2, 3.2, 7.2, 11.2, 15.2, 23.2, 29.2};
    ASSERT_EQ(shownAt.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) EXPECT_NEAR(shownAt[i], due[i], 0.002) << i;
    EXPECT_LE(wakes, 9);  // the first record's read, each line, nothing in between
    // Recording has no due time: its clock ticks as designed.
    player.setKaraokeMode(true);
    EXPECT_EQ(player.secondsUntilDue(now, false), std::nullopt);
}

TEST_F(KaraokePlaybackTest, TicksWithNothingDueLeaveTheWindowAlone) {
    load(kHarbourKaraoke);
    playTo(1.15);
    EXPECT_EQ(host.calls(), 0U);
    playTo(1.25);
    EXPECT_EQ(host.calls(), 2U);
    playTo(4.1);
    EXPECT_EQ(host.calls(), 2U);
}

TEST_F(KaraokePlaybackTest, APositiveOffsetHighlightsEarlier) {
    load(record(60, "Mo") + record(100, "Gu") + ";40;;");
    EXPECT_EQ(player.adjust(10).value, 10);  // 2 s
    playTo(10.15);
    EXPECT_TRUE(host.shown.empty());
    playTo(10.25);
    EXPECT_EQ(host.shown, shownRows({0}));
    playTo(18.25);
    EXPECT_EQ(host.shown, shownRows({0, 1}));
    EXPECT_NEAR(shownAt.back(), 18.2, 0.05 + 1e-6);
}

TEST_F(KaraokePlaybackTest, TheVisualiserLeadAppliesOnlyWhileItsOutputIsOn) {
    load(kHarbourKaraoke);
    player.setLead(2);  // ticks
    playTo(0.75, true);
    EXPECT_TRUE(host.shown.empty());
    playTo(0.85, true);  // 4 ticks > 5 - 2
    EXPECT_EQ(host.shown, shownRows({0}));
    playTo(4.15, false);  // without the output, row 1 waits for its own time
    EXPECT_EQ(host.shown.size(), 1U);
    playTo(4.25, false);
    EXPECT_EQ(host.shown.size(), 2U);
}

TEST(KaraokePlayback, LyricsOfAHundredCodePointsNeverAdvance) {
    for (const int codePoints : {100, 101}) {
        test::FakeKaraokeHost host;
        KaraokePlayer player(host);
        std::string lyrics;
        for (int i = 0; i < codePoints; ++i) lyrics += "\xc3\xa9";  // two bytes each
        player.setLyrics(test::harbourView(), lyrics, 0);
        player.RestartKaraoke(0);
        player.setKaraoke(kHarbourKaraoke);
        for (int tick = 1; tick < 100; ++tick) player.tick(tick * 0.05, false);
        EXPECT_EQ(host.shown.empty(), codePoints == 100) << codePoints;
    }
}

TEST_F(KaraokePlaybackTest, ARecordMatchingNoRowIsConsumedAndPlaybackGoesOn) {
    load(record(5, "Mo") + record(10, "Zz") + record(20, "Gu") + ";30;;");
    playTo(2.5);
    EXPECT_EQ(host.shown, shownRows({0}));
    playTo(4.5);
    EXPECT_EQ(host.shown, shownRows({0, 1}));
}

TEST_F(KaraokePlaybackTest, SearchesFiveRowsAheadThenThreeBack) {
    // Ev: row 4. Mo: row 10 is six ahead and row 0 five back, so the
    // highlight stays. Oh: one back, row 3. So: row 9 is six ahead of row 3,
    // so it stays again. La: row 8, five ahead.
    load(record(5, "Ev") + record(10, "Mo") + record(15, "Oh") + record(20, "So") +
         record(25, "La") + ";30;;");
    playTo(6);
    EXPECT_EQ(host.shown, shownRows({4, 3, 8}));
    // A row found behind is selected without scrolling.
    EXPECT_EQ(host.selections, (std::vector<Selection>{{4, 1}, {3, std::nullopt}, {8, 5}}));
}

TEST_F(KaraokePlaybackTest, TheFirstRowIsNeverFoundBehind) {
    load(record(5, "Mo") + record(10, "Gu") + record(15, "Mo") + ";30;;");
    playTo(4);
    EXPECT_EQ(host.shown, shownRows({0, 1}));
    EXPECT_EQ(player.currentLine(), 1);
}

TEST_F(KaraokePlaybackTest, TheSearchGoesOnFromAClickedRow) {
    load(record(5, "Mo") + record(10, "Mo") + ";30;;");
    playTo(1.5);
    player.setCurrentLine(6);
    playTo(2.5);
    EXPECT_EQ(host.shown, shownRows({0, 10}));
}

struct BrokenCase {
    const char* name;
    std::string karaoke;
    std::vector<int> rows;  // shown before playback stops
};

class KaraokeBrokenFileTest : public testing::TestWithParam<BrokenCase>,
                              public test::SongFixture {};

TEST_P(KaraokeBrokenFileTest, PlaysWhatItCanAndStops) {
    load(GetParam().karaoke);
    playTo(40);
    EXPECT_EQ(host.shown, shownRows(GetParam().rows));
    EXPECT_TRUE(player.playbackEnded());
}

INSTANTIATE_TEST_SUITE_P(
    Karaoke, KaraokeBrokenFileTest,
    testing::Values(
        BrokenCase{"UnreadableCodeEndsPlayback",
                   record(5, "Mo") + "  Gu" + record(40, "Oh") + ";40;;",
                   {0}},
        BrokenCase{"CutLastRecord", record(5, "Mo") + record(20, "Gu") + "A;40;;", {0, 1}},
        BrokenCase{
            "NoFieldSeparatorPlaysTheFirstRecordOnly", record(5, "Mo") + record(20, "Gu"), {0}},
        BrokenCase{"NoRecords", ";40;;", {}},
        // As loading reads it: the address gets a field of its own.
        BrokenCase{"OnlyAnAddress", prepareKaraokeText("http://127.0.0.1/").text, {}},
        BrokenCase{"KeysOfNoRow", record(5, "Qq") + record(10, "Xx") + ";40;;", {}}),
    test::CaseName());

TEST_F(KaraokePlaybackTest, SeekingBackStartsAgainFromTheFirstRecordAtTheRightTime) {
    load(kHarbourKaraoke);
    playTo(20);
    EXPECT_EQ(host.shown.back(), shown(5));
    // The user drags the player back to 5 s.
    const double seekAt = now;
    playerAt(5);
    host.shown.clear();
    playFor(0.05);
    // Rows 0 and 1 were due by 5 s: the one tick shows the later one only.
    EXPECT_EQ(host.shown, shownRows({1}));
    // Row 3 follows at 8.2 s of the song, 3.2 s after the seek.
    playFor(3.1);
    EXPECT_EQ(host.shown, shownRows({1}));
    playFor(0.1);
    EXPECT_EQ(host.shown, shownRows({1, 3}));
    EXPECT_NEAR(now - seekAt, 3.25, 0.05 + 1e-6);
}

TEST_F(KaraokePlaybackTest, SeekingForwardJumpsStraightToTheSungRow) {
    load(kHarbourKaraoke);
    playTo(2);
    playerAt(26);
    playFor(0.05);
    EXPECT_EQ(host.shown, shownRows({0, 8}));
    EXPECT_EQ(host.selections.back(), (Selection{8, 5}));
}

TEST_F(KaraokePlaybackTest, APauseHoldsTheClockAtThePlayersPosition) {
    load(kHarbourKaraoke);
    playTo(3.5);
    // Paused at 3.5 s: every poll reports the same position.
    for (int poll = 0; poll < 20; ++poll) {
        playerAt(3.5);
        playFor(0.2);
    }
    EXPECT_EQ(host.shown, shownRows({0}));
    // The last poll of the pause, then playing again: row 1 is due at 4.2 s.
    playerAt(3.5);
    playFor(0.65);
    EXPECT_EQ(host.shown, shownRows({0}));
    playFor(0.1);
    EXPECT_EQ(host.shown, shownRows({0, 1}));
}

TEST_F(KaraokePlaybackTest, ADriftWithinThreeSecondsLeavesTheClockAlone) {
    load(kHarbourKaraoke);
    playTo(1);
    playerAt(3.9);  // 2.9 s ahead of the clock, and moving
    playFor(0.3);
    EXPECT_EQ(host.shown, shownRows({0}));
    playerAt(4.6);  // now 3.3 s ahead: re-anchored
    playFor(0.05);
    EXPECT_EQ(host.shown, shownRows({0, 1}));
}

TEST_F(KaraokePlaybackTest, TheSongJustBegunRestartsAtThePlayersPosition) {
    load(kHarbourKaraoke);
    playTo(0.5);
    // A position under 450 ms of another song (the old title still handled) is ignored.
    playerAt(0.3, false);
    EXPECT_EQ(player.elapsedTicks(), 2);
    // Of this song, the clock starts again at it: row 0 (1.2 s) is 0.9 s away.
    playerAt(0.3, true);
    playFor(0.85);
    EXPECT_TRUE(host.shown.empty());
    playFor(0.1);
    EXPECT_EQ(host.shown, shownRows({0}));
}

TEST_F(KaraokePlaybackTest, DisplayingTheLyricsAgainCatchesUpInOneTick) {
    load(kHarbourKaraoke);
    playTo(13);
    EXPECT_EQ(host.shown.back(), shown(4));
    // An edit saved mid-song shows the lyrics again, and the karaoke reloads.
    player.setLyrics(test::harbourView(), test::harbourLyrics(), 0);
    load(kHarbourKaraoke);
    const std::size_t before = host.shown.size();
    playFor(0.05);
    EXPECT_EQ(host.shown.size(), before);  // still row 4: nothing new to show
    playTo(16.25);
    EXPECT_EQ(host.shown.back(), shown(5));
}

TEST_F(KaraokePlaybackTest, TheNextSongPlaysNothingUntilItsLyricsAreShown) {
    load(kHarbourKaraoke);
    playTo(2);
    player.songChanged({"Next - Song", "http://127.0.0.1/"}, now);
    EXPECT_FALSE(player.karaokeLoaded());
    const std::size_t before = host.shown.size();
    playFor(10);
    EXPECT_EQ(host.shown.size(), before);
}

TEST_F(KaraokePlaybackTest, AHundredThousandRecordsPlayThrough) {
    // Rows 0 and 1 alternate for 100,000 records, the last one at 12287 ticks.
    std::string records;
    for (int i = 0; i < 100000; ++i)
        records += record(i * kMaxTimeCodeTicks / 99999, i % 2 == 0 ? "Mo" : "Gu");
    load(records + ";2458;;");
    playTo(60);
    EXPECT_FALSE(player.playbackEnded());
    playerAt(2457.6);
    playFor(0.05);
    EXPECT_TRUE(player.playbackEnded());
    EXPECT_EQ(player.currentLine(), 1);
}

}  // namespace
}  // namespace cb
