/*
 * Checks importLrc, which matches the timed lines of an LRC text to rows of the cached lyrics.
 * Each match becomes a karaoke record with the row's key, timed in 0.2 s ticks rounded down. Rows
 * are searched forward in song order, so a repeated line lands on its next occurrence. A line with
 * no row is counted as a stamp but not matched. The last test plays the result on a KaraokePlayer,
 * tick by tick, to see that records added for a long jump still show the right rows.
 */
#include "karaoke/lrc_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karaoke/timed_lyrics.h"
#include "song_fixture.h"

namespace cb {
namespace {

using test::record;

const KaraokeLines kHarbour(test::harbourView(), 0);

LrcImport importHarbour(const std::string& lrc) {
    return importLrc(lrc, kHarbour, 187, test::kHarbourSource, 0);
}

TEST(LrcImport, MatchesTimedLinesToRowsInSongOrder) {
    const LrcImport result = importHarbour(
        "[ti:Harbour]\r\n"
        "[00:01.00]Morning light across the harbour\r\n"
        "[00:04.10]gulls are calling out my name\r\n"
        "[00:06.00]\r\n"
        "[00:08.00]OH OH\r\n"
        "[00:12.00]Every boat is sailing homeward\r\n");
    // Five stamps are read, but the empty line at 6 s matches no row, leaving four. Case and
    // punctuation do not block a match: "OH OH" finds "Oh, oh!". The stamp at 4.10 s is 20.5
    // ticks, stored as 20.
    EXPECT_EQ(result.stamps, 5U);
    EXPECT_EQ(result.matched, 4U);
    // Keys as the rows spell them; times rounded down to whole ticks.
    const std::string records =
        record(5, "Mo") + record(20, "Gu") + record(40, "Oh") + record(60, "Ev");
    EXPECT_EQ(result.records, records);
    // The file takes the length and source given to importLrc and leaves the author empty.
    EXPECT_EQ(result.karaokeFile, records + ";187;;" + test::kHarbourSource);
}

TEST(LrcImport, ARepeatedLineFindsItsNextRow) {
    const LrcImport result = importHarbour(
        "[00:01.00][00:33.00]Morning light across the harbour\n"
        "[00:24.00]Lanterns swinging on the water\n"
        "[00:30.00]Somewhere someone sings along\n"
        "[00:36.00]Carry me back home\n");
    // Sorted by time, the lines take rows 0, 8, 9, 10 and 11. The second "Morning" at 33 s finds
    // row 10 because the search goes on from row 9, not back to row 0. Five lines match but six
    // records result, because the jump from row 0 to row 8 adds a record for row 5 at row 8's
    // time.
    EXPECT_EQ(result.matched, 5U);
    // Row 8 is eight rows on: row 5 on the way lets playback follow.
    EXPECT_EQ(result.records, record(5, "Mo") + record(120, "No") + record(120, "La") +
                                  record(150, "So") + record(165, "Mo") + record(180, "Ca"));
}

TEST(LrcImport, LinesTheLyricsLackAreLeftOut) {
    const LrcImport result = importHarbour(
        "[00:01.00]Morning light across the harbour\n"
        "[00:02.00]Quietly the tide comes in\n"
        "[00:04.00]Gulls are calling out my name\n");
    // The unmatched middle line is skipped without ending the import, so the third line still
    // finds row 1.
    EXPECT_EQ(result.stamps, 3U);
    EXPECT_EQ(result.matched, 2U);
    EXPECT_EQ(result.records, record(5, "Mo") + record(20, "Gu"));
}

TEST(LrcImport, ARecordingsTimedLyricsComeBackAsItsRecords) {
    // Tick counts that are not whole seconds, such as 21 and 63, go through karaokeStamp and
    // buildTimedLyrics and must import to the same bytes, so the round trip loses no tick.
    std::vector<std::string> stamps(static_cast<std::size_t>(kHarbour.count()));
    std::string records;
    const std::vector<std::pair<int, int>> timed = {
        {0, 5}, {1, 21}, {3, 40}, {4, 63}, {5, 80}, {8, 121}, {9, 150}, {10, 166}, {11, 181}};
    for (const auto& [row, ticks] : timed) {
        stamps[static_cast<std::size_t>(row)] = karaokeStamp(ticks);
        records += record(ticks, std::string(kHarbour.key(row)).c_str());
    }
    const LrcImport result =
        importHarbour(buildTimedLyrics(kHarbour, stamps, "http://127.0.0.1:8642/"));
    EXPECT_EQ(result.records, records);
}

TEST(LrcImport, ShiftedByItsOffsetAndCutAtTheLastTimeCode) {
    const LrcImport result = importHarbour(
        "[offset:+1000]\n"
        "[00:01.50]Morning light across the harbour\n"
        "[00:04.00]Gulls are calling out my name\n"
        "[40:58.60]Oh, oh!\n");  // 12288 ticks once shifted: no time code holds it
    // The offset moves stamps 1 s earlier: 1.50 s becomes 0.50 s, which is 2.5 ticks stored as 2,
    // and 4.00 s becomes 15 ticks.
    EXPECT_EQ(result.records, record(2, "Mo") + record(15, "Gu"));
}

TEST(LrcImport, NonsenseGivesNothing) {
    for (const std::string& lrc :
         {std::string(), std::string("no stamps here"), std::string("[00:01.00]Zz top\n[xx]"),
          std::string("\0\0\xff\xfe", 4)}) {
        // Each of these inputs, including a stamp whose text matches no row, gives no file at all,
        // not a file with an empty records field.
        const LrcImport result = importHarbour(lrc);
        EXPECT_EQ(result.records, "");
        EXPECT_EQ(result.karaokeFile, "");
    }
    // With no rows to match, even a matching line gives nothing.
    EXPECT_EQ(importLrc("[00:01.00]Morning", KaraokeLines(), 10, "", 0).records, "");
}

// Cached lyrics with a verse the timed lyrics skip: more than five rows
// between two timed lines.
const std::vector<std::string> kLongVerse = {
    "Anchor down and sails are furled",
    "Bells ring out across the bay",
    "",
    "Drifting nets and silver scales",
    "Every rope is coiled away",
    "Far beyond the breaking wall",
    "Grey the sky and grey the stone",
    "Hold the lantern, hold it high",
    "",
    "Carry me back home",
    "Carry me back home again",
};

TEST(LrcImport, AJumpOverSkippedRowsPlaysBackOnTheRightRow) {
    const std::string view = test::joinRows(kLongVerse);
    const KaraokeLines lines(view, 0);
    const LrcImport result = importLrc(
        "[00:01.00]Anchor down and sails are furled\n"
        "[00:04.00]Bells ring out across the bay\n"
        "[00:20.00]Carry me back home\n"
        "[00:24.00]Carry me back home again\n",
        lines, 30, "", 0);
    EXPECT_EQ(result.matched, 4U);
    // Rows 3 .. 8 lead playback from row 1 to row 9, all at the time of row 9.
    const std::string head = record(5, "An") + record(20, "Be");
    // The size check makes sure the added records for rows 3 to 8 sit between the head and the
    // last two records before the pieces are compared.
    ASSERT_GT(result.records.size(), head.size() + 8);
    EXPECT_EQ(result.records.substr(0, head.size()), head);
    EXPECT_EQ(result.records.substr(result.records.size() - 8),
              record(100, "Ca") + record(120, "Ca"));

    // The player starts at time 0 and is ticked every 0.05 s for 30 s. Only four lines are shown,
    // so the added records do not show lines of their own, and the fourth line selects row 10.
    test::FakeKaraokeHost host;
    KaraokePlayer player(host);
    std::string lyrics = view;
    lyrics += std::string(100, ' ');
    player.setLyrics(view, lyrics, 0);
    player.RestartKaraoke(0);
    player.setKaraoke(result.karaokeFile);
    std::vector<std::pair<double, std::string>> shown;
    for (int tick = 1; tick <= 600; ++tick) {
        const std::size_t before = host.shown.size();
        player.tick(tick * 0.05, false);
        if (host.shown.size() != before) shown.emplace_back(tick * 0.05, host.shown.back());
    }
    ASSERT_EQ(shown.size(), 4U);
    EXPECT_EQ(shown[2].second, " Carry me back home");
    EXPECT_NEAR(shown[2].first, 20.2, 0.05 + 1e-6);
    EXPECT_EQ(shown[3].second, " Carry me back home again");
    EXPECT_EQ(host.selections[3].row, 10);
}

}  // namespace
}  // namespace cb
