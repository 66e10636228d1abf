/*
 * Pulls frames from a source through SoundTouch and tracks which source frame is being heard.
 * Setters only store atomics; read() applies them, drains the processor and calls feed() whenever
 * it runs dry. feed() pushes one chunk, restarts a looping source, or flushes once at the end. The
 * position is counted from the output frames delivered, not from the source, which has already
 * been read further ahead.
 */
#include "audio/lib/dsp/TempoStream.h"

#include <SoundTouch.h>

#include <cmath>
#include <stdexcept>

namespace kv::audio {

namespace {

constexpr int kChunkFrames = 1024;
constexpr int kMaxChannels = 16;

} // namespace

// owned_ is declared before source_, so it already holds the source when the raw pointer is taken
// from it.
TempoStream::TempoStream(std::unique_ptr<FrameSource> source)
    : owned_(std::move(source))
    , source_(owned_.get())
{
    if (!source_) throw std::invalid_argument("tempo stream without a source");
    init();
}

TempoStream::TempoStream(FrameSource& source)
    : source_(&source)
{
    init();
}

// Defined here because the header only declares SoundTouch, and unique_ptr needs the full type to
// delete it.
TempoStream::~TempoStream() = default;

void TempoStream::init()
{
    rate_ = source_->sampleRate();
    channels_ = source_->channels();
    if (rate_ <= 0 || channels_ < 1 || channels_ > kMaxChannels)
        throw std::invalid_argument("tempo stream over a source of unusable format");

    st_ = std::make_unique<soundtouch::SoundTouch>();
    st_->setSampleRate(static_cast<unsigned>(rate_));
    st_->setChannels(static_cast<unsigned>(channels_));
    st_->setTempo(1.0);
    st_->setPitchSemiTones(0.0);
    chunk_.assign(static_cast<std::size_t>(kChunkFrames) * channels_, 0.0f);

    // Run some silence through once so the processor's buffers have grown before the first
    // real read; clear() keeps them.
    for (int i = 0; i < 8; ++i) {
        st_->putSamples(chunk_.data(), kChunkFrames);
        while (st_->receiveSamples(chunk_.data(), kChunkFrames) > 0) {
        }
    }
    st_->clear();
    std::fill(chunk_.begin(), chunk_.end(), 0.0f);

    heard_ = static_cast<double>(source_->position());
    position_.store(source_->position(), std::memory_order_relaxed);
}

bool TempoStream::setTempo(float percent)
{
    if (!std::isfinite(percent) || percent < kMinTempo || percent > kMaxTempo) return false;
    tempo_.store(percent, std::memory_order_relaxed);
    return true;
}

bool TempoStream::setPitch(float semitones)
{
    if (!std::isfinite(semitones) || semitones < -kMaxPitch || semitones > kMaxPitch) return false;
    pitch_.store(semitones, std::memory_order_relaxed);
    return true;
}

void TempoStream::applySettings()
{
    const float t = tempo_.load(std::memory_order_relaxed);
    const float p = pitch_.load(std::memory_order_relaxed);
    if (t != appliedTempo_) {
        // Percent to ratio: -90 gives 0.1, 50 gives 1.5 and 900 gives 10.
        st_->setTempo(1.0 + t / 100.0);
        appliedTempo_ = t;
    }
    if (p != appliedPitch_) {
        st_->setPitchSemiTones(static_cast<double>(p));
        appliedPitch_ = p;
    }
    // A pitch change keeps the duration: only the tempo decides how fast the source goes by.
    sourcePerOutput_ = 1.0 + appliedTempo_ / 100.0;
}

int TempoStream::feed()
{
    int got = source_->read(chunk_.data(), kChunkFrames);
    // An empty source, or one that refuses to seek, is not restarted and takes the end path below.
    if (got <= 0 && looping_.load(std::memory_order_relaxed) && source_->length() > 0 && source_->seek(0)) {
        ++wrapsAhead_;
        got = source_->read(chunk_.data(), kChunkFrames);
    }
    if (got <= 0) {
        st_->flush();
        // Keeps read() from feeding or flushing again until a seek() clears it.
        flushed_ = true;
        return 0;
    }
    float* p = chunk_.data();
    const std::size_t n = static_cast<std::size_t>(got) * channels_;
    // Non-finite samples are silenced before they enter the processor, which mixes neighbouring
    // samples together.
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(p[i])) p[i] = 0.0f;
    st_->putSamples(p, static_cast<unsigned>(got));
    return got;
}

// At 50 percent, 20 output frames count as 30 source frames. In a looping source of 1000 frames,
// 990 then becomes 1020 and wraps to 20.
void TempoStream::advancePosition(int outFrames)
{
    heard_ += outFrames * sourcePerOutput_;
    const double len = static_cast<double>(source_->length());
    // The heard position wraps only once the audio from the loop's restart is actually read out.
    while (wrapsAhead_ > 0 && len > 0 && heard_ >= len) {
        heard_ -= len;
        --wrapsAhead_;
    }
    if (heard_ > len) heard_ = len;
    position_.store(static_cast<std::int64_t>(heard_), std::memory_order_relaxed);
}

int TempoStream::read(float* interleaved, int frames)
{
    if (!interleaved || frames <= 0) return 0;
    applySettings();
    int done = 0;
    while (done < frames) {
        const unsigned got = st_->receiveSamples(interleaved + static_cast<std::ptrdiff_t>(done) * channels_,
                                                 static_cast<unsigned>(frames - done));
        if (got > 0) {
            advancePosition(static_cast<int>(got));
            done += static_cast<int>(got);
            continue;
        }
        // After the flush no more input comes, so an empty processor means the end and a short
        // read.
        if (flushed_) break;
        feed();
    }
    // A read filled exactly by the last samples does not set ended_; the next one, which comes up
    // short, does.
    if (done < frames && flushed_ && st_->numSamples() == 0) {
        ended_.store(true, std::memory_order_relaxed);
        heard_ = static_cast<double>(source_->length());
        position_.store(source_->length(), std::memory_order_relaxed);
    }
    return done;
}

bool TempoStream::seek(std::int64_t frame)
{
    if (frame < 0 || frame > source_->length()) return false;
    // The source moves first, so a refused seek leaves the buffered audio and the position as they
    // were.
    if (!source_->seek(frame)) return false;
    st_->clear();
    heard_ = static_cast<double>(frame);
    wrapsAhead_ = 0;
    flushed_ = false;
    ended_.store(false, std::memory_order_relaxed);
    position_.store(frame, std::memory_order_relaxed);
    return true;
}

} // namespace kv::audio
