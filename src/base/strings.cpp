/*
 * Provides ASCII-only case folding, case-insensitive search and the text helpers built on them:
 * replacing, cutting out text between markers, trimming, splitting and dropping tags. findNoCase
 * is the core search; containsNoCase, replaceAllNoCase and a case-insensitive Between all go
 * through it, and the prefix and suffix checks use equalsNoCase. Every function takes views and
 * returns new strings, and none keeps state between calls.
 */
#include "base/strings.h"

#include <algorithm>
#include <cstring>

namespace cb {

// Only 'A' to 'Z' change. Every byte of a multi-byte UTF-8 character is at or above 0x80, so it
// falls outside that range and passes through unchanged.
char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

static char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLowerAscii(c);
    return out;
}

std::string toUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toUpperAscii(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toLowerAscii(x) == toLowerAscii(y);
           });
}

// Jumps from one candidate position of the needle's first letter, in either spelling, to the next,
// and compares the rest with equalsNoCase. Example: findNoCase("xABc", "ab") finds no 'a' and an
// 'A' at 1, and "B" matches "b", so it returns 1.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from) {
    // A start past the end finds nothing, even an empty needle. A start equal to the size with an
    // empty needle returns the size.
    if (from > haystack.size()) return npos;
    if (needle.empty()) return from;
    // This is written as a subtraction so it cannot overflow. Once it passes, `last` below is at
    // least `from`, so both memchr ranges start inside the haystack.
    if (needle.size() > haystack.size() - from) return npos;
    const char first = toLowerAscii(needle[0]);
    const char firstUpper = toUpperAscii(first);
    const std::string_view rest = needle.substr(1);
    const char* data = haystack.data();
    // `last` is the highest start position where the whole needle still fits, so a candidate never
    // runs past the end.
    const std::size_t last = haystack.size() - needle.size();
    // The next position of each spelling of the first letter, found by memchr
    // and only searched again once passed, so each byte is looked at once.
    auto next = [&](char c, std::size_t at) {
        const void* hit = std::memchr(data + at, c, last - at + 1);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : npos;
    };
    std::size_t nextLower = next(first, from);
    // For a first character that is not a letter, both spellings are the same byte, so only one
    // stream is searched.
    std::size_t nextUpper = firstUpper == first ? npos : next(firstUpper, from);
    for (;;) {
        // npos is the largest size_t, so min picks the nearer real candidate and gives npos only
        // when both streams are used up.
        std::size_t at = std::min(nextLower, nextUpper);
        if (at == npos) return npos;
        if (equalsNoCase(haystack.substr(at + 1, rest.size()), rest)) return at;
        // Only the stream that gave the failed candidate moves on. At `last` no later start can
        // fit, so that stream ends there.
        if (at == nextLower)
            nextLower = at < last ? next(first, at + 1) : npos;
        else
            nextUpper = at < last ? next(firstUpper, at + 1) : npos;
    }
}

bool containsNoCase(std::string_view haystack, std::string_view needle) {
    return findNoCase(haystack, needle) != npos;
}

// Holds the loop shared by both replace functions; the Finder decides the case rule. The search
// resumes after each replaced occurrence, so text inserted from `with` is never searched again:
// replaceAll("aaa", "aa", "b") gives "ba".
template <typename Finder>
static std::string replaceWith(std::string_view text, std::string_view what, std::string_view with,
                               Finder find) {
    // Both finders report an empty needle at the current position, which would loop forever
    // without moving, so the text comes back unchanged.
    if (what.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = find(text, what, pos);
        if (hit == npos) break;
        out.append(text, pos, hit - pos);
        out.append(with);
        pos = hit + what.size();
    }
    out.append(text, pos, npos);
    return out;
}

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    return replaceWith(text, what, with, [](std::string_view t, std::string_view w, std::size_t p) {
        return t.find(w, p);
    });
}

std::string replaceAllNoCase(std::string_view text, std::string_view what, std::string_view with) {
    return replaceWith(text, what, with, [](std::string_view t, std::string_view w, std::size_t p) {
        return findNoCase(t, w, p);
    });
}

// Example: Between("<b>Hi</b>", "<B>", "</B>") gives "Hi" because case is ignored by default, and
// gives "<b>Hi</b>" with includeMarkers.
std::string Between(std::string_view source, std::string_view start, std::string_view end,
                    bool includeMarkers, bool caseSensitive) {
    auto find = [caseSensitive](std::string_view t, std::string_view w, std::size_t p) {
        return caseSensitive ? t.find(w, p) : findNoCase(t, w, p);
    };
    // Empty markers give an empty result instead of a match at position 0.
    if (start.empty() || end.empty()) return {};
    std::size_t a = find(source, start, 0);
    if (a == npos) return {};
    std::size_t inner = a + start.size();
    // The end marker is searched only after the start marker, so an end marker that appears
    // earlier in the text is ignored.
    std::size_t b = find(source, end, inner);
    if (b == npos) return {};
    if (includeMarkers) return std::string(source.substr(a, b + end.size() - a));
    return std::string(source.substr(inner, b - inner));
}

// Example: "  a b " gives "a b"; tabs and line ends are kept.
std::string CleanEnds(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == npos) return {};
    std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string trimSpaces(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The separator is matched case-sensitively. Empty text gives one empty part, and ";a" split at
// ";" gives "" and "a".
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(separator, pos);
        if (hit == npos) break;
        parts.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    parts.emplace_back(text.substr(pos));
    return parts;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// A '<' stops copying before the character is appended, and a '>' restarts it after, so neither
// bracket of a tag is copied. Example: "a<b>c" gives "ac", a lone '>' as in "a>b" stays, and a '<'
// that is never closed drops the rest.
std::string withoutTags(std::string_view text) {
    std::string out;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        if (!inTag) out += c;
        if (c == '>') inTag = false;
    }
    return out;
}

}  // namespace cb
