#include "base/remove_blocks.h"

#include "base/strings.h"

namespace cb {

namespace {

// End (exclusive) of the block that opens at `a`, given the first closing
// marker at `b`, balancing nested openings. A block whose nesting never
// balances ends at `b` and turns balancing off for the rest of the pass: the
// text after it has more openings than closings, and balancing every later
// block would rescan it to its end each time.
std::size_t blockEnd(std::string_view text, std::string_view open, std::string_view close,
                     std::size_t a, std::size_t b, bool& balancing) {
    std::size_t simpleEnd = b + close.size();
    if (!balancing || findNoCase(text.substr(0, simpleEnd), open, a + 1) == npos) return simpleEnd;
    std::size_t depth = 1;
    std::size_t p = a + open.size();
    std::size_t c = findNoCase(text, close, p);
    for (;;) {
        if (c == npos) {
            balancing = false;
            return simpleEnd;
        }
        std::size_t o = findNoCase(text.substr(0, c), open, p);
        if (o != npos) {
            ++depth;
            p = o + open.size();
            if (p > c) c = findNoCase(text, close, p);
        } else {
            p = c + close.size();
            if (--depth == 0) return p;
            c = findNoCase(text, close, p);
        }
    }
}

}  // namespace

std::string RemoveBlocks(std::string_view text, std::string_view open, std::string_view close) {
    if (open.empty() || close.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    bool balancing = true;
    for (;;) {
        std::size_t a = findNoCase(text, open, pos);
        if (a == npos) break;
        std::size_t b = findNoCase(text, close, pos);
        if (b == npos || b <= a) break;
        std::size_t end = blockEnd(text, open, close, a, b, balancing);
        out.append(text, pos, a - pos);
        pos = end;
    }
    out.append(text, pos, npos);
    return out;
}

}  // namespace cb
