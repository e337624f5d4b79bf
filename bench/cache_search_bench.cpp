// The full-text cache search over caches of 10,000 and 20,000 songs of about
// 2 KB each (letter folders, as the cache is kept by default), searched for
// two words that only a few songs hold, so every file is read to the end:
// the time per search should grow linearly with the cache. The walk's
// listing and the reading of every file are both inside the measured part.
// The slice size is the program's own (kScanSliceFiles); the slices run back
// to back here, as the idle event loop runs them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/files.h"
#include "base/lyrics_file.h"
#include "cache/cache_scan.h"

namespace {

namespace fs = std::filesystem;

// One cache folder per size, made once per run and removed at exit.
class BenchCache {
public:
    ~BenchCache() {
        std::error_code ec;
        for (const auto& [songs, root] : m_roots) fs::remove_all(root, ec);
    }
    const std::string& root(int songs) {
        auto found = m_roots.find(songs);
        if (found != m_roots.end()) return found->second;
        const std::string root =
            (fs::temp_directory_path() /
             ("cantabox-cache-bench-" + std::to_string(songs) + "-" + std::to_string(::getpid())))
                .string() +
            "/";
        std::string verse;
        while (verse.size() < 1900) verse += "Walking down the road in the evening light\r\n";
        for (int i = 0; i < songs; ++i) {
            const std::string artist = std::string(1, static_cast<char>('A' + i % 26)) + "rtist " +
                                       std::to_string(i % 400);
            const std::string folder = root + artist.substr(0, 1) + "/";
            fs::create_directories(folder);
            // One song in a thousand holds both words searched for.
            const std::string body = i % 1000 == 7 ? verse + "silver moonbeam" : verse;
            cb::putPhile(folder + artist + " - Song " + std::to_string(i) + ".txt",
                         cb::buildCachedLyrics(body, "http://lyrics.example/" + std::to_string(i),
                                               "example"));
        }
        return m_roots.emplace(songs, root).first->second;
    }

private:
    std::map<int, std::string> m_roots;
};

BenchCache g_caches;

void BM_SearchCache(benchmark::State& state) {
    const std::string& root = g_caches.root(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        cb::CacheScan scan(cb::CacheScan::Kind::Search, root, false, {"moonbeam", "silver"});
        while (!scan.step(cb::kScanSliceFiles)) {
        }
        found = scan.results().size();
    }
    state.counters["songs"] = static_cast<double>(state.range(0));
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchCache)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
