/*
 * Fuzzes page decoding: the input is split at its first newline into a Content-Type value and a
 * page, then the automatic decoder, the charset detector, a decoder picked by the input size and
 * two plain converters must each return valid UTF-8.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/charsets.h"
#include "base/utf8.h"
#include "retrieve/page_decoding.h"

// The first line is the Content-Type value, the rest the page. Every decoder
// yields valid UTF-8, and the detector a menu index 0-3.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view contentType =
        newline == std::string_view::npos ? std::string_view() : input.substr(0, newline);
    // With no newline the whole input is the page and the Content-Type stays empty.
    const std::string_view page =
        newline == std::string_view::npos ? input : input.substr(newline + 1);

    const cb::DecodedPage decoded = cb::decodePage(page, contentType);
    if (!cb::isValidUtf8(decoded.text)) __builtin_trap();
    // A page already valid as UTF-8 must come back byte for byte.
    if (decoded.source == cb::EncodingSource::ValidUtf8 && decoded.text != page) __builtin_trap();

    const int index = cb::DetectCharset(page);
    if (index < 0 || index > 3) __builtin_trap();
    // size % 8 gives an index from 0 to 7, so the forced decoder also meets indexes beyond the
    // detector's 0-3.
    if (!cb::isValidUtf8(cb::decodePageAs(page, static_cast<int>(size % 8)).text)) __builtin_trap();
    if (!cb::isValidUtf8(cb::legacyTextToUtf8(page))) __builtin_trap();
    if (!cb::isValidUtf8(cb::sanitizeUtf8(page))) __builtin_trap();
    return 0;
}
