/*
 * Reads the text-form parts of an HTTP exchange and of web addresses. parseResponseHead finds
 * where the head ends and picks out Content-Length and any redirect target. GetHeader and
 * GetStatusCode read a head kept as text, and Dechunk joins a chunked body. splitAddress breaks an
 * address into TLS flag, host, port and request path, and resolveRedirect makes a redirect target
 * absolute against the current address. The functions share no state and work only on the strings
 * they are given.
 */
#include "retrieve/http_parsing.h"

#include <algorithm>
#include <limits>

#include "base/strings.h"

namespace cb {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Caps leadingNumber so that value * 10 + 9 always fits in int64, because 2^53 * 10 is far below
// 2^63; larger numbers come back as 2^53.
constexpr std::int64_t kNumberCap = std::int64_t{1} << 53;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The classic Val(): blanks, an optional sign, then digits.
std::int64_t leadingNumber(std::string_view text) {
    // Example: '  -12kB' gives -12, while text with no digits or with only a sign gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = std::min(kNumberCap, value * 10 + (text[i] - '0'));
    }
    return negative ? -value : value;
}

// Without the blanks and tabs around it.
std::string_view trimView(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool hasScheme(std::string_view address) {
    std::size_t colon = address.find(':');
    if (colon == npos || colon == 0) return false;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(address[0])) return false;
    return std::all_of(
        address.begin() + 1, address.begin() + static_cast<std::ptrdiff_t>(colon),
        [&](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path) {
    // Example: '/a/b/../c/./d' gives '/a/c/d'; '/../' drops the last output segment '/b' and '/./'
    // is removed.
    std::string input(path);
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = input == "/.." ? std::string("/") : input.substr(3);
            std::size_t last = output.rfind('/');
            // With an empty output, rfind finds nothing and erase(0) leaves it empty, so '/../x'
            // gives '/x' instead of climbing above the root.
            output.erase(last == npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // A segment moves with its leading '/', up to but not including the next '/'.
            std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            if (next == npos) next = input.size();
            output += input.substr(0, next);
            input.erase(0, next);
        }
    }
    return output;
}

}  // namespace

// The random value is clamped to [0, 1]; 1.0 would index one past the end, so the index is held at
// the last entry.
std::string RndUserAgent(double random) {
    double r = std::clamp(random, 0.0, 1.0);
    auto index = static_cast<std::size_t>(r * static_cast<double>(kUserAgents.size()));
    return std::string(kUserAgents[std::min(index, kUserAgents.size() - 1)]);
}

// The name must follow a CR LF and be followed by exactly ': ', so the status line never matches
// and 'Name:value' is not found. The first match wins, and a missing header and an empty value
// both give ''.
std::string GetHeader(std::string_view headers, std::string_view name, bool ignoreCase) {
    std::string needle = std::string(kCrLf) + std::string(name) + ": ";
    std::size_t at = ignoreCase ? findNoCase(headers, needle) : headers.find(needle);
    if (at == npos) return {};
    std::size_t start = at + needle.size();
    std::size_t end = headers.find(kCrLf, start);
    if (end == npos) end = headers.size();
    return std::string(headers.substr(start, end - start));
}

// Reads the three characters after the first blank, so 'HTTP/1.1 301 Moved' gives 301; no blank,
// or anything but three digits there, gives 0.
int GetStatusCode(std::string_view headers) {
    std::size_t space = headers.find(' ');
    if (space == npos || headers.size() - space - 1 < 3) return 0;
    std::string_view code = headers.substr(space + 1, 3);
    if (!std::all_of(code.begin(), code.end(), isDigit)) return 0;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

// Reads leading hex digits only, so '1A;x=y' gives 26 and a chunk extension is ignored; '' gives
// 0. A value that would overflow comes back as the largest size_t instead of wrapping.
std::size_t hexSize(std::string_view text) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (char c : text) {
        int digit = hexDigit(c);
        if (digit < 0) break;
        if (value > (kMax - static_cast<std::size_t>(digit)) / 16) return kMax;
        value = value * 16 + static_cast<std::size_t>(digit);
    }
    return value;
}

// Example: '3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n' gives 'abcde'. A body with no CR LF at all gives ''.
std::string Dechunk(std::string_view body) {
    std::size_t p = body.find(kCrLf);
    if (p == npos) return {};
    std::size_t size = hexSize(body.substr(0, p));
    // A first line that is not a positive size leaves the body undecoded: it is returned as it
    // stands after that line.
    if (size < 1) return std::string(body.substr(p + 2));

    std::string out;
    while (size >= 1) {
        std::size_t start = p + 2;
        if (start >= body.size()) break;
        std::size_t available = body.size() - start;
        out.append(body.substr(start, std::min(size, available)));
        // A size past the end of the body ends the decoding.
        if (size > available || available - size < 2) break;
        // Skips the two bytes that end the chunk data without checking them; the test above keeps
        // q within the body. A zero size ends the loop, and no trailers are read.
        std::size_t q = start + size + 2;
        p = body.find(kCrLf, q);
        if (p == npos) break;
        size = hexSize(body.substr(q, p - q));
    }
    return out;
}

// The head ends at the first blank line. Until that line has arrived, nothing is filled in and
// complete is left unset.
ResponseHead parseResponseHead(std::string_view received) {
    ResponseHead head;
    std::size_t end = received.find("\r\n\r\n");
    if (end == npos) return head;
    head.complete = true;
    head.bodyStart = end + 4;
    // headers keeps the status line and every header line with its CR LF, the last one included;
    // bodyStart points just past the blank line.
    head.headers = std::string(received.substr(0, end + 2));

    std::string_view block = received.substr(0, end);
    std::size_t lineStart = 0;
    // Uses <= so that the last line, which has no CR LF inside block, is read too.
    while (lineStart <= block.size()) {
        std::size_t lineEnd = block.find(kCrLf, lineStart);
        if (lineEnd == npos) lineEnd = block.size();
        std::string_view line = block.substr(lineStart, lineEnd - lineStart);
        // Header names are matched whole: a server's "X-Location" or a value
        // that mentions "Location" moves nothing.
        const std::size_t colon = line.find(':');
        // A line without ':', such as the status line, gets an empty name that matches nothing;
        // names are not trimmed, so 'Location :' is not matched.
        const std::string_view name = colon == npos ? std::string_view() : line.substr(0, colon);
        const std::string_view value =
            colon == npos ? std::string_view() : trimView(line.substr(colon + 1));
        if (equalsNoCase(name, "Content-Length")) head.contentLength = leadingNumber(value);
        // A later header of either name replaces the location: 'Location:  /next ' gives '/next'.
        if (equalsNoCase(name, "Location") || equalsNoCase(name, "Content-Location")) {
            head.hasLocation = true;
            head.location = std::string(value);
        }
        lineStart = lineEnd + 2;
    }
    return head;
}

AddressParts splitAddress(std::string_view address) {
    AddressParts parts;
    std::string_view rest = address;
    if (startsWithNoCase(rest, "https://")) {
        parts.tls = true;
        parts.port = 443;
        rest.remove_prefix(8);
    } else if (startsWithNoCase(rest, "http://")) {
        rest.remove_prefix(7);
    }
    std::size_t authorityEnd = rest.find_first_of("/?#");
    if (authorityEnd == npos) authorityEnd = rest.size();
    parts.authority = std::string(rest.substr(0, authorityEnd));
    std::string_view path = rest.substr(authorityEnd);
    if (std::size_t hash = path.find('#'); hash != npos) path = path.substr(0, hash);

    std::string_view hostPort = parts.authority;
    if (std::size_t at = hostPort.rfind('@'); at != npos) hostPort.remove_prefix(at + 1);
    std::string_view portText;
    if (hostPort.starts_with('[')) {
        std::size_t close = hostPort.find(']');
        // An unclosed '[' returns before valid is computed.
        if (close == npos) return parts;
        parts.host = std::string(hostPort.substr(1, close - 1));
        if (close + 1 < hostPort.size() && hostPort[close + 1] == ':')
            portText = hostPort.substr(close + 2);
    } else {
        // Without brackets, the last ':' splits off the port; when there is none, substr(0, npos)
        // keeps the whole text as the host.
        std::size_t colon = hostPort.rfind(':');
        parts.host = std::string(hostPort.substr(0, colon));
        if (colon != npos) portText = hostPort.substr(colon + 1);
    }
    // The port must be 1 to 5 digits in the range 1..65535, otherwise the function returns before
    // valid is computed; an empty port text, as in 'host:', keeps the port set so far.
    if (!portText.empty()) {
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), isDigit))
            return parts;
        std::int64_t port = leadingNumber(portText);
        if (port < 1 || port > 65535) return parts;
        parts.port = static_cast<std::uint16_t>(port);
    }

    static constexpr char kHex[] = "0123456789ABCDEF";
    // The request path always starts with '/': '' becomes '/' and '?q=1' becomes '/?q=1', with the
    // query kept in it.
    parts.path = path.starts_with('/') ? std::string() : std::string("/");
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes up to the blank, and DEL, are percent-encoded, so a blank becomes '%20'; bytes
        // from 0x80 pass through unchanged.
        if (byte <= 0x20 || byte == 0x7F) {
            parts.path += '%';
            parts.path += kHex[byte >> 4];
            parts.path += kHex[byte & 0xF];
        } else {
            parts.path += c;
        }
    }
    // valid needs a non-empty host and an authority free of blanks and control bytes.
    parts.valid = !parts.host.empty() &&
                  std::none_of(parts.authority.begin(), parts.authority.end(), [](char c) {
                      return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F;
                  });
    return parts;
}

std::string resolveRedirect(std::string_view base, std::string_view target) {
    if (hasScheme(target)) return std::string(target);
    std::string fullBase = hasScheme(base) ? std::string(base) : "http://" + std::string(base);
    std::string_view b = fullBase;
    if (std::size_t hash = b.find('#'); hash != npos) b = b.substr(0, hash);

    // fullBase always has a scheme, so a ':' is always found here.
    std::size_t schemeEnd = b.find(':');
    std::string_view scheme = b.substr(0, schemeEnd + 1);  // with ":"
    std::string_view afterScheme = b.substr(schemeEnd + 1);
    std::string_view authority;  // with the leading "//"
    if (afterScheme.starts_with("//")) {
        std::size_t end = afterScheme.find_first_of("/?", 2);
        if (end == npos) end = afterScheme.size();
        authority = afterScheme.substr(0, end);
        afterScheme.remove_prefix(end);
    }
    std::size_t queryAt = afterScheme.find('?');
    std::string_view basePath = afterScheme.substr(0, queryAt);
    std::string_view baseQuery = queryAt == npos ? std::string_view() : afterScheme.substr(queryAt);

    // A network-path target such as '//host/x' keeps only the base's scheme.
    if (target.starts_with("//")) return std::string(scheme) + std::string(target);

    std::size_t tailAt = target.find_first_of("?#");
    std::string_view targetPath = target.substr(0, tailAt);
    std::string_view targetTail = tailAt == npos ? std::string_view() : target.substr(tailAt);
    std::string origin = std::string(scheme) + std::string(authority);

    if (targetPath.empty()) {
        // "?q" replaces the query; "" and "#f" keep it.
        bool newQuery = targetTail.starts_with('?');
        return origin + std::string(basePath) + (newQuery ? "" : std::string(baseQuery)) +
               std::string(targetTail);
    }
    if (targetPath.starts_with('/'))
        return origin + removeDotSegments(targetPath) + std::string(targetTail);

    std::string merged;
    if (!authority.empty() && basePath.empty()) {
        merged = "/" + std::string(targetPath);
    } else {
        // Otherwise the directory is the base path up to and including its last '/', so '/a/b' and
        // 'x' give '/a/x'; a base path without a '/' is dropped.
        std::size_t last = basePath.rfind('/');
        merged = (last == npos ? std::string() : std::string(basePath.substr(0, last + 1))) +
                 std::string(targetPath);
    }
    return origin + removeDotSegments(merged) + std::string(targetTail);
}

// The magnitude is taken in unsigned arithmetic so the most negative int64 negates without
// overflow. A comma goes before every digit that has a multiple of three digits after it: 1234567
// gives '1,234,567' and -1000 gives '-1,000'.
std::string withThousands(std::int64_t value) {
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

bool isWebAddress(std::string_view address) {
    if (!startsWithNoCase(address, "http://") && !startsWithNoCase(address, "https://"))
        return false;
    return splitAddress(address).valid;
}

}  // namespace cb
