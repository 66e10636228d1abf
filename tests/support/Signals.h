#pragma once
// Test signals and measurements on interleaved float audio, plus an in-memory frame source.
#include "audio/lib/dsp/Effect.h"
#include "audio/lib/dsp/FrameSource.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace kvtest {

inline constexpr int kRate = 44100;

// An interleaved sine on every channel.
inline std::vector<float> sine(double hz, double amplitude, int frames, int channels = 2, int rate = kRate)
{
    std::vector<float> out(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const float v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i) * channels + c] = v;
    }
    return out;
}

// Quality of a band given in octaves between its half-power points, around its centre (or cutoff).
inline double qOfBandwidth(double octaves, double centre)
{
    const double w0 = 2.0 * std::numbers::pi * centre / kRate;
    return 1.0 / (2.0 * std::sinh(std::numbers::ln2 / 2.0 * octaves * w0 / std::sin(w0)));
}

inline std::vector<float> noise(int frames, int channels = 2, double amplitude = 0.5, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(static_cast<float>(-amplitude), static_cast<float>(amplitude));
    std::vector<float> out(static_cast<std::size_t>(frames) * channels);
    for (float& v : out) v = dist(gen);
    return out;
}

// Runs an effect over a whole buffer in device-sized periods.
inline void processInPeriods(kv::audio::Effect& fx, std::vector<float>& buf, int channels, int period = 256)
{
    const int frames = static_cast<int>(buf.size()) / channels;
    for (int start = 0; start < frames; start += period)
        fx.process(buf.data() + static_cast<std::size_t>(start) * channels, std::min(period, frames - start), channels);
}

// Amplitude of the component at `hz` in frames [first, first + count) of one channel,
// Hann-windowed so a tone between bins still reads true.
inline double toneAmplitude(const std::vector<float>& buf, int channels, int channel, double hz, int first, int count,
                            int rate = kRate)
{
    // Phasors advanced by rotation instead of a sine and cosine per sample.
    const std::complex<double> toneStep = std::polar(1.0, -2.0 * std::numbers::pi * hz / rate);
    const std::complex<double> windowStep = std::polar(1.0, 2.0 * std::numbers::pi / (count - 1));
    std::complex<double> tone = std::polar(1.0, -2.0 * std::numbers::pi * hz * first / rate);
    std::complex<double> window = 1.0;
    std::complex<double> sum = 0.0;
    double wsum = 0;
    for (int i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * window.real();
        sum += buf[static_cast<std::size_t>(first + i) * channels + channel] * w * tone;
        wsum += w;
        tone *= toneStep;
        window *= windowStep;
    }
    return 2.0 * std::abs(sum) / wsum;
}

inline double rms(const std::vector<float>& buf, int channels, int channel, int first, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double x = buf[static_cast<std::size_t>(first + i) * channels + channel];
        sum += x * x;
    }
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

inline double dB(double ratio) { return 20.0 * std::log10(ratio); }

// The largest step between neighbouring samples of one channel over a range: a steady sine's is
// at most amplitude x w, a click jumps far above it.
inline double maxStep(const std::vector<float>& buf, int channels, int channel, int first, int count)
{
    double worst = 0;
    for (int i = std::max(first, 1); i < first + count; ++i)
        worst = std::max(worst, std::abs(static_cast<double>(buf[static_cast<std::size_t>(i) * channels + channel]) -
                                         buf[static_cast<std::size_t>(i - 1) * channels + channel]));
    return worst;
}

inline double peak(const std::vector<float>& buf, int channels, int channel, int first, int count)
{
    double worst = 0;
    for (int i = first; i < first + count; ++i)
        worst = std::max(worst, static_cast<double>(std::abs(buf[static_cast<std::size_t>(i) * channels + channel])));
    return worst;
}

// A frame source over samples held in memory.
class MemorySource : public kv::audio::FrameSource {
public:
    MemorySource(std::vector<float> samples, int channels, int rate = kRate, bool* destroyed = nullptr)
        : samples_(std::move(samples)), channels_(channels), rate_(rate), destroyed_(destroyed)
    {
    }
    ~MemorySource() override
    {
        if (destroyed_) *destroyed_ = true;
    }
    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    int read(float* out, int frames) override
    {
        const std::int64_t n = std::min<std::int64_t>(frames, length() - pos_);
        if (n <= 0) return 0;
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(pos_ * channels_), n * channels_, out);
        pos_ += n;
        return static_cast<int>(n);
    }
    bool seek(std::int64_t frame) override
    {
        if (frame < 0 || frame > length()) return false;
        pos_ = frame;
        return true;
    }
    std::int64_t length() const override { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    std::int64_t position() const override { return pos_; }

private:
    std::vector<float> samples_;
    int channels_;
    int rate_;
    bool* destroyed_;
    std::int64_t pos_ = 0;
};

} // namespace kvtest
