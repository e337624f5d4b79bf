#pragma once
// UTF-8 checks and repair, and reading of legacy text: files and pages made in
// a Windows code page by older versions and other programs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

enum class TextEncoding : std::uint16_t;  // retrieve/charsets.h

bool isValidUtf8(std::string_view bytes);
// Code points in the text; each byte of an invalid sequence counts as one.
std::size_t codePointCount(std::string_view text);

// One step through UTF-8: the code point at `pos` and how many bytes it takes.
// An invalid or cut sequence gives valid == false, the first byte's value as
// codePoint, and the length of its longest valid-looking prefix (at least 1),
// so each broken sequence is skipped as one unit.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0;
    bool valid = false;
};
// Requires pos < bytes.size().
Utf8Step decodeUtf8At(std::string_view bytes, std::size_t pos);

// Appends the UTF-8 form of a code point (invalid ones become U+FFFD).
void appendUtf8(std::string& out, char32_t codePoint);
// Valid sequences stay; each broken one becomes U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);
// Windows-1252 bytes to UTF-8 (the five unassigned bytes map to C1 controls).
std::string windows1252ToUtf8(std::string_view bytes);
// Line by line, a line that is valid UTF-8 stays as it is; the other lines
// are read in the code page that DetectCharset picks for them (Windows-1252,
// -1250, -1255 or -1251).
std::string legacyTextToUtf8(std::string_view bytes);
// The same, with the other lines read in the given code page (the user's
// Encoding menu choice, or a language file's own).
std::string legacyTextToUtf8(std::string_view bytes, TextEncoding codePage);

}  // namespace cb
