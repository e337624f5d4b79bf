#pragma once
// The character filter: keeps a chosen set of characters of a title, artist or
// line and replaces the rest, judging digits by the digit-filter setting.

#include <string>
#include <string_view>

namespace cb {

// The allowed characters of the song key: with digits when the digit filter is
// off (0), without them otherwise (digits are then judged by the digit rule).
inline constexpr std::string_view kAllowedWithDigits = "abcdefghijklmnopqrstuvwxyz '0123456789.";
inline constexpr std::string_view kAllowedLetters = "abcdefghijklmnopqrstuvwxyz '.";

// Filters `text` character by character (Unicode code points). A character is
// a candidate when its code point is below the limit (129; 256 with `wide`)
// and it is not in `allowed` (compared in ASCII lower case) or is a digit;
// code points at or above the limit, such as most accented or non-Latin
// letters, are always kept. Candidates other than digits become the
// replacement: nothing, a blank with `wide`, "_" with `underscore`.
//
// Digits follow `filterDigits`: 2 replaces every digit; 1 replaces a digit
// standing alone (its nearest non-digit within four characters on each side is
// a blank, "." or the text's end), so "2pac", "mp3" and "u2" keep theirs while
// the "12" of "track 12" goes; any other value keeps all digits. Each digit is
// judged on the text as the walk has left it, so a replacement to its left
// counts as its neighbour. A text that is a number once trimmed comes back
// trimmed and otherwise untouched. The result is not trimmed.
//
// Bytes that are not valid UTF-8 are kept as they are. The result is never
// longer than the input.
std::string filtername(std::string_view text, std::string_view allowed, bool wide, bool underscore,
                       int filterDigits);

}  // namespace cb
