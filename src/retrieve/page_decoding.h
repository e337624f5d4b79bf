#pragma once
// Turns a downloaded page's bytes into UTF-8 once, when it is processed. The
// raw bytes stay with the caller so the Encoding menu can decode them again.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/charsets.h"

namespace cb {

// Where the encoding of a decoded page came from.
enum class EncodingSource {
    ByteOrderMark,  // a leading UTF-8 byte-order mark
    ContentType,    // the charset of the HTTP Content-Type header
    MetaTag,        // <meta charset> or <meta http-equiv="Content-Type" content>
    ValidUtf8,      // nothing declared and the bytes are valid UTF-8
    Detected,       // nothing declared: DetectCharset's code page
    UserChoice,     // the Encoding menu
};

struct DecodedPage {
    std::string text;  // always valid UTF-8
    TextEncoding encoding = TextEncoding::Utf8;
    EncodingSource source = EncodingSource::ValidUtf8;
};

// Input cap: meta tags are looked for in the page's first 64 KiB only.
inline constexpr std::size_t kMetaScanBytes = 64 * 1024;

// A charset label as pages and servers write it ("UTF-8", "cp1251",
// "iso-8859-1"...). Latin-1 and ASCII labels read as windows-1252 and Latin-5
// labels as windows-1254, as browsers read them. Unknown labels give nothing.
std::optional<TextEncoding> encodingFromLabel(std::string_view label);

// The charset parameter of a Content-Type value, when it names a known encoding.
std::optional<TextEncoding> charsetFromContentType(std::string_view contentType);

// The first meta tag in the page's head that declares a known encoding;
// tags inside comments do not count.
std::optional<TextEncoding> charsetFromMetaTags(std::string_view page);

// The page's bytes as UTF-8: a UTF-8 byte-order mark, then the charset of the
// Content-Type header value, then a meta tag, then the bytes as they are when
// they are valid UTF-8, else the code page DetectCharset picks. An unknown
// label falls through to the next rule. Linear in the page's size.
DecodedPage decodePage(std::string_view bytes, std::string_view contentType);

// The page's bytes read in the code page of Encoding menu item `menuIndex`
// (an index outside the menu counts as 0, Western).
DecodedPage decodePageAs(std::string_view bytes, int menuIndex);

}  // namespace cb
