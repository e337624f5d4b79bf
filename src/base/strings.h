#pragma once
// Text helpers shared by every subsystem. Texts are UTF-8; "ignoring case"
// folds ASCII letters only, which never splits a multi-byte character.

#include <string>
#include <string_view>
#include <vector>

namespace cb {

inline constexpr std::size_t npos = std::string_view::npos;

char toLowerAscii(char c);
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

// Position of needle in haystack at or after `from`, ignoring case; npos when absent.
// An empty needle is found at `from` (when from <= size), as the classic InStr does.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);
bool containsNoCase(std::string_view haystack, std::string_view needle);

// Every non-overlapping occurrence, left to right, in one pass.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);
std::string replaceAllNoCase(std::string_view text, std::string_view what, std::string_view with);

// The text between the first `start` and the first `end` after it; empty when
// either is missing. With includeMarkers the markers are part of the result.
std::string Between(std::string_view source, std::string_view start, std::string_view end,
                    bool includeMarkers = false, bool caseSensitive = false);

// Without leading and trailing blanks (only U+0020 counts).
std::string CleanEnds(std::string_view text);
// Without leading and trailing blanks and tabs.
std::string trimSpaces(std::string_view text);

// Splits at every separator; "a;b;" gives "a", "b", "" (the classic Split).
std::vector<std::string> split(std::string_view text, std::string_view separator);

bool startsWithNoCase(std::string_view text, std::string_view prefix);
bool endsWithNoCase(std::string_view text, std::string_view suffix);

// The text with every <...> markup tag left out (no entities decoded).
std::string withoutTags(std::string_view text);

}  // namespace cb
