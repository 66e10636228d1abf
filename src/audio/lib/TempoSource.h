#pragma once
// The source of a tempo stream: a decode-only stream played faster or slower and higher or lower
// through a TempoStream. Its output runs shorter or longer than the file, so length() is only an
// upper bound (the slowest tempo plus a second of tail) and the source ends when the file and the
// processor's tail have been read out.
#include "audio/lib/SampleSource.h"

#include <memory>

namespace kv::audio {

class Stream;
class TempoStream;

class TempoSource final : public SampleSource {
public:
    // decoded: a decode-only stream, read from now on only through this source.
    explicit TempoSource(std::shared_ptr<Stream> decoded);
    ~TempoSource() override;

    int sampleRate() const override;
    int channels() const override;
    std::int64_t length() const override;
    std::int64_t read(float* dst, std::int64_t frames) override;
    // frame counts the file's frames: the tempo stream is sought in file time.
    bool seek(std::int64_t frame) override;
    bool setAttribute(std::uint32_t attribute, float value) override;
    bool getAttribute(std::uint32_t attribute, float& value) const override;
    bool mayEndEarly() const override { return true; }
    std::int64_t fileLength() const override;
    std::int64_t filePosition() const override;

private:
    std::unique_ptr<TempoStream> tempo_;
    std::int64_t bound_ = 0;
};

// Version of the tempo processor, four bytes from high to low (major, minor, revision, 0).
std::uint32_t tempoProcessorVersion();

} // namespace kv::audio
