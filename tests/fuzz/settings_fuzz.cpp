#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/settings_file.h"

// Any bytes as a settings file: reading never crashes, and what it read saves
// and reads back to the same file text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    cb::Options options;
    cb::SetDefaults(options, "/prog");
    cb::parseSettings(text, options);
    cb::applyLoadFixups(options, "/prog");
    const std::string saved = cb::formatSettings(options, true);
    cb::Options again;
    cb::SetDefaults(again, "/prog");
    cb::parseSettings(saved, again);
    cb::applyLoadFixups(again, "/prog");
    if (cb::formatSettings(again, true) != saved) __builtin_trap();
    (void)cb::Numerize(text);
    return 0;
}
