/*
 * Times RemoveBlocks on pages of many short comments, where 50,000 should cost about ten times
 * 5,000. It also times one bracket block nested 10,000 and 100,000 deep, where the same tenfold
 * step shows whether deep nesting stays linear.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "base/remove_blocks.h"

namespace {

std::string pageWithComments(int comments) {
    std::string page;
    for (int i = 0; i < comments; ++i)
        page += "<p>Verse line " + std::to_string(i) + "</p><!-- ad slot " + std::to_string(i) +
                " -->\n";
    return page;
}

// Linear growth: the 50,000-comment page should cost about ten times the 5,000 one.
void BM_RemoveBlocksComments(benchmark::State& state) {
    const std::string page = pageWithComments(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(cb::RemoveBlocks(page, "<!--", "-->"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(page.size()));
}
BENCHMARK(BM_RemoveBlocksComments)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RemoveBlocksNested(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    // depth opening brackets, one x, then depth closing ones. For example, depth 2 gives ((x)).
    const std::string text = std::string(static_cast<std::size_t>(depth), '(') + "x" +
                             std::string(static_cast<std::size_t>(depth), ')');
    for (auto _ : state) benchmark::DoNotOptimize(cb::RemoveBlocks(text, "(", ")"));
}
BENCHMARK(BM_RemoveBlocksNested)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
