// The main window's own costs: building it (controls, menus, our rendered
// icons) and one layout pass, which runs on every resize.

#include <benchmark/benchmark.h>
#include <QApplication>

#include "ui/main_window.h"

namespace {

using namespace cb;

void BM_MainWindowConstruction(benchmark::State& state) {
    for (auto _ : state) {
        MainWindow window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_MainWindowConstruction)->Unit(benchmark::kMillisecond);

void BM_LayoutPass(benchmark::State& state) {
    MainWindow window;
    window.resize(420, 600);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) window.layoutWindow();
}
BENCHMARK(BM_LayoutPass)->Unit(benchmark::kMicrosecond);

}  // namespace
