/*
 * Tests cover karaoke helpers: two-byte time codes and their decoding, line keys built from the
 * first letters of a line, index keys with five-byte digest records, and minute-second-hundredth
 * stamps.
 */
#include "base/karaoke_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace cb {
namespace {

// The expected pairs fit a first byte of 0x40 + ticks/64 and a second of 0x40 + ticks%64, so 12287
// = 191·64 + 63 gives 0xFF 0x7F. Values outside 0..12287 are clamped.
TEST(KaraokeTimeCode, EncodesTheEndsOfItsRangeAndRoundTrips) {
    EXPECT_EQ(encodeTimeCode(0), std::string("\x40\x40"));
    EXPECT_EQ(encodeTimeCode(64), std::string("\x41\x40"));
    EXPECT_EQ(encodeTimeCode(12287), std::string("\xff\x7f"));
    EXPECT_EQ(encodeTimeCode(-7), encodeTimeCode(0));
    EXPECT_EQ(encodeTimeCode(20000), encodeTimeCode(12287));
    for (int ticks = 0; ticks <= kMaxTimeCodeTicks; ++ticks)
        ASSERT_EQ(decodeTimeCode(encodeTimeCode(ticks)), ticks) << ticks;
}

// Decoding rejects wrong lengths, bytes below 0x40 and a second byte above 0x7F.
TEST(KaraokeTimeCode, RefusesWhatNoWriterProduces) {
    for (const std::string& code : {std::string(), std::string("A"), std::string("ABC"),
                                    std::string("0A"), std::string("A0"), std::string("A\x80")})
        EXPECT_EQ(decodeTimeCode(code), std::nullopt) << code;
}

TEST(KaraokeLineKey, TakesTheFirstTwoLettersOfTheLine) {
    struct Row {
        const char* line;
        const char* key;
    };
    const Row rows[] = {
        {"Oh, oh!", "Oh"},
        {"I", ""},
        {"", ""},
        {"  a  b c", "ab"},
        {"1, 2, go", "go"},
        {"\xc3\x87"
         "a va",
         "\xc7"
         "a"},  // Latin-1 letters keep their single byte
        {"... --", ""},
    };
    // Non-letters are skipped, and fewer than two letters give "". A UTF-8 "Ç" comes out as its
    // single Latin-1 byte.
    for (const Row& row : rows) EXPECT_EQ(karaokeLineKey(row.line, 2), row.key) << row.line;
    // Comparison ignores case, Latin-1 letters included.
    EXPECT_TRUE(sameLineKey("Oh", "oH"));
    EXPECT_TRUE(
        sameLineKey("\xc7"
                    "a",
                    "\xe7"
                    "A"));
    EXPECT_FALSE(sameLineKey("Oh", "Ok"));
}

TEST(KaraokeIndex, KeyAndRecordFollowTheNamesAsShown) {
    // The key is lower-cased, with "/" and "!" dropped, and its parts joined by " - ".
    EXPECT_EQ(karaokeIndexKey("AC/DC", "Back In Black!", 0), "acdc - back in black");
    // Digest prefixes worked out independently (Python's hashlib).
    EXPECT_EQ(karaokeIndexRecord("ac dc - back in black"),
              (std::array<std::uint8_t, 5>{0x24, 0x4d, 0x6d, 0x2f, 0x4f}));
    const std::string latin = karaokeIndexKey("Beyonc\xc3\xa9", "D\xc3\xa9j\xc3\xa0 Vu", 0);
    EXPECT_EQ(latin, "beyonc\xe9 - d\xe9j\xe0 vu");
    EXPECT_EQ(karaokeIndexRecord(latin),
              (std::array<std::uint8_t, 5>{0x5a, 0x4a, 0x75, 0x4b, 0x27}));
}

// Matches count only at offsets that are multiples of five. A record starting at offset 3, or a
// trailing part of a record, is ignored.
TEST(KaraokeIndex, CountsOnlyWholeRecords) {
    const std::array<std::uint8_t, 5> record{1, 2, 3, 4, 5};
    const std::string aligned("\x09\x09\x09\x09\x09\x01\x02\x03\x04\x05", 10);
    const std::string straddling("\x09\x09\x09\x01\x02\x03\x04\x05\x09\x09", 10);
    const std::string cut("\x09\x09\x09\x09\x09\x01\x02\x03\x04", 9);
    EXPECT_TRUE(karaokeIndexContains(aligned, record));
    EXPECT_FALSE(karaokeIndexContains(straddling, record));
    EXPECT_FALSE(karaokeIndexContains(cut, record));
    EXPECT_FALSE(karaokeIndexContains("", record));
}

TEST(KaraokeStamp, WritesMinutesSecondsAndHundredths) {
    EXPECT_EQ(karaokeStamp(0), "00:00.00");
    // 7 ticks give 1.40 s, so a tick is 0.2 s. 309 ticks are 61.8 s, giving "01:01.80". 30000
    // ticks give 100 minutes, and the minutes field is not capped. Negative input gives zero.
    EXPECT_EQ(karaokeStamp(7), "00:01.40");
    EXPECT_EQ(karaokeStamp(5 * 61 + 4), "01:01.80");
    EXPECT_EQ(karaokeStamp(5 * 6000), "100:00.00");
    EXPECT_EQ(karaokeStamp(-3), "00:00.00");
}

}  // namespace
}  // namespace cb
