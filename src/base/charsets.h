#pragma once
// The display character set: the Encoding menu's table, the state SetCharset
// keeps, the code-page guesser DetectCharset, and decoding of the menu's
// Windows code pages to UTF-8.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cb {

// Numbered as Windows numbers its code pages (65001 is UTF-8).
enum class TextEncoding : std::uint16_t {
    Windows1250 = 1250,
    Windows1251 = 1251,
    Windows1252 = 1252,
    Windows1253 = 1253,
    Windows1254 = 1254,
    Windows1255 = 1255,
    Windows1256 = 1256,
    Utf8 = 65001,
};

// The usual lower-case label: "windows-1251", "utf-8".
std::string_view encodingName(TextEncoding encoding);

// One item of the Encoding menu; its position in the table is its menu index.
struct EncodingEntry {
    std::string_view caption;
    int fontCharset;  // Windows font character-set number, saved as "fontcharset"
    TextEncoding codePage;
};

inline constexpr int kEncodingCount = 7;
inline constexpr int kWesternIndex = 0;
inline constexpr int kTurkishIndex = 6;

inline constexpr std::array<EncodingEntry, kEncodingCount> kEncodingTable = {{
    {"Western", 0, TextEncoding::Windows1252},
    {"Central European", 238, TextEncoding::Windows1250},
    {"Hebrew", 177, TextEncoding::Windows1255},
    {"Cyrillic", 204, TextEncoding::Windows1251},
    {"Greek", 161, TextEncoding::Windows1253},
    {"Arabic", 178, TextEncoding::Windows1256},
    {"Turkish", 162, TextEncoding::Windows1254},
}};

// The code page a font character set shows, when it is one of the table's.
std::optional<TextEncoding> codePageForFontCharset(int fontCharset);
// The Encoding menu index that shows a code page; none for UTF-8.
std::optional<int> encodingMenuIndex(TextEncoding encoding);

// What the view applies after SetCharset: the font character set goes to the
// lyrics view, the song-title field and the karaoke list; the Encoding menu
// item at checkedIndex is the only checked one.
struct CharsetChoice {
    int fontCharset = 0;
    // How page bytes 128-255 read under this choice (the checked item's code page).
    TextEncoding codePage = TextEncoding::Windows1252;
    bool rightToLeft = false;  // Hebrew and Arabic read right to left
    int checkedIndex = 0;
};

// The current display character set, from start-up ("fontcharset") to exit.
class DisplayCharset {
public:
    // With a negative charset the table entry at `index` is applied; otherwise
    // `index` becomes the charset's position among the first six entries, or 6
    // ("Turkish") when it is none of them, and the charset itself is applied.
    // An index outside the table counts as 0.
    CharsetChoice SetCharset(int& index, int charset);

    // What is saved as "fontcharset".
    int fontCharset() const { return m_choice.fontCharset; }
    const CharsetChoice& choice() const { return m_choice; }

private:
    CharsetChoice m_choice;
};

// Guesses the code page of text held as bytes from short byte patterns typical
// of one code page; returns the menu index 0 (Western), 1 (Central European),
// 2 (Hebrew) or 3 (Cyrillic). The first pattern in table order that occurs
// anywhere decides; without any, 0. Linear in the text's length.
int DetectCharset(std::string_view bytes);

// Bytes in the given encoding to UTF-8. Code pages map every byte; bytes a
// page leaves undefined become the C1 control of the same value (0x80-0x9F) or
// U+FFFD (0xA0-0xFF). For UTF-8 each invalid sequence becomes U+FFFD. The
// result is always valid UTF-8.
std::string decodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace cb
