#include "base/character_filter.h"

#include <bitset>
#include <vector>

#include "base/numbers.h"
#include "base/strings.h"
#include "base/utf8.h"

namespace cb {
namespace {

// Undecodable bytes ride along above the Unicode range, so they count as
// characters above every limit and come back out as the same byte.
constexpr char32_t kRawByte = 0x110000;

// Strict decoding, so valid input is re-encoded byte for byte; each byte of
// a broken sequence rides along on its own.
std::vector<char32_t> decode(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decodeUtf8At(text, i);
        if (step.valid) {
            out.push_back(step.codePoint);
            i += step.length;
        } else {
            out.push_back(kRawByte + static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

void encode(std::string& out, char32_t c) {
    if (c >= kRawByte)
        out.push_back(static_cast<char>(c - kRawByte));
    else
        appendUtf8(out, c);
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// How a digit's nearest non-digit within four characters on one side binds
// it: a blank, "." or the padding beyond the text leaves that side free.
enum class Side { Free, Attached, AllDigits };

template <typename At>
Side judgeSide(At at) {
    for (int k = 1; k <= 4; ++k) {
        char32_t c = at(k);
        if (isDigit(c)) continue;
        return (c == U' ' || c == U'.') ? Side::Free : Side::Attached;
    }
    return Side::AllDigits;
}

// The digit at in[i], with `out` the text to its left as the walk left it.
bool isAttachedDigit(const std::vector<char32_t>& out, const std::vector<char32_t>& in,
                     std::size_t i) {
    Side forward = judgeSide([&](int k) {
        std::size_t j = i + static_cast<std::size_t>(k);
        return j < in.size() ? in[j] : U' ';
    });
    if (forward == Side::Attached) return true;
    Side backward = judgeSide([&](int k) {
        auto back = static_cast<std::size_t>(k);
        return back <= out.size() ? out[out.size() - back] : U' ';
    });
    return backward == Side::Attached;
}

}  // namespace

std::string filtername(std::string_view text, std::string_view allowed, bool wide, bool underscore,
                       int filterDigits) {
    std::string trimmed = CleanEnds(text);
    if (isNumericText(trimmed)) return trimmed;

    char32_t limit = wide ? 256 : 129;
    // 0 stands for "no replacement".
    char32_t replacement = underscore ? U'_' : wide ? U' ' : 0;

    // Only code points below the limit (at most 256) are ever looked up.
    std::bitset<256> allowedSet;
    for (char32_t c : decode(allowed))
        if (c < 256) allowedSet.set(c);

    std::vector<char32_t> in = decode(text);
    std::vector<char32_t> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        char32_t lower = (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
        bool digit = isDigit(c);
        bool candidate = c < limit && (digit || !allowedSet.test(lower));
        bool replace = candidate;
        if (candidate && digit && filterDigits != 2)
            replace = filterDigits == 1 && !isAttachedDigit(out, in, i);
        if (!replace)
            out.push_back(c);
        else if (replacement != 0)
            out.push_back(replacement);
    }

    std::string result;
    result.reserve(text.size());
    for (char32_t c : out) encode(result, c);
    return result;
}

}  // namespace cb
