#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/url_codec.h"
#include "base/utf8.h"

// URLDecode always yields UTF-8, QueryEscape only ASCII, en64 the Base64 size,
// and decoding undoes encoding for UTF-8 text without "+" or "%" (which
// URLEncode passes through as they are).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (!cb::isValidUtf8(cb::URLDecode(text))) __builtin_trap();
    for (char c : cb::QueryEscape(text))
        if (static_cast<unsigned char>(c) >= 0x80) __builtin_trap();
    if (cb::en64(text).size() != (size + 2) / 3 * 4) __builtin_trap();
    (void)cb::HexToDec(text);

    std::string plain = cb::sanitizeUtf8(text);
    for (char& c : plain)
        if (c == '+' || c == '%') c = ' ';
    for (bool plusForSpace : {false, true}) {
        if (cb::URLDecode(cb::URLEncode(plain, plusForSpace)) != plain) __builtin_trap();
    }
    return 0;
}
