#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "server/form_fields.h"
#include "server/karaoke_text.h"
#include "server/search_pages.h"

// The service's parsing of queries and form bodies from anyone: fields stay
// within their caps, every text is UTF-8, escaped bytes come back exactly,
// and the search and karaoke readers take any value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const cb::FormFields fields = cb::parseFormFields(input);
    if (fields.size() > cb::kMaxFormFields) __builtin_trap();
    for (const auto& [name, value] : fields.all()) {
        if (!cb::isValidUtf8(fields.text(name))) __builtin_trap();
        if (value.size() > input.size()) __builtin_trap();
        const auto records = cb::parseKaraokeRecords(value);
        if (records && records->size() * 4 != value.size()) __builtin_trap();
        if (cb::searchWords(fields.text(name)).size() > 8) __builtin_trap();
    }
    (void)cb::queryOfTarget(input);
    (void)cb::parseSongTime(input);

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : input) {
        const auto byte = static_cast<unsigned char>(c);
        escaped += '%';
        escaped += kHex[byte >> 4];
        escaped += kHex[byte & 0x0F];
    }
    if (cb::percentDecodeBytes(escaped, true) != input) __builtin_trap();
    if (cb::percentDecodeBytes(input, false).size() > input.size()) __builtin_trap();
    return 0;
}
