#pragma once
// Minimal UTF-8 checks and the Western legacy code page, for reading files
// written by older versions in the system code page.

#include <string>
#include <string_view>

namespace cb {

bool isValidUtf8(std::string_view bytes);
// Appends the UTF-8 form of a code point (invalid ones become U+FFFD).
void appendUtf8(std::string& out, char32_t codePoint);
// Windows-1252 bytes to UTF-8 (the five unassigned bytes map to C1 controls).
std::string windows1252ToUtf8(std::string_view bytes);
// Valid UTF-8 stays as it is; anything else is read as Windows-1252.
std::string legacyTextToUtf8(std::string_view bytes);

}  // namespace cb
