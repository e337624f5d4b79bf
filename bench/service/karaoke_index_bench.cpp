// The karaoke index at a million songs: what one accepted or removed karaoke
// costs, the first load from the database's rows, and handing out the bytes
// (which every kl.dbx request does).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/karaoke_codes.h"
#include "server/karaoke_index.h"

namespace {

std::vector<cb::KaraokeIndex::Change> songs(long count, long offset = 0) {
    std::vector<cb::KaraokeIndex::Change> changes;
    changes.reserve(static_cast<std::size_t>(count));
    for (long n = offset; n < offset + count; ++n)
        changes.push_back(
            {cb::karaokeIndexRecord(cb::karaokeIndexKey("Artist", "Song " + std::to_string(n), 0)),
             true});
    return changes;
}

void BM_FirstLoad(benchmark::State& state) {
    const auto all = songs(state.range(0));
    for (auto _ : state) {
        cb::KaraokeIndex index;
        index.apply(all);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_FirstLoad)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_OneKaraokeAcceptedAndRemoved(benchmark::State& state) {
    cb::KaraokeIndex index;
    index.apply(songs(state.range(0)));
    const auto one = songs(1, state.range(0) + 1).front();
    for (auto _ : state) {
        index.apply({{one.record, true}});
        index.apply({{one.record, false}});
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_OneKaraokeAcceptedAndRemoved)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_ServingTheBytes(benchmark::State& state) {
    cb::KaraokeIndex index;
    index.apply(songs(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(index.bytes()->size());
}
BENCHMARK(BM_ServingTheBytes)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
