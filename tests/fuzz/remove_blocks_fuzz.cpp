#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/remove_blocks.h"

// The first byte picks a marker pair; the result is never longer than the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::string_view kPairs[][2] = {
        {"<!--", "-->"}, {"(", ")"}, {"{", "}"}, {"<style", "</style>"}, {"ab", "ba"}};
    const auto& pair = kPairs[data[0] % 5];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (cb::RemoveBlocks(text, pair[0], pair[1]).size() > text.size()) __builtin_trap();
    return 0;
}
