#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "retrieve/entities.h"

// Decoding never lengthens a text, and valid UTF-8 stays valid.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string out = cb::specchars(text);
    if (out.size() > text.size()) __builtin_trap();
    if (cb::isValidUtf8(text) && !cb::isValidUtf8(out)) __builtin_trap();
    return 0;
}
