#pragma once
// The main of a benchmark that paints: an offscreen GUI application around the benchmark runner, all of
// its threads kept to one core, as the frame budgets are set (and so that other processes moving it from
// core to core do not count). The lines of figures come first, with the thread pool as the application
// has it, CPU time of the whole process beside wall time. The runner's table follows, for one pool thread
// (the raster engine otherwise hands large fills to several); its CPU column counts the whole process too,
// since painted items paint on a pool thread.
#include "CpuClock.h"

#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kvbench {

struct PerFrame {
    double CpuMs = 0;  // the whole process: every thread that took part in the frames
    double WallMs = 0;
};

// The mean cost of one frame over `frames` frames after a few to warm up. Frames come apart, as a window
// paints them (one per refresh at most), not back to back: a pool thread that painted the last one is then
// idle again, as it would be.
inline PerFrame MeasureFrames(const std::function<void()>& frame, int frames = 400)
{
    for (int i = 0; i < 20; ++i) frame();
    PerFrame sum;
    for (int i = 0; i < frames; ++i) {
        QThread::msleep(2);
        CpuAndWall clock;
        frame();
        sum.CpuMs += clock.CpuMs();
        sum.WallMs += clock.WallMs();
    }
    return {sum.CpuMs / frames, sum.WallMs / frames};
}

// `figures` prints the lines of figures, before the benchmark runner's table.
inline int RunPaintingBenchmarks(int argc, char** argv, const std::function<void()>& figures = {})
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Threads started later (the pool's) inherit the core.
    cpu_set_t core;
    CPU_ZERO(&core);
    CPU_SET(std::max(0, ::sched_getcpu()), &core);
    ::sched_setaffinity(0, sizeof core, &core);
    QGuiApplication app(argc, argv);
    if (figures) figures();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
