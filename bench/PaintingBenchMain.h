#pragma once
// The main of a benchmark that paints: an offscreen GUI application around the benchmark runner.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace kvbench {

inline int RunPaintingBenchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
