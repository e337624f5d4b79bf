#include "base/charsets.h"

#include <vector>

#include "base/code_pages.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {
namespace {

// Group numbers alternate with "|"-separated marker lists, split on "%". The
// markers are bytes: French words in windows-1252 (group 0), Czech, Slovak,
// Polish and Romanian in windows-1250 (1), Hebrew letter pairs in windows-1255
// (2) and Russian syllables in windows-1251 (3). "jako" stands twice, as it
// always has. Literals are split where a hex escape would swallow a letter.
constexpr std::string_view kDetectTable =
    "0%l\xE0|'u|m'| \xE0 %"
    "1%l\xFD|\xEDm|c\xE3|s\xE3|a\x9E|jako| ako | nic |\x9Ato|jako| kde | m\xE1 | m\xEC |jsem| \x9E"
    "e | z | ale | w |s\xB9| \xBF"
    "e |si\xEA| k %"
    "2%\xE4\xE9\xE0|\xE0\xEC\xE9|\xEC\xE4|\xE3\xE9|\xE1\xE4|\xE4\xE1%"
    "3%\xE7\xE0|\xEC\xF3|\xF1\xFF|\xF2\xFB|\xED\xE5";

int groupNumber(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string_view encodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1250:
            return "windows-1250";
        case TextEncoding::Windows1251:
            return "windows-1251";
        case TextEncoding::Windows1252:
            return "windows-1252";
        case TextEncoding::Windows1253:
            return "windows-1253";
        case TextEncoding::Windows1254:
            return "windows-1254";
        case TextEncoding::Windows1255:
            return "windows-1255";
        case TextEncoding::Windows1256:
            return "windows-1256";
        case TextEncoding::Utf8:
            return "utf-8";
    }
    return "utf-8";
}

std::optional<TextEncoding> codePageForFontCharset(int fontCharset) {
    for (const EncodingEntry& entry : kEncodingTable)
        if (entry.fontCharset == fontCharset) return entry.codePage;
    return std::nullopt;
}

std::optional<int> encodingMenuIndex(TextEncoding encoding) {
    for (int i = 0; i < kEncodingCount; ++i)
        if (kEncodingTable[static_cast<std::size_t>(i)].codePage == encoding) return i;
    return std::nullopt;
}

CharsetChoice DisplayCharset::SetCharset(int& index, int charset) {
    if (charset < 0) {
        if (index < 0 || index >= kEncodingCount) index = kWesternIndex;
        charset = kEncodingTable[static_cast<std::size_t>(index)].fontCharset;
    } else {
        // Only the first six entries are searched: Turkish is what remains.
        index = kTurkishIndex;
        for (int i = 0; i < kTurkishIndex; ++i) {
            if (kEncodingTable[static_cast<std::size_t>(i)].fontCharset == charset) {
                index = i;
                break;
            }
        }
    }
    m_choice.fontCharset = charset;
    m_choice.codePage = kEncodingTable[static_cast<std::size_t>(index)].codePage;
    m_choice.rightToLeft = charset == 177 || charset == 178;
    m_choice.checkedIndex = index;
    return m_choice;
}

int DetectCharset(std::string_view bytes) {
    const std::vector<std::string> parts = split(kDetectTable, "%");
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        for (const std::string& marker : split(parts[i + 1], "|")) {
            if (!marker.empty() && bytes.find(marker) != std::string_view::npos)
                return groupNumber(parts[i]);
        }
    }
    return kWesternIndex;
}

std::string decodeText(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return sanitizeUtf8(bytes);
    const auto page = static_cast<unsigned>(encoding) - 1250u;
    if (page >= kCodePageHighHalves.size()) return sanitizeUtf8(bytes);
    const std::array<char16_t, 128>& high = kCodePageHighHalves[page];
    std::string out;
    // Most high bytes become two UTF-8 bytes; ASCII-heavy pages stay near size.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out.push_back(ch);
        else
            appendUtf8(out, high[c - 0x80]);
    }
    return out;
}

}  // namespace cb
