#pragma once
// The main of a benchmark that paints: an offscreen GUI application around the benchmark runner. The
// figures are for one core: the raster engine otherwise hands large fills to its thread pool.
#include <QGuiApplication>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace kvbench {

inline int RunPaintingBenchmarks(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
