// layer: viewmodels
// What the UI thread waits for when a cue starts: the engine facade's CreateStream of a 5-minute
// file in each format (a cue routed to both outputs makes two) again, for the first time since
// the file changed, and after the page holding it was shown (its file measured in the
// background), beside its parts: opening the file for playback (length scan and read-ahead), the
// quick loudness estimate every stream gets, and the seek to a cue start. Wall-clock times with the file in the page cache; a cold disk adds
// the reading of the file. Later streams of a file unchanged on disk skip the scan for its length.
#include "audio/engine/AudioEngine.h"
#include "audio/lib/AudioLibrary.h"
#include "viewmodels/seams/AudioEngineAdapter.h"

#include "MusicFiles.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 300.0;
constexpr std::array<const char*, 6> kFormats{".wav", ".flac", ".mp3", ".ogg", ".opus", ".m4a"};

struct Setup : kvbench::MusicFiles<kFormats.size()> {
    Setup() : MusicFiles(kFormats, kRate, kSeconds) { ok = kv::AudioEngine::Initialize(1, -1, kRate, 0) && ok; }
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

// CreateStream of the file, timed; before each, untimed, whatever the case needs.
void TimeCreateStream(benchmark::State& state, const std::function<void(kv::AudioEngineAdapter&, const std::string&)>& before)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    kv::AudioEngineAdapter engine;
    const kv::SoundButton cue;
    for (auto _ : state) {
        state.PauseTiming();
        before(engine, file);
        state.ResumeTiming();
        const int h = engine.CreateStream(file, &cue, -1);
        state.PauseTiming();
        engine.FreeStream(h, 0);
        state.ResumeTiming();
    }
}

void CreateStream(benchmark::State& state)
{
    TimeCreateStream(state, [](kv::AudioEngineAdapter&, const std::string&) {});
}

// The first stream of a file since it last changed on disk: its exact length is found by a scan
// and its loudness estimated (CreateStream above opens the same file again and again, so it times
// the later streams).
void CreateStreamOfAChangedFile(benchmark::State& state)
{
    TimeCreateStream(state, [](kv::AudioEngineAdapter&, const std::string& file) { kvbench::Touch(file); });
}

// Firing a cue of the page on show: the page was shown (and its files handed to the engine) after
// the file last changed, and the background measuring is done. The target is under 2 ms.
void CreateStreamAfterThePageWasShown(benchmark::State& state)
{
    TimeCreateStream(state, [](kv::AudioEngineAdapter& engine, const std::string& file) {
        kvbench::Touch(file);
        engine.PrepareFiles({file});
        kv::AudioEngine::WaitForPreparedFiles(std::chrono::seconds(60));
    });
}

void OpenForPlayback(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    for (auto _ : state) {
        const auto h = kv::audio::streamCreateFile(file, kv::audio::kStreamPrescan);
        state.PauseTiming();
        kv::audio::streamFree(h);
        state.ResumeTiming();
    }
}

// The estimate of a file changed on disk (a file unchanged since it was measured costs a look-up).
void LoudnessEstimate(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::Touch(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(kv::AudioEngine::EstimateFileLoudness(file));
    }
}

void SeekToCueStart(benchmark::State& state)
{
    const std::string& file = File(state);
    if (!setup().ok) return state.SkipWithError("no set-up");
    kv::AudioEngineAdapter engine;
    const int h = engine.CreateStream(file, nullptr, -1);
    double at = 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.SetPosition(h, at, 0));
        at = at >= 240.0 ? 60.0 : at + 37.5;
    }
    engine.FreeStream(h, 0);
}

} // namespace

BENCHMARK(CreateStream)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CreateStreamOfAChangedFile)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CreateStreamAfterThePageWasShown)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenForPlayback)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoudnessEstimate)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SeekToCueStart)->DenseRange(0, kFormats.size() - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
