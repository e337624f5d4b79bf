/*
 * Tests specchars, which decodes numeric references, a fixed set of named entities and escaped
 * ampersands, and also rewrites two UTF-8 punctuation characters. Fixed cases cover the edges, and
 * every Latin-1 named entity is checked in lower and upper case. A random test compares specchars
 * against replaceChain, a slower model built from whole-text replacements. The last test checks
 * that references at the range edges still give valid UTF-8.
 */
#include "retrieve/entities.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/strings.h"
#include "base/utf8.h"
#include "case_name.h"

namespace cb {
namespace {

// One fixed case: name labels it, text goes in, and expected is the exact output.
struct EntityCase {
    const char* name;
    const char* text;
    const char* expected;
};

class SpeccharsTest : public testing::TestWithParam<EntityCase> {};

TEST_P(SpeccharsTest, DecodesEntities) {
    const EntityCase& c = GetParam();
    EXPECT_EQ(specchars(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeccharsTest,
    testing::Values(
        EntityCase{"decimalReference", "&#65;BC", "ABC"},
        // The reference used to be dropped; the character is kept now.
        EntityCase{"referenceAbove255GivesItsCharacter", "don&#8217;t", "don\u2019t"},
        EntityCase{"referenceOutsideBmp", "&#127925;", "\U0001F3B5"},
        EntityCase{"leadingZeros", "&#0065;", "A"},
        EntityCase{"latin1Reference", "caf&#233;", "caf\u00e9"},
        EntityCase{"hexReference", "&#x41;&#X2019;&#x1f3b5;", "A\u2019\U0001F3B5"},
        EntityCase{"windows1252Range", "&#146;&#150;&#133;", "\u2019\u2013\u2026"},
        EntityCase{"nullAndInvalidDropped", "a&#0;b&#55296;c&#1114112;d&#99999999999999;e",
                   "abcde"},
        EntityCase{"notANumberLeavesItsText", "&#abc; &#x;", "abc x"},
        EntityCase{"emptyReferenceStaysAndDecodingGoesOn", "&#; &#65;", "&#; A"},
        EntityCase{"referenceWithoutSemicolonStays", "&#65 &nbsp", "&#65 &nbsp"},
        EntityCase{"nestedReferenceStartIsText", "&#1&#66;", "&#1B"},
        EntityCase{"doublyEscapedAmpersand", "&amp;amp;", "&"},
        EntityCase{"manyTimesEscaped", "Rock &AMP;amp;amp; Roll", "Rock & Roll"},
        EntityCase{"doublyEscapedNamed", "&amp;eacute;t&amp;#233;", "\u00e9t\u00e9"},
        EntityCase{"doublyEscapedLessThan", "&amp;lt;b&amp;gt;", "<b>"},
        EntityCase{"quotDeleted", "&quot;Hello&QUOT;", "Hello"},
        EntityCase{"escapedQuotStays", "&amp;quot;", "&quot;"},
        EntityCase{"quotDeletionJoinsEntity", "&am&quot;p;", "&"},
        EntityCase{"lessAndGreater", "&LT;3 &gt;", "<3 >"},
        EntityCase{"nbsp", "a&nbsp;b", "a\u00a0b"},
        EntityCase{"capitalGivesSmallLetter", "&Eacute;T&Eacute;", "\u00e9T\u00e9"},
        EntityCase{"timesNotDecoded", "2&times;3", "2&times;3"},
        EntityCase{"unknownNamedStays", "&ndash; &notin; &nbsp", "&ndash; &notin; &nbsp"},
        EntityCase{"bareAmpersands", "AT&T & &; &&amp;", "AT&T & &; &&"},
        EntityCase{"decodedAmpersandFromReferenceIsFinal", "&#38;#65; &#38;amp;", "&#65; &amp;"},
        EntityCase{"utf8Apostrophe", "don\u2019t", "don`t"},
        EntityCase{"utf8Ellipsis", "so\u2026", "so..."},
        EntityCase{"otherUtf8Untouched", "\u201cGr\u00fc\u00dfe\u201d \u20ac",
                   "\u201cGr\u00fc\u00dfe\u201d \u20ac"},
        EntityCase{"ampersandAtEnd", "x&", "x&"}, EntityCase{"empty", "", ""}),
    test::CaseName());

// The table is the test's own, so a missing or wrong entry in specchars shows up by its name.
TEST(Specchars, DecodesEveryLatin1NamedEntity) {
    // The named entities and their codes, as lyrics pages use them.
    const std::vector<std::pair<const char*, char32_t>> named = {
        {"nbsp", 160},   {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164},
        {"yen", 165},    {"brvbar", 166}, {"sect", 167},   {"uml", 168},    {"copy", 169},
        {"ordf", 170},   {"laquo", 171},  {"not", 172},    {"shy", 173},    {"reg", 174},
        {"macr", 175},   {"deg", 176},    {"plusmn", 177}, {"sup2", 178},   {"sup3", 179},
        {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},
        {"sup1", 185},   {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189},
        {"frac34", 190}, {"iquest", 191}, {"szlig", 223},  {"divide", 247}, {"yuml", 255},
        {"agrave", 224}, {"aacute", 225}, {"acirc", 226},  {"atilde", 227}, {"auml", 228},
        {"aring", 229},  {"aelig", 230},  {"ccedil", 231}, {"egrave", 232}, {"eacute", 233},
        {"ecirc", 234},  {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},
        {"iuml", 239},   {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243},
        {"ocirc", 244},  {"otilde", 245}, {"ouml", 246},   {"oslash", 248}, {"ugrave", 249},
        {"uacute", 250}, {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},
    };
    // Each name is tried in lower case and in upper case, framed by "<" and ">" so that any stray
    // characters around the decoded one would show.
    for (const auto& [name, code] : named) {
        std::string expected = "<";
        appendUtf8(expected, code);
        expected += ">";
        EXPECT_EQ(specchars(std::string("<&") + name + ";>"), expected) << name;
        EXPECT_EQ(specchars(std::string("<&") + toUpper(name) + ";>"), expected) << name;
    }
}

// The decoding as a chain of whole-text replacements, step after step, for
// texts where that chain is well defined: "&amp;" is replaced until none is
// left; a numeric reference that is empty or holds another "&#", a
// replacement that makes a new "&#" with its neighbours, and hex digits after
// "&#x" end the comparison (nullopt).
std::optional<std::string> replaceChain(std::string text) {
    // The UTF-8 rewrites come first, then the quote deletion. A "&quot;" that unescaping "&amp;"
    // produces later is therefore kept, as in "&amp;quot;", while "&am&quot;p;" joins into
    // "&amp;".
    text = replaceAll(text, "\xE2\x80\x99", "`");
    text = replaceAll(text, "\xE2\x80\xA6", "...");
    text = replaceAllNoCase(text, "&quot;", "");
    // Repeats whole passes until one changes nothing, so every level of escaping is undone however
    // deep it goes.
    for (std::string before; before != text;) {
        before = text;
        text = replaceAllNoCase(text, "&amp;", "&");
    }
    // Less-than and greater-than are decoded only after the ampersands, so "&amp;lt;" ends as "<".
    text = replaceAllNoCase(text, "&lt;", "<");
    text = replaceAllNoCase(text, "&gt;", ">");
    // Only the named entities that the random pieces can spell are modelled.
    const std::vector<std::pair<const char*, char32_t>> named = {
        {"nbsp", 160}, {"eacute", 233}, {"copy", 169}, {"raquo", 187}};
    for (const auto& [name, code] : named) {
        std::string character;
        appendUtf8(character, code);
        text = replaceAllNoCase(text, std::string("&") + name + ";", character);
    }
    // Each round takes what Between returns for "&#" and ";". An empty result covers both no
    // reference left and an empty "&#;", and the containment check separates the two into a result
    // and nullopt.
    for (;;) {
        std::string inside = Between(text, "&#", ";");
        if (inside.empty()) {
            if (containsNoCase(text, "&#;")) return std::nullopt;
            return text;
        }
        if (inside.find("&#") != std::string::npos) return std::nullopt;
        std::string replacement = inside;
        // Digits only: the reference becomes its character, or nothing. Checking the length first
        // keeps stoul away from numbers such as 99999999999999 that a 32-bit unsigned long cannot
        // hold. Other non-hex text keeps its content without "&#" and ";", so "&#abc;" gives
        // "abc".
        if (inside.find_first_not_of("0123456789") == std::string::npos) {
            replacement.clear();
            // Longer numbers are past U+10FFFF: no character.
            if (inside.size() <= 7 && std::stoul(inside) <= 0x10FFFF)
                appendUtf8(replacement, static_cast<char32_t>(std::stoul(inside)));
        } else if ((inside[0] == 'x' || inside[0] == 'X') && inside.size() > 1 &&
                   inside.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // The model gives up on hex references, which are left to the fixed cases.
            return std::nullopt;
        }
        std::string reference = "&#" + inside + ";";
        std::size_t at = text.find(reference);
        std::string joined = text.substr(0, at) + replacement + text.substr(at + reference.size());
        // Looks for a "&#" that starts at most one character before the replacement or inside it.
        // In "&&##;" the reference "&##;" becomes "#", which together with the "&" before it makes
        // a new "&#", so the model stops there.
        if (joined.find("&#", at == 0 ? 0 : at - 1) < at + replacement.size()) return std::nullopt;
        // Every copy of the same reference is replaced at once, as a whole-text replacement would
        // do.
        text = replaceAll(text, reference, replacement);
    }
}

TEST(Specchars, OnePassMatchesTheReplaceChain) {
    // Pieces that meet and overlap in every way; the numbers give letters
    // that cannot start a new reference.
    const std::vector<std::string> pieces = {
        "&",    "#", ";",  "amp;",   "&amp;",   "&#",           "65",           "233",
        "8217", "x", "lt", "&lt;",   "&gt;",    "&quot;",       "quot;",        "eacute;",
        "nbsp", "a", " ",  "&copy;", "&RAQUO;", "\xE2\x80\x99", "\xE2\x80\xA6", "\xE2\x80"};
    // A fixed seed gives the same texts on every run, so a failure can be repeated from the
    // printed input.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 14);
    int compared = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += pieces[pick(random)];
        std::optional<std::string> expected = replaceChain(text);
        if (!expected) continue;
        ++compared;
        ASSERT_EQ(specchars(text), *expected) << "input: " << testing::PrintToString(text);
    }
    // More than half of the 20000 texts must reach the comparison, so that a model bailing out
    // cannot leave the test checking almost nothing.
    EXPECT_GT(compared, 10000);
}

// The surrogates 55296 and 0xDFFF are dropped, and U+10FFFF in decimal and in hex is kept. 128 and
// 159 follow the Windows-1252 table, while 129, which that table leaves unassigned, passes through
// as U+0081. 2047 and 2048 sit on either side of the two- to three-byte UTF-8 boundary.
TEST(Specchars, GivesValidUtf8ForReferencesAtTheEdges) {
    std::string out = specchars(
        "&#55296;&#xDFFF;&#1114111;&#x10FFFF;&#128;&#129;&#159;&#160;&#173;&#2047;&#2048;");
    EXPECT_TRUE(isValidUtf8(out));
    EXPECT_EQ(out, "\U0010FFFF\U0010FFFF\u20ac\u0081\u0178\u00a0\u00ad\u07ff\u0800");
}

}  // namespace
}  // namespace cb
