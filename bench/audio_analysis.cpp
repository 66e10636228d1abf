// layer: audio
// Analysis of audio files as the media-library scan and the displays run it: integrated loudness
// and waveform points of a 5-minute stereo FLAC and MP3 (the "x_realtime" column: seconds of audio
// per second of one core; aims: loudness 500, waveform 300) beside decoding alone, and the tagging
// of a 30-second file.
#include "audio/analysis/LoudnessAndSemanticService.h"
#include "audio/engine/AudioEngine.h"
#include "audio/lib/AudioLibrary.h"

#include "../tests/support/AudioFixtures.h"
#include "../tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

constexpr int kRate = 44100;
constexpr double kLongSeconds = 300.0;
constexpr double kShortSeconds = 30.0;

// Something like music: a slowly changing chord over a little noise, with a beat.
kvtest::Pcm Music(double seconds)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    return kvtest::makePcm(kRate, 2, static_cast<std::size_t>(seconds * kRate), [&](std::size_t i, int c) {
        const double t = static_cast<double>(i) / kRate;
        const double root = 110.0 * std::pow(2.0, std::floor(std::fmod(t, 16.0) / 4.0) / 12.0 * 5.0);
        const double beat = std::fmod(t, 0.5) < 0.05 ? 0.3 : 0.0;
        const double v = 0.2 * std::sin(2 * M_PI * root * t) + 0.1 * std::sin(2 * M_PI * root * 1.5 * t + c)
            + 0.05 * std::sin(2 * M_PI * root * 4.0 * t) + beat * std::sin(2 * M_PI * 60.0 * t);
        return static_cast<float>(v) + noise(rng);
    });
}

// Decode streams need no sound card: keep the device list to the silent devices.
const int kSilentDevices = (::setenv("KORVALINDE_AUDIO", "null", 0), 0);

struct Files {
    kvtest::TempDir dir;
    std::string flac, mp3, shortMp3;
    bool ok = false;

    Files()
    {
        flac = (dir / "long.flac").string();
        mp3 = (dir / "long.mp3").string();
        shortMp3 = (dir / "short.mp3").string();
        const auto music = Music(kLongSeconds);
        ok = kvtest::writeAudio(flac, music) && kvtest::writeAudio(mp3, music)
            && kvtest::writeAudio(shortMp3, Music(kShortSeconds));
        if (!ok) std::fprintf(stderr, "could not encode the test files (is ffmpeg installed?)\n");
    }
};

Files& files()
{
    static Files f;
    return f;
}

const std::string& pick(int which) { return which == 0 ? files().flac : files().mp3; }

void Loudness(benchmark::State& state)
{
    const std::string& file = pick(static_cast<int>(state.range(0)));
    if (!files().ok) return state.SkipWithError("no test files");
    state.SetLabel(state.range(0) == 0 ? "flac" : "mp3");
    for (auto _ : state) benchmark::DoNotOptimize(kv::LoudnessAndSemanticService::CalculateFullLoudnessLUFS(file));
    state.counters["x_realtime"] = benchmark::Counter(kLongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void WaveformPeaks(benchmark::State& state)
{
    const std::string& file = pick(static_cast<int>(state.range(0)));
    if (!files().ok) return state.SkipWithError("no test files");
    state.SetLabel(state.range(0) == 0 ? "flac" : "mp3");
    for (auto _ : state) benchmark::DoNotOptimize(kv::AudioEngine::GetWaveformPeaks(file, 500));
    state.counters["x_realtime"] = benchmark::Counter(kLongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Decoding alone, for reference: the floor under both measurements.
void DecodeOnly(benchmark::State& state)
{
    const std::string& file = pick(static_cast<int>(state.range(0)));
    if (!files().ok) return state.SkipWithError("no test files");
    state.SetLabel(state.range(0) == 0 ? "flac" : "mp3");
    std::vector<float> buffer(8820);
    for (auto _ : state) {
        const auto h = kv::audio::streamCreateFile(file, kv::audio::kStreamDecode | kv::audio::kSampleFloat);
        while (kv::audio::channelGetData(h, buffer.data(), static_cast<std::uint32_t>(buffer.size() * 4)) > 0) {
        }
        kv::audio::streamFree(h);
    }
    state.counters["x_realtime"] = benchmark::Counter(kLongSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void TagThirtySeconds(benchmark::State& state)
{
    if (!files().ok) return state.SkipWithError("no test files");
    state.SetLabel("mp3");
    for (auto _ : state) benchmark::DoNotOptimize(kv::LoudnessAndSemanticService::AnalyzeAcousticFeaturesAndTag(files().shortMp3));
}

} // namespace

BENCHMARK(DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Loudness)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveformPeaks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(TagThirtySeconds)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
