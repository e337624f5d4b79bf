/*
 * Measures how long cb::SiteFilters takes to cut the lyrics out of a made-up page of about 150 KB,
 * and how long a full filter list takes to scramble and descramble. filterList and page build the
 * inputs, and each benchmark builds its filters and page before its timing loop, so only `cut` or
 * the codec is timed.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/filters_codec.h"
#include "retrieve/site_filters.h"

namespace {

constexpr int kFilters = 600;
const char* const kAddress = "http://www.lyrics-vault42.com/artist/song-title.html";

// 600 filters over 600 made-up sites; `forPageSite` of them belong to the
// site of kAddress, and only the last of those has markers that fit the page.
std::vector<std::string> filterList(int forPageSite) {
    std::vector<std::string> list;
    for (int i = 0; i < kFilters; ++i) {
        const std::string n = std::to_string(i);
        // With forPageSite 3 the step is 600 / 3 = 200, so i = 0, 200 and 400 belong to the page's
        // site, and only i = 400 gives i / 200 == 2, the last one. The arguments used (1, 3 and
        // 50) all divide 600, so each gets exactly forPageSite such filters.
        if (i % (kFilters / forPageSite) == 0) {
            const bool last = i / (kFilters / forPageSite) == forPageSite - 1;
            // Each filter adds three entries in a row: the domain, then the start marker, then the
            // end marker.
            list.insert(list.end(),
                        {"lyrics-vault42.com",
                         last ? "<div class=\"lyricbox\">" : "<div class=\"lyrics" + n + "\">",
                         last ? "</div><!-- /lyricbox -->" : "</div><!-- /l" + n + " -->"});
        } else {
            list.insert(list.end(), {"www.songsite" + n + ".net", "<td class=\"txt" + n + "\">",
                                     "</td><!-- " + n + " -->"});
        }
    }
    return list;
}

// About 150 KB of menus, links and scripts with 2 KB of lyrics at 60 %.
std::string page() {
    std::string menu;
    for (int i = 0; i < 40; ++i)
        menu += "<li><a href=\"/artist/" + std::to_string(i) + ".html\">Artist name " +
                std::to_string(i) + "</a></li>\n";
    std::string lyrics;
    for (int i = 0; i < 50; ++i)
        lyrics += "A line of the song, number " + std::to_string(i) + "<br>\n";
    std::string out = "<html><head><script>var ads = [];</script></head><body>\n";
    while (out.size() < 90000) out += menu;
    out += "<div class=\"lyricbox\">" + lyrics + "</div><!-- /lyricbox -->\n";
    while (out.size() < 150000) out += menu;
    return out + "</body></html>";
}

void BM_FilterCut(benchmark::State& state) {
    const cb::SiteFilters filters(filterList(static_cast<int>(state.range(0))));
    const std::string html = page();
    // Bytes processed count the whole page once per iteration, so the figure reads as page
    // throughput.
    for (auto _ : state) benchmark::DoNotOptimize(filters.cut(kAddress, html));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(html.size()));
}
// 3 filters for the page's site is the usual case; 50 shows the cost per filter.
BENCHMARK(BM_FilterCut)->Arg(1)->Arg(3)->Arg(50)->Unit(benchmark::kMicrosecond);

// The same three-filter list, but the address matches none of the domains, which gives the cost of
// a page that no filter fits.
void BM_FilterCutOtherSite(benchmark::State& state) {
    const cb::SiteFilters filters(filterList(3));
    const std::string html = page();
    for (auto _ : state)
        benchmark::DoNotOptimize(filters.cut("http://unknown-site.org/a.html", html));
}
BENCHMARK(BM_FilterCutOtherSite)->Unit(benchmark::kMicrosecond);

// Filters up to the 33201 characters a filter file holds.
std::vector<std::string> fullList() {
    std::vector<std::string> list;
    std::size_t joined = 0;
    for (int i = 0;; ++i) {
        const std::string n = std::to_string(i);
        const std::vector<std::string> filter = {"lyrics" + n + ".example.com",
                                                 "<div id=\"l" + n + "\">", "</div>"};
        // The 3 adds one character per part to the joined length that is checked against the
        // limit.
        const std::size_t size = filter[0].size() + filter[1].size() + filter[2].size() + 3;
        // The loop stops before the first filter that would pass the limit, so the list holds as
        // many whole filters as fit.
        if (joined + size > cb::kMaxFilterDataLength) return list;
        list.insert(list.end(), filter.begin(), filter.end());
        joined += size;
    }
}

void BM_ScrambleAndDescramble(benchmark::State& state) {
    const std::vector<std::string> list = fullList();
    // Scrambled once before the loop so that each iteration has a file to descramble.
    const std::string file = cb::scrambleFilters(list).value();
    for (auto _ : state) {
        benchmark::DoNotOptimize(cb::scrambleFilters(list));
        benchmark::DoNotOptimize(cb::descrambleFilters(file));
    }
}
BENCHMARK(BM_ScrambleAndDescramble)->Unit(benchmark::kMicrosecond);

}  // namespace
