/*
 * Checks parseLrc, which turns the bytes of an LRC file into stamps sorted by time. Each stamp
 * points by index into a list of distinct texts. The table covers stamp forms, offsets, encodings
 * and malformed input. The last two tests check that stamps share texts and that parsing stops at
 * its stamp and input caps.
 */
#include "karaoke/lrc_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "case_name.h"

namespace cb {
namespace {

using Timed = std::pair<long long, std::string>;

// Flattens the document into time-and-text pairs by following each stamp's text index.
std::vector<Timed> timed(const LrcDocument& lrc) {
    std::vector<Timed> lines;
    for (const LrcStamp& stamp : lrc.stamps)
        lines.emplace_back(stamp.milliseconds, lrc.texts[stamp.text]);
    return lines;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<Timed> lines;
};

class LrcReaderTest : public testing::TestWithParam<ReadCase> {};

TEST_P(LrcReaderTest, ReadsTheTimedLines) {
    EXPECT_EQ(timed(parseLrc(GetParam().bytes)), GetParam().lines);
}

// A fraction is decimal, so ".5" is 500 ms and ".005" is 5 ms. A third two-digit field without a
// dot is hundredths ("00:03:25" gives 3250 ms), but with a fraction it makes the first field
// hours. A positive offset subtracts and clamps at 0: 200 ms less 500 gives 0. An offset line may
// also follow the stamps it moves. Text is trimmed and word stamps are removed. Each broken form,
// and seconds of 60, drops the line.
INSTANTIATE_TEST_SUITE_P(
    Lrc, LrcReaderTest,
    testing::Values(
        ReadCase{"Hundredths", "[00:12.34]Morning light", {{12340, "Morning light"}}},
        ReadCase{"WholeSeconds", "[01:02]Gulls", {{62000, "Gulls"}}},
        ReadCase{"Milliseconds", "[00:01.005]a\n[00:01.5]b", {{1005, "a"}, {1500, "b"}}},
        ReadCase{"ColonBeforeHundredths", "[00:03:25]c", {{3250, "c"}}},
        ReadCase{"Hours", "[01:02:03.45]Late", {{3723450, "Late"}}},
        ReadCase{"LongMinutes", "[100:00.00]Long", {{6000000, "Long"}}},
        ReadCase{"SeveralStampsInTimeOrder",
                 "[00:20.00][00:05.00]Chorus\r\n[00:10.00]Verse",
                 {{5000, "Chorus"}, {10000, "Verse"}, {20000, "Chorus"}}},
        ReadCase{
            "EqualTimesKeepTheirOrder", "[00:01.00]a\n[00:01.00]b", {{1000, "a"}, {1000, "b"}}},
        ReadCase{
            "TagsIgnored", "[ar:Harbour]\n[ti:Song]\n[length:03:07]\n[00:01.00]a", {{1000, "a"}}},
        ReadCase{"PositiveOffsetShowsEarlier",
                 "[offset:+500]\n[00:01.00]a\n[00:00.20]b",
                 {{0, "b"}, {500, "a"}}},
        ReadCase{"NegativeOffsetAnywhere", "[00:01.00]a\n[Offset: -250]", {{1250, "a"}}},
        ReadCase{"Bom", "\xEF\xBB\xBF[00:01.00]a", {{1000, "a"}}},
        ReadCase{"CarriageReturnsOnly", "[00:01.00]a\r[00:02.00]b\r", {{1000, "a"}, {2000, "b"}}},
        ReadCase{"WordStampsDropped",
                 "[00:01.00]<00:01.00>Sing <00:01.50>along",
                 {{1000, "Sing along"}}},
        ReadCase{
            "TextInBracketsAfterTheStamp", "[00:01.00][Chorus] Sing", {{1000, "[Chorus] Sing"}}},
        ReadCase{
            "EmptyLineKeepsItsStamp", "[00:01.00]\n[00:02.00]  b  ", {{1000, ""}, {2000, "b"}}},
        ReadCase{"LegacyCodePage", "[00:01.00]Caf\xe9", {{1000, "Caf\xc3\xa9"}}},
        ReadCase{"Utf16LittleEndian",
                 std::string("\xFF\xFE[\0"
                             "0\0"
                             "0\0:\0"
                             "0\0"
                             "1\0]\0"
                             "a\0",
                             18),
                 {{1000, "a"}}},
        ReadCase{"Utf16BigEndian",
                 std::string("\xFE\xFF\0[\0"
                             "0\0"
                             "0\0:\0"
                             "0\0"
                             "2\0]\0"
                             "b",
                             18),
                 {{2000, "b"}}},
        ReadCase{"SecondsBeyondFiftyNine", "[00:60.00]a", {}},
        ReadCase{"BrokenStamps",
                 "[00:1x.00]a\n[:12]b\n[00:12.]c\n[00:12.1234]d\n[-00:01.00]e\n[00:01.00",
                 {}},
        ReadCase{"NoStampsAtAll", "Just some words\nand more", {}},
        ReadCase{"Binary", std::string("\0\x01\xff[\x80]\0", 7), {}}),
    test::CaseName());

// A thousand stamps on one line share a single text entry, not one copy each.
TEST(LrcReader, KeepsOneTextForManyStamps) {
    std::string line;
    for (int i = 0; i < 1000; ++i) line += "[00:01.00]";
    const LrcDocument lrc = parseLrc(line + std::string(1000, 'x'));
    EXPECT_EQ(lrc.stamps.size(), 1000U);
    EXPECT_EQ(lrc.texts.size(), 1U);
}

// 60000 lines of two stamps would give 120000, but the result holds exactly kLrcStampCap. A stamp
// that begins only after kLrcInputCap line feeds is not read.
TEST(LrcReader, StopsAtItsCaps) {
    std::string many;
    for (int i = 0; i < 60000; ++i) many += "[00:01][00:02]\n";
    EXPECT_EQ(parseLrc(many).stamps.size(), kLrcStampCap);
    const std::string beyond = std::string(kLrcInputCap, '\n') + "[00:01.00]a";
    EXPECT_TRUE(parseLrc(beyond).stamps.empty());
}

}  // namespace
}  // namespace cb
