// layer: app
// Painting cost of the cue editor's waveform canvas at its size (560 x 128): a 400-peak waveform, the dim
// overlays of a trimmed cue, the fade fill and the envelope, one frame as a drag repaints it (the path
// texts parsed when they change: the envelope's on every drag step, the waveform's once).
#include "audio/engine/AudioEngine.h"
#include "controls/CueWaveformCanvas.h"
#include "controls/WaveformTimeline.h"
#include "PaintingBenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QString Peaks400()
{
    std::vector<float> peaks(400);
    for (std::size_t i = 0; i < peaks.size(); ++i)
        peaks[i] = static_cast<float>(0.5 + 0.45 * std::sin(static_cast<double>(i) * 0.11) * std::cos(static_cast<double>(i) * 0.031));
    return QString::fromStdString(kv::AudioEngine::GenerateWaveformPathData(peaks, 560, 120));
}

const QString kEnvelope = QStringLiteral("M 112.0,120.0 L 123.2,10.0 L 431.2,10.0 L 448.0,120.0");
const QString kFill = kEnvelope + QStringLiteral(" L 448.0,120.0 L 112.0,120.0 Z");

void CanvasPaint(benchmark::State& state)
{
    QImage target(560, 128, QImage::Format_ARGB32_Premultiplied);
    kv::CueWaveformState s;
    s.waveform = kv::ParseWaveformPath(Peaks400());
    s.customTrim = true;
    s.unselectedLeftWidth = 112;
    s.unselectedRightWidth = 112;
    for (auto _ : state) {
        s.envelope = kv::ParseWaveformPath(kEnvelope);
        s.envelopeFill = kv::ParseWaveformPath(kFill);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        kv::DrawCueWaveform(painter, s, QSizeF(560, 128));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(CanvasPaint)->Unit(benchmark::kMicrosecond);

void WaveformTextParse(benchmark::State& state)
{
    const QString text = Peaks400();
    for (auto _ : state) benchmark::DoNotOptimize(kv::ParseWaveformPath(text));
}
BENCHMARK(WaveformTextParse)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv);
}
