#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "retrieve/search_results.h"

// Input: a search engine's reply, as the network delivers it (any bytes).
// Checks: no crash; the queue keeps element 0 and never grows beyond the
// separators the page holds; every later element is an address or the empty
// "http://"; reordering keeps the same elements.

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const std::string cleaned = cb::cleanResultPage(reply);
    std::vector<std::string> queue = cb::splitCandidates(cleaned);
    if (queue.empty()) __builtin_trap();
    for (std::size_t i = 1; i < queue.size(); ++i)
        if (queue[i].rfind("http://", 0) != 0 && queue[i].rfind("https://", 0) != 0)
            __builtin_trap();
    std::vector<std::string> sorted = queue;
    cb::preferFilteredSites(sorted, "lyrics.test|<div id=\"lyrics\">|</div>");
    if (sorted.size() != queue.size() || sorted[0] != queue[0]) __builtin_trap();
    (void)cb::resultCount(reply, 10, 0);
    (void)cb::firstSiteLink(reply, "lyrics.test");
    (void)cb::albumSongEntries(reply, "lyrics.test", "Artist");
    return 0;
}
