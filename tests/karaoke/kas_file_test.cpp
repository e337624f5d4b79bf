/*
 * Checks the helpers that read, repair, build and shift karaoke files. A file is four
 * semicolon-separated fields: records, length, author and source. The records field is a run of
 * four-byte records, each a two-character time code from encodeTimeCode followed by a
 * two-character key. prepareKaraokeText cleans raw bytes the way loading does, and
 * splitKaraokeFields cuts the result into fields. formatKaraokeFile builds the same layout for a
 * local recording. shiftKaraokeTimes moves every time in place, where a tick is 0.2 s and the
 * adjuster value 10 is 2 s.
 */
#include "karaoke/kas_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/karaoke_codes.h"
#include "case_name.h"

namespace cb {
namespace {

// The time code is followed directly by the key, with no separator between records.
std::string record(int ticks, const char* key) { return encodeTimeCode(ticks) + key; }

struct FieldsCase {
    const char* name;
    std::string text;
    std::string records, length, author, source;
};

class KaraokeFieldsTest : public testing::TestWithParam<FieldsCase> {};

// Missing fields come back empty, and a fifth or later field is dropped, so "AB;1;2;3;4;5" keeps
// only AB, 1, 2 and 3.
TEST_P(KaraokeFieldsTest, SplitsIntoFourFields) {
    const FieldsCase& row = GetParam();
    const KaraokeFields fields = splitKaraokeFields(row.text);
    EXPECT_EQ(fields.records, row.records);
    EXPECT_EQ(fields.length, row.length);
    EXPECT_EQ(fields.author, row.author);
    EXPECT_EQ(fields.source, row.source);
}

INSTANTIATE_TEST_SUITE_P(
    Kas, KaraokeFieldsTest,
    testing::Values(FieldsCase{"LocalRecording", "ABCD;180;;http://127.0.0.1/a", "ABCD", "180", "",
                               "http://127.0.0.1/a"},
                    FieldsCase{"FromTheService", "ABCD;180;singer;http://127.0.0.1/a", "ABCD",
                               "180", "singer", "http://127.0.0.1/a"},
                    FieldsCase{"RecordsOnly", "ABCDEFGH", "ABCDEFGH", "", "", ""},
                    FieldsCase{"Empty", "", "", "", "", ""},
                    FieldsCase{"ExtraFieldsIgnored", "AB;1;2;3;4;5", "AB", "1", "2", "3"}),
    test::CaseName());

struct PrepareCase {
    const char* name;
    std::string bytes;
    std::string text;
    bool rewrite;
};

class KaraokeLoadTextTest : public testing::TestWithParam<PrepareCase> {};

// The rewrite flag is true only in the cases that drop the leading old marker; removing CR LF
// pairs and splitting a glued address leave it false.
TEST_P(KaraokeLoadTextTest, ReadsTheFileAsLoadingDoes) {
    const PrepareCase& row = GetParam();
    const PreparedKaraoke prepared = prepareKaraokeText(row.bytes);
    EXPECT_EQ(prepared.text, row.text);
    EXPECT_EQ(prepared.rewrite, row.rewrite);
}

// CR LF pairs are removed wherever they fall, even inside a field, but a lone LF stays. Line ends
// go before the marker check, so a marker behind CR LF is still found. Each marker case drops four
// bytes: the 13-byte input keeps its last nine, and a three-byte input becomes empty. High bytes
// pass through without code-page conversion.
INSTANTIATE_TEST_SUITE_P(
    Kas, KaraokeLoadTextTest,
    testing::Values(PrepareCase{"KeptAsItIs", "ABCD;60;;http://127.0.0.1/",
                                "ABCD;60;;http://127.0.0.1/", false},
                    PrepareCase{"LineEndsRemoved", "AB\r\nCD;60\r\n;;", "ABCD;60;;", false},
                    PrepareCase{"LoneLineFeedsStay", "AB\nCD;60;;", "AB\nCD;60;;", false},
                    // An address glued to the field before it gets a field of its own.
                    PrepareCase{"AddressGluedToTheAuthor", "ABCD;60;singerhttp://127.0.0.1/x",
                                "ABCD;60;singer;http://127.0.0.1/x", false},
                    PrepareCase{"EveryAddressRepaired", "AB;1;xhttp://a/http://b",
                                "AB;1;x;http://a/;http://b", false},
                    PrepareCase{"OldMarkerDroppedAndWrittenBack",
                                std::string("\x08xyzABCD;60;;", 13), "ABCD;60;;", true},
                    PrepareCase{"OldMarkerOnAShortFile", std::string("\x08xy", 3), "", true},
                    PrepareCase{"MarkerAfterTheLineEndsGo", std::string("\r\n\x08xyzAB;1;;", 12),
                                "AB;1;;", true},
                    PrepareCase{"HighBytesKept",
                                std::string("\xff\x7f"
                                            "Oh;3000;;",
                                            11),
                                std::string("\xff\x7f"
                                            "Oh;3000;;",
                                            11),
                                false}),
    test::CaseName());

// The length goes in as a number and comes back as text, the author sits empty between two
// semicolons, and karaokeLengthSeconds turns "187" back into 187.
TEST(KaraokeFile, LocalRecordingLeavesTheAuthorEmpty) {
    const std::string records = record(5, "Oh") + record(40, "Ye");
    const std::string file = formatKaraokeFile(records, 187, "http://127.0.0.1/song.html");
    EXPECT_EQ(file, records + ";187;;http://127.0.0.1/song.html");
    const KaraokeFields fields = splitKaraokeFields(file);
    EXPECT_EQ(fields.records, records);
    EXPECT_EQ(fields.length, "187");
    EXPECT_EQ(fields.author, "");
    EXPECT_EQ(karaokeLengthSeconds(fields.length), 187);
}

// The field is read as a decimal number and truncated (" 90.8" gives 90), then clamped to the
// range 0 to one day's seconds; an empty text or a minutes-and-seconds form such as "3:07" gives
// nullopt.
TEST(KaraokeFile, LengthFieldMustBeANumber) {
    EXPECT_EQ(karaokeLengthSeconds("187"), 187);
    EXPECT_EQ(karaokeLengthSeconds(" 90.8"), 90);
    EXPECT_EQ(karaokeLengthSeconds("-4"), 0);
    EXPECT_EQ(karaokeLengthSeconds("1e300"), 24 * 60 * 60);
    EXPECT_EQ(karaokeLengthSeconds(""), std::nullopt);
    EXPECT_EQ(karaokeLengthSeconds("3:07"), std::nullopt);
}

// Records are read at a byte offset: offset 0 holds the record at 64 ticks, offset 4 holds blanks
// where a time code belongs, offset 8 has only two bytes left, and offset 100 is past the end.
TEST(KaraokeFile, ReadsRecordsWholeAndReadable) {
    const std::string records = record(64, "Oh") + "  Ye" + "Ok";
    const auto first = readKaraokeRecord(records, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ticks, 64);
    EXPECT_EQ(first->keyView(), "Oh");
    EXPECT_FALSE(readKaraokeRecord(records, 4));  // blanks are no time code
    EXPECT_FALSE(readKaraokeRecord(records, 8));  // a cut record
    EXPECT_FALSE(readKaraokeRecord(records, 100));
}

struct ShiftCase {
    const char* name;
    std::string text;
    int shiftTicks;
    std::string shifted;
};

class KaraokeShiftTest : public testing::TestWithParam<ShiftCase> {};

TEST_P(KaraokeShiftTest, MovesEveryRecordAndKeepsTheRest) {
    const ShiftCase& row = GetParam();
    const std::string shifted = shiftKaraokeTimes(row.text, row.shiftTicks);
    EXPECT_EQ(shifted, row.shifted);
    EXPECT_EQ(shifted.size(), row.text.size());
}

// Shifted times are clamped to the time code's range: 5 ticks moved 10 earlier gives 0, and 12280
// moved 50 later would be 12330 but is held at 12287. An unreadable record or a trailing cut
// record is copied unchanged while the records around it still move. Only the records field is
// touched, so the "AAAA" fields after the first semicolon stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Kas, KaraokeShiftTest,
    testing::Values(
        // +2 s (the adjuster at 10) makes the record at 5 ticks due at 0.
        ShiftCase{"EarlierStopsAtZero", record(5, "Oh") + record(100, "Ye") + ";60;;", 10,
                  record(0, "Oh") + record(90, "Ye") + ";60;;"},
        ShiftCase{"Later", record(5, "Oh") + ";60;singer;http://127.0.0.1/", -50,
                  record(55, "Oh") + ";60;singer;http://127.0.0.1/"},
        ShiftCase{"HeldAtTheLastTimeCode", record(12280, "Oh") + ";1;;", -50,
                  record(12287, "Oh") + ";1;;"},
        ShiftCase{"UnreadableRecordKept", "  Oh" + record(20, "Ye") + ";1;;", 10,
                  "  Oh" + record(10, "Ye") + ";1;;"},
        ShiftCase{"CutRecordKept", record(20, "Ye") + "AB;1;;", 10, record(10, "Ye") + "AB;1;;"},
        ShiftCase{"FieldsNeverTouched", ";AAAA;AAAA", 10, ";AAAA;AAAA"}),
    test::CaseName());

}  // namespace
}  // namespace cb
