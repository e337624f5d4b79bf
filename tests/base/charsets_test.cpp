/*
 * Tests tie together the display charset menu, byte-marker detection and single-byte decoding.
 * DisplayCharset::SetCharset takes a menu index by reference plus a font charset, where -1 means
 * "use the index". It rewrites the index, returns a CharsetChoice and keeps that choice as the
 * current one. DetectCharset scans raw bytes for marker sequences and returns a group number, 0
 * when none is found. decodeText converts text in a TextEncoding to UTF-8, and the encoding table
 * links font charsets, code pages and menu positions.
 */
#include "base/charsets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "base/utf8.h"
#include "case_name.h"

namespace cb {
namespace {

// One SetCharset call: the index and charset passed in, and the index, font charset, code page and
// reading direction it must settle on.
struct SetCharsetCase {
    const char* name;
    int index;
    // -1 lets the index choose the entry. Any other value picks the entry itself and overrides the
    // index, so 204 with index 2 ends on index 3. A value with no entry, such as 186, is kept as
    // the font charset while the Turkish entry, index 6, is checked.
    int charset;
    int expectedIndex;
    int expectedCharset;
    TextEncoding expectedCodePage;
    // True only in the Hebrew and Arabic cases.
    bool rightToLeft;
};

class SetCharsetTest : public testing::TestWithParam<SetCharsetCase> {};

TEST_P(SetCharsetTest, AppliesTheChosenEntry) {
    const SetCharsetCase& c = GetParam();
    DisplayCharset display;
    // SetCharset writes its corrected index back through this reference, so a copy is made to keep
    // the parameter intact.
    int index = c.index;
    const CharsetChoice choice = display.SetCharset(index, c.charset);
    // The index written back and the returned checkedIndex must agree. Out-of-menu values such as
    // 9 or -3 both fall back to Western, index 0.
    EXPECT_EQ(index, c.expectedIndex);
    EXPECT_EQ(choice.checkedIndex, c.expectedIndex);
    EXPECT_EQ(choice.fontCharset, c.expectedCharset);
    EXPECT_EQ(choice.codePage, c.expectedCodePage);
    EXPECT_EQ(choice.rightToLeft, c.rightToLeft);
    EXPECT_EQ(display.fontCharset(), c.expectedCharset);  // what "fontcharset" saves
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetCharsetTest,
    testing::Values(
        SetCharsetCase{"hebrewFromMenu", 2, -1, 2, 177, TextEncoding::Windows1255, true},
        SetCharsetCase{"arabicFromMenuReadsRightToLeft", 5, -1, 5, 178, TextEncoding::Windows1256,
                       true},
        SetCharsetCase{"turkishFromMenu", 6, -1, 6, 162, TextEncoding::Windows1254, false},
        SetCharsetCase{"unknownCharsetChecksTurkish", 0, 186, 6, 186, TextEncoding::Windows1254,
                       false},
        SetCharsetCase{"turkishCharsetFoundAsLeftover", 0, 162, 6, 162, TextEncoding::Windows1254,
                       false},
        SetCharsetCase{"charsetOverridesIndex", 2, 204, 3, 204, TextEncoding::Windows1251, false},
        SetCharsetCase{"storedWestern", 4, 0, 0, 0, TextEncoding::Windows1252, false},
        SetCharsetCase{"storedArabic", 0, 178, 5, 178, TextEncoding::Windows1256, true},
        SetCharsetCase{"indexOutsideMenuIsWestern", 9, -1, 0, 0, TextEncoding::Windows1252, false},
        SetCharsetCase{"negativeIndexIsWestern", -3, -1, 0, 0, TextEncoding::Windows1252, false}),
    test::CaseName());

// A fresh DisplayCharset starts on font charset 0. Each call replaces the stored choice: index 3
// gives 204, then charset 177 moves the check to index 2 and turns right-to-left on.
TEST(DisplayCharset, KeepsTheLastChoiceUntilTheNext) {
    DisplayCharset display;
    EXPECT_EQ(display.fontCharset(), 0);
    int index = 3;
    display.SetCharset(index, -1);
    EXPECT_EQ(display.fontCharset(), 204);
    index = 0;
    display.SetCharset(index, 177);
    EXPECT_EQ(display.choice().checkedIndex, 2);
    EXPECT_TRUE(display.choice().rightToLeft);
}

// Raw bytes for DetectCharset and the group it should report: 0 Western, 1 Central European, 2
// Hebrew, 3 Cyrillic, as the case names show.
struct DetectCase {
    const char* name;
    std::string bytes;
    int expected;
};

class DetectCharsetTest : public testing::TestWithParam<DetectCase> {};

// Which group is tried first decides the result, not where in the text a marker stands.
TEST_P(DetectCharsetTest, FirstMarkerInTableOrderDecides) {
    EXPECT_EQ(DetectCharset(GetParam().bytes), GetParam().expected);
}

// Markers are bytes: "\xE0" is a-grave in windows-1252, alef in windows-1255
// and the Cyrillic a in windows-1251.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectCharsetTest,
    testing::Values(DetectCase{"noMarkerIsWestern", "plain English words", 0},
                    DetectCase{"emptyIsWestern", "", 0},
                    DetectCase{"frenchArticle", "c'est l\xE0 qu'il", 0},
                    DetectCase{"frenchApostrophe", "j'ai dit qu'un", 0},
                    DetectCase{"czech", "to jsem j\xE1", 1},
                    DetectCase{"polish", "nie wiem co si\xEA dzieje", 1},
                    DetectCase{"romanian", "c\xE3 nu", 1},
                    DetectCase{"hebrew", "\xF9\xEC\xE5\xED \xE0\xEC\xE9", 2},
                    DetectCase{"russian", "\xF2\xFB \xE7\xED\xE0\xE5\xF8\xFC", 3},
                    // Group 1 is tried before group 3, whatever stands first in the text.
                    DetectCase{"centralBeforeCyrillic", "\xE7\xE0\xEC\xF3 z kde", 1},
                    DetectCase{"centralBeforeCyrillicLaterInText", "\xF2\xFB\xE7\xE0 ... a z b", 1},
                    DetectCase{"westernBeforeHebrew", "\xE4\xE9\xE0 m'", 0},
                    DetectCase{"hebrewBeforeCyrillic", "\xF1\xFF \xEC\xE4", 2},
                    DetectCase{"centralBeforeHebrew", "\xE1\xE4 ale ", 1},
                    // The Russian conjunction "a" between blanks reads as the French one.
                    DetectCase{"westernBeforeCyrillic", "\xF2\xFB \xE0 \xFF", 0},
                    // Byte-exact: other case or a missing blank is no marker.
                    DetectCase{"caseSensitive", "JSEM Z KDE", 0},
                    DetectCase{"blanksArePartOfMarkers", "az be", 0},
                    DetectCase{"utf8LettersAreNoMarkers", "l\xC3\xA0 o\xC3\xB9", 0}),
    test::CaseName());

// Every marker alone finds its group; the bytes are written as hexadecimal
// pairs so that a slip in the detector's own table shows up here.
TEST(DetectCharset, EachMarkerAloneFindsItsGroup) {
    // Each marker's bytes as hexadecimal text, paired with its group.
    const std::pair<const char*, int> markers[] = {
        {"6C E0", 0},       {"27 75", 0},          {"6D 27", 0},          {"20 E0 20", 0},
        {"6C FD", 1},       {"ED 6D", 1},          {"63 E3", 1},          {"73 E3", 1},
        {"61 9E", 1},       {"6A 61 6B 6F", 1},    {"20 61 6B 6F 20", 1}, {"20 6E 69 63 20", 1},
        {"9A 74 6F", 1},    {"20 6B 64 65 20", 1}, {"20 6D E1 20", 1},    {"20 6D EC 20", 1},
        {"6A 73 65 6D", 1}, {"20 9E 65 20", 1},    {"20 7A 20", 1},       {"20 61 6C 65 20", 1},
        {"20 77 20", 1},    {"73 B9", 1},          {"20 BF 65 20", 1},    {"73 69 EA", 1},
        {"20 6B 20", 1},    {"E4 E9 E0", 2},       {"E0 EC E9", 2},       {"EC E4", 2},
        {"E3 E9", 2},       {"E1 E4", 2},          {"E4 E1", 2},          {"E7 E0", 3},
        {"EC F3", 3},       {"F1 FF", 3},          {"F2 FB", 3},          {"ED E5", 3},
    };
    // Each marker is padded with "xx" on both sides, so it is found inside a longer text rather
    // than only as the whole input.
    for (const auto& [hex, group] : markers) {
        std::istringstream in(hex);
        std::string bytes = "xx";
        // unsigned, so that std::hex parses each two-digit pair as a number; pushing it as a char
        // restores the raw byte.
        unsigned byte = 0;
        while (in >> std::hex >> byte) bytes.push_back(static_cast<char>(byte));
        bytes += "xx";
        // Streaming hex on failure names the marker that went wrong.
        EXPECT_EQ(DetectCharset(bytes), group) << hex;
        // One byte short is no marker.
        EXPECT_EQ(DetectCharset(bytes.substr(0, bytes.size() - 3)), 0) << hex;
    }
}

// A byte the code page leaves undefined, and the code point decodeText should give it.
struct UndefinedCase {
    const char* name;
    TextEncoding page;
    unsigned char byte;
    char32_t expected;
};

class UndefinedByteTest : public testing::TestWithParam<UndefinedCase> {};

// The expected code point is encoded with appendUtf8, so the check compares UTF-8 with UTF-8.
TEST_P(UndefinedByteTest, MapsToC1ControlOrReplacement) {
    const UndefinedCase& c = GetParam();
    std::string expected;
    appendUtf8(expected, c.expected);
    EXPECT_EQ(decodeText(std::string(1, static_cast<char>(c.byte)), c.page), expected);
}

// Some undefined bytes, such as 0x81 in windows-1252, become the C1 control with the same value;
// others, such as 0xAA in windows-1253, become U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndefinedByteTest,
    testing::Values(UndefinedCase{"western81", TextEncoding::Windows1252, 0x81, 0x81},
                    UndefinedCase{"greek9F", TextEncoding::Windows1253, 0x9F, 0x9F},
                    UndefinedCase{"greekAA", TextEncoding::Windows1253, 0xAA, 0xFFFD},
                    UndefinedCase{"greekFF", TextEncoding::Windows1253, 0xFF, 0xFFFD},
                    UndefinedCase{"hebrewD9", TextEncoding::Windows1255, 0xD9, 0xFFFD},
                    UndefinedCase{"cyrillic98", TextEncoding::Windows1251, 0x98, 0x98}),
    test::CaseName());

// Every high byte of every page against the generated fixture.
TEST(CodePages, EveryHighByteMatchesTheFixture) {
    // CANTABOX_TEST_DATA_DIR is a string literal joined to the path at compile time.
    std::ifstream file(CANTABOX_TEST_DATA_DIR "/encodings/cp125x.txt");
    ASSERT_TRUE(file) << "fixture missing";
    std::map<int, int> rowsPerPage;
    std::string line;
    while (std::getline(file, line)) {
        // Blank lines and lines starting with "#" are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        int page = 0;
        unsigned byte = 0, codePoint = 0;
        // Columns: the page as a decimal number, then the byte and its code point in hexadecimal.
        // The page number is cast straight to TextEncoding below.
        row >> std::dec >> page >> std::hex >> byte >> codePoint;
        // A row that fails to parse stops the test, rather than checking zeros.
        ASSERT_TRUE(row) << line;
        ++rowsPerPage[page];
        std::string expected;
        appendUtf8(expected, codePoint);
        const std::string decoded =
            decodeText(std::string(1, static_cast<char>(byte)), static_cast<TextEncoding>(page));
        EXPECT_EQ(decoded, expected) << line;
    }
    // All seven pages must appear. Each needs 128 rows, one for every byte from 0x80 to 0xFF.
    ASSERT_EQ(rowsPerPage.size(), 7u);
    for (const auto& [page, rows] : rowsPerPage) EXPECT_EQ(rows, 128) << page;
}

// Bytes 0x00 to 0x7F must come through every code page in kEncodingTable unchanged.
TEST(CodePages, AsciiPassesAndTextDecodesAsAWhole) {
    std::string ascii;
    for (int b = 0; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
    for (const EncodingEntry& entry : kEncodingTable)
        EXPECT_EQ(decodeText(ascii, entry.codePage), ascii);
    // "Привет, мир" in windows-1251 and "Žluťoučký kůň" in windows-1250.
    EXPECT_EQ(decodeText("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0", TextEncoding::Windows1251),
              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80");
    EXPECT_EQ(decodeText("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2", TextEncoding::Windows1250),
              "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88");
}

// UTF-8 input keeps valid sequences, and a stray byte becomes U+FFFD (EF BF BD) rather than a
// windows-1252 letter.
TEST(CodePages, Utf8IsRepairedNotReinterpreted) {
    EXPECT_EQ(decodeText("caf\xC3\xA9", TextEncoding::Utf8), "caf\xC3\xA9");
    EXPECT_EQ(decodeText("caf\xE9", TextEncoding::Utf8), "caf\xEF\xBF\xBD");
}

// 186 finds no code page here, yet SetCharset still accepts it with the Turkish entry. UTF-8 has
// no menu position.
TEST(EncodingTable, FontCharsetsAndCodePagesLookUpBothWays) {
    EXPECT_EQ(codePageForFontCharset(204), TextEncoding::Windows1251);
    EXPECT_EQ(codePageForFontCharset(0), TextEncoding::Windows1252);
    EXPECT_EQ(codePageForFontCharset(186), std::nullopt);
    EXPECT_EQ(encodingMenuIndex(TextEncoding::Windows1255), 2);
    EXPECT_EQ(encodingMenuIndex(TextEncoding::Windows1254), 6);
    EXPECT_EQ(encodingMenuIndex(TextEncoding::Utf8), std::nullopt);
}

}  // namespace
}  // namespace cb
