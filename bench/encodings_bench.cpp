#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/charsets.h"
#include "base/url_codec.h"
#include "retrieve/page_decoding.h"

namespace {

// A lyrics page of about `bytes` bytes in windows-1251: markup and Russian
// lines ("Над тихой рекой туман, ещё не погасла звезда").
std::string cyrillicPage(std::size_t bytes, bool declared) {
    std::string page = "<html><head>";
    if (declared)
        page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">";
    page += "</head><body><div id=\"lyrics\">\n";
    const std::string line =
        "\xCD\xE0\xE4 \xF2\xE8\xF5\xEE\xE9 \xF0\xE5\xEA\xEE\xE9 \xF2\xF3\xEC\xE0\xED, \xE5\xF9\xB8 "
        "\xED\xE5 \xEF\xEE\xE3\xE0\xF1\xEB\xE0 \xE7\xE2\xE5\xE7\xE4\xE0<br>\n";
    while (page.size() < bytes) page += line;
    return page + "</div></body></html>\n";
}

void setBytes(benchmark::State& state, std::size_t size) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(size));
}

// Declared by its meta tag: the scan, then one table pass.
void BM_DecodeWindows1251PageDeclared(benchmark::State& state) {
    const std::string page = cyrillicPage(static_cast<std::size_t>(state.range(0)), true);
    for (auto _ : state) benchmark::DoNotOptimize(cb::decodePage(page, "text/html"));
    setBytes(state, page.size());
}
BENCHMARK(BM_DecodeWindows1251PageDeclared)
    ->Arg(150 * 1024)
    ->Arg(1500 * 1024)
    ->Unit(benchmark::kMicrosecond);

// Undeclared: the UTF-8 check fails, DetectCharset runs its markers, then the table pass.
void BM_DecodeWindows1251PageDetected(benchmark::State& state) {
    const std::string page = cyrillicPage(static_cast<std::size_t>(state.range(0)), false);
    for (auto _ : state) benchmark::DoNotOptimize(cb::decodePage(page, ""));
    setBytes(state, page.size());
}
BENCHMARK(BM_DecodeWindows1251PageDetected)
    ->Arg(150 * 1024)
    ->Arg(1500 * 1024)
    ->Unit(benchmark::kMicrosecond);

// The worst case for the detector: no marker anywhere, so every one scans the whole page.
void BM_DetectCharsetNoMarker(benchmark::State& state) {
    const std::string page(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state) benchmark::DoNotOptimize(cb::DetectCharset(page));
    setBytes(state, page.size());
}
BENCHMARK(BM_DetectCharsetNoMarker)
    ->Arg(150 * 1024)
    ->Arg(1500 * 1024)
    ->Unit(benchmark::kMicrosecond);

void BM_URLDecodeLongText(benchmark::State& state) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "Sigur+R%C3%B3s+%E2%80%93+Hopp%C3%ADpolla%2C+100%+live%zz+";
    for (auto _ : state) benchmark::DoNotOptimize(cb::URLDecode(text));
    setBytes(state, text.size());
}
BENCHMARK(BM_URLDecodeLongText)->Arg(100 * 1024)->Arg(1000 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
