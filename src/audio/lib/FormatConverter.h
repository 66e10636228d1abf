#pragma once
// Brings a source to a device's format: stereo at the device rate. Mono goes to both sides,
// more channels are mixed down; the rate is changed with libswresample. The converted length
// is exact and seeks are sample-exact in the converted frames.
#include "audio/lib/SampleSource.h"

#include <cstdint>
#include <vector>

struct SwrContext;

namespace kv::audio {

class FormatConverter {
public:
    FormatConverter(SampleSource& source, int outRate);
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    static constexpr int kOutChannels = 2;
    int outRate() const { return outRate_; }
    // Shrinks to what was delivered when the source ends before its length said.
    std::int64_t length() const { return length_; }
    std::int64_t position() const { return next_; }
    // Reads up to frames stereo frames; 0 at the end.
    std::int64_t read(float* dst, std::int64_t frames);
    bool seek(std::int64_t frame);
    // Source frame that corresponds to output frame (and back), rounded down.
    std::int64_t toSource(std::int64_t frame) const;
    std::int64_t fromSource(std::int64_t sourceFrame) const;

private:
    bool resampling() const { return inRate_ != outRate_; }
    void toStereo(const float* in, float* out, std::int64_t frames) const;
    std::int64_t readStereo(float* dst, std::int64_t frames); // at the source rate
    bool resetResampler();

    SampleSource& source_;
    int inRate_;
    int inChannels_;
    int outRate_;
    std::int64_t sourceLength_ = 0; // as the source said when we began
    std::int64_t length_ = 0;
    std::int64_t next_ = 0;
    SwrContext* swr_ = nullptr;
    bool flushed_ = false;
    std::vector<float> in_;     // source frames
    std::vector<float> stereo_; // source frames as stereo
    std::vector<float> out_;    // resampled frames not yet delivered
    std::size_t outPos_ = 0;
    std::vector<float> discard_;
};

} // namespace kv::audio
