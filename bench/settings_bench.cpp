#include <benchmark/benchmark.h>

#include "settings/options.h"
#include "settings/settings_file.h"

namespace {

// Start-up reads the settings once; this keeps an eye on the per-line key lookup.
void BM_ParseSettings(benchmark::State& state) {
    cb::Options options;
    cb::SetDefaults(options, "/prog");
    options.FontName = "Sans";
    const std::string text = cb::formatSettings(options, false);
    for (auto _ : state) {
        cb::Options o;
        cb::parseSettings(text, o);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_ParseSettings);

}  // namespace
