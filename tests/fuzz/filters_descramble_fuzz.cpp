#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/filters_codec.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "retrieve/site_filters.h"

// The input three ways: as a scrambled "filters.txt", as plain text for the
// scrambler, and as a "|"-separated filter list. Whatever the scrambler
// accepts must descramble to exactly what it was given, and it may only refuse
// plain text that is too long or holds byte 255.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string plain = cb::descrambleFilters(bytes);
    if (plain.size() > cb::kMaxFilterDataLength || plain.size() > bytes.size()) __builtin_trap();
    const cb::SiteFilters loaded(cb::splitFilterList(cb::legacyTextToUtf8(plain)));
    (void)loaded.cut("http://www.lyrics.example.com/song.html", bytes);

    const bool encodable =
        bytes.size() <= cb::kMaxFilterDataLength && bytes.find('\xFF') == std::string_view::npos;
    if (const auto file = cb::scrambleFilterText(bytes)) {
        if (file->find("\r\n") != std::string::npos) __builtin_trap();
        if (cb::descrambleFilters(*file) != bytes) __builtin_trap();
    } else if (encodable) {
        __builtin_trap();
    }

    std::vector<std::string> list = cb::split(bytes, "|");
    list.resize(list.size() - list.size() % 3);
    bool acceptable = bytes.size() <= cb::kMaxFilterDataLength;
    for (const std::string& entry : list) acceptable = acceptable && cb::isValidUtf8(entry);
    if (const auto file = cb::scrambleFilters(list)) {
        if (cb::splitFilterList(cb::legacyTextToUtf8(cb::descrambleFilters(*file))) != list)
            __builtin_trap();
    } else if (acceptable) {
        __builtin_trap();
    }
    return 0;
}
