// layer: app
// Per-frame painting cost of the console's visualisers at their usual sizes: the pair of spectrum displays
// (300 x 30 each) in every style with lively levels, and the HUD backdrop (900 x 230) in its two looks
// with its circuit lines on. Target: each set under 2 ms a frame on one core, aim 1 ms.
#include "controls/CyberScanLinePanel.h"
#include "controls/SpectrumVisualizer.h"
#include "PaintingBenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>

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
BENCHMARK(SpectrumPair)->DenseRange(0, 5)->ArgName("style")->Unit(benchmark::kMicrosecond);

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
BENCHMARK(HudBackdrop)->ArgsProduct({{0, 1}, {0, 1}, {1, 0}})->ArgNames({"mecha", "cached", "lit"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv);
}
