#include "retrieve/entities.h"

#include <algorithm>
#include <array>

#include "base/strings.h"
#include "base/utf8.h"

namespace cb {

namespace {

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};

// Sorted by name for binary search. "quot" is absent on purpose: it is deleted
// before this table applies, so an escaped "&amp;quot;" stays "&quot;".
constexpr std::array<NamedEntity, 67> kNamed = {{
    {"aacute", 225}, {"acirc", 226},  {"acute", 180},  {"aelig", 230},  {"agrave", 224},
    {"aring", 229},  {"atilde", 227}, {"auml", 228},   {"brvbar", 166}, {"ccedil", 231},
    {"cedil", 184},  {"cent", 162},   {"copy", 169},   {"curren", 164}, {"deg", 176},
    {"divide", 247}, {"eacute", 233}, {"ecirc", 234},  {"egrave", 232}, {"eth", 240},
    {"euml", 235},   {"frac12", 189}, {"frac14", 188}, {"frac34", 190}, {"gt", '>'},
    {"iacute", 237}, {"icirc", 238},  {"iexcl", 161},  {"igrave", 236}, {"iquest", 191},
    {"iuml", 239},   {"laquo", 171},  {"lt", '<'},     {"macr", 175},   {"micro", 181},
    {"middot", 183}, {"nbsp", 160},   {"not", 172},    {"ntilde", 241}, {"oacute", 243},
    {"ocirc", 244},  {"ograve", 242}, {"ordf", 170},   {"ordm", 186},   {"oslash", 248},
    {"otilde", 245}, {"ouml", 246},   {"para", 182},   {"plusmn", 177}, {"pound", 163},
    {"raquo", 187},  {"reg", 174},    {"sect", 167},   {"shy", 173},    {"sup1", 185},
    {"sup2", 178},   {"sup3", 179},   {"szlig", 223},  {"thorn", 254},  {"uacute", 250},
    {"ucirc", 251},  {"ugrave", 249}, {"uml", 168},    {"uuml", 252},   {"yacute", 253},
    {"yen", 165},    {"yuml", 255},
}};
static_assert(std::is_sorted(kNamed.begin(), kNamed.end(),
                             [](const NamedEntity& a, const NamedEntity& b) {
                                 return a.name < b.name;
                             }));
constexpr std::size_t kLongestName = 6;

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = toLowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The code point of a named entity (`name` in lower case), 0 when unknown.
char32_t namedEntity(std::string_view name) {
    auto it = std::lower_bound(kNamed.begin(), kNamed.end(), name,
                               [](const NamedEntity& e, std::string_view n) { return e.name < n; });
    return (it != kNamed.end() && it->name == name) ? it->codePoint : 0;
}

// The number a reference's inside gives: digits, or "x" and hex digits.
// kNoNumber when it is none; values past U+10FFFF saturate at kTooLarge.
constexpr long kNoNumber = -1;
constexpr long kTooLarge = 0x110000;

long referenceNumber(std::string_view inside) {
    int base = 10;
    if (!inside.empty() && (inside[0] == 'x' || inside[0] == 'X')) {
        base = 16;
        inside.remove_prefix(1);
    }
    if (inside.empty()) return kNoNumber;
    long value = 0;
    for (char c : inside) {
        int digit = base == 16 ? hexValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return kNoNumber;
        value = std::min(value * base + digit, kTooLarge);
    }
    return value;
}

void appendReference(std::string& out, long number) {
    if (number <= 0 || number >= kTooLarge || (number >= 0xD800 && number <= 0xDFFF)) return;
    if (number >= 0x80 && number <= 0x9F) {
        // Pages written in Windows-1252 use these for its punctuation (&#146; is
        // an apostrophe); as control characters they would show nothing.
        out += windows1252ToUtf8(std::string(1, static_cast<char>(number)));
        return;
    }
    appendUtf8(out, static_cast<char32_t>(number));
}

// Punctuation written as UTF-8 and quotation mark entities.
std::string firstPass(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char c = text[i];
        if (c == '\xE2' && i + 2 < n && text[i + 1] == '\x80' &&
            (text[i + 2] == '\x99' || text[i + 2] == '\xA6')) {
            out += text[i + 2] == '\x99' ? "`" : "...";
            i += 3;
        } else if (c == '&' && equalsNoCase(text.substr(i, 6), "&quot;")) {
            i += 6;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// The next position of `what` at or after `from`, remembered so that a page
// full of unfinished references is still read once.
class NextFinder {
public:
    NextFinder(std::string_view text, std::string_view what) : m_text(text), m_what(what) {}
    // `from` never decreases between calls.
    std::size_t at(std::size_t from) {
        if (!m_known || (m_found != npos && m_found < from)) {
            m_found = m_text.find(m_what, from);
            m_known = true;
        }
        return m_found;
    }

private:
    std::string_view m_text;
    std::string_view m_what;
    std::size_t m_found = npos;
    bool m_known = false;
};

// Named entities, the escaped ampersand and numeric references in one pass.
class SecondPass {
public:
    explicit SecondPass(std::string_view text)
        : m_text(text), m_semicolons(text, ";"), m_references(text, "&#") {
        m_out.reserve(text.size());
    }

    std::string run() {
        const std::size_t n = m_text.size();
        std::size_t i = 0;
        while (i < n) {
            std::size_t amp = m_text.find('&', i);
            if (amp == npos) break;
            appendLiteral(m_text.substr(i, amp - i));
            i = entityAt(amp);
        }
        if (i < n) appendLiteral(m_text.substr(i));
        if (m_openReference != npos) reopen();
        return std::move(m_out);
    }

private:
    // Decodes what starts at the "&" at `amp`; returns where to go on.
    std::size_t entityAt(std::size_t amp) {
        const std::size_t n = m_text.size();
        // Runs of "amp;" collapse to one "&" that may start an entity in turn.
        std::size_t j = amp + 1;
        while (equalsNoCase(m_text.substr(j, 4), "amp;")) j += 4;

        if (j < n && m_text[j] == '#') {
            // A reference inside the text of an open one: the open one was text.
            if (m_openReference != npos) reopen();
            std::size_t semicolon = m_semicolons.at(j + 1);
            std::size_t inner = m_references.at(j + 1);
            // "&#;" and a reference that holds another "&#" are plain text.
            if (semicolon != npos && semicolon > j + 1 && (inner == npos || inner > semicolon)) {
                std::string_view inside = m_text.substr(j + 1, semicolon - j - 1);
                long number = referenceNumber(inside);
                if (number != kNoNumber) {
                    appendReference(m_out, number);
                    return semicolon + 1;
                }
                // No number: the reference gives its text, which is decoded
                // in turn, and the first ";" after that text is dropped.
                m_openReference = m_out.size();
                return j + 1;
            }
        } else {
            std::size_t k = j;
            while (k < n && k - j <= kLongestName && isAsciiAlnum(m_text[k])) ++k;
            if (k < n && k > j && m_text[k] == ';' && k - j <= kLongestName) {
                char32_t cp = namedEntity(toLower(m_text.substr(j, k - j)));
                if (cp != 0) {
                    appendUtf8(m_out, cp);
                    return k + 1;
                }
            }
        }
        m_out.push_back('&');
        return j;
    }

    // Text without entities; closes an open reference at its first ";".
    void appendLiteral(std::string_view literal) {
        if (m_openReference != npos) {
            std::size_t semicolon = literal.find(';');
            if (semicolon != npos) {
                m_out.append(literal.substr(0, semicolon));
                literal.remove_prefix(semicolon + 1);
                m_openReference = npos;
            }
        }
        m_out.append(literal);
    }

    // The open reference turned out to be text: its "&#" goes back in.
    void reopen() {
        m_out.insert(m_openReference, "&#");
        m_openReference = npos;
    }

    std::string_view m_text;
    std::string m_out;
    NextFinder m_semicolons;
    NextFinder m_references;
    // Where the "&#" of a reference without a number was left out, while its
    // ";" is still to come; npos when none is open.
    std::size_t m_openReference = npos;
};

}  // namespace

std::string specchars(std::string_view text) {
    // The quotation mark entity goes first and on its own: deleting it can
    // join the pieces of another entity, which the second pass then decodes.
    return SecondPass(firstPass(text)).run();
}

}  // namespace cb
