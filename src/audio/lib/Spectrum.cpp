/*
 * Averages the channels of interleaved frames, applies the window, runs a real FFT and writes
 * scaled bin magnitudes. planFor() hands computeSpectrum() a prebuilt Plan holding the window and
 * FFT configuration, so a call allocates just its input and output buffers. An unsupported size
 * yields no plan and ends the call before anything is written.
 */
#include "audio/lib/Spectrum.h"

#include <kiss_fftr.h>

#include <cmath>
#include <memory>
#include <mutex>

namespace kv::audio {

namespace {

struct Plan {
    explicit Plan(int n) : size(n), cfg(kiss_fftr_alloc(n, 0, nullptr, nullptr)), window(static_cast<std::size_t>(n))
    {
        for (int i = 0; i < n; ++i) window[static_cast<std::size_t>(i)] = 0.5f - 0.5f * std::cos(2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(n));
    }
    ~Plan() { kiss_fftr_free(cfg); }
    int size;
    kiss_fftr_cfg cfg;
    std::vector<float> window;
};

const Plan* planFor(int n)
{
    // The first call builds the four plans, whatever n it asks for; later calls only pick one.
    static const Plan p256(256), p512(512), p1024(1024), p2048(2048);
    switch (n) {
    case 256: return &p256;
    case 512: return &p512;
    case 1024: return &p1024;
    case 2048: return &p2048;
    default: return nullptr;
    }
}

} // namespace

bool computeSpectrum(const float* interleaved, int frames, int channels, int n, float* magnitudes)
{
    const Plan* plan = planFor(n);
    if (!plan || channels <= 0) return false;
    std::vector<kiss_fft_scalar> in(static_cast<std::size_t>(n), 0.0f);
    std::vector<kiss_fft_cpx> out(static_cast<std::size_t>(n / 2 + 1));
    const float inv = 1.0f / static_cast<float>(channels);
    for (int i = 0; i < frames && i < n; ++i) {
        float s = 0.0f;
        for (int c = 0; c < channels; ++c) s += interleaved[i * channels + c];
        in[static_cast<std::size_t>(i)] = s * inv * plan->window[static_cast<std::size_t>(i)];
    }
    kiss_fftr(plan->cfg, in.data(), out.data());
    // A Hann window keeps half the amplitude; a real sine splits over two conjugate bins.
    const float scale = 4.0f / static_cast<float>(n);
    // The transform yields n / 2 + 1 bins; the last one, at half the sample rate, is left out.
    for (int k = 0; k < n / 2; ++k) {
        const auto& c = out[static_cast<std::size_t>(k)];
        // With n = 1024, a bin-centred sine of amplitude a has magnitude 256a here, and 256a * 4 /
        // 1024 = a.
        magnitudes[k] = std::sqrt(c.r * c.r + c.i * c.i) * scale;
    }
    return true;
}

} // namespace kv::audio
