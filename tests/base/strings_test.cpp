/*
 * Exercises the string helpers: Between through a table of marker cases, and replaceAll,
 * findNoCase, CleanEnds, withoutTags and split through direct checks. Between takes the first
 * start marker and the first end marker after it. It folds case unless asked not to, and it gives
 * "" when either marker is missing. The other checks fix edge cases that callers rely on, such as
 * replacement without rescanning, ASCII-only case folding and a kept trailing empty piece.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// include keeps both markers in the result. caseSensitive turns off the ASCII case folding that is
// used by default.
struct BetweenCase {
    const char* name;
    const char* source;
    const char* start;
    const char* end;
    bool include;
    bool caseSensitive;
    const char* expected;
};

class BetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(BetweenTest, FindsTextBetweenMarkers) {
    const BetweenCase& c = GetParam();
    EXPECT_EQ(Between(c.source, c.start, c.end, c.include, c.caseSensitive), c.expected);
}

// In "endSearchedAfterStart" the search for the end begins after the whole start marker, so the
// "ab" just matched is not reused as the end and "-" comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, BetweenTest,
    testing::Values(BetweenCase{"plain", "a[key]b", "[", "]", false, false, "key"},
                    BetweenCase{"withMarkers", "a[key]b", "[", "]", true, false, "[key]"},
                    BetweenCase{"firstStartThenFirstEnd", "x<b>1</b><b>2</b>", "<b>", "</b>", false,
                                false, "1"},
                    BetweenCase{"ignoresCase", "fil[37000]", "FIL[", "]", false, false, "37000"},
                    BetweenCase{"caseSensitiveMisses", "fil[37000]", "FIL[", "]", false, true, ""},
                    BetweenCase{"missingStart", "abc]", "[", "]", false, false, ""},
                    BetweenCase{"missingEnd", "[abc", "[", "]", false, false, ""},
                    BetweenCase{"endOnlyBeforeStart", "]x[", "[", "]", false, false, ""},
                    BetweenCase{"emptyBetween", "[]", "[", "]", false, false, ""},
                    BetweenCase{"endSearchedAfterStart", "ab-ab", "ab", "ab", false, false, "-"}),
    test::CaseName());

TEST(ReplaceAll, ReplacesEveryOccurrenceLeftToRightWithoutRescanning) {
    // Replaced text is not searched again: "aaaa" becomes "a" twice, not one "a". An empty needle
    // leaves the input as it is.
    EXPECT_EQ(replaceAll("aaaa", "aa", "a"), "aa");
    EXPECT_EQ(replaceAll("  x  ", " ", "  "), "    x    ");
    EXPECT_EQ(replaceAll("abc", "", "z"), "abc");
    EXPECT_EQ(replaceAllNoCase("<BR>x<br>", "<br>", "\n"), "\nx\n");
}

TEST(FindNoCase, FoldsAsciiOnlyAndKeepsUtf8Intact) {
    EXPECT_EQ(findNoCase("Hello WORLD", "world"), 6u);
    EXPECT_EQ(findNoCase("abc", "abcd"), npos);
    // The third argument is the start position. An empty needle matches at that position, and a
    // start past the end gives npos.
    EXPECT_EQ(findNoCase("abc", "", 1), 1u);
    EXPECT_EQ(findNoCase("abc", "c", 4), npos);
    // A long needle takes the Horspool path; both must agree.
    EXPECT_EQ(findNoCase("xx<!DOCTYPE html PUBLIC", "<!doctype HTML"), 2u);
    EXPECT_EQ(findNoCase("Grüße", "GRÜ"), npos);  // non-ASCII letters are compared exactly
    EXPECT_EQ(findNoCase("Grüße", "GRü"), 0u);
}

TEST(CleanEnds, TrimsOnlyBlanks) {
    EXPECT_EQ(CleanEnds("  a b  "), "a b");
    // Only spaces are trimmed; tabs stay.
    EXPECT_EQ(CleanEnds("\ta\t"), "\ta\t");
    EXPECT_EQ(CleanEnds("    "), "");
    EXPECT_EQ(CleanEnds(""), "");
}

TEST(WithoutTags, LeavesOutMarkupAndKeepsTheRest) {
    EXPECT_EQ(withoutTags("<b>Waterloo</b> by <a href=\"x\">Abba</a>"), "Waterloo by Abba");
    // Everything from an unmatched "<" onward is dropped.
    EXPECT_EQ(withoutTags("a < b"), "a ");  // an unclosed tag runs to the end
    // Entities are not decoded, and a ">" outside a tag is ordinary text.
    EXPECT_EQ(withoutTags("&amp; <br/>x>y"), "&amp; x>y");
}

TEST(Split, KeepsTheEmptyPieceAfterAFinalSeparator) {
    EXPECT_EQ(split("lyrics;letras;", ";"), (std::vector<std::string>{"lyrics", "letras", ""}));
    // Empty input still gives one empty piece, and a separator of several characters is matched
    // whole.
    EXPECT_EQ(split("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(split("a\r\nb", "\r\n"), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace cb
