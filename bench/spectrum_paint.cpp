// layer: app
// Per-frame painting cost of the console's visualisers at their usual sizes: the pair of spectrum displays
// (300 x 30 each) in every style with lively levels, and the HUD backdrop (900 x 230) in its two looks
// with its circuit lines on. Target: each set under 2 ms a frame on one core, aim 1 ms.
#include "controls/CyberScanLinePanel.h"
#include "controls/SpectrumVisualizer.h"
#include "PaintingBenchMain.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <QThread>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

void SpectrumPair(benchmark::State& state)
{
    kv::SpectrumFrame frame;
    frame.Size = QSizeF(300, 30);
    frame.Style = static_cast<int>(state.range(0));
    for (int b = 0; b < kv::kSpectrumBandCount; ++b) {
        frame.Levels[b] = 0.35f + 0.04f * static_cast<float>(b % 8);
        frame.Peaks[b] = frame.Levels[b] + 0.1f;
    }
    QImage left(300, 30, QImage::Format_ARGB32_Premultiplied), right(300, 30, QImage::Format_ARGB32_Premultiplied);
    int ms = 0;
    for (auto _ : state) {
        frame.LocalMillisecond = (ms += 30) % 1000;
        for (QImage* target : {&left, &right}) {
            target->fill(Qt::transparent);
            QPainter painter(target);
            frame.IsReversed = target == &left;
            kv::DrawSpectrum(painter, frame);
        }
        benchmark::DoNotOptimize(left.constBits());
        benchmark::DoNotOptimize(right.constBits());
    }
}
BENCHMARK(SpectrumPair)->DenseRange(0, 5)->ArgName("style")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Arguments: the look (0 cyber, 1 mecha), whether the size-only layers are cached (as the panel paints) and
// whether the master meter is lit (circuit lines drawn).
void HudBackdrop(benchmark::State& state)
{
    const bool mecha = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    const QSizeF size(900, 230);
    kv::util::ReproducibleRandom rng(kv::CyberScanLinePanel::kSeed);
    const auto stars = kv::BuildHudStars(rng, size.width(), size.height());
    const auto paths = kv::BuildHudPaths(rng, size.width(), size.height(), mecha, QColor(0x00, 0xCC, 0xFF));
    kv::HudFrame frame;
    frame.Size = size;
    frame.IsMechaDark = mecha;
    frame.IsCyberHud = !mecha;
    frame.Stars = &stars;
    frame.Paths = &paths;
    frame.IsMasterLit = state.range(2) != 0;
    QImage target(900, 230, QImage::Format_ARGB32_Premultiplied);
    const kv::HudLayers layers = kv::RenderHudLayers(frame, 1.0);
    for (auto _ : state) {
        frame.Time += 0.033;
        target.fill(Qt::transparent);
        QPainter painter(&target);
        kv::DrawHudBackdrop(painter, frame, cached ? &layers : nullptr);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(HudBackdrop)->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})->ArgNames({"mecha", "cached", "lit"})->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Holds the work given to it until told to start it on the pool.
class DeferredExecutor final : public kv::IExecutor {
public:
    void Run(std::function<void()> work) override { held_.push_back(std::move(work)); }
    void StartAll()
    {
        for (auto& work : held_) QThreadPool::globalInstance()->start(std::move(work));
        held_.clear();
    }

private:
    std::vector<std::function<void()>> held_;
};

// The backdrop as the window paints it: the panel item, lit, at its usual size.
void PrintHudFigures(bool mecha)
{
    const char* look = mecha ? "dark mecha" : "cyber hud";
    const QSizeF size(900, 230);
    QImage target(900, 230, QImage::Format_ARGB32_Premultiplied);
    auto frame = [&target](kv::CyberScanLinePanel& panel) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        panel.paint(&painter);
    };
    kv::CyberScanLinePanel panel;
    panel.setSize(size);
    panel.SetIsMechaDark(mecha);
    panel.SetIsCyberHud(!mecha);
    panel.SetIsPlaying(true);
    const kvbench::PerFrame warm = kvbench::MeasureFrames([&] {
        panel.AnimationTick();
        frame(panel);
    });
    std::printf("hud backdrop %s: cpu %.2f ms/frame, wall %.2f ms/frame\n", look, warm.CpuMs, warm.WallMs);

    // A change of size (or look, or pixel ratio) leaves the layers cold. The panel draws them on a pool
    // thread at once and hands them over through the event queue; the first frame after the change, once
    // they are ready, only lays them on.
    auto awaitLayers = [&panel] {
        while (!panel.HasLayersReadyFor(1.0)) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        QCoreApplication::processEvents();
    };
    constexpr int kChanges = 100;
    double cpu = 0, wall = 0, buildCpu = 0, buildWall = 0;
    for (int i = 0; i < kChanges; ++i) {
        kvbench::CpuAndWall build;
        panel.setSize(QSizeF(900 + (i % 2), 230));
        awaitLayers();
        buildCpu += build.CpuMs();
        buildWall += build.WallMs();
        kvbench::CpuAndWall first;
        frame(panel);
        cpu += first.CpuMs();
        wall += first.WallMs();
    }
    std::printf("hud backdrop %s cold cache: cpu %.2f ms, wall %.2f ms\n", look, cpu / kChanges, wall / kChanges);
    std::printf("hud backdrop %s cache build on a pool thread: cpu %.2f ms, wall %.2f ms\n", look, buildCpu / kChanges,
                buildWall / kChanges);
    // The worst case: the frame follows the change at once, before the layers are drawn; it lays on the
    // last ones, stretched. First with the drawing held back until the frame is done, which is the frame's
    // own cost; then with the layers drawn meanwhile on the one core there is, whose CPU the process's
    // figure then counts too. The UI thread's CPU is beside each.
    DeferredExecutor held;
    for (bool meanwhile : {false, true}) {
        panel.SetLayerExecutor(meanwhile ? nullptr : &held);
        cpu = wall = 0;
        double uiCpu = 0;
        for (int i = 0; i < kChanges; ++i) {
            QThread::msleep(2);
            kvbench::CpuAndWall first;
            const long long uiStart = kvbench::CpuAndWall::ThreadCpuNs();
            panel.setSize(QSizeF(900 + (i % 2), 230));
            frame(panel);
            uiCpu += static_cast<double>(kvbench::CpuAndWall::ThreadCpuNs() - uiStart) / 1e6;
            cpu += first.CpuMs();
            wall += first.WallMs();
            held.StartAll();
            awaitLayers();
        }
        const char* when = meanwhile ? ", layers drawn meanwhile on the same core" : "";
        std::printf("hud backdrop %s cold cache, frame at once after the change%s: cpu %.2f ms, wall %.2f ms\n", look,
                    when, cpu / kChanges, wall / kChanges);
        std::printf("hud backdrop %s cold cache, frame at once after the change%s, UI thread: cpu %.2f ms\n", look, when,
                    uiCpu / kChanges);
    }
    panel.SetLayerExecutor(nullptr);
}

void PrintFigures()
{
    PrintHudFigures(false);
    PrintHudFigures(true);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv, PrintFigures);
}
