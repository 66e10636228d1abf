// layer: app
// The master equaliser's cost on the UI thread. One frame of the curve display at 940 x 200 in each mode:
// the spectrum pulled from the engine and smoothed, then the whole display painted, while a tone plays
// with the master equaliser on the silent real-time device (whose own thread counts in the CPU column).
#include "audio/engine/AudioEngine.h"
#include "controls/EqualizerVisualizer.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/seams/SettingWriteQueue.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/equalizer/EqualizerViewModel.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/TempDir.h"
#include "PaintingBenchMain.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRate = 44100;

// No sound card: "Default" renders silently in real time.
const int kSilentDevices = (::setenv("KORVALINDE_AUDIO", "null", 0), 0);

// What a display reads of its services: the engine (an adapter over the one audio engine of the process)
// and the system's clock.
kv::UiServices DisplayServices(kv::IAudioEngineFacade& engine)
{
    kv::UiServices services;
    services.Engine = &engine;
    services.Runtime = kv::ViewModelRuntime::System();
    return services;
}

// The engine on the silent device behind the facade, playing `streams` copies of a tone that carry the
// master equaliser.
struct PlayingEngine {
    kvtest::TempDir home{true}; // settings database and audio log
    kvtest::TempDir dir;
    kv::AudioEngineAdapter adapter;
    bool ok = false;

    explicit PlayingEngine(int streams)
    {
        (void)kSilentDevices;
        kv::SettingsService::Initialize();
        const std::string tone = (dir / "tone.wav").string();
        kvtest::writeWav(tone, kvtest::sine(kRate, 2, 30.0, 1000.0, 0.3), 16);
        if (!kv::AudioEngine::Initialize(-1, -1, kRate, 0)) return;
        ok = true;
        for (int i = 0; i < streams; ++i) {
            const int h = kv::AudioEngine::CreateStream(tone, nullptr, -1);
            ok = ok && h != 0 && kv::AudioEngine::Play(h);
        }
    }
    ~PlayingEngine()
    {
        kv::AudioEngine::Free();
    }
};

void DisplayFrame(benchmark::State& state, const char* mode)
{
    PlayingEngine engine(1);
    if (!engine.ok) {
        state.SkipWithError("the silent device did not open");
        return;
    }
    kv::AudioEngine::EqMode = mode;
    kv::AudioEngine::IsHpfEnabled = true;
    kv::AudioEngine::IsLpfEnabled = true;
    kv::EqualizerVisualizer display;
    display.SetServices(DisplayServices(engine.adapter));
    display.setSize(QSizeF(940, 200));
    display.setDisplayBackgroundBrush(QStringLiteral("#FF0F172A"));
    display.setGridLineBrush(QStringLiteral("#FF2E2E33"));
    display.setDisplayMutedBrush(QStringLiteral("#FF94A3B8"));
    QImage target(940, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        display.UpdateFft();
        QPainter painter(&target);
        display.paint(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
    kv::AudioEngine::EqMode = "10Band";
    kv::AudioEngine::IsHpfEnabled = false;
    kv::AudioEngine::IsLpfEnabled = false;
}
BENCHMARK_CAPTURE(DisplayFrame, 10Band, "10Band")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DisplayFrame, 15Band, "15Band")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DisplayFrame, PEQ, "PEQ")->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The two halves of a frame: painting a display with a half-height spectrum and both corners, and one
// spectrum pull with its smoothing.
void DisplayPaintOnly(benchmark::State& state)
{
    kv::EqualizerDisplayInput in;
    in.hpfEnabled = true;
    in.lpfEnabled = true;
    in.spectrum.fill(0.5f);
    QImage target(940, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        kv::DrawEqualizerDisplay(painter, in, QSizeF(940, 200));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(DisplayPaintOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void SpectrumPullOnly(benchmark::State& state)
{
    PlayingEngine engine(1);
    if (!engine.ok) {
        state.SkipWithError("the silent device did not open");
        return;
    }
    kv::EqualizerVisualizer display;
    display.SetServices(DisplayServices(engine.adapter));
    for (auto _ : state) display.UpdateFft();
    benchmark::DoNotOptimize(display.Spectrum().Smooth().data());
}
BENCHMARK(SpectrumPullOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One step of a ten-band fader as a drag makes it: the engine re-applies the curve to every playing
// stream and the gain is queued for the settings database (written by the worker, not here).
void FaderStep(benchmark::State& state)
{
    PlayingEngine engine(static_cast<int>(state.range(0)));
    if (!engine.ok) {
        state.SkipWithError("the silent device did not open");
        return;
    }
    kv::DatabaseSettingsStore store;
    kv::LocalizationService loc;
    const kv::ProcessCulture culture;
    kv::EqualizerViewModel vm(kv::UiServices{&engine.adapter, &store, &loc, &culture, kv::ViewModelRuntime::System()});
    float gain = 0.0f;
    for (auto _ : state) {
        gain = gain >= 12.0f ? -12.0f : gain + 0.1f;
        vm.SetBand3(gain);
    }
    kv::SettingWrites().Drain();
}
BENCHMARK(FaderStep)->Arg(16)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One frame of the display item as its window paints it, on a cleared image, in each mode. The spectrum is
// filled from the playing tone first and then held, and the engine is freed before the frames are timed, so
// that the CPU time of the process is the frame's alone (the engine's own thread would count in it).
void PrintDisplayFrames()
{
    const struct {
        const char* mode;
        const char* line;
    } modes[] = {{"15Band", "eq display 15 bands"}, {"10Band", "eq display 10 bands"}, {"PEQ", "eq display parametric"}};
    // The frames read the engine's state through an adapter of their own, which outlives the playing one.
    kv::AudioEngineAdapter frames;
    for (const auto& m : modes) {
        kv::EqualizerVisualizer display;
        {
            PlayingEngine engine(1);
            if (!engine.ok) {
                std::printf("%s: the silent device did not open\n", m.line);
                continue;
            }
            display.SetServices(DisplayServices(engine.adapter));
            for (int i = 0; i < 30; ++i) {
                display.UpdateFft();
                QThread::msleep(10);
            }
        }
        display.SetServices(DisplayServices(frames));
        kv::AudioEngine::EqMode = m.mode;
        kv::AudioEngine::IsHpfEnabled = true;
        kv::AudioEngine::IsLpfEnabled = true;
        display.setSize(QSizeF(940, 200));
        display.setDisplayBackgroundBrush(QStringLiteral("#FF0F172A"));
        display.setGridLineBrush(QStringLiteral("#FF2E2E33"));
        display.setDisplayMutedBrush(QStringLiteral("#FF94A3B8"));
        QImage target(940, 200, QImage::Format_ARGB32_Premultiplied);
        const kvbench::PerFrame f = kvbench::MeasureFrames([&] {
            target.fill(Qt::transparent);
            QPainter painter(&target);
            display.paint(&painter);
        });
        std::printf("%s: cpu %.2f ms/frame, wall %.2f ms/frame\n", m.line, f.CpuMs, f.WallMs);
        kv::AudioEngine::EqMode = "10Band";
        kv::AudioEngine::IsHpfEnabled = false;
        kv::AudioEngine::IsLpfEnabled = false;
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    return kvbench::RunPaintingBenchmarks(argc, argv, PrintDisplayFrames);
}
