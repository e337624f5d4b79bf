#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/settings_file.h"

namespace {
std::string readAndSave(std::string_view text) {
    cb::Options options;
    cb::SetDefaults(options, "/prog");
    cb::parseSettings(text, options);
    cb::applyLoadFixups(options, "/prog");
    return cb::formatSettings(options, true);
}
}  // namespace

// Any bytes as a settings file: reading never crashes, and once saved the file
// settles: a fractional lenient value such as "12.9,p" is written as 12.9 and
// read back whole, so the second save is the fixed point.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string second = readAndSave(readAndSave(text));
    if (readAndSave(second) != second) __builtin_trap();
    (void)cb::Numerize(text);
    return 0;
}
