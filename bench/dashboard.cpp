// layer: app
// The dashboard's costs: reading a 500-peak waveform path, drawing one frame of the waveform band 1200
// wide on the software renderer, and one status tick's worth of changes to the whole dashboard, rendered
// offscreen.
#include "audio/engine/AudioEngine.h"
#include "controls/BrushRectangle.h"
#include "controls/LevelMeterStrip.h"
#include "controls/WaveformTimeline.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QVariantMap>

#include <cmath>
#include <vector>

namespace {

// A waveform path as the view model receives it: 500 peaks of a decaying tone burst.
QString WaveformPath()
{
    std::vector<float> peaks(500);
    for (std::size_t i = 0; i < peaks.size(); ++i)
        peaks[i] = static_cast<float>(std::abs(std::sin(static_cast<double>(i) * 0.07)) * std::exp(-static_cast<double>(i) / 400.0));
    return QString::fromStdString(kv::AudioEngine::GenerateWaveformPathData(peaks, 300, 36));
}

QVariant Gradient(QColor from, QColor to)
{
    QVariantMap stop0{{QStringLiteral("position"), 0.0}, {QStringLiteral("color"), from}};
    QVariantMap stop1{{QStringLiteral("position"), 1.0}, {QStringLiteral("color"), to}};
    return QVariantMap{{QStringLiteral("start"), QPointF(0, 0)},
                       {QStringLiteral("end"), QPointF(1, 0)},
                       {QStringLiteral("stops"), QVariantList{stop0, stop1}}};
}

void ParseWaveformPath500Peaks(benchmark::State& state)
{
    const QString text = WaveformPath();
    for (auto _ : state) {
        QPainterPath path = kv::ParseWaveformPath(text);
        benchmark::DoNotOptimize(path);
    }
    state.counters["chars"] = static_cast<double>(text.size());
}

kv::WaveformTimelineState BandState()
{
    kv::WaveformTimelineState s;
    s.path = kv::ParseWaveformPath(WaveformPath());
    s.progress = 40;
    s.gridLineBrush = QColor(0xFF334155);
    s.baseFillBrush = QColor(0xFF1E293B);
    s.baseStrokeBrush = QColor(0xFF334155);
    s.playedFillBrush = Gradient(QColor(0xFF38BDF8), QColor(0xFF818CF8));
    s.playedStrokeBrush = Gradient(QColor(0xFF0EA5E9), QColor(0xFF6366F1));
    s.playheadGlowBrush = QColor(0xFF38BDF8);
    s.playheadLineBrush = QColor(0xFFE0F2FE);
    return s;
}

// A frame as the status tick asks for it: the waveform's layers are ready, the progress moved.
void WaveformBandFrame1200(benchmark::State& state)
{
    kv::WaveformTimelineState s = BandState();
    const kv::WaveformLayers layers = kv::RenderWaveformLayers(s, QSizeF(1200, 34), 1);
    QImage image(1200, 34, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        s.progress = s.progress >= 99 ? 0 : s.progress + 0.5;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        kv::DrawWaveformTimeline(painter, s, QSizeF(1200, 34), &layers);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The first frame of a new waveform or size: the layers are drawn as well.
void WaveformBandFirstFrame1200(benchmark::State& state)
{
    const kv::WaveformTimelineState s = BandState();
    QImage image(1200, 34, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        kv::DrawWaveformTimeline(painter, s, QSizeF(1200, 34));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void LevelStripFrame(benchmark::State& state)
{
    kv::LevelMeterStripState s;
    s.level = 0.65f;
    s.peak = 0.72f;
    s.frameBrush = QColor(0xFF3E4254);
    s.backgroundBrush = QColor(0xFF05060A);
    s.segmentBorderBrush = QColor(0xFF1C1E26);
    QImage image(35, 140, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        kv::DrawLevelMeterStrip(painter, s, QSizeF(35, 140));
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(ParseWaveformPath500Peaks)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveformBandFrame1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveformBandFirstFrame1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelStripFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
