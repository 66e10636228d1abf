// layer: viewmodels
// Opening the cue editor on a 10-minute MP3 and FLAC file. The editor shows once the file's
// length is known (measured on a worker: the first stream of a file changed on disk, with its scan
// and loudness estimate), its waveform once the 400 peaks of the whole file are read (a worker
// again). On the UI thread: making the view model once the length is back, taking the waveform text,
// and starting and stopping a preview. Targets: window shown <= 250 ms, waveform shown <= 2 s.
// Wall-clock times with the file in the page cache.
#include "viewmodels/SoundButtonViewModel.h"
#include "viewmodels/seams/AudioEngineAdapter.h"
#include "viewmodels/tools/audioeditor/AudioEditorViewModel.h"

#include "MusicFiles.h"

#include "../tests/support/FakeUiServices.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 600.0;
constexpr std::array<const char*, 2> kFormats{".mp3", ".flac"};

struct Setup : kvbench::MusicFiles<kFormats.size()> {
    kv::AudioEngineAdapter engine;
    kvtest::FakeUiServices fakes;
    Setup() : MusicFiles(kFormats, kRate, kSeconds) { ok = engine.Initialize(1, 1, kRate, 0) && ok; }
};

Setup& setup()
{
    static Setup s;
    return s;
}

const std::string& File(benchmark::State& state)
{
    const auto i = static_cast<std::size_t>(state.range(0));
    state.SetLabel(kFormats[i] + 1);
    return setup().paths[i];
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Worker: the length of a file opened for the first time since it changed.
void LengthKnown(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::Touch(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kv::AudioEditorViewModel::MeasureDuration(setup().engine, Q(file)));
    }
}

// Worker: the 400 peaks of the whole file and their path text.
void PeaksReady(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::Touch(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kv::AudioEditorViewModel::BuildWaveformPathData(setup().engine, Q(file)));
    }
}

// UI thread: the view model made once the length is back (the window then binds to it).
void MakeEditor(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    kv::SoundButton cue;
    cue.FilePath = file;
    kv::SoundButtonViewModel button(cue);
    const double duration = kv::AudioEditorViewModel::MeasureDuration(setup().engine, Q(file));
    const auto runtime = kv::ViewModelRuntime::System();
    for (auto _ : state) {
        kv::AudioEditorViewModel vm(button, duration, setup().fakes.On(setup().engine, runtime));
        benchmark::DoNotOptimize(vm.MarkOutDigitUnits());
    }
}

// UI thread: the waveform text taken by the view model.
void TakeWaveform(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    kv::SoundButton cue;
    cue.FilePath = file;
    kv::SoundButtonViewModel button(cue);
    const auto runtime = kv::ViewModelRuntime::System();
    kv::AudioEditorViewModel vm(button, kSeconds, setup().fakes.On(setup().engine, runtime));
    const QString waveform = kv::AudioEditorViewModel::BuildWaveformPathData(setup().engine, Q(file));
    const QString flat;
    bool full = false;
    for (auto _ : state) {
        vm.SetWaveformPathData((full = !full) ? waveform : flat);
    }
}

// UI thread: a preview started and stopped.
void StartAndStopPreview(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    kv::SoundButton cue;
    cue.FilePath = file;
    cue.CustomTrim = true;
    cue.CueStart = 120;
    cue.CueEnd = 180;
    kv::SoundButtonViewModel button(cue);
    const auto runtime = kv::ViewModelRuntime::System();
    kv::AudioEditorViewModel vm(button, kSeconds, setup().fakes.On(setup().engine, runtime));
    for (auto _ : state) {
        vm.PlayLoopSelection();
        vm.StopPreview();
    }
}

} // namespace

BENCHMARK(LengthKnown)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeaksReady)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MakeEditor)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(TakeWaveform)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(StartAndStopPreview)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview's status timer is a Qt timer: it needs the application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
