// layer: app
// The dashboard's costs: reading a 500-peak waveform path (target 1 ms), drawing one frame of the waveform
// band 1200 wide on the software renderer (4 ms), and one status tick's worth of changes to the whole
// dashboard, rendered offscreen (8 ms).
// First: the audio headers it brings name members "slots", which Qt's keywords would take.
#include "../tests/support/OnAirDashboard.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "audio/engine/AudioEngine.h"
#include "controls/BrushRectangle.h"
#include "controls/LevelMeterStrip.h"
#include "controls/WaveformTimeline.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <memory>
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

// One status tick's changes to the dashboard (levels, peaks, progress, times) and the frame they cause, in
// a main window 1600 wide drawn by the software renderer (the whole window is drawn, so this bounds it).
void DashboardStatusTick(benchmark::State& state)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("KORVALINDE_DATA_DIR", data.path().toUtf8());
    auto app = std::make_unique<kv::App>();
    app->Initialize();
    app->SetUiCultureName([] { return QStringLiteral("en-US"); });
    app->OnFrameworkInitializationCompleted();
    app->findChild<kv::WelcomeWindow*>()->OpenMainWindow(QString());
    QCoreApplication::processEvents();
    auto* main = app->findChild<kv::MainWindow*>();
    if (!main) return state.SkipWithError("no main window");
    QQuickWindow* window = main->Window();
    window->resize(1600, 900);
    kv::MainWindowViewModel& vm = *main->ViewModel();
    kvtest::PutCueOnAir(vm);
    QImage frame = window->grabWindow();
    long n = 0;
    for (auto _ : state) {
        const float wobble = static_cast<float>(n % 10) / 100.0f;
        vm.SetLeftOutputLevel(0.3f + wobble);
        vm.SetRightOutputLevel(0.65f - wobble);
        vm.SetLeftLevel(0.9f - wobble);
        vm.SetRightLevel(0.65f + wobble);
        vm.SetLeftPeak(0.95f - wobble);
        vm.SetGlobalPlayProgress(40 + static_cast<double>(n % 100) * 0.1);
        vm.SetElapsedTimeText(n % 2 ? QStringLiteral("00:30") : QStringLiteral("00:31"));
        vm.SetRemainingTimeText(n % 2 ? QStringLiteral("00:45") : QStringLiteral("00:44"));
        frame = window->grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        ++n;
    }
    state.counters["window_px"] = static_cast<double>(frame.width() * frame.height());
    window->close();
    QCoreApplication::processEvents();
}

} // namespace

BENCHMARK(DashboardStatusTick)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(ParseWaveformPath500Peaks)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveformBandFrame1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(WaveformBandFirstFrame1200)->Unit(benchmark::kMicrosecond);
BENCHMARK(LevelStripFrame)->Unit(benchmark::kMicrosecond);

Q_IMPORT_QML_PLUGIN(KorvalindePlugin)

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("KORVALINDE_AUDIO", "null");
    kv::App::ConfigureToolkit();
    QGuiApplication app(argc, argv);
    kv::App::ConfigureFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
