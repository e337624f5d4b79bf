#pragma once
// Percent-encoding of query text in two flavours, percent-decoding, Base64 for
// proxy credentials and hexadecimal parsing. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// Keeps ".", digits, ASCII letters, "+", "=", "-" and "%" (so "%3A" escapes and
// "+" separators already in the text pass through); a space becomes "+" or
// "%20"; every other byte becomes "%XX" in upper-case hexadecimal, so each byte
// of a multi-byte UTF-8 character is escaped.
std::string URLEncode(std::string_view text, bool plusForSpace);

// Code points below 128 stay as they are, 128-255 become "%XX", and higher
// ones the escaped numeric character reference "%26%23" decimal "%3B".
std::string QueryEscapeChar(char32_t codePoint);
// QueryEscapeChar over every code point of the text. A byte that is not part
// of valid UTF-8 counts as the code point of its value.
std::string QueryEscape(std::string_view text);

// "+" becomes a space and "%XX" (either case) the byte it gives; a "%" without
// two hexadecimal digits after it is copied unchanged. When the decoded bytes
// are not valid UTF-8 they are read as legacy text (the code page that
// DetectCharset picks), so the result is always UTF-8. Linear.
std::string URLDecode(std::string_view text);

// Standard Base64 of the bytes with "=" padding, on one line.
std::string en64(std::string_view bytes);

// The leading hexadecimal digits as a number; 0 when the text does not start
// with one. Longer numbers keep their low 16 bits, read as signed ("ffff" is -1).
std::int16_t HexToDec(std::string_view text);

}  // namespace cb
