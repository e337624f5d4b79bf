/*
 * Tests the karaoke text helpers. Posted records are a time code followed by a two-letter line
 * key, and song times are read as minutes:seconds. Further tests decide whether a karaoke covers
 * enough of a song, turn records plus lyrics into LRC-style timed lines, and lay out the fields of
 * the karaoke file.
 */
#include "server/karaoke_text.h"

#include <gtest/gtest.h>

#include "base/karaoke_codes.h"
#include "case_name.h"

namespace cb {
namespace {

// A record is its encoded time code directly followed by its key.
std::string record(int ticks, const std::string& key) { return encodeTimeCode(ticks) + key; }

TEST(KaraokeRecords, ReadsWholeRecords) {
    // Records sit back to back with no separator between them.
    const auto records = parseKaraokeRecords(record(0, "Wa") + record(12287, "ev"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].ticks, 0);
    EXPECT_EQ((*records)[0].key, "Wa");
    EXPECT_EQ((*records)[1].ticks, 12287);
    EXPECT_EQ((*records)[1].key, "ev");
}

struct BadRecords {
    std::string name;
    std::string records;
};

class UnreadableRecords : public testing::TestWithParam<BadRecords> {};

// Each of these inputs must give an empty result rather than a partial list.
TEST_P(UnreadableRecords, AreRefused) { EXPECT_FALSE(parseKaraokeRecords(GetParam().records)); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableRecords,
    testing::Values(BadRecords{"Empty", ""}, BadRecords{"CutRecord", record(5, "Wa") + "AB"},
                    BadRecords{"TimeCodeBelow64", "?@Wa"},
                    BadRecords{"SecondCodeAbove127", "@\x80Wa"},
                    BadRecords{"DigitKey", record(5, "W1")},
                    BadRecords{"BlankKey", record(5, " a")},
                    BadRecords{"SeparatorInRecords", record(5, "Wa") + ";123"},
                    BadRecords{"TooMany", std::string(kMaxKaraokeRecords + 4, 'A')}),
    test::CaseName());

struct TimeCase {
    std::string name;
    std::string time;
    std::optional<int> seconds;
};

class SongTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(SongTimes, AreMinutesAndSeconds) {
    // A time that cannot be read gives nullopt rather than zero.
    EXPECT_EQ(parseSongTime(GetParam().time), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SongTimes,
    testing::Values(TimeCase{"TwoDigits", "03:20", 200}, TimeCase{"LongSong", "125:07", 7507},
                    TimeCase{"Zero", "00:00", 0}, TimeCase{"NoColon", "200", std::nullopt},
                    TimeCase{"SixtySeconds", "03:60", std::nullopt},
                    TimeCase{"Negative", "-1:20", std::nullopt},
                    TimeCase{"Words", "ab:cd", std::nullopt}, TimeCase{"Empty", "", std::nullopt}),
    test::CaseName());

// covers(224, 201) passes because 224 < 225 and 201 > 200; the last line must lie strictly after
// 40%, so 200 fails. No records, or a song time of zero, never covers.
TEST(Coverage, FirstLineBefore45PercentAndLastAfter40) {
    // A song of 100 s is 500 ticks: 45% is 225, 40% is 200.
    auto covers = [](int first, int last) {
        return coversSong({{first, "Wa"}, {last, "Ca"}}, 100);
    };
    EXPECT_TRUE(covers(224, 201));
    EXPECT_FALSE(covers(225, 400));  // a karaoke whose first line lies at 45%
    EXPECT_FALSE(covers(10, 200));
    EXPECT_FALSE(coversSong({}, 100));
    EXPECT_FALSE(coversSong({{10, "Wa"}}, 0));
}

TEST(SyncedLyrics, RecordsFindTheirLinesByKey) {
    // At 5 ticks a second, 50 is 00:10.00 and 260 is 00:52.00. The first line has no record and
    // gets 00:00.00, unkeyed lines such as the blank one take the time above them, and "Zz"
    // matches no line, so its 40 s appears nowhere.
    const std::string lyrics =
        "Title line\r\nWalking down\r\n\r\nCarry on\r\nOh, oh!\r\nI\r\nEvery star\r\n";
    const std::string lrc =
        syncedLyrics(lyrics, {{50, "Wa"}, {100, "Ca"}, {150, "Oh"}, {200, "Zz"}, {260, "Ev"}});
    EXPECT_EQ(lrc,
              "[00:00.00]Title line\n"
              "[00:10.00]Walking down\n"
              "[00:10.00]\n"
              "[00:20.00]Carry on\n"
              "[00:30.00]Oh, oh!\n"
              "[00:30.00]I\n"
              "[00:52.00]Every star\n"
              "[00:52.00]\n");
}

TEST(SyncedLyrics, ALineRepeatedFarBelowIsNotJumpedTo) {
    // The chorus key comes back later; a record looks only a few lines ahead.
    const std::string lyrics =
        "Chorus here\nA one\nB two\nC three\nD four\nE five\nF six\nChorus here\n";
    // Ticks 5, 10 and 15 are 1 s, 2 s and 3 s.
    const std::string lrc = syncedLyrics(lyrics, {{5, "Ch"}, {10, "Ao"}, {15, "Ch"}});
    // The second "Ch" finds the first line again (within three back).
    EXPECT_EQ(lrc.substr(0, 24), "[00:01.00]Chorus here\n[0");
    // The last chorus line inherits 00:02.00 from "F six" instead of taking the 3 s of the second
    // "Ch" record.
    EXPECT_NE(lrc.find("[00:02.00]F six\n[00:02.00]Chorus here\n"), std::string::npos) << lrc;
}

TEST(SyncedLyrics, NothingWhenNoRecordFitsTheLyrics) {
    // When no key matches any line, the result is empty instead of untimed lyrics.
    EXPECT_EQ(syncedLyrics("Some words\nMore words\n", {{5, "Xy"}, {9, "Qq"}}), "");
}

TEST(KaraokeFile, FieldsInTheProgramsOrder) {
    // Records, the time in seconds, the login and the source address are joined by ';'.
    EXPECT_EQ(karaokeFileText("@AWa", 200, "singer", "http://x.example/a"),
              "@AWa;200;singer;http://x.example/a");
}

}  // namespace
}  // namespace cb
