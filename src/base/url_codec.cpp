/*
 * Converts UTF-8 text to and from escaped and encoded forms: per-byte percent-encoding,
 * per-code-point escaping, percent-decoding, Base64 and leading-hex parsing. URLEncode works byte
 * by byte, while QueryEscape decodes UTF-8 with decodeUtf8At and escapes each code point through
 * QueryEscapeChar. URLDecode hands bytes that are not valid UTF-8 to legacyTextToUtf8. The tables
 * and helpers in the unnamed namespace serve all of them, and nothing keeps state.
 */
#include "base/url_codec.h"

#include "base/utf8.h"

namespace cb {
namespace {

// The digits are upper case and indexed by a nibble, 0 to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Example: the byte 0xE9 gives "%E9", with high nibble 14 giving 'E' and low nibble 9 giving '9'.
void appendEscape(std::string& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

bool keptByUrlEncode(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
           c == '+' || c == '=' || c == '-' || c == '%';
}

}  // namespace

std::string URLEncode(std::string_view text, bool plusForSpace) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        if (keptByUrlEncode(c))
            out.push_back(c);
        else if (c == ' ' && plusForSpace)
            out.push_back('+');
        else
            appendEscape(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string QueryEscapeChar(char32_t codePoint) {
    // Every ASCII code point is returned as it is, '&', '?' and space included.
    if (codePoint < 128) return std::string(1, static_cast<char>(codePoint));
    std::string out;
    if (codePoint < 256) {
        appendEscape(out, static_cast<unsigned char>(codePoint));
        return out;
    }
    // Example: U+20AC (8364) gives "%26%238364%3B", which decodes to "&#8364;".
    return "%26%23" + std::to_string(static_cast<std::uint32_t>(codePoint)) + "%3B";
}

std::string QueryEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Step step = decodeUtf8At(text, i);
        // A stray byte stands for itself; its broken sequence's other bytes follow one by one.
        out += QueryEscapeChar(step.codePoint);
        i += step.valid ? step.length : 1;
    }
    return out;
}

std::string URLDecode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            // The two hexadecimal digits were used for this byte, so they are skipped.
            i += 2;
        } else {
            bytes.push_back(c);
        }
    }
    if (isValidUtf8(bytes)) return bytes;
    return legacyTextToUtf8(bytes);
}

std::string en64(std::string_view bytes) {
    std::string out;
    // Each started group of three bytes gives four characters, so four bytes reserve eight.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kBase64[(group >> 18) & 63]);
        out.push_back(kBase64[(group >> 12) & 63]);
        out.push_back(kBase64[(group >> 6) & 63]);
        out.push_back(kBase64[group & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return out;
    // Example: "M" (0x4D) puts 0x4D0000 in `group`, giving index 19 'T', index 16 'Q', then "==",
    // so "TQ==". "Ma" gives "TWE=".
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2)
        group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out.push_back(kBase64[(group >> 18) & 63]);
    out.push_back(kBase64[(group >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(group >> 6) & 63] : '=');
    out.push_back('=');
    return out;
}

std::int16_t HexToDec(std::string_view text) {
    std::uint16_t value = 0;
    for (char c : text) {
        const int digit = hexValue(c);
        if (digit < 0) break;
        // The 16-bit shift drops the high digits: "10000" gives 0, and "1ffff" keeps 0xffff, which
        // is -1.
        value = static_cast<std::uint16_t>((value << 4) | digit);
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace cb
