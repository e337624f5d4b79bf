/*
 * Pins down the URL and byte codecs: URLEncode, QueryEscape and QueryEscapeChar, URLDecode, en64
 * and HexToDec, mostly through tables of named cases. URLEncode works byte by byte, while
 * QueryEscape first reads code points from UTF-8 and picks an output form for each code point.
 * URLDecode is checked alone, with every result also required to be valid UTF-8, and as the
 * inverse of URLEncode in both space styles. The HexToDec cases show that it reads only the
 * leading hex digits into a 16-bit signed value.
 */
#include "base/url_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "case_name.h"

namespace cb {
namespace {

// plusForSpace picks "+" over "%20" for a space. expected is the exact output, with upper-case hex
// in the escapes.
struct EncodeCase {
    const char* name;
    std::string text;
    bool plusForSpace;
    std::string expected;
};

class UrlEncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTest, EscapesAllButTheKeptCharacters) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(URLEncode(c.text, c.plusForSpace), c.expected);
}

// Letters, digits and "%", "+", "=", "-" and "." pass through unchanged, so text that is already
// escaped is not escaped twice. Every other byte, each byte of UTF-8 included, becomes "%" and two
// upper-case hex digits, with a leading zero below 0x10 as in "%09".
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodeTest,
    testing::Values(EncodeCase{"spaceAsPercent20", "a b/c", false, "a%20b%2Fc"},
                    EncodeCase{"spaceAsPlus", "a b/c", true, "a+b%2Fc"},
                    EncodeCase{"alreadyEscapedPassesThrough", "site%3Afoo+bar=1-2.x", false,
                               "site%3Afoo+bar=1-2.x"},
                    EncodeCase{"alreadyEscapedPassesThroughWithPlus", "site%3Afoo+bar=1-2.x", true,
                               "site%3Afoo+bar=1-2.x"},
                    EncodeCase{"tabGetsLeadingZero", "a\tb", false, "a%09b"},
                    EncodeCase{"controlByteGetsLeadingZero", std::string("\x01", 1), true, "%01"},
                    EncodeCase{"punctuationOthersKeepEscaped", "_~*'&?#", false,
                               "%5F%7E%2A%27%26%3F%23"},
                    EncodeCase{"everyByteOfUtf8Escaped", "caf\xC3\xA9 \xE2\x82\xAC", true,
                               "caf%C3%A9+%E2%82%AC"},
                    EncodeCase{"rawHighByteEscaped", "\xFF", false, "%FF"},
                    EncodeCase{"empty", "", true, ""}),
    test::CaseName());

struct QueryCase {
    const char* name;
    std::string text;
    std::string expected;
};

class QueryEscapeTest : public testing::TestWithParam<QueryCase> {};

TEST_P(QueryEscapeTest, EscapesByCodePoint) {
    EXPECT_EQ(QueryEscape(GetParam().text), GetParam().expected);
}

// Code points below 0x80 stay as they are, controls and DEL included. Code points from 0x80 to
// 0xFF become one %XX, and higher ones become "%26%23", the decimal number and "%3B". Bytes that
// do not form valid UTF-8 are taken one at a time as code points of their own value, so they land
// in the %XX range.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryEscapeTest,
    testing::Values(QueryCase{"latin1RangeAsHex", "\xC3\xA9", "%E9"},
                    QueryCase{"aboveLatin1AsCharacterReference", "\xC4\x8D", "%26%23269%3B"},
                    QueryCase{"asciiIncludingSpaceUnchanged", "a b&c/d", "a b&c/d"},
                    QueryCase{"highBmpCodePoint", "\xE8\xA8\x80", "%26%2335328%3B"},  // U+8A00
                    QueryCase{"beyondBmp", "\xF0\x9F\x98\x80", "%26%23128512%3B"},    // U+1F600
                    QueryCase{"delIsAscii", "\x7F", "\x7F"},
                    QueryCase{"mixedWords", "Bj\xC3\xB6rk Gu\xC3\xB0mundsd\xC3\xB3ttir",
                              "Bj%F6rk Gu%F0mundsd%F3ttir"},
                    QueryCase{"strayByteStandsForItself", "caf\xE9!", "caf%E9!"},
                    QueryCase{"cutSequenceBytesOneByOne", "\xE2\x82", "%E2%82"}),
    test::CaseName());

// 0x7F against 0x80 and 0xFF against 0x100 are the edges between the three forms. 0x100 gives the
// decimal 256 inside the escaped reference.
TEST(QueryEscapeChar, BoundariesOfTheThreeRanges) {
    EXPECT_EQ(QueryEscapeChar(U' '), " ");
    EXPECT_EQ(QueryEscapeChar(0x7F), "\x7F");
    EXPECT_EQ(QueryEscapeChar(0x80), "%80");
    EXPECT_EQ(QueryEscapeChar(0x0A), "\n");
    EXPECT_EQ(QueryEscapeChar(0xFF), "%FF");
    EXPECT_EQ(QueryEscapeChar(0x100), "%26%23256%3B");
    EXPECT_EQ(QueryEscapeChar(0x8000), "%26%2332768%3B");
    EXPECT_EQ(QueryEscapeChar(0x8A00), "%26%2335328%3B");
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string expected;
};

class UrlDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecodeTest, DecodesPlusAndEscapes) {
    const std::string decoded = URLDecode(GetParam().text);
    EXPECT_EQ(decoded, GetParam().expected);
    // Whatever the input, the decoded bytes must be valid UTF-8. That is why the non-UTF-8 escapes
    // below come back converted and not raw.
    EXPECT_TRUE(isValidUtf8(decoded));
}

// "+" becomes a space, and %XX decodes with either case of hex. A "%" not followed by two hex
// digits is kept literally: in "%%41" the first "%" stays and "%41" then gives "A". A decoded "%"
// or "+" is never read again, so "%2541" gives "%41".
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlDecodeTest,
    testing::Values(DecodeCase{"plusAndEscapesEitherCase", "a+b%2Fc%7e", "a b/c~"},
                    DecodeCase{"upperAndLowerHex", "%4a%4A%4f", "JJO"},
                    DecodeCase{"percentAtEndKept", "100%", "100%"},
                    DecodeCase{"oneDigitAtEndKept", "x%4", "x%4"},
                    DecodeCase{"nonHexKept", "%zz%g1", "%zz%g1"},
                    DecodeCase{"percentBeforeEscape", "%%41", "%A"},
                    DecodeCase{"escapedPercentNotDecodedTwice", "%2541", "%41"},
                    DecodeCase{"escapedPlusStaysPlus", "a%2Bb", "a+b"},
                    DecodeCase{"utf8Escapes", "caf%C3%A9", "caf\xC3\xA9"},
                    DecodeCase{"rawUtf8Untouched", "caf\xC3\xA9+au+lait", "caf\xC3\xA9 au lait"},
                    // Escapes that are not UTF-8 read as legacy text, guessed per page.
                    DecodeCase{"latinEscapesAsWestern", "%E9t%E9", "\xC3\xA9t\xC3\xA9"},
                    DecodeCase{"hebrewEscapesAsHebrew", "%E0%EC%E9", "\xD7\x90\xD7\x9C\xD7\x99"},
                    DecodeCase{"empty", "", ""}),
    test::CaseName());

struct RoundTripCase {
    const char* name;
    std::string text;
};

class UrlRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Holds for UTF-8 text without "+" or "%", which URLEncode passes through.
TEST_P(UrlRoundTripTest, DecodeUndoesEncodeInBothFlavours) {
    EXPECT_EQ(URLDecode(URLEncode(GetParam().text, true)), GetParam().text);
    EXPECT_EQ(URLDecode(URLEncode(GetParam().text, false)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlRoundTripTest,
    testing::Values(RoundTripCase{"asciiPunctuation", "Artist - Song (Live) / \"B-side\" & more?"},
                    RoundTripCase{"utf8", "Sigur R\xC3\xB3s \xE2\x80\x93 Hoppíp\xC3\xB3lla"},
                    RoundTripCase{"controls", std::string("a\tb\r\n\0c", 7)}),
    test::CaseName());

struct Base64Case {
    const char* name;
    std::string bytes;
    std::string expected;
};

class En64Test : public testing::TestWithParam<Base64Case> {};

// Uses the standard alphabet with "+", "/" and "=" padding. Three bytes make four characters, and
// a last group of two or one bytes gets one or two "=".
TEST_P(En64Test, EncodesStandardBase64) { EXPECT_EQ(en64(GetParam().bytes), GetParam().expected); }

// In "zeroBytes" four zero bytes make one full group "AAAA" plus one byte left over, "AA==". In
// "noLineBreaks" 60 bytes form 20 groups, which gives 80 characters on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, En64Test,
    testing::Values(
        Base64Case{"threeBytes", "abc", "YWJj"}, Base64Case{"twoBytesOnePad", "ab", "YWI="},
        Base64Case{"oneByteTwoPads", "a", "YQ=="}, Base64Case{"empty", "", ""},
        Base64Case{"credentials", "Aladdin:open sesame", "QWgmTVQrizupeAZnTFYvy4DjXS=="},
        Base64Case{"highBytesUseLastLetters", "\xFB\xFF\xBF", "+/+/"},
        Base64Case{"zeroBytes", std::string("\0\0\0\0", 4), "AAAAAA=="},
        // 57 bytes make 76 characters, where MIME would break the line.
        Base64Case{
            "noLineBreaks", std::string(60, 'x'),
            "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4"}),
    test::CaseName());

struct HexCase {
    const char* name;
    const char* text;
    // A 16-bit signed result, so values wrap into that range.
    std::int16_t expected;
};

class HexToDecTest : public testing::TestWithParam<HexCase> {};

TEST_P(HexToDecTest, ReadsLeadingHexDigits) {
    EXPECT_EQ(HexToDec(GetParam().text), GetParam().expected);
}

// Parsing stops at the first non-hex character and skips nothing before it, so " ff" gives 0 and
// "0x1f" stops at "x" after the "0". "1a;x=y" gives 26. Digits beyond four keep only the low 16
// bits, so "12345" gives 0x2345, and "ffff" reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexToDecTest,
    testing::Values(HexCase{"lowerCase", "ff", 255}, HexCase{"leadingZero", "0A", 10},
                    HexCase{"upperCase", "FF", 255}, HexCase{"empty", "", 0},
                    HexCase{"notHexFirst", "g1", 0}, HexCase{"blankFirst", " ff", 0},
                    HexCase{"prefixNotUnderstood", "0x1f", 0}, HexCase{"stopsAtNonHex", "1g2", 1},
                    HexCase{"chunkSizeWithExtension", "1a;x=y", 26},
                    HexCase{"largestPositive", "7fff", 32767},
                    HexCase{"allOnesIsMinusOne", "ffff", -1},
                    HexCase{"longerKeepsLowSixteenBits", "12345", 0x2345}),
    test::CaseName());

}  // namespace
}  // namespace cb
