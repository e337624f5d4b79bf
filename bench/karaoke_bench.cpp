// The karaoke clock's cost: a tick with nothing due (the usual case, 20 times
// a second while a song plays) must stay far under 20 µs and never allocate;
// a tick that highlights a row; loading a file of 100,000 records; importing
// long timed lyrics. Allocations are counted by replacing operator new, which
// is why this is an executable of its own.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "base/files.h"
#include "base/karaoke_codes.h"
#include "karaoke/karaoke_files.h"
#include "karaoke/karaoke_player.h"
#include "karaoke/lrc_import.h"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// Kept out of line: inlined, GCC takes the replaced pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class QuietHost final : public cb::KaraokeHost {
public:
    void selectKaraokeRow(int row, std::optional<int>) override { benchmark::DoNotOptimize(row); }
    void ShowKarLine(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void showKaraokeStatus(const cb::KaraokeText&) override {}
};

// A song of `rows` lyrics rows, each with a key of its own kind.
std::string lyricsRows(int rows) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        if (row > 0) text += "\r\n";
        text += row % 2 == 0 ? "Morning light across the harbour number " : "Gulls are calling ";
        text += std::to_string(row);
    }
    return text;
}

// Records alternating between rows 0 and 1, one per tick from tick 1 on.
std::string alternatingKaraoke(int records) {
    std::string text;
    for (int i = 1; i <= records; ++i) text += cb::encodeTimeCode(i) + (i % 2 == 1 ? "Mo" : "Gu");
    return text + ";2458;;http://127.0.0.1/";
}

void reportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_KaraokeTickNothingDue(benchmark::State& state) {
    QuietHost host;
    cb::KaraokePlayer player(host);
    const std::string lyrics = lyricsRows(40);
    player.setLyrics(lyrics, lyrics, 0);
    player.RestartKaraoke(0);
    player.setKaraoke(cb::encodeTimeCode(cb::kMaxTimeCodeTicks) + "Mo;2458;;");
    double now = 0;
    player.tick(now, false);  // reads the first record
    const std::size_t before = g_allocations.load();
    for (auto _ : state) {
        now += 1e-7;
        player.tick(now, true);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_KaraokeTickNothingDue);

void BM_KaraokeTickDue(benchmark::State& state) {
    QuietHost host;
    cb::KaraokePlayer player(host);
    const std::string lyrics = lyricsRows(40);
    const std::string karaoke = alternatingKaraoke(cb::kMaxTimeCodeTicks);
    player.setLyrics(lyrics, lyrics, 0);
    player.RestartKaraoke(0);
    player.setKaraoke(karaoke);
    double now = 0;
    const std::size_t before = g_allocations.load();
    std::size_t restarts = 0;
    for (auto _ : state) {
        now += 0.2;  // one tick of the song: one record due, the row changes
        player.tick(now, false);
        if (player.playbackEnded()) {
            state.PauseTiming();
            player.RestartKaraoke(now);
            ++restarts;
            state.ResumeTiming();
        }
    }
    // Restarting is no part of a tick: its (few) allocations are left out.
    benchmark::DoNotOptimize(restarts);
    reportAllocations(state, before);
}
BENCHMARK(BM_KaraokeTickDue);

void BM_LoadKaraokeFile100k(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "cantabox-bench-100k.kas").string();
    std::string karaoke;
    for (int i = 0; i < 100000; ++i)
        karaoke += cb::encodeTimeCode(i * cb::kMaxTimeCodeTicks / 99999) + (i % 2 ? "Gu" : "Mo");
    karaoke += ";2458;;http://127.0.0.1/";
    cb::writeFileAtomically(path, karaoke);
    QuietHost host;
    cb::KaraokePlayer player(host);
    const std::string lyrics = lyricsRows(40);
    player.setLyrics(lyrics, lyrics, 0);
    for (auto _ : state) {
        cb::KaraokeFileRead read = cb::loadKaraokeFile(path);
        player.setKaraoke(std::move(read.text));
        benchmark::DoNotOptimize(player.fields().records.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * karaoke.size()));
    cb::removeFile(path);
}
BENCHMARK(BM_LoadKaraokeFile100k)->Unit(benchmark::kMillisecond);

void BM_LrcImport(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const std::string lyrics = lyricsRows(rows);
    const cb::KaraokeLines lines(lyrics, 0);
    std::string lrc = "[ar:Harbour]\r\n[ti:Song]\r\n";
    for (int row = 0; row < rows; ++row) {
        const int centiseconds = row * 2400000 / rows;  // spread over 40 minutes
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%02d:%02d.%02d]", centiseconds / 6000,
                      centiseconds / 100 % 60, centiseconds % 100);
        lrc += stamp + lines.line(row) + "\r\n";
    }
    for (auto _ : state) {
        const cb::LrcImport imported = cb::importLrc(lrc, lines, 2400, "http://127.0.0.1/", 0);
        benchmark::DoNotOptimize(imported.records.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lrc.size()));
}
BENCHMARK(BM_LrcImport)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
