#pragma once
// Something that hands out interleaved float frames on request: a decoder, or a processor
// wrapped around another source. Positions and lengths are in the source's own frames.
#include <cstdint>

namespace kv::audio {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;

    // Reads up to `frames` frames into `interleaved` (frames x channels floats) and returns how
    // many were read. Fewer than asked may come back; 0 means the source has ended.
    virtual int read(float* interleaved, int frames) = 0;
    // Moves to a frame between 0 and length(); false leaves the position as it was.
    virtual bool seek(std::int64_t frame) = 0;
    virtual std::int64_t length() const = 0;
    virtual std::int64_t position() const = 0;
};

} // namespace kv::audio
