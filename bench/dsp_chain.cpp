// layer: audio
// CPU cost of one stream's effects at 256-frame device periods, as a share of one core:
// the full chain (10-band peaking equaliser, high-pass, low-pass, reverb, tempo and pitch) beside
// the same stream without effects, and each stage alone. The "core_%" column is the figure: thread
// CPU time spent per second of audio, in percent of one core.
// The BM_Mixer runs measure the same through the library: streams of a file on the silent device,
// rendered under its manual clock, with decoding, conversion and mixing included; their "core_%"
// is process CPU time per second of audio per stream.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/TestHooks.h"
#include "audio/lib/dsp/BiquadFilter.h"
#include "audio/lib/dsp/PeakingEq.h"
#include "audio/lib/dsp/Reverb.h"
#include "audio/lib/dsp/TempoStream.h"

#include "../tests/support/AudioFixtures.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace kv::audio;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kPeriod = 256;

// Ten seconds of a chord over noise, read round and round like a looping cue.
class LoopingSource final : public FrameSource {
public:
    LoopingSource()
        : samples_(static_cast<std::size_t>(kRate) * 10 * kChannels)
    {
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const double t = static_cast<double>(i / kChannels) / kRate;
            double v = 0;
            for (double hz : { 110.0, 220.0, 330.0, 440.0, 660.0, 1320.0 }) v += 0.08 * std::sin(2 * std::numbers::pi * hz * t);
            samples_[i] = static_cast<float>(v) + noise(gen);
        }
    }
    int sampleRate() const override { return kRate; }
    int channels() const override { return kChannels; }
    int read(float* out, int frames) override
    {
        const std::int64_t n = std::min<std::int64_t>(frames, length() - pos_);
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(pos_ * kChannels), n * kChannels, out);
        pos_ = (pos_ + n) % length();
        return static_cast<int>(n);
    }
    bool seek(std::int64_t frame) override
    {
        if (frame < 0 || frame > length()) return false;
        pos_ = frame % length();
        return true;
    }
    std::int64_t length() const override { return static_cast<std::int64_t>(samples_.size()) / kChannels; }
    std::int64_t position() const override { return pos_; }

private:
    std::vector<float> samples_;
    std::int64_t pos_ = 0;
};

enum Stage : int {
    kTempo = 1,
    kEq = 2,
    kHighPass = 4,
    kLowPass = 8,
    kReverb = 16,
    kAll = kTempo | kEq | kHighPass | kLowPass | kReverb,
};

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

void BM_Stream(benchmark::State& state, int stages)
{
    LoopingSource source;
    TempoStream tempo(source);
    tempo.setTempo(10.0f);
    tempo.setPitch(2.0f);

    PeakingEq eq;
    eq.prepare(kRate, kChannels);
    const float centres[] = { 31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
    const float gains[] = { 4, 3, -2, 1, -3, 2, 5, -4, 3, 6 };
    for (int i = 0; i < 10; ++i) eq.setParameters({ .band = i, .bandwidth = 1.0f, .centre = centres[i], .gain = gains[i] });

    BiquadFilter hp, lp;
    hp.prepare(kRate, kChannels);
    lp.prepare(kRate, kChannels);
    hp.setParameters({ .filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f });
    lp.setParameters({ .filter = BiquadType::LowPass, .centre = 16000.0f, .bandwidth = 1.0f, .q = 0.707f });

    Reverb reverb;
    reverb.prepare(kRate, kChannels);
    reverb.setParameters({ .dryMix = 0.7f, .wetMix = 0.3f, .roomSize = 0.5f, .damping = 0.5f, .width = 1.0f });

    std::vector<float> period(static_cast<std::size_t>(kPeriod) * kChannels);
    const double cpuStart = threadCpuSeconds();
    for (auto _ : state) {
        if (stages & kTempo) tempo.read(period.data(), kPeriod);
        else source.read(period.data(), kPeriod);
        if (stages & kEq) eq.process(period.data(), kPeriod, kChannels);
        if (stages & kHighPass) hp.process(period.data(), kPeriod, kChannels);
        if (stages & kLowPass) lp.process(period.data(), kPeriod, kChannels);
        if (stages & kReverb) reverb.process(period.data(), kPeriod, kChannels);
        benchmark::DoNotOptimize(period.data());
        benchmark::ClobberMemory();
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    const double audio = static_cast<double>(state.iterations()) * kPeriod / kRate;
    state.counters["core_%"] = 100.0 * cpu / audio;
}

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The looping source's ten seconds as a file, for streams of the library.
struct TempFile {
    std::filesystem::path path;
    ~TempFile() { std::filesystem::remove(path); }
};

const std::filesystem::path& chordFile()
{
    static const TempFile file { [] {
        LoopingSource source;
        kvtest::Pcm pcm;
        pcm.rate = kRate;
        pcm.channels = kChannels;
        pcm.samples.resize(static_cast<std::size_t>(source.length()) * kChannels);
        source.read(pcm.samples.data(), static_cast<int>(source.length()));
        auto p = std::filesystem::temp_directory_path() / ("kvbench-chain-" + std::to_string(::getpid()) + ".wav");
        kvtest::writeWav(p, pcm, 32);
        return p;
    }() };
    return file.path;
}

// A looping stream of the file on the thread's device, with the full chain set through the
// library's effect calls, or plain.
Handle chainStream(bool effects)
{
    if (!effects) return streamCreateFile(chordFile(), kSampleLoop);
    const Handle h = tempoCreate(streamCreateFile(chordFile(), kStreamDecode), kFxFreeSource | kSampleLoop);
    channelSetAttribute(h, kAttribTempo, 10.0f);
    channelSetAttribute(h, kAttribTempoPitch, 2.0f);
    const Handle eq = channelSetFx(h, EffectType::PeakEq, 0);
    const float centres[] = { 31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 8000, 16000 };
    const float gains[] = { 4, 3, -2, 1, -3, 2, 5, -4, 3, 6 };
    for (int i = 0; i < 10; ++i) fxSetParameters(eq, PeakEqBand { .band = i, .bandwidth = 1.0f, .centre = centres[i], .gain = gains[i] });
    fxSetParameters(channelSetFx(h, EffectType::Biquad, 1), BiquadParams { .filter = BiquadType::HighPass, .centre = 80.0f, .bandwidth = 1.0f, .q = 0.707f });
    fxSetParameters(channelSetFx(h, EffectType::Biquad, 2), BiquadParams { .filter = BiquadType::LowPass, .centre = 16000.0f, .bandwidth = 1.0f, .q = 0.707f });
    fxSetParameters(channelSetFx(h, EffectType::Reverb, 0), ReverbParams { .dryMix = 0.7f, .wetMix = 0.3f, .roomSize = 0.5f, .damping = 0.5f, .width = 1.0f });
    return h;
}

void BM_Mixer(benchmark::State& state, bool effects)
{
    constexpr int kStreams = 8;
    freeAll();
    kv::audio::testing::setManualClock(0, true);
    initDevice(0);
    setDevice(0);
    kv::audio::testing::setPeriod(0, kPeriod);
    for (int i = 0; i < kStreams; ++i) channelPlay(chainStream(effects));
    kv::audio::testing::advance(0, 4096);
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) kv::audio::testing::advance(0, kPeriod);
    const double cpu = processCpuSeconds() - cpuStart;
    const double audio = static_cast<double>(state.iterations()) * kPeriod / kRate;
    state.counters["core_%"] = 100.0 * cpu / audio / kStreams;
    state.counters["underruns"] = static_cast<double>(kv::audio::testing::underruns(0));
    freeAll();
}

} // namespace

BENCHMARK_CAPTURE(BM_Stream, no_effects, 0);
BENCHMARK_CAPTURE(BM_Stream, full_chain, kAll);
BENCHMARK_CAPTURE(BM_Stream, tempo_pitch_only, kTempo);
BENCHMARK_CAPTURE(BM_Stream, eq_10_bands_only, kEq);
BENCHMARK_CAPTURE(BM_Stream, high_and_low_pass_only, kHighPass | kLowPass);
BENCHMARK_CAPTURE(BM_Stream, reverb_only, kReverb);
BENCHMARK_CAPTURE(BM_Mixer, no_effects, false)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Mixer, full_chain, true)->MinTime(2.0);

BENCHMARK_MAIN();
