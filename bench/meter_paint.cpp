// layer: app
// Per-frame paint time of the console's painted meters at their normal sizes: each look of the analog VU
// meter alone, and the retro row's five meters per theme (the frame budget is 2 ms, aim 1 ms, on one core).
// Further visualisers add their own figures here.
#include "controls/AnalogVuMeter.h"
#include "controls/AnalogVuMeterLooks.h"
#include "controls/LevelMeterStrip.h"
#include "PaintingBenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct MeterLook {
    bool modern, mecha, cyber, lit;
};

// The four retro themes: classic (Black Gold, Silver Hi-Fi, backlights off), cyber modern, mecha.
constexpr MeterLook kBlackGold{false, false, false, false};
constexpr MeterLook kCyberHud{true, false, true, true};
constexpr MeterLook kDarkMecha{true, true, false, true};

kv::AnalogVuMeterInput Meter(const char* name, const MeterLook& look, double value)
{
    const bool master = QString::fromLatin1(name) == QLatin1String("Master");
    kv::AnalogVuMeterInput input;
    input.ChannelName = QString::fromLatin1(name);
    input.Size = master ? QSizeF(134, 66) : QSizeF(144, 74);
    input.Value = value;
    input.CurrentAngle = 10;
    input.UtcSeconds = 45296.25;
    input.IsModernStyle = look.modern;
    input.IsMechaDark = look.mecha;
    input.IsCyberHud = look.cyber;
    input.IsBacklightOn = look.lit;
    return input;
}

void PaintFrames(benchmark::State& state, const std::vector<kv::AnalogVuMeterInput>& meters)
{
    std::vector<QImage> targets;
    for (const auto& m : meters) targets.emplace_back(m.Size.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (std::size_t i = 0; i < meters.size(); ++i) {
            targets[i].fill(Qt::transparent);
            QPainter painter(&targets[i]);
            kv::DrawAnalogVuMeter(painter, meters[i]);
            painter.end();
            benchmark::DoNotOptimize(targets[i].constBits());
        }
    }
}

void OneMeter(benchmark::State& state, MeterLook look)
{
    PaintFrames(state, {Meter("Main Out", look, 0.6)});
}
BENCHMARK_CAPTURE(OneMeter, classic_lit, MeterLook{false, false, false, true})->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OneMeter, classic_unlit, kBlackGold)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OneMeter, modern_cyber, kCyberHud)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OneMeter, modern_plain, MeterLook{true, false, false, true})->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OneMeter, mecha, kDarkMecha)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(OneMeter, mecha_cyber, MeterLook{true, true, true, true})->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One frame of the whole row: the set of five meters a retro theme shows at full width.
void RetroRowFrame(benchmark::State& state, MeterLook look)
{
    PaintFrames(state, {Meter("Main Out", look, 0.6), Meter("Main In", look, 0.4), Meter("Master", look, 0.75),
                        Meter("Super Out", look, 0.3), Meter("Super In", look, 0.2)});
}
BENCHMARK_CAPTURE(RetroRowFrame, black_gold, kBlackGold)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(RetroRowFrame, cyber_hud, kCyberHud)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(RetroRowFrame, dark_mecha, kDarkMecha)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The dashboard's two LED columns, each a left and a right strip of 30 segments (120 in all), one frame
// with moving levels: drawn from the values alone with the brushes made once per size (as the painted
// item does), and with the brushes made anew every frame.
void LedColumns120(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    const QSizeF size(35, 150);
    kv::LevelMeterStripState strip;
    strip.frameBrush = QColor(0xFF2E2E33);
    strip.backgroundBrush = QColor(0xFF0B0B0F);
    strip.segmentBorderBrush = QColor(0x30000000);
    const kv::LevelStripBrushes brushes = kv::MakeLevelStripBrushes(strip, size);
    std::vector<QImage> targets(4, QImage(size.toSize(), QImage::Format_ARGB32_Premultiplied));
    long n = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < targets.size(); ++i) {
            strip.level = 0.05f * static_cast<float>((n + 7 * static_cast<long>(i)) % 20);
            strip.peak = std::min(1.0f, strip.level + 0.1f);
            targets[i].fill(Qt::transparent);
            QPainter painter(&targets[i]);
            if (cached) kv::DrawLevelMeterStrip(painter, strip, size, brushes);
            else kv::DrawLevelMeterStrip(painter, strip, size);
            painter.end();
            benchmark::DoNotOptimize(targets[i].constBits());
        }
        ++n;
    }
}
BENCHMARK(LedColumns120)->Arg(1)->Arg(0)->ArgName("brushes_kept")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One frame of the retro row as the window paints it: the five meter items, each into its own target.
void PrintRowFrame(const char* theme, const MeterLook& look)
{
    struct Channel {
        const char* name;
        double value;
    };
    const Channel channels[] = {{"Main Out", 0.6}, {"Main In", 0.4}, {"Master", 0.75}, {"Super Out", 0.3}, {"Super In", 0.2}};
    std::vector<std::unique_ptr<kv::AnalogVuMeter>> meters;
    std::vector<QImage> targets;
    for (const Channel& c : channels) {
        const kv::AnalogVuMeterInput input = Meter(c.name, look, c.value);
        auto meter = std::make_unique<kv::AnalogVuMeter>();
        meter->setSize(input.Size);
        meter->SetChannelName(input.ChannelName);
        meter->SetIsModernStyle(look.modern);
        meter->SetIsMechaDark(look.mecha);
        meter->SetIsCyberHud(look.cyber);
        meter->SetIsBacklightOn(look.lit);
        meter->SetValue(c.value);
        targets.emplace_back(input.Size.toSize(), QImage::Format_ARGB32_Premultiplied);
        meters.push_back(std::move(meter));
    }
    const kvbench::PerFrame f = kvbench::MeasureFrames([&] {
        for (std::size_t i = 0; i < meters.size(); ++i) {
            targets[i].fill(Qt::transparent);
            QPainter painter(&targets[i]);
            meters[i]->paint(&painter);
        }
    });
    std::printf("%s meter row: cpu %.2f ms/frame, wall %.2f ms/frame\n", theme, f.CpuMs, f.WallMs);
}

void PrintFigures()
{
    PrintRowFrame("cyber hud", kCyberHud);
    PrintRowFrame("dark mecha", kDarkMecha);
    PrintRowFrame("black gold", kBlackGold);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv, PrintFigures);
}
