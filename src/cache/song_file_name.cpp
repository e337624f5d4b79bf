#include "cache/song_file_name.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

// Stands for a byte that is not part of valid UTF-8; always replaced.
constexpr char32_t kInvalidByte = 0x110000;
// Code points at or above this stay unchanged (the classic limit of 129).
constexpr char32_t kFilterLimit = 129;

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80                 ? 1
                             : c >= 0xC2 && c <= 0xDF ? 2
                             : c >= 0xE0 && c <= 0xEF ? 3
                             : c >= 0xF0 && c <= 0xF4 ? 4
                                                      : 0;
        if (length > 1 && i + length <= text.size() && isValidUtf8(text.substr(i, length))) {
            char32_t cp = length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
            for (std::size_t k = 1; k < length; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            out.push_back(cp);
            i += length;
        } else {
            out.push_back(length == 1 ? c : kInvalidByte);
            ++i;
        }
    }
    return out;
}

std::string encodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) appendUtf8(out, cp);
    return out;
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// A number as the classic IsNumeric sees the common cases: digits with at most
// one decimal point.
bool isNumber(std::string_view text) {
    bool digit = false;
    int points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    return digit && points <= 1;
}

bool allowed(char32_t c) {
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    return c < 0x80 && kCacheNameCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

// A digit glued to a word (2pac, mp3, u2) stays; one standing alone may go.
// Looks up to four characters each way over further digits, the text padded
// with blanks; the forward side decides first.
bool digitAttached(const std::vector<char32_t>& text, std::size_t at) {
    auto charAt = [&](std::ptrdiff_t i) -> char32_t {
        return i < 0 || i >= static_cast<std::ptrdiff_t>(text.size())
                   ? U' '
                   : text[static_cast<std::size_t>(i)];
    };
    auto verdict = [&](int step) -> std::optional<bool> {
        for (int k = 1; k <= 4; ++k) {
            char32_t c = charAt(static_cast<std::ptrdiff_t>(at) + step * k);
            if (!isDigit(c)) return c != U' ' && c != U'.';
        }
        return std::nullopt;
    };
    if (verdict(+1).value_or(false)) return true;
    return verdict(-1).value_or(false);
}

char32_t upperCase(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs (Central European letters); dotless i stays.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c == 0x131 ? c : c & ~char32_t{1};
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // Greek
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;                       // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

}  // namespace

std::string cacheNameFilter(std::string_view text, int filterDigits) {
    std::string trimmed = CleanEnds(text);
    if (isNumber(trimmed)) return trimmed;
    std::vector<char32_t> cps = decodeUtf8(text);
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        // C1 controls are invisible in a name; they stood for printable
        // letters only in the old single-byte code page, whose files arrive
        // here already decoded to their real code points.
        bool control = c >= 0x80 && c <= 0x9F;
        bool candidate =
            c == kInvalidByte || control || (c < kFilterLimit && (!allowed(c) || isDigit(c)));
        if (!candidate) continue;
        // Digits stay unless the digit rule takes them (all, or the stand-alone ones).
        const bool digitTaken = filterDigits >= 2 || (filterDigits == 1 && !digitAttached(cps, i));
        if (!isDigit(c) || digitTaken) cps[i] = U'_';
    }
    return CleanEnds(encodeUtf8(cps));
}

std::string cacheStem(const SongKey& key, int filterDigits, std::string_view extension) {
    std::string artist = cacheNameFilter(key.artist, filterDigits);
    std::string song = cacheNameFilter(key.song, filterDigits);
    std::string whole = artist.empty() ? song : artist + " - " + song;

    const std::size_t reserved = 1 + extension.size() + kWriteTemporarySuffix.size();
    const std::size_t maxBytes = kMaxFileNameBytes > reserved ? kMaxFileNameBytes - reserved : 0;
    // The filter's output is valid UTF-8: a code point starts at every byte
    // that is not a continuation byte.
    std::size_t cut = 0;
    std::size_t codePoints = 0;
    for (std::size_t i = 0; i <= whole.size(); ++i) {
        bool boundary = i == whole.size() || (static_cast<unsigned char>(whole[i]) & 0xC0) != 0x80;
        if (!boundary) continue;
        if (i > maxBytes || codePoints > kCacheStemCodePoints) break;
        cut = i;
        ++codePoints;
    }
    whole.resize(cut);
    return whole;
}

std::string cacheLetter(std::string_view name) {
    if (name.empty()) return "_";
    std::vector<char32_t> cps = decodeUtf8(name);
    char32_t first = cps.front();
    if (first == U'.' || first == U'/' || first < 0x20 || first == kInvalidByte) return "_";
    std::string letter;
    appendUtf8(letter, upperCase(first));
    return letter;
}

std::string subfolderNoCase(const std::string& root, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(root + name, ec)) return root + name;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name) && it->is_directory(ec)) return root + entry;
    }
    return root + name;
}

}  // namespace cb
