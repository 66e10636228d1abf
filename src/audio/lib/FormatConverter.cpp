#include "audio/lib/FormatConverter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace kv::audio {

namespace {
constexpr std::int64_t kChunk = 1024;
// Source frames decoded before a resampled seek target, to fill the resampler's filter.
constexpr std::int64_t kResamplePreroll = 64;
} // namespace

FormatConverter::FormatConverter(SampleSource& source, int outRate)
    : source_(source), inRate_(source.sampleRate()), inChannels_(source.channels()), outRate_(outRate)
{
    sourceLength_ = source_.length();
    length_ = resampling() ? (sourceLength_ * outRate_ + inRate_ - 1) / inRate_ : sourceLength_;
    if (resampling()) resetResampler();
}

FormatConverter::~FormatConverter() { swr_free(&swr_); }

bool FormatConverter::resetResampler()
{
    swr_free(&swr_);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, outRate_, &stereo, AV_SAMPLE_FMT_FLT, inRate_, 0, nullptr) < 0
        || swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    flushed_ = false;
    out_.clear();
    outPos_ = 0;
    return true;
}

std::int64_t FormatConverter::toSource(std::int64_t frame) const
{
    return resampling() ? frame * inRate_ / outRate_ : frame;
}

std::int64_t FormatConverter::fromSource(std::int64_t sourceFrame) const
{
    return resampling() ? sourceFrame * outRate_ / inRate_ : sourceFrame;
}

void FormatConverter::toStereo(const float* in, float* out, std::int64_t frames) const
{
    const int ch = inChannels_;
    if (ch == 1) {
        for (std::int64_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
    } else if (ch == 2) {
        std::memcpy(out, in, static_cast<std::size_t>(frames) * 2 * sizeof(float));
    } else {
        // Usual order: front left, front right, centre, LFE, then left/right pairs. The centre
        // and the side pairs go in at -3 dB; the LFE is left out; the sum is scaled back to 1.
        constexpr float k = 0.70710678f;
        const int pairs = ch > 4 ? (ch - 4) / 2 : 0;
        const float norm = 1.0f / (1.0f + k + k * static_cast<float>(pairs));
        for (std::int64_t i = 0; i < frames; ++i) {
            const float* f = in + i * ch;
            float l = f[0] + k * f[2], r = f[1] + k * f[2];
            for (int p = 0; p < pairs; ++p) {
                l += k * f[4 + 2 * p];
                r += k * f[5 + 2 * p];
            }
            out[2 * i] = l * norm;
            out[2 * i + 1] = r * norm;
        }
    }
}

std::int64_t FormatConverter::readStereo(float* dst, std::int64_t frames)
{
    if (inChannels_ == 2) return source_.read(dst, frames);
    in_.resize(static_cast<std::size_t>(frames * inChannels_));
    const std::int64_t n = source_.read(in_.data(), frames);
    if (n > 0) toStereo(in_.data(), dst, n);
    return n;
}

std::int64_t FormatConverter::read(float* dst, std::int64_t frames)
{
    frames = std::min(frames, length_ - next_);
    if (frames <= 0) return 0;
    if (!resampling()) {
        const std::int64_t n = std::max<std::int64_t>(readStereo(dst, frames), 0);
        next_ += n;
        // The source ended before its length said (a file cut short): so does the output. (A
        // source whose length is only a bound keeps it: the next pass may run longer.)
        if (n < frames && !source_.mayEndEarly()) length_ = next_;
        return n;
    }
    std::int64_t produced = 0;
    while (produced < frames) {
        if (outPos_ < out_.size()) {
            const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>((out_.size() - outPos_) / 2), frames - produced);
            std::memcpy(dst + produced * 2, out_.data() + outPos_, static_cast<std::size_t>(n) * 2 * sizeof(float));
            outPos_ += static_cast<std::size_t>(n) * 2;
            produced += n;
            continue;
        }
        if (!swr_ || flushed_) {
            if (source_.mayEndEarly()) break; // its length was only a bound
            // The file was cut short: the output ends here too.
            if (source_.length() < sourceLength_) {
                length_ = next_ + produced;
                break;
            }
            // The resampler gave fewer frames than the length promised: silence stands in.
            std::fill(dst + produced * 2, dst + frames * 2, 0.0f);
            produced = frames;
            break;
        }
        stereo_.resize(kChunk * 2);
        const std::int64_t n = readStereo(stereo_.data(), kChunk);
        const int maxOut = static_cast<int>(swr_get_out_samples(swr_, n > 0 ? static_cast<int>(n) : 0)) + 64;
        out_.resize(static_cast<std::size_t>(maxOut) * 2);
        outPos_ = 0;
        std::uint8_t* outPlane = reinterpret_cast<std::uint8_t*>(out_.data());
        int got;
        if (n > 0) {
            const std::uint8_t* inPlane = reinterpret_cast<const std::uint8_t*>(stereo_.data());
            got = swr_convert(swr_, &outPlane, maxOut, &inPlane, static_cast<int>(n));
        } else {
            got = swr_convert(swr_, &outPlane, maxOut, nullptr, 0);
            flushed_ = true;
        }
        out_.resize(static_cast<std::size_t>(std::max(got, 0)) * 2);
    }
    next_ += produced;
    return produced;
}

bool FormatConverter::seek(std::int64_t frame)
{
    if (frame < 0 || frame > length_) return false;
    if (!resampling()) {
        if (!source_.seek(frame)) return false;
        next_ = frame;
        return true;
    }
    // Restart the resampler at a source frame that falls exactly on an output frame, a little
    // before the target, so its phase matches a continuous run; then discard up to the target.
    const std::int64_t g = std::gcd(inRate_, outRate_);
    const std::int64_t inStep = inRate_ / g, outStep = outRate_ / g;
    const std::int64_t s0 = std::max<std::int64_t>(0, toSource(frame) - kResamplePreroll) / inStep * inStep;
    if (!source_.seek(std::min(s0, source_.length())) || !resetResampler()) return false;
    next_ = s0 / inStep * outStep;
    discard_.resize(kChunk * 2);
    while (next_ < frame) {
        if (read(discard_.data(), std::min<std::int64_t>(kChunk, frame - next_)) <= 0) break;
    }
    return next_ == frame;
}

} // namespace kv::audio
