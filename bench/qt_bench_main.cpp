// Benchmarks that need Qt's event loop (and windows) share this main.

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
    // Windows are measured without a screen unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
