#pragma once
// A pull interface for interleaved float frames: a file decoder, or a processor that wraps
// another source (a tempo changer over a decode-only stream, for example).
#include <cstdint>

namespace kv::audio {

class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Exact length in frames; the source delivers exactly this many frames from the start. (A
    // file decoder opened without an exact length: an estimate until its end has been read.)
    virtual std::int64_t length() const = 0;
    // Reads up to frames frames into dst; returns the frames read, 0 at the end, < 0 on error.
    // Never called on the audio thread.
    virtual std::int64_t read(float* dst, std::int64_t frames) = 0;
    // Moves to frame (0 <= frame <= length()) exactly; the next read starts there.
    virtual bool seek(std::int64_t frame) = 0;
    // Attributes beyond volume (tempo, pitch) that a source handles itself.
    virtual bool setAttribute(std::uint32_t /*attribute*/, float /*value*/) { return false; }
    virtual bool getAttribute(std::uint32_t /*attribute*/, float& /*value*/) const { return false; }
    // True when length() is only an upper bound: the source may end sooner (a tempo changer).
    virtual bool mayEndEarly() const { return false; }
    // A source whose frames are not the file's (a tempo changer) tells time in the file instead:
    // its length, and the file frame reached by what has been read so far, at sampleRate().
    // -1 for a source whose own frames are the file's.
    virtual std::int64_t fileLength() const { return -1; }
    virtual std::int64_t filePosition() const { return -1; }
};

} // namespace kv::audio
