/*
 * Finds a page's encoding by a fixed precedence and converts its bytes to UTF-8. Labels from the
 * Content-Type value and from meta tags both go through encodingFromLabel, which matches them
 * against the kLabels table. Meta tags are found by scanning the capped head for "<meta" and
 * reading each tag's attributes with a small reader that returns views into the head. Each rule
 * either decides the encoding or falls through to the next one, ending with DetectCharset's guess.
 * decodePageAs skips detection and decodes in the code page of a menu item.
 */
#include "retrieve/page_decoding.h"

#include <utility>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The labels browsers accept for the encodings we decode.
constexpr std::pair<std::string_view, TextEncoding> kLabels[] = {
    {"utf-8", TextEncoding::Utf8},
    {"utf8", TextEncoding::Utf8},
    {"unicode-1-1-utf-8", TextEncoding::Utf8},
    {"unicode11utf8", TextEncoding::Utf8},
    {"unicode20utf8", TextEncoding::Utf8},
    {"x-unicode20utf8", TextEncoding::Utf8},
    {"windows-1252", TextEncoding::Windows1252},
    {"cp1252", TextEncoding::Windows1252},
    {"x-cp1252", TextEncoding::Windows1252},
    {"iso-8859-1", TextEncoding::Windows1252},
    {"iso8859-1", TextEncoding::Windows1252},
    {"iso88591", TextEncoding::Windows1252},
    {"iso_8859-1", TextEncoding::Windows1252},
    {"iso_8859-1:1987", TextEncoding::Windows1252},
    {"iso-ir-100", TextEncoding::Windows1252},
    {"latin1", TextEncoding::Windows1252},
    {"l1", TextEncoding::Windows1252},
    {"csisolatin1", TextEncoding::Windows1252},
    {"cp819", TextEncoding::Windows1252},
    {"ibm819", TextEncoding::Windows1252},
    {"us-ascii", TextEncoding::Windows1252},
    {"ascii", TextEncoding::Windows1252},
    {"ansi_x3.4-1968", TextEncoding::Windows1252},
    {"windows-1250", TextEncoding::Windows1250},
    {"cp1250", TextEncoding::Windows1250},
    {"x-cp1250", TextEncoding::Windows1250},
    {"windows-1251", TextEncoding::Windows1251},
    {"cp1251", TextEncoding::Windows1251},
    {"x-cp1251", TextEncoding::Windows1251},
    {"windows-1253", TextEncoding::Windows1253},
    {"cp1253", TextEncoding::Windows1253},
    {"x-cp1253", TextEncoding::Windows1253},
    {"windows-1254", TextEncoding::Windows1254},
    {"cp1254", TextEncoding::Windows1254},
    {"x-cp1254", TextEncoding::Windows1254},
    {"iso-8859-9", TextEncoding::Windows1254},
    {"iso8859-9", TextEncoding::Windows1254},
    {"iso88599", TextEncoding::Windows1254},
    {"iso_8859-9", TextEncoding::Windows1254},
    {"iso_8859-9:1989", TextEncoding::Windows1254},
    {"iso-ir-148", TextEncoding::Windows1254},
    {"latin5", TextEncoding::Windows1254},
    {"l5", TextEncoding::Windows1254},
    {"csisolatin5", TextEncoding::Windows1254},
    {"windows-1255", TextEncoding::Windows1255},
    {"cp1255", TextEncoding::Windows1255},
    {"x-cp1255", TextEncoding::Windows1255},
    {"windows-1256", TextEncoding::Windows1256},
    {"cp1256", TextEncoding::Windows1256},
    {"x-cp1256", TextEncoding::Windows1256},
};

// HTML's blanks; a vertical tab is not one of them.
bool isHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::size_t skipSpaces(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isHtmlSpace(text[pos])) ++pos;
    return pos;
}

// The charset label in a Content-Type value, found the way browsers read a
// meta tag's content: "charset", optional blanks, "=", then a quoted or bare
// value. Empty when there is none.
std::string_view charsetLabelIn(std::string_view value) {
    std::size_t pos = 0;
    while ((pos = findNoCase(value, "charset", pos)) != npos) {
        // Past the 7 letters of "charset"; without a following "=" the search goes on from there,
        // so the loop always advances.
        pos = skipSpaces(value, pos + 7);
        if (pos >= value.size() || value[pos] != '=') continue;
        // After the first "charset =" the function always returns, even when the value is empty or
        // unusable; later "charset" words are never read.
        pos = skipSpaces(value, pos + 1);
        if (pos >= value.size()) return {};
        const char quote = value[pos];
        // Example: `text/html; charset = "utf-8"` gives utf-8. An unclosed quote gives an empty
        // label.
        if (quote == '"' || quote == '\'') {
            const std::size_t end = value.find(quote, pos + 1);
            if (end == npos) return {};
            return value.substr(pos + 1, end - pos - 1);
        }
        // A bare value ends at a blank or ";", so "charset=utf-8;x" gives "utf-8".
        std::size_t end = pos;
        while (end < value.size() && !isHtmlSpace(value[end]) && value[end] != ';') ++end;
        return value.substr(pos, end - pos);
    }
    return {};
}

// The views point into the scanned head and live no longer than it. The flags tell an absent
// attribute from one with an empty value.
struct MetaTag {
    std::string_view charset;
    std::string_view httpEquiv;
    std::string_view content;
    bool hasCharset = false;
    bool hasHttpEquiv = false;
    bool hasContent = false;
    std::size_t end = 0;  // just past the tag
};

// Reads the attributes of a tag from `pos` (after its name) to its ">"; the
// first of each attribute counts.
MetaTag readMetaAttributes(std::string_view head, std::size_t pos) {
    MetaTag tag;
    while (true) {
        while (pos < head.size() && (isHtmlSpace(head[pos]) || head[pos] == '/')) ++pos;
        if (pos >= head.size() || head[pos] == '>') break;
        const std::size_t nameStart = pos;
        // The first character is taken unconditionally, so each pass advances at least one byte
        // and the loop ends.
        ++pos;  // a name may start with "="
        while (pos < head.size() && !isHtmlSpace(head[pos]) && head[pos] != '=' &&
               head[pos] != '/' && head[pos] != '>')
            ++pos;
        const std::string_view name = head.substr(nameStart, pos - nameStart);
        std::string_view value;
        pos = skipSpaces(head, pos);
        if (pos < head.size() && head[pos] == '=') {
            pos = skipSpaces(head, pos + 1);
            // A quoted value runs to the matching quote, or to the end of the head when unclosed.
            // A bare value runs to a blank or ">", so it may hold "/" and quotes.
            if (pos < head.size() && (head[pos] == '"' || head[pos] == '\'')) {
                const char quote = head[pos];
                const std::size_t end = head.find(quote, pos + 1);
                const std::size_t stop = end == npos ? head.size() : end;
                value = head.substr(pos + 1, stop - pos - 1);
                pos = end == npos ? head.size() : end + 1;
            } else {
                const std::size_t start = pos;
                while (pos < head.size() && !isHtmlSpace(head[pos]) && head[pos] != '>') ++pos;
                value = head.substr(start, pos - start);
            }
        }
        if (equalsNoCase(name, "charset") && !tag.hasCharset) {
            tag.charset = value;
            tag.hasCharset = true;
        } else if (equalsNoCase(name, "http-equiv") && !tag.hasHttpEquiv) {
            tag.httpEquiv = value;
            tag.hasHttpEquiv = true;
        } else if (equalsNoCase(name, "content") && !tag.hasContent) {
            tag.content = value;
            tag.hasContent = true;
        }
    }
    // When the loop stopped at ">", pos points at it; an unterminated tag ends at the head's end.
    tag.end = pos < head.size() ? pos + 1 : head.size();
    return tag;
}

}  // namespace

std::optional<TextEncoding> encodingFromLabel(std::string_view label) {
    std::size_t begin = 0, end = label.size();
    while (begin < end && isHtmlSpace(label[begin])) ++begin;
    while (end > begin && isHtmlSpace(label[end - 1])) --end;
    const std::string_view trimmed = label.substr(begin, end - begin);
    for (const auto& [name, encoding] : kLabels)
        if (equalsNoCase(trimmed, name)) return encoding;
    return std::nullopt;
}

std::optional<TextEncoding> charsetFromContentType(std::string_view contentType) {
    const std::string_view label = charsetLabelIn(contentType);
    if (label.empty()) return std::nullopt;
    return encodingFromLabel(label);
}

std::optional<TextEncoding> charsetFromMetaTags(std::string_view page) {
    // Only the first kMetaScanBytes are scanned; a tag that runs past them is read cut off.
    const std::string_view head = page.substr(0, kMetaScanBytes);
    std::size_t pos = 0;
    while ((pos = head.find('<', pos)) != npos) {
        if (head.substr(pos, 4) == "<!--") {
            // "<!-->" already closes, as browsers read it.
            const std::size_t close = head.find("-->", pos + 2);
            // An unclosed comment hides everything after it, so no meta tag can follow.
            if (close == npos) return std::nullopt;
            pos = close + 3;
            continue;
        }
        // "<meta" must be followed by a blank or "/", so "<metadata" and a bare "<meta>" are
        // skipped.
        const std::size_t afterName = pos + 5;
        if (afterName < head.size() && equalsNoCase(head.substr(pos + 1, 4), "meta") &&
            (isHtmlSpace(head[afterName]) || head[afterName] == '/')) {
            const MetaTag tag = readMetaAttributes(head, afterName);
            // A charset attribute outranks http-equiv in the same tag. An unknown charset label
            // skips that tag's content entirely and the scan moves on to later tags.
            if (tag.hasCharset) {
                if (auto encoding = encodingFromLabel(tag.charset)) return encoding;
            } else if (tag.hasContent && equalsNoCase(trimSpaces(tag.httpEquiv), "content-type")) {
                if (auto encoding = charsetFromContentType(tag.content)) return encoding;
            }
            // The scan continues after the tag, so "<" inside its attribute values is never
            // treated as a new tag.
            pos = tag.end;
            continue;
        }
        ++pos;
    }
    return std::nullopt;
}

DecodedPage decodePage(std::string_view bytes, std::string_view contentType) {
    // A byte-order mark outranks every declaration, as in browsers.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return {sanitizeUtf8(bytes.substr(kUtf8Bom.size())), TextEncoding::Utf8,
                EncodingSource::ByteOrderMark};
    if (auto encoding = charsetFromContentType(contentType))
        return {decodeText(bytes, *encoding), *encoding, EncodingSource::ContentType};
    if (auto encoding = charsetFromMetaTags(bytes))
        return {decodeText(bytes, *encoding), *encoding, EncodingSource::MetaTag};
    // Undeclared but valid UTF-8 is copied without conversion.
    if (isValidUtf8(bytes))
        return {std::string(bytes), TextEncoding::Utf8, EncodingSource::ValidUtf8};
    // DetectCharset's result indexes kEncodingTable to pick the code page used for decoding.
    const TextEncoding guess =
        kEncodingTable[static_cast<std::size_t>(DetectCharset(bytes))].codePage;
    return {decodeText(bytes, guess), guess, EncodingSource::Detected};
}

DecodedPage decodePageAs(std::string_view bytes, int menuIndex) {
    // Any index outside the menu falls back to the Western item.
    if (menuIndex < 0 || menuIndex >= kEncodingCount) menuIndex = kWesternIndex;
    const TextEncoding codePage = kEncodingTable[static_cast<std::size_t>(menuIndex)].codePage;
    return {decodeText(bytes, codePage), codePage, EncodingSource::UserChoice};
}

}  // namespace cb
