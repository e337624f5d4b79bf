#pragma once
// Pure parsers and builders of the page downloader's HTTP/1.1 exchange. They
// work on raw bytes (one char per byte) and never throw; each states its cap.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cb {

// The browser user agents the program sends, one picked per request.
inline constexpr std::array<std::string_view, 5> kUserAgents = {
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)",
    "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98; DigExt)",
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
    "Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)",
    "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)",
};

// One of kUserAgents, each with equal chance for `random` uniform in [0, 1);
// values outside that range are clamped.
std::string RndUserAgent(double random);

// The value of header `name` in a header block: the text after CR LF + name +
// ": " up to the next CR LF (or the end). The name matches exactly unless
// `ignoreCase`; the first line never matches, as it follows no CR LF. Absent: "".
// Linear in the block.
std::string GetHeader(std::string_view headers, std::string_view name, bool ignoreCase = false);

// The three characters after the block's first space as a number when all
// three are digits, else 0.
int GetStatusCode(std::string_view headers);

// The leading hexadecimal digits as an unsigned number (0 when there are none);
// reading stops at the first other character, so chunk extensions after ";"
// are ignored. Saturates instead of overflowing.
std::size_t hexSize(std::string_view text);

// A body with chunked transfer coding removed; trailers are dropped. A chunk
// size that runs past the end keeps the bytes that are there and stops. Linear
// in the body: every step moves forward by at least one chunk-size line.
std::string Dechunk(std::string_view body);

// What the page downloader needs from the start of a response.
struct ResponseHead {
    bool complete = false;      // the blank line ending the header block has arrived
    std::size_t bodyStart = 0;  // index just after CR LF CR LF
    // Up to and including the CR LF before the blank line.
    std::string headers;
    // From the last "Content-Length" header: its number; 0 when none.
    // Saturates at +-2^53.
    std::int64_t contentLength = 0;
    // From the last "Location" or "Content-Location" header (names matched
    // whole, without regard to case; "X-Location" is another header): its value.
    bool hasLocation = false;
    std::string location;
};

// The header block of `received`, everything that has arrived so far. The
// downloader's size limit caps the input; linear in it.
ResponseHead parseResponseHead(std::string_view received);

// Where a page downloader request goes when no proxy is used.
struct AddressParts {
    bool valid = false;  // a host was found and holds no blanks or control bytes
    bool tls = false;    // https://
    std::string host;    // for connecting: without brackets or port
    std::uint16_t port = 80;
    std::string authority;  // host and any explicit ":port", as written, for Host:
    std::string path;       // from the first "/" on, "/" when none; no fragment
};

// Splits "http://host:port/path?query" (also https:// and bare "host/path").
// An explicit port is honoured; blanks and control bytes in the path are
// percent-escaped so an address can never add request lines.
AddressParts splitAddress(std::string_view address);

// The standard resolution of a redirect target against the address that was
// asked for (http:// assumed when it has no scheme): absolute targets stay,
// "//host", "/path", "?query" and relative paths are combined, and "." and
// ".." segments removed. No character is escaped.
std::string resolveRedirect(std::string_view base, std::string_view target);

// True for an absolute http:// or https:// address with a host: the only
// addresses taken from pages, headers and cache footers to be fetched or
// handed to the desktop's opener.
bool isWebAddress(std::string_view address);

// A count with "," between thousands: 1234567 gives "1,234,567".
std::string withThousands(std::int64_t value);

}  // namespace cb
