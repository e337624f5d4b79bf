/*
 * Parameterised tests pin down how filtername turns a text into a name. Characters outside the
 * allowed set are dropped, or replaced by an underscore or a blank when asked, and code points
 * above a limit are kept; the wide setting raises that limit. Each FilterCase carries one call's
 * arguments and its expected result, and the single test body makes the call and compares. The
 * first instantiation covers ordinary characters. The second covers digits, whose fate depends on
 * filterDigits and not on the allowed set.
 */
#include "base/character_filter.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace cb {
namespace {

// The allowed set the cache uses for its file names: no apostrophe.
constexpr const char* kCacheSet = "abcdefghijklmnopqrstuvwxyz1234567890. ";

// One filtername call with its expected output; name becomes the test's suffix through
// test::CaseName.
struct FilterCase {
    const char* name;
    std::string text;
    // Lower-case characters to keep. Matching ignores case, which is why "AC/DC" keeps its
    // capitals against a lower-case set.
    std::string_view allowed;
    // Selects the higher code point limit: U+00A0, é and ó are blanked while Ł and ź stay. Without
    // underscore, each filtered character becomes a blank instead of vanishing.
    bool wide;
    // Filtered characters become "_"; this wins over the blank that wide would give.
    bool underscore;
    // 0 keeps every digit, even one missing from the set. 1 drops only stand-alone digits: a digit
    // within four places of a letter, or of an earlier "_", stays, so "a123456789" keeps 1 to 4
    // and drops 5 onwards. 2 drops every digit. A text that is only a number comes back whole and
    // trimmed.
    int filterDigits;
    std::string expected;
};

class FilternameTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilternameTest, FiltersCharacters) {
    const FilterCase& c = GetParam();
    // The result is compared as it stands: no trimming, and bytes that are not valid UTF-8 are
    // expected back unchanged.
    EXPECT_EQ(filtername(c.text, c.allowed, c.wide, c.underscore, c.filterDigits), c.expected);
}

// kAllowedWithDigits keeps the apostrophe, while kCacheSet does not, so the same title gives "N'"
// in one case and "N_" in the other.
INSTANTIATE_TEST_SUITE_P(
    Characters, FilternameTest,
    testing::Values(FilterCase{"apostropheKeptBySongKeySet", "Guns N' Roses", kAllowedWithDigits,
                               false, false, 0, "Guns N' Roses"},
                    FilterCase{"apostropheUnderscoredByCacheSet", "Guns N' Roses", kCacheSet, false,
                               true, 0, "Guns N_ Roses"},
                    FilterCase{"dropsPunctuationAndKeepsCase", "AC/DC: T.N.T.!", kAllowedWithDigits,
                               false, false, 0, "ACDC T.N.T."},
                    FilterCase{"wideTurnsCandidatesIntoBlanks", "Rock & Roll", kAllowedWithDigits,
                               true, false, 0, "Rock   Roll"},
                    FilterCase{"underscoreWinsOverWideBlank", "Rock & Roll", kAllowedWithDigits,
                               true, true, 0, "Rock _ Roll"},
                    FilterCase{"resultNotTrimmed", " Song? ", kAllowedWithDigits, false, false, 0,
                               " Song "},
                    FilterCase{"emptyText", "", kAllowedWithDigits, false, true, 1, ""},
                    FilterCase{"allBlankText", "   ", kAllowedLetters, false, true, 1, "   "},
                    // Code points, not bytes: letters above the limit always stay.
                    FilterCase{"accentedLettersKept", "Björk - Jóga", kAllowedWithDigits, false,
                               false, 0, "Björk  Jóga"},
                    FilterCase{"cyrillicKept", "Мумий Тролль!", kAllowedWithDigits, false, true, 0,
                               "Мумий Тролль_"},
                    FilterCase{"symbolsAboveLimitKept", "Ke$ha ☺ 💿", kAllowedWithDigits, false,
                               false, 0, "Keha ☺ 💿"},
                    FilterCase{"controlJustBelowLimitFiltered", "a\u0080b", kAllowedWithDigits,
                               false, false, 0, "ab"},
                    FilterCase{"noBreakSpaceKeptByNarrowLimit", "a\u00A0b", kAllowedWithDigits,
                               false, false, 0, "a\u00A0b"},
                    FilterCase{"noBreakSpaceBlankedByWideLimit", "a\u00A0b", kAllowedWithDigits,
                               true, false, 0, "a b"},
                    FilterCase{"latin1LetterBelowWideLimitBlanked", "Café", kAllowedWithDigits,
                               true, false, 0, "Caf "},
                    FilterCase{"onlyLettersAboveWideLimitKept", "Łódź", kAllowedWithDigits, true,
                               false, 0, "Ł dź"},
                    FilterCase{"invalidBytesKeptAsTheyAre", "a\xFF?\xC3", kAllowedWithDigits, false,
                               false, 0, "a\xFF\xC3"},
                    FilterCase{"lettersOnlySetDropsBlanks", "Hello, World",
                               "abcdefghijklmnopqrstuvwxyz", false, false, 0, "HelloWorld"}),
    test::CaseName());

// Digits are always candidates: the digit-filter setting decides, not the set.
INSTANTIATE_TEST_SUITE_P(
    Digits, FilternameTest,
    testing::Values(
        FilterCase{"offKeepsStandAloneDigit", "Song 2", kAllowedWithDigits, false, false, 0,
                   "Song 2"},
        FilterCase{"offKeepsDigitsOutsideTheSet", "abc 12", "abcdefghijklmnopqrstuvwxyz ", false,
                   false, 0, "abc 12"},
        FilterCase{"standAloneDropsLoneDigit", "Song 2", kAllowedLetters, false, false, 1, "Song "},
        FilterCase{"standAloneKeepsDigitAfterLetter", "Song2", kAllowedLetters, false, false, 1,
                   "Song2"},
        FilterCase{"standAloneKeepsDigitBeforeLetter", "2pac", kAllowedLetters, false, false, 1,
                   "2pac"},
        FilterCase{"standAloneKeepsMp3AndU2", "mp3 u2", kAllowedLetters, false, false, 1, "mp3 u2"},
        FilterCase{"standAloneDropsTrackNumber", "track 12", kAllowedLetters, false, false, 1,
                   "track "},
        FilterCase{"dotFreesLikeBlank", "vol.2 x", kAllowedLetters, false, false, 1, "vol. x"},
        FilterCase{"letterWithinFourDigitsAttaches", "abc1234", kAllowedLetters, false, false, 1,
                   "abc1234"},
        // Judged on the text as the walk left it: the "_" that replaced the 1
        // is a letter-like neighbour for the 2.
        FilterCase{"replacementLeftOfDigitAttachesIt", "track 12", kAllowedLetters, false, true, 1,
                   "track _2"},
        // Past four digits on both sides the forward verdict (free) stands,
        // and once one goes the rest of the run is free as well.
        FilterCase{"digitsFarFromLetterStandAlone", "a123456789", kAllowedLetters, false, false, 1,
                   "a1234"},
        FilterCase{"allDropsEveryDigit", "2pac mp3 1999x", kAllowedLetters, false, false, 2,
                   "pac mp x"},
        FilterCase{"allWithUnderscore", "2pac", kAllowedLetters, false, true, 2, "_pac"},
        FilterCase{"numberReturnedWhateverTheSetting", "1999", kAllowedLetters, false, true, 2,
                   "1999"},
        FilterCase{"numberReturnedTrimmed", "  1999 ", kAllowedLetters, true, false, 1, "1999"},
        FilterCase{"decimalNumberReturned", "3.14", "abc", false, false, 2, "3.14"}),
    test::CaseName());

}  // namespace
}  // namespace cb
