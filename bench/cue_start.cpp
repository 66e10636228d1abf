// layer: viewmodels
// What the UI thread waits for when a cue starts: the engine facade's CreateStream of a 5-minute
// file in each format (a cue routed to both outputs makes two) again, for the first time since
// the file changed, and after the page holding it was shown (its file measured in the
// background), beside its parts: opening the file for playback (length scan and read-ahead), the
// quick loudness estimate every stream gets, and the seek to a cue start. Wall-clock times with the file in the page cache; a cold disk adds
// the reading of the file. Later streams of a file unchanged on disk skip the scan for its length.
// Then the fire itself, through the main view model on the real engine and the silent device: what
// the press costs the UI thread, and for a file changed on disk the start posted back once a worker
// has opened it (wall and CPU time of the UI thread; the target is 2 ms for any fire).
#include "audio/engine/AudioEngine.h"
#include "audio/lib/AudioLibrary.h"
#include "viewmodels/seams/AudioEngineAdapter.h"

#include "CpuClock.h"
#include "MusicFiles.h"

#include "../tests/support/MainWindowFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

namespace {

// ------------------------------------------------------------------ the fire, as the UI thread sees it

constexpr int kFires = 10;

// Wall and CPU milliseconds of the calling thread over one call.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

template <class F>
Cost Measure(F&& f)
{
    const long long cpu0 = kvbench::CpuAndWall::ThreadCpuNs();
    const kvbench::CpuAndWall timer;
    f();
    return {timer.WallMs(), static_cast<double>(kvbench::CpuAndWall::ThreadCpuNs() - cpu0) / 1e6};
}

struct Costs {
    std::vector<Cost> all;
    double Median(double Cost::*part)
    {
        std::vector<double> v;
        for (const Cost& c : all) v.push_back(c.*part);
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    double Worst(double Cost::*part)
    {
        double w = 0;
        for (const Cost& c : all) w = std::max(w, c.*part);
        return w;
    }
};

void PrintFireCosts()
{
    if (!setup().ok) return;
    kv::AudioEngineAdapter engine;
    kvtest::MainWindowHarness h(true, engine);
    kv::SoundButtonViewModel* cue = h.Shown(0);
    auto settle = [&] {
        h.Drain();
        kv::AudioEngine::WaitForPreparedFiles(std::chrono::seconds(60));
    };
    double worstWall = 0;
    double worstCpu = 0;
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        const std::string& file = setup().paths[i];
        cue->SetFilePath(QString::fromStdString(file));
        Costs unchanged;
        Costs changed;
        Costs press;
        Costs start;
        Costs worker;
        int late = 0; // unchanged-file fires that still went to a worker
        for (int n = 0; n < kFires; ++n) {
            // A cue of the page on show: its file was opened ahead.
            kv::AudioEngine::PrepareFiles({file});
            settle();
            unchanged.all.push_back(Measure([&] { h.vm->PlayButton(cue); }));
            late += cue->AudioHandle() == 0 ? 1 : 0;
            h.Drain();
            h.vm->PlayButton(cue);
            settle();

            // The same cue after its file changed on disk.
            kvbench::Touch(file);
            const Cost p = Measure([&] { h.vm->PlayButton(cue); });
            worker.all.push_back(Measure([&] { h.runtime.RunQueuedWork(); }));
            const Cost s = Measure([&] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); });
            if (cue->AudioHandle() == 0) std::fprintf(stderr, "a fire of a changed %s file did not start\n", kFormats[i]);
            press.all.push_back(p);
            start.all.push_back(s);
            changed.all.push_back({p.wall + s.wall, p.cpu + s.cpu});
            h.Drain();
            h.vm->PlayButton(cue);
            settle();
        }
        std::printf("fire %s: UI thread median %.3f ms wall, %.3f ms CPU; worst %.3f ms wall, %.3f ms CPU%s\n",
                    kFormats[i] + 1, unchanged.Median(&Cost::wall), unchanged.Median(&Cost::cpu),
                    unchanged.Worst(&Cost::wall), unchanged.Worst(&Cost::cpu),
                    late > 0 ? " (some went to a worker)" : "");
        std::printf("fire %s, changed file: UI thread median %.3f ms wall, %.3f ms CPU (press %.3f, start %.3f ms "
                    "wall); worst %.3f ms wall, %.3f ms CPU; opened on a worker in %.1f ms wall\n",
                    kFormats[i] + 1, changed.Median(&Cost::wall), changed.Median(&Cost::cpu), press.Median(&Cost::wall),
                    start.Median(&Cost::wall), changed.Worst(&Cost::wall), changed.Worst(&Cost::cpu),
                    worker.Median(&Cost::wall));
        worstWall = std::max({worstWall, changed.Worst(&Cost::wall), unchanged.Worst(&Cost::wall)});
        worstCpu = std::max({worstCpu, changed.Worst(&Cost::cpu), unchanged.Worst(&Cost::cpu)});
    }
    std::printf("fire, any format, changed file or not: UI thread worst %.3f ms wall, %.3f ms CPU (target 2 ms)\n",
                worstWall, worstCpu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFireCosts();
    return 0;
}
