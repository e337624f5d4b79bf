/*
 * Decodes UTF-8 one sequence at a time, and builds validity checks, repair, counting and
 * legacy-text conversion on that single step. isValidUtf8, sanitizeUtf8 and codePointCount all
 * advance by the length decodeUtf8At reports, so a broken sequence is skipped as the same unit
 * everywhere. legacyTextToUtf8 converts line by line: only the invalid lines are given to
 * DetectCharset, then decodeLines keeps valid lines and reads the others with decodeText in the
 * chosen code page.
 */
#include "base/utf8.h"

#include "base/charsets.h"

namespace cb {

Utf8Step decodeUtf8At(std::string_view bytes, std::size_t pos) {
    // `pos` is not checked here; the caller keeps it below the size.
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) return {lead, 1, true};
    Utf8Step broken{lead, 1, false};
    std::size_t length;
    char32_t cp;
    // The second byte's range excludes overlong forms, surrogates and values
    // past U+10FFFF, so a sequence is rejected as soon as it cannot be valid.
    unsigned char low = 0x80, high = 0xBF;
    // C0, C1, F5 to FF and continuation bytes 80 to BF used as a lead all fall to `broken` as a
    // one-byte step.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return broken;
    }
    // Example: E2 82 AC gives cp 2, then (2 << 6) | 2 = 130, then (130 << 6) | 44 = 8364, which is
    // U+20AC.
    for (std::size_t k = 1; k < length; ++k) {
        if (pos + k >= bytes.size()) return broken;
        const auto c = static_cast<unsigned char>(bytes[pos + k]);
        if (c < low || c > high) return broken;
        // Only the second byte has narrowed bounds; every later byte may be any continuation byte.
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
        // Each accepted byte lengthens `broken`, so a sequence that fails or is cut at a later
        // byte is skipped whole.
        broken.length = k + 1;
    }
    return {cp, length, true};
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // An ASCII byte skips the decoder.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Step step = decodeUtf8At(bytes, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Example: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            out.push_back(bytes[i++]);
            continue;
        }
        const Utf8Step step = decodeUtf8At(bytes, i);
        if (step.valid)
            out.append(bytes.substr(i, step.length));
        else
            appendUtf8(out, 0xFFFD);
        // Advancing by the broken length gives one U+FFFD per broken sequence: "\xE2\x82x" becomes
        // U+FFFD then "x".
        i += step.length;
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    return decodeText(bytes, TextEncoding::Windows1252);
}

namespace {

// Calls `line` for each line with its line end.
template <typename Visit>
void forEachLine(std::string_view bytes, Visit line) {
    // A last line without "\n" is still visited, empty input visits nothing, and "\r\n" stays
    // inside its line.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        line(bytes.substr(start, next - start));
        start = next;
    }
}

// Line by line: a line that is valid UTF-8 is UTF-8, so one stray byte
// garbles one line, not the file.
std::string decodeLines(std::string_view bytes, TextEncoding codePage) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    forEachLine(bytes, [&](std::string_view line) {
        if (isValidUtf8(line))
            out.append(line);
        else
            out += decodeText(line, codePage);
    });
    return out;
}

}  // namespace

std::string legacyTextToUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    // The guess looks at the lines that need one.
    std::string legacy;
    forEachLine(bytes, [&](std::string_view line) {
        if (!isValidUtf8(line)) legacy.append(line);
    });
    // The detected charset's enum value indexes kEncodingTable, and that entry's codePage is the
    // encoding decodeLines reads with.
    return decodeLines(bytes,
                       kEncodingTable[static_cast<std::size_t>(DetectCharset(legacy))].codePage);
}

std::string legacyTextToUtf8(std::string_view bytes, TextEncoding codePage) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    return decodeLines(bytes, codePage);
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    // Each step counts once, valid or broken, and a broken step advances by its accepted prefix,
    // so "\xE2\x82" counts as one.
    for (std::size_t i = 0; i < text.size(); ++count) i += decodeUtf8At(text, i).length;
    return count;
}

}  // namespace cb
