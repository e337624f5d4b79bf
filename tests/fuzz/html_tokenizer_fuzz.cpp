/*
 * Checks the HTML tokenizer against any bytes. The tokens must tile the input end to end, each tag
 * must be bracketed and named, and each attribute must have a name. A reset must produce the same
 * number of tokens again.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "retrieve/html_tokenizer.h"

// The tokens' sources put together are the input, every token moves on, and
// a reset gives the same tokens again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view html(reinterpret_cast<const char*>(data), size);
    cb::HtmlTokenizer tokenizer(html);
    cb::HtmlToken token;
    std::size_t covered = 0;
    std::size_t tokens = 0;
    while (tokenizer.next(token)) {
        if (token.source.empty()) __builtin_trap();
        // Each token's source must begin exactly where the previous one ended, so covered is
        // always the offset into html.
        if (token.source.data() != html.data() + covered) __builtin_trap();
        covered += token.source.size();
        ++tokens;
        if (token.kind == cb::HtmlTokenKind::Text && token.text != token.source) __builtin_trap();
        if (token.isTag() &&
            (token.name.empty() || token.source.front() != '<' || token.source.back() != '>'))
            __builtin_trap();
        for (const cb::HtmlAttribute& a : token.attributes())
            if (a.name.empty()) __builtin_trap();
    }
    // Once next returns false, every byte must be consumed and atEnd must agree.
    if (covered != html.size() || !tokenizer.atEnd()) __builtin_trap();

    // After reset, tokenizing again must yield as many tokens as the first pass.
    tokenizer.reset();
    std::size_t again = 0;
    while (tokenizer.next(token)) ++again;
    if (again != tokens) __builtin_trap();
    return 0;
}
