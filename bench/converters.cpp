// layer: viewmodels
// The level-segment converters run for every segment of every level bar whenever a level changes: the
// four LED bars of the dashboard have 120 segments. One iteration converts all 120, as the bindings do:
// the level as a number, the segment parameter as its text ("0,30" to "29,30"). Target: 30 µs.
#include "viewmodels/converters/ValueConverters.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QVariant>

#include <array>

namespace {

constexpr int kSegments = 30;
constexpr int kBars = 4;

std::array<QVariant, kSegments> Parameters()
{
    std::array<QVariant, kSegments> p;
    for (int i = 0; i < kSegments; ++i) p[static_cast<std::size_t>(i)] = QString::number(i) + QStringLiteral(",30");
    return p;
}

// Levels that move a little from call to call, as a playing meter's do.
float Level(int bar, long iteration) { return 0.05f * static_cast<float>((iteration + bar * 7) % 20); }

void BM_SegmentColours120(benchmark::State& state)
{
    const auto parameters = Parameters();
    long n = 0;
    for (auto _ : state) {
        for (int bar = 0; bar < kBars; ++bar) {
            const QVariant level(Level(bar, n));
            for (const QVariant& p : parameters)
                benchmark::DoNotOptimize(&kv::SegmentBrushValue(kv::LevelSegmentColorConverter(level, p, kv::ThemeVariant::Dark)));
        }
        ++n;
    }
}
BENCHMARK(BM_SegmentColours120)->Unit(benchmark::kMicrosecond);

void BM_PeakSegments120(benchmark::State& state)
{
    const auto parameters = Parameters();
    long n = 0;
    for (auto _ : state) {
        for (int bar = 0; bar < kBars; ++bar) {
            const QVariant level(Level(bar, n));
            for (const QVariant& p : parameters) benchmark::DoNotOptimize(kv::LevelPeakSegmentConverter(level, p));
        }
        ++n;
    }
}
BENCHMARK(BM_PeakSegments120)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
