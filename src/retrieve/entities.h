#pragma once
// Decoding of character entities in page text (UTF-8 in, UTF-8 out).

#include <string>
#include <string_view>

namespace cb {

// Decodes entities the way lyrics pages need them, in two linear passes:
// 1. the UTF-8 right single quotation mark becomes "`" and the ellipsis "...";
//    "&quot;" is deleted (quotation marks are dropped, not restored);
// 2. "&amp;" becomes "&", repeatedly, so "&amp;amp;" is "&" and a doubly
//    escaped entity ("&amp;eacute;") is decoded too; "&lt;" and "&gt;";
//    the named Latin-1 entities from "&nbsp;" to "&yuml;" (not "&times;"),
//    matched ignoring case, so "&Eacute;" gives the small letter;
//    numeric references "&#65;" and "&#x41;" give their character (128-159
//    read as Windows-1252, as browsers do; 0, surrogates and values past
//    U+10FFFF are dropped). "&#" followed by text that is no number gives
//    that text, decoded, without the first ";" left after it ("&#abc;" is
//    "abc"). "&#;", and an "&#" whose text holds another "&#", stay as they
//    are. The character a numeric reference gives never starts another entity.
// Valid UTF-8 in gives valid UTF-8 out; the result is never longer.
std::string specchars(std::string_view text);

}  // namespace cb
