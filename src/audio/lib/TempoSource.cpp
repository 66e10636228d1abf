/*
 * Adapts a tempo processor to the sample source interface: read() pulls frames from a decode-only
 * stream through DecodedFrames and a TempoStream, which changes their tempo and pitch. Two time
 * scales meet here: length() is a bound in output frames, while seek(), fileLength() and
 * filePosition() work in the file's own frames. The constructor hands the stream to the processor,
 * and from then on this class reaches it only through tempo_.
 */
#include "audio/lib/TempoSource.h"

#include "audio/lib/AudioLibrary.h"
#include "audio/lib/Stream.h"
#include "audio/lib/dsp/FrameSource.h"
#include "audio/lib/dsp/TempoStream.h"

#include <SoundTouch.h>

#include <algorithm>
#include <climits>

namespace kv::audio {

namespace {

// The decode-only stream as the tempo processor's input.
class DecodedFrames final : public FrameSource {
public:
    explicit DecodedFrames(std::shared_ptr<Stream> s) : s_(std::move(s)) {}
    int sampleRate() const override { return s_->sampleRate(); }
    int channels() const override { return s_->channels(); }
    int read(float* interleaved, int frames) override
    {
        const std::int64_t n = s_->readDecoded(interleaved, frames);
        // A negative result becomes 0, which a FrameSource reader takes as the end, so a failed
        // decode ends the source.
        return n > 0 ? static_cast<int>(n) : 0;
    }
    bool seek(std::int64_t frame) override
    {
        int error = kOk;
        return s_->setPosition(frame, error);
    }
    std::int64_t length() const override { return s_->length(); }
    std::int64_t position() const override { return s_->position(); }

private:
    std::shared_ptr<Stream> s_;
};

} // namespace

TempoSource::TempoSource(std::shared_ptr<Stream> decoded)
{
    // Length and rate are taken first because decoded is empty once it has been moved into the
    // processor.
    const std::int64_t fileFrames = decoded->length();
    const int rate = decoded->sampleRate();
    tempo_ = std::make_unique<TempoStream>(std::make_unique<DecodedFrames>(std::move(decoded)));
    // At the slowest tempo the output takes 100 / (100 + kMinTempo) times as long as the file.
    const double stretch = 100.0 / (100.0 + static_cast<double>(TempoStream::kMinTempo));
    // With a stretch of 2, a 441000-frame file at 44100 Hz gives 882000 + 44100 = 926100. The cap
    // is applied while the value is still a double, so the cast cannot overflow.
    bound_ = static_cast<std::int64_t>(std::min<double>(static_cast<double>(fileFrames) * stretch + rate, static_cast<double>(INT64_MAX / 16)));
}

TempoSource::~TempoSource() = default;

int TempoSource::sampleRate() const { return tempo_->sampleRate(); }
int TempoSource::channels() const { return tempo_->channels(); }
std::int64_t TempoSource::length() const { return bound_; }
std::int64_t TempoSource::fileLength() const { return tempo_->length(); }
std::int64_t TempoSource::filePosition() const { return tempo_->position(); }

std::int64_t TempoSource::read(float* dst, std::int64_t frames)
{
    // The count is narrowed to int, so a larger request comes back short. The division by 16
    // leaves room to multiply by up to 16 channels.
    const int n = static_cast<int>(std::min<std::int64_t>(frames, INT_MAX / 16));
    return tempo_->read(dst, n);
}

bool TempoSource::seek(std::int64_t frame)
{
    return tempo_->seek(std::min(frame, tempo_->length()));
}

bool TempoSource::setAttribute(std::uint32_t attribute, float value)
{
    if (attribute == kAttribTempo) return tempo_->setTempo(value);
    if (attribute == kAttribTempoPitch) return tempo_->setPitch(value);
    return false;
}

bool TempoSource::getAttribute(std::uint32_t attribute, float& value) const
{
    if (attribute == kAttribTempo) value = tempo_->tempo();
    else if (attribute == kAttribTempoPitch) value = tempo_->pitch();
    else return false;
    return true;
}

std::uint32_t tempoProcessorVersion()
{
    // 20302 stands for 2.3.2.
    const unsigned id = soundtouch::SoundTouch::getVersionId();
    // Each part is masked to one byte, so 20302 becomes 0x02030200.
    return ((id / 10000) & 0xFF) << 24 | ((id / 100 % 100) & 0xFF) << 16 | ((id % 100) & 0xFF) << 8;
}

} // namespace kv::audio
