#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/strings.h"
#include "base/utf8.h"
#include "retrieve/site_filters.h"

namespace {

// The filter cut exactly as the rule reads, every filter scanning the whole page.
std::string plainCut(const std::vector<std::string>& list, std::string_view address,
                     std::string_view page) {
    if (address.empty()) return {};
    std::string best;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
        if (list[i].empty() ||
            !cb::containsNoCase(address, cb::replaceAllNoCase(list[i], "www.", "")))
            continue;
        const std::string cut = cb::Between(page, list[i + 1], list[i + 2]);
        const std::size_t length = cb::codePointCount(cut);
        if (length >= cb::kMinFilterCutLength && (bestLength == 0 || length < bestLength)) {
            best = cut;
            bestLength = length;
        }
    }
    return best;
}

}  // namespace

// Any bytes as a "filterstest.txt": whole filters with clean domains come out,
// and the filter cut over the same bytes as a page agrees with the plain rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> list = cb::readFiltersTest(text);
    if (list.size() % 3 != 0) __builtin_trap();
    for (std::size_t i = 0; i < list.size(); i += 3)
        if (list[i].find_first_of("\r\n") != std::string::npos) __builtin_trap();

    const cb::SiteFilters filters(list);
    if (filters.filterString().size() > text.size()) __builtin_trap();
    const std::string address = list.empty() ? "http://www.site.com/" : "http://" + list[0] + "/a";
    if (filters.cut(address, text) != plainCut(list, address, text)) __builtin_trap();
    return 0;
}
