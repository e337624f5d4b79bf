#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/language.h"

// Any bytes as a language file; every text number and parameter use is safe.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    cb::Language language;
    language.loadText(text);
    for (int number = -1; number < 310; ++number) (void)language.LangText(number, "%2", "^", "%1");
    return 0;
}
