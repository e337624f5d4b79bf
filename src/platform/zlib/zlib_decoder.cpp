/*
 * Inflates an HTTP body by its content coding, choosing zlib's window bits per coding. Output is
 * collected in 16 KiB chunks and capped at maxBytes. A body that fails to inflate or ends early
 * gives nullopt, and one that reaches the cap comes back cut to it.
 */
#include "platform/zlib/zlib_decoder.h"

#include <zlib.h>

#include <limits>

namespace cb {

namespace {

// windowBits as zlib reads them: 15 + 16 gzip, 15 zlib, -15 raw deflate.
std::optional<std::string> inflateAll(std::string_view body, int windowBits, std::size_t maxBytes) {
    // avail_in holds a uInt, so a larger body cannot be handed over in one piece and is refused.
    if (body.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string out;
    char buffer[16384];
    int result = Z_OK;
    // A small body may unpack to a huge one: reading stops at maxBytes.
    while (result == Z_OK && out.size() < maxBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - stream.avail_out);
        // All input is used, yet the output is not full and the stream has not ended, so the body
        // was truncated; looping on would not progress.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;  // cut short
    }
    inflateEnd(&stream);
    // With maxBytes 20000, the second chunk brings 32768 bytes. The loop stops, this check passes
    // although the stream may not have ended, and the result is cut to 20000.
    if (result != Z_STREAM_END && out.size() < maxBytes) return std::nullopt;
    if (out.size() > maxBytes) out.resize(maxBytes);
    return out;
}

}  // namespace

std::optional<std::string> ZlibDecoder::decode(std::string_view coding, std::string_view body,
                                               std::size_t maxBytes) {
    if (coding == "gzip" || coding == "x-gzip") return inflateAll(body, 15 + 16, maxBytes);
    if (coding == "deflate") {
        // The zlib-wrapped form is tried first; if it fails, the same body is read as raw deflate.
        if (auto wrapped = inflateAll(body, 15, maxBytes)) return wrapped;
        return inflateAll(body, -15, maxBytes);
    }
    return std::nullopt;
}

}  // namespace cb
