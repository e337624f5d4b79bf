/*
 * Tests UTF-8 checking and repair and the reading of legacy single-byte text. Each sanitizeUtf8
 * case also confirms that isValidUtf8 agrees: input counts as valid exactly when sanitizing leaves
 * it unchanged. legacyTextToUtf8 leaves valid UTF-8 alone. Otherwise it reads the bytes in a code
 * page detected from the text, or in the one passed in.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "base/charsets.h"
#include "case_name.h"

namespace cb {
namespace {

struct SanitizeCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

class SanitizeUtf8Test : public testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeUtf8Test, ReplacesEachBrokenSequenceOnce) {
    const SanitizeCase& c = GetParam();
    EXPECT_EQ(sanitizeUtf8(c.bytes), c.expected);
    // Ties the two functions together, so any input that sanitizing would change must be reported
    // invalid.
    EXPECT_EQ(isValidUtf8(c.bytes), c.bytes == c.expected);
}

// The UTF-8 bytes of U+FFFD, the replacement character, spliced into the expected strings and
// undefined again after the table.
#define FFFD "\xEF\xBF\xBD"
// A lead byte cut short by another byte or by the end is replaced with one U+FFFD for the whole
// run. Overlong forms, surrogates and values past U+10FFFF have each byte replaced separately. In
// "leadFollowedByLead" only the first lead is broken, so the valid pair after it survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeUtf8Test,
    testing::Values(SanitizeCase{"validKept", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                 "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    SanitizeCase{"nulKept", std::string("a\0b", 3), std::string("a\0b", 3)},
                    SanitizeCase{"strayContinuation", "a\x80!", "a" FFFD "!"},
                    SanitizeCase{"latinByte", "caf\xE9", "caf" FFFD},
                    SanitizeCase{"cutSequenceIsOneUnit", "\xE2\x82!", FFFD "!"},
                    SanitizeCase{"cutAtEnd", "x\xF0\x9F\x98", "x" FFFD},
                    SanitizeCase{"overlongTwoBytes", "\xC0\xAF", FFFD FFFD},
                    SanitizeCase{"overlongThreeBytes", "\xE0\x80\xAF", FFFD FFFD FFFD},
                    SanitizeCase{"surrogate", "\xED\xA0\x80", FFFD FFFD FFFD},
                    SanitizeCase{"beyondMaximum", "\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                    SanitizeCase{"largestCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
                    SanitizeCase{"leadFollowedByLead", "\xC3\xC3\xA9", FFFD "\xC3\xA9"}),
    test::CaseName());
#undef FFFD

struct LegacyCase {
    const char* name;
    std::string bytes;
    std::string expected;
};

class LegacyTextTest : public testing::TestWithParam<LegacyCase> {};

TEST_P(LegacyTextTest, ReadsNonUtf8InTheDetectedCodePage) {
    EXPECT_EQ(legacyTextToUtf8(GetParam().bytes), GetParam().expected);
}

// No row carries an encoding marker, so the page is chosen from the bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, LegacyTextTest,
    testing::Values(LegacyCase{"utf8Unchanged", "Bj\xC3\xB6rk \xE2\x80\x93 J\xC3\xB3ga",
                               "Bj\xC3\xB6rk \xE2\x80\x93 J\xC3\xB3ga"},
                    LegacyCase{"westernWithoutMarkers", "Bj\xF6rk \x96 J\xF3ga",
                               "Bj\xC3\xB6rk \xE2\x80\x93 J\xC3\xB3ga"},
                    LegacyCase{"czech",
                               "to jsem j\xE1 \x9E"
                               "e",
                               "to jsem j\xC3\xA1 \xC5\xBE"
                               "e"},
                    LegacyCase{"russian", "\xF2\xFB \xE7\xED\xE0\xE5\xF8\xFC",
                               "\xD1\x82\xD1\x8B \xD0\xB7\xD0\xBD\xD0\xB0\xD0\xB5\xD1\x88\xD1\x8C"},
                    LegacyCase{"hebrew", "\xF9\xEC\xE5\xED \xE0\xEC\xE9",
                               "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\x90\xD7\x9C\xD7\x99"},
                    // The cleared marker: a last byte 0xA0 is a no-break space in every page.
                    LegacyCase{"clearedMarker", "\xA0", "\xC2\xA0"}),
    test::CaseName());

TEST(LegacyText, ChosenCodePageAppliesOnlyToNonUtf8) {
    // With an explicit code page, input that is valid UTF-8 still stays UTF-8, as the next line
    // shows; only non-UTF-8 bytes are converted in that page.
    EXPECT_EQ(legacyTextToUtf8("\xE9", TextEncoding::Windows1251), "\xD0\xB9");
    EXPECT_EQ(legacyTextToUtf8("\xC3\xA9", TextEncoding::Windows1251), "\xC3\xA9");
    // Every byte is converted, including 0x81, which comes out as the code point of the same
    // number.
    EXPECT_EQ(windows1252ToUtf8("\x80\x81\xFF"), "\xE2\x82\xAC\xC2\x81\xC3\xBF");
}

}  // namespace
}  // namespace cb
