#include "audio/lib/Stream.h"

#include "audio/lib/Quiescence.h"
#include "audio/lib/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace kv::audio {

namespace {
// A file's frame count at another rate, rounded up as the converted length of a file is.
std::int64_t fileFramesAtRate(std::int64_t frames, int fileRate, int rate)
{
    return fileRate == rate ? frames : (frames * rate + fileRate - 1) / fileRate;
}

constexpr std::int64_t kRingFrames = 16384;   // read-ahead: about 370 ms at 44.1 kHz
constexpr std::int64_t kFillChunk = 2048;     // frames a worker decodes at a time
constexpr std::int64_t kPrefillFrames = 4096; // decoded before play, so a start costs no decoding
} // namespace

Stream::Stream(Handle h, std::unique_ptr<SampleSource> source, bool decode)
    : handle(h), decodeOnly(decode), source_(std::move(source))
{
    rate_ = source_->sampleRate();
    channels_ = source_->channels();
    length_ = source_->length();
    fileTime_ = source_->fileLength() >= 0;
    if (fileTime_) marks_ = std::make_unique<SpscQueue<FileMark, 512>>();
}

Stream::~Stream()
{
    delete positionSyncs_.load(std::memory_order_acquire);
}

bool Stream::prepareForDevice(int deviceRate)
{
    std::lock_guard decode(decode_);
    converter_ = std::make_unique<FormatConverter>(*source_, deviceRate);
    rate_ = deviceRate;
    channels_ = FormatConverter::kOutChannels;
    length_ = converter_->length();
    if (fileTime_) fileLength_.store(fileFramesAtRate(source_->fileLength(), source_->sampleRate(), deviceRate));
    resetFileTime(0);
    ring_.allocate(static_cast<std::size_t>(kRingFrames * channels_));
    playable_.store(true, std::memory_order_release);
    fillBuffer_.resize(static_cast<std::size_t>(kFillChunk * channels_));
    history_ = std::make_unique<std::atomic<float>[]>(kHistoryFrames * 2);
    for (std::size_t i = 0; i < kHistoryFrames * 2; ++i) history_[i].store(0.0f, std::memory_order_relaxed);
    sourceEnded_.store(false);
    readFrom_ = 0;
    unheard_.store(true);
    fillLocked(kPrefillFrames);
    return true;
}

bool Stream::changeDeviceRate(int deviceRate)
{
    std::lock_guard control(control_);
    std::lock_guard decode(decode_);
    if (!converter_ || deviceRate == rate_) return true;
    const int oldRate = rate_;
    const std::int64_t oldPos = position();
    converter_ = std::make_unique<FormatConverter>(*source_, deviceRate);
    rate_ = deviceRate;
    length_ = converter_->length();
    if (fileTime_) fileLength_.store(fileFramesAtRate(source_->fileLength(), source_->sampleRate(), deviceRate));
    const std::int64_t pos = std::min(length_.load(), oldPos * deviceRate / oldRate);
    {
        std::lock_guard lock(syncMutex_);
        if (PositionSyncs* cur = positionSyncs_.load()) {
            auto* next = new PositionSyncs(*cur);
            for (auto& s : *next) s.frame = s.frame * deviceRate / oldRate;
            positionSyncs_.store(next);
            delete cur; // not in any mixer now
        }
    }
    chain_.prepareAll(deviceRate, channels_);
    if (!converter_->seek(pos)) return false;
    ring_.reset();
    sourceEnded_.store(false);
    clearPasses();
    writePos_ = pos;
    loopStart_.store(loopStart_.load() * deviceRate / oldRate);
    loopEnd_.store(loopEnd_.load() * deviceRate / oldRate);
    pos_ = pos;
    heard_.store(pos);
    resetFileTime(pos);
    readFrom_ = pos;
    unheard_.store(true);
    fillLocked(kPrefillFrames);
    return true;
}

// ---------------------------------------------------------------- decode side

bool Stream::wantsData() const
{
    return playable_.load(std::memory_order_acquire) && !sourceEnded_.load(std::memory_order_acquire)
        && ring_.fill() + static_cast<std::size_t>(kFillChunk * channels_) <= ring_.capacity();
}

void Stream::fill(bool wait, std::int64_t minFrames)
{
    if (decodeOnly) return;
    std::unique_lock decode(decode_, std::defer_lock);
    if (wait) decode.lock();
    else if (!decode.try_lock()) return;
    if (!converter_) return;
    fillLocked(minFrames > 0 ? minFrames : kRingFrames);
}

void Stream::fillLocked(std::int64_t upTo)
{
    // upTo: frames the ring should hold when done (at most its capacity).
    const auto ch = static_cast<std::size_t>(channels_);
    while (!sourceEnded_.load(std::memory_order_relaxed)) {
        const std::size_t buffered = ring_.fill() / ch;
        const std::size_t room = ring_.writeAvailable() / ch;
        if (static_cast<std::int64_t>(buffered) >= upTo || room == 0) break;
        std::int64_t want = std::min<std::int64_t>({kFillChunk, static_cast<std::int64_t>(room), upTo - static_cast<std::int64_t>(buffered)});
        if (const std::int64_t loopEnd = loopEndNow(); loopEnd > 0) {
            // A loop window: the pass ends at its end, not at the end of the file.
            const std::int64_t at = fileTime_ ? sourceFileFrame() : converter_->position();
            if (at >= loopEnd) {
                if (!queuePass()) break;
                continue;
            }
            std::int64_t left = loopEnd - at;
            if (fileTime_) {
                // Output frames run faster or slower than the file: near the end, read in steps
                // that reach it without passing it by more than a frame or two.
                float tempo = 0.0f;
                source_->getAttribute(kAttribTempo, tempo);
                left = static_cast<std::int64_t>(std::ceil(static_cast<double>(left) * 100.0 / std::max(1.0, 100.0 + tempo)));
            }
            want = std::clamp<std::int64_t>(left, 1, want);
        }
        const std::int64_t fileStart = fileTime_ ? sourceFileFrame() : 0;
        const std::int64_t n = converter_->read(fillBuffer_.data(), want);
        // A file cut short: its true end is published before its last frames reach the ring, so
        // the audio thread ends or wraps right there.
        if (!fileTime_ && converter_->length() < length_.load(std::memory_order_relaxed))
            length_.store(converter_->length(), std::memory_order_release);
        if (n > 0) {
            ring_.write(fillBuffer_.data(), static_cast<std::size_t>(n) * ch);
            writePos_ += n;
            if (fileTime_) markWritten(n, fileStart);
        }
        if (n <= 0 || converter_->position() >= length_) {
            // Decided as soon as the last frame is out, so the audio thread knows at once
            // whether the ring goes on with another pass.
            if (loop_.load(std::memory_order_acquire) && length_ > 0) {
                if (!queuePass()) break;
                continue;
            }
            sourceEnded_.store(true, std::memory_order_release);
            break;
        }
    }
}

std::int64_t Stream::loopEndNow() const
{
    if (!loop_.load(std::memory_order_acquire)) return 0;
    const std::int64_t end = loopEnd_.load(std::memory_order_acquire);
    return end > loopStart_.load(std::memory_order_acquire) ? end : 0;
}

bool Stream::queuePass()
{
    // The pass is announced before any of its frames is written; a full queue waits for the
    // audio thread (tiny windows only).
    if (passes_.full()) return false;
    const std::int64_t start = loopEndNow() > 0 ? loopStart_.load(std::memory_order_acquire) : 0;
    if (!converter_->seek(start)) {
        sourceEnded_.store(true, std::memory_order_release);
        return false;
    }
    // A tempo stream's ring frames are not file frames: its passes count from 0 (file time comes
    // from the marks).
    const std::int64_t next = fileTime_ ? 0 : start;
    passes_.push(PassEnd{writePos_, next});
    writePos_ = next;
    return true;
}

void Stream::clearPasses() noexcept
{
    PassEnd dropped;
    while (passes_.pop(dropped)) {
    }
}

void Stream::rereadPastLoopEnd()
{
    // Read ahead past a loop end the decoder no longer wraps at: read again from what is heard.
    const std::int64_t loopEnd = loopEndNow();
    if (!converter_ || loopEnd <= 0) return;
    const std::int64_t at = fileTime_ ? sourceFileFrame() : converter_->position();
    const std::int64_t heard = position();
    if (at > loopEnd && heard < loopEnd) seekLocked(heard);
}

// ---------------------------------------------------------------- file time

std::int64_t Stream::sourceFileFrame() const
{
    return converter_->fromSource(source_->filePosition());
}

void Stream::markWritten(std::int64_t frames, std::int64_t fileStart)
{
    written_ += frames;
    // A run that found the queue full is sent with the next one.
    FileMark m = unsent_.frames > 0 ? unsent_ : FileMark{0, 0, fileStart, fileStart};
    m.end = written_;
    m.frames += frames;
    m.fileEnd = sourceFileFrame();
    if (marks_->push(m)) unsent_ = FileMark{};
    else unsent_ = m;
}

void Stream::resetFileTime(std::int64_t frame)
{
    FileMark dropped;
    while (marks_ && marks_->pop(dropped)) {
    }
    unsent_ = FileMark{};
    written_ = 0;
    consumed_ = 0;
    mark_ = FileMark{0, 0, frame, frame};
    fileHeard_.store(frame, std::memory_order_release);
}

std::int64_t Stream::fileFrameAt(std::int64_t consumed) noexcept
{
    while (mark_.end < consumed) {
        FileMark next;
        if (!marks_->pop(next)) return mark_.fileEnd; // its mark is on the way: hold
        mark_ = next;
    }
    if (mark_.frames <= 0) return mark_.fileEnd;
    const std::int64_t into = std::max<std::int64_t>(0, consumed - (mark_.end - mark_.frames));
    return mark_.fileStart + (mark_.fileEnd - mark_.fileStart) * into / mark_.frames;
}

// ---------------------------------------------------------------- transport

void Stream::lockRender() noexcept
{
    while (rendering_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

bool Stream::seekLocked(std::int64_t frame)
{
    // decode_ and control_ held.
    if (!converter_->seek(frame)) return false;
    lockRender();
    ring_.reset();
    sourceEnded_.store(false);
    clearPasses();
    writePos_ = frame;
    pos_ = frame;
    heard_.store(frame, std::memory_order_release);
    if (fileTime_) resetFileTime(frame);
    ended_.store(false);
    stalled_.store(false);
    resetEffects_.store(true, std::memory_order_release);
    readFrom_ = frame;
    unheard_.store(true);
    // Read the new start ahead while the stream is held, so the next frame it renders is the
    // target (a playing stream skips at most this period).
    fillLocked(kPrefillFrames);
    unlockRender();
    return true;
}

bool Stream::setPosition(std::int64_t frame, int& error)
{
    if (frame < 0 || frame > length_) {
        error = kErrorPosition;
        return false;
    }
    std::lock_guard control(control_);
    std::lock_guard decode(decode_);
    if (decodeOnly) {
        if (!source_->seek(frame)) {
            error = kErrorPosition;
            return false;
        }
        decodePos_ = frame;
        heard_.store(frame);
        return true;
    }
    if (!converter_ || !seekLocked(frame)) {
        error = kErrorPosition;
        return false;
    }
    return true;
}

std::int64_t Stream::position() const
{
    return (fileTime_ && !decodeOnly ? fileHeard_ : heard_).load(std::memory_order_acquire);
}

bool Stream::play(bool restart, int& error)
{
    if (decodeOnly) {
        error = kErrorDecode;
        return false;
    }
    std::lock_guard control(control_);
    const bool atEnd = heard_.load() >= length_ && !loop_.load();
    if (restart || ended_.load() || atEnd) {
        std::lock_guard decode(decode_);
        if (!converter_ || !seekLocked(0)) {
            error = kErrorPosition;
            return false;
        }
    }
    stalled_.store(false);
    state_.store(Playing, std::memory_order_release);
    return true;
}

bool Stream::pause(int& error)
{
    std::lock_guard control(control_);
    if (decodeOnly) {
        error = kErrorDecode;
        return false;
    }
    if (state_.load() != Playing) {
        error = kErrorNoPlay;
        return false;
    }
    state_.store(Paused, std::memory_order_release);
    return true;
}

bool Stream::stop(int& error)
{
    std::lock_guard control(control_);
    if (decodeOnly) {
        error = kErrorDecode;
        return false;
    }
    state_.store(Stopped, std::memory_order_release);
    return true;
}

int Stream::activity() const
{
    if (decodeOnly) {
        std::lock_guard decode(decode_);
        return decodePos_ < length_ ? kActivePlaying : kActiveStopped;
    }
    switch (state_.load(std::memory_order_acquire)) {
    case Playing: return stalled_.load(std::memory_order_acquire) ? kActiveStalled : kActivePlaying;
    case Paused: return kActivePaused;
    default: return kActiveStopped;
    }
}

void Stream::setLoop(bool loop)
{
    std::lock_guard control(control_);
    if (!converter_) {
        loop_.store(loop, std::memory_order_release);
        return;
    }
    // Under the worker's lock: it must never see the flag before what it read past a loop window's
    // end is dropped, nor miss the end of the pass under way when the flag goes.
    std::lock_guard decode(decode_);
    const std::int64_t windowEnd = loopEndNow();
    loop_.store(loop, std::memory_order_release);
    if (loop) {
        rereadPastLoopEnd();
        // The worker may have stopped at the end already: carry on with the next pass.
        if (sourceEnded_.load() && length_ > 0 && queuePass()) sourceEnded_.store(false, std::memory_order_release);
    } else if (windowEnd > 0 && !fileTime_ && passes_.empty() && position() < windowEnd) {
        // The worker has not reached the window's end yet and now reads on past it: the pass
        // under way still ends there. (A tempo stream's ring frames are not file frames; its
        // worker queues that end itself.)
        passes_.push(PassEnd{windowEnd, loopStart_.load(std::memory_order_acquire)});
    }
}

bool Stream::setLoopWindow(std::int64_t start, std::int64_t end, int& error)
{
    if (start < 0 || end < 0 || (end != 0 && end <= start) || end > length_ || decodeOnly) {
        error = kErrorIllegalParam;
        return false;
    }
    std::lock_guard control(control_);
    std::lock_guard decode(decode_);
    loopStart_.store(end == 0 ? 0 : start, std::memory_order_release);
    loopEnd_.store(end, std::memory_order_release);
    rereadPastLoopEnd();
    return true;
}

// ---------------------------------------------------------------- volume

bool Stream::setVolume(float value)
{
    writeCommand(Set, value, 0);
    return true;
}

bool Stream::slideVolume(float value, std::uint32_t milliseconds)
{
    const std::int64_t frames = std::llround(static_cast<double>(milliseconds) * rate_ / 1000.0);
    if (frames <= 0) return setVolume(value);
    writeCommand(Slide, value, frames);
    return true;
}

void Stream::writeCommand(int kind, float value, std::int64_t frames)
{
    std::lock_guard lock(commandMutex_);
    // The audio thread only try-locks the slot, so this wait is at most a few instructions.
    while (commandBusy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    // A set the audio thread has not taken yet is overwritten by a slide: the slide starts from
    // the value it set, as if it had been heard. (A slide not taken yet that carried such a start
    // passes it on.)
    const bool pending = commandSeq_.load(std::memory_order_relaxed) != appliedSeqPublished_.load(std::memory_order_acquire);
    const int pendingKind = commandKind_.load(std::memory_order_relaxed);
    const bool fromSet = kind == Slide && pending
        && (pendingKind == Set || (pendingKind == Slide && commandFromSet_.load(std::memory_order_relaxed)));
    const float from = pendingKind == Set ? commandValue_.load(std::memory_order_relaxed) : commandFrom_.load(std::memory_order_relaxed);
    commandKind_.store(kind, std::memory_order_relaxed);
    commandValue_.store(std::max(0.0f, value), std::memory_order_relaxed);
    commandFrames_.store(frames, std::memory_order_relaxed);
    commandFrom_.store(from, std::memory_order_relaxed);
    commandFromSet_.store(fromSet, std::memory_order_relaxed);
    commandSeq_.store(commandSeq_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    commandBusy_.store(false, std::memory_order_release);
}

float Stream::volume() const
{
    auto& self = const_cast<Stream&>(*this);
    std::lock_guard lock(self.commandMutex_);
    if (commandSeq_.load() != appliedSeqPublished_.load(std::memory_order_acquire) && commandKind_.load() == Set)
        return commandValue_.load();
    return volumeNow_.load(std::memory_order_acquire);
}

bool Stream::volumeSliding() const
{
    auto& self = const_cast<Stream&>(*this);
    std::lock_guard lock(self.commandMutex_);
    if (commandSeq_.load() != appliedSeqPublished_.load(std::memory_order_acquire)) return commandKind_.load() == Slide;
    return sliding_.load(std::memory_order_acquire);
}

void Stream::applyVolumeCommand() noexcept
{
    if (commandSeq_.load(std::memory_order_relaxed) == appliedSeq_) return;
    // A writer in the slot: take the command next period rather than wait.
    if (commandBusy_.exchange(true, std::memory_order_acquire)) return;
    const std::uint32_t s1 = commandSeq_.load(std::memory_order_relaxed);
    const int kind = commandKind_.load(std::memory_order_relaxed);
    const float value = commandValue_.load(std::memory_order_relaxed);
    const std::int64_t frames = commandFrames_.load(std::memory_order_relaxed);
    const bool fromSet = commandFromSet_.load(std::memory_order_relaxed);
    const float from = commandFrom_.load(std::memory_order_relaxed);
    commandBusy_.store(false, std::memory_order_release);
    appliedSeq_ = s1;
    if (kind == Set) {
        volume_ = value;
        slideLength_ = 0;
        sliding_.store(false, std::memory_order_relaxed);
    } else if (kind == Slide) {
        // Starts from the value being heard, so a new slide takes over a running one smoothly.
        if (fromSet) volume_ = from;
        slideStart_ = volume_;
        slideTarget_ = value;
        slideLength_ = frames;
        slidePos_ = 0;
        sliding_.store(true, std::memory_order_relaxed);
    }
    volumeNow_.store(static_cast<float>(volume_), std::memory_order_relaxed);
    appliedSeqPublished_.store(s1, std::memory_order_release);
}

void Stream::advanceSlide(std::int64_t frames, const RenderTarget& target) noexcept
{
    if (slideLength_ <= 0) return;
    slidePos_ += frames;
    if (slidePos_ >= slideLength_) {
        volume_ = slideTarget_;
        slideLength_ = 0;
        sliding_.store(false, std::memory_order_release);
        if (target.events) target.events->push(SyncEvent{handle, 0, kSyncSlide, kAttribVolume});
    } else {
        volume_ = slideStart_ + (slideTarget_ - slideStart_) * static_cast<double>(slidePos_) / static_cast<double>(slideLength_);
    }
    volumeNow_.store(static_cast<float>(volume_), std::memory_order_release);
}

bool Stream::setSourceAttribute(std::uint32_t attribute, float value)
{
    std::lock_guard control(control_);
    std::lock_guard decode(decode_);
    if (!source_->setAttribute(attribute, value)) return false;
    // The read-ahead was made with the old value. While none of it has been heard, read it again,
    // so that a tempo or pitch set before playing holds from the very first frame.
    // Not playing (and control_ held): once a render under way is done, no other one reads the ring.
    if (!converter_ || state_.load() == Playing) return true;
    lockRender();
    const bool unheard = unheard_.load();
    unlockRender();
    if (unheard) seekLocked(readFrom_);
    return true;
}

bool Stream::getSourceAttribute(std::uint32_t attribute, float& value) const
{
    std::lock_guard decode(decode_);
    return source_->getAttribute(attribute, value);
}

// ---------------------------------------------------------------- data

std::int64_t Stream::readDecoded(float* dst, std::int64_t frames)
{
    std::lock_guard decode(decode_);
    const std::int64_t n = source_->read(dst, frames);
    if (n > 0) {
        decodePos_ += n;
        heard_.store(decodePos_, std::memory_order_release);
    }
    // A length the source only estimated becomes exact once its end is read.
    length_.store(source_->length(), std::memory_order_release);
    return n;
}

bool Stream::level(float& left, float& right)
{
    const std::int64_t window = std::max<std::int64_t>(1, rate_ / 50); // 20 ms
    left = right = 0.0f;
    if (decodeOnly) {
        std::vector<float> buf(static_cast<std::size_t>(window * channels_));
        const std::int64_t n = readDecoded(buf.data(), window);
        if (n <= 0) return false;
        for (std::int64_t i = 0; i < n; ++i) {
            const float* f = buf.data() + i * channels_;
            left = std::max(left, std::fabs(f[0]));
            right = std::max(right, std::fabs(f[channels_ > 1 ? 1 : 0]));
        }
        return true;
    }
    if (state_.load(std::memory_order_acquire) != Playing || !history_) return false;
    const std::uint64_t written = historyWritten_.load(std::memory_order_acquire);
    const std::uint64_t n = std::min<std::uint64_t>({written, static_cast<std::uint64_t>(window), kHistoryFrames});
    for (std::uint64_t i = written - n; i < written; ++i) {
        const std::size_t at = static_cast<std::size_t>(i % kHistoryFrames) * 2;
        left = std::max(left, std::fabs(history_[at].load(std::memory_order_relaxed)));
        right = std::max(right, std::fabs(history_[at + 1].load(std::memory_order_relaxed)));
    }
    return true;
}

bool Stream::spectrum(int n, float* magnitudes)
{
    if (decodeOnly) {
        std::vector<float> buf(static_cast<std::size_t>(n * channels_));
        const std::int64_t got = readDecoded(buf.data(), n);
        if (got <= 0) return false;
        return computeSpectrum(buf.data(), static_cast<int>(got), channels_, n, magnitudes);
    }
    if (!history_ || static_cast<std::size_t>(n) > kHistoryFrames) return false;
    const std::uint64_t written = historyWritten_.load(std::memory_order_acquire);
    const std::uint64_t count = std::min<std::uint64_t>(written, static_cast<std::uint64_t>(n));
    std::vector<float> buf(static_cast<std::size_t>(n) * 2, 0.0f);
    // The most recent frames, oldest first; silence before the stream's first frame.
    const std::size_t offset = static_cast<std::size_t>(n) - static_cast<std::size_t>(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>((written - count + i) % kHistoryFrames) * 2;
        buf[(offset + i) * 2] = history_[at].load(std::memory_order_relaxed);
        buf[(offset + i) * 2 + 1] = history_[at + 1].load(std::memory_order_relaxed);
    }
    return computeSpectrum(buf.data(), n, 2, n, magnitudes);
}

void Stream::pushHistory(const float* stereo, int frames) noexcept
{
    std::uint64_t w = historyWritten_.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i, ++w) {
        const std::size_t at = static_cast<std::size_t>(w % kHistoryFrames) * 2;
        history_[at].store(stereo[2 * i], std::memory_order_relaxed);
        history_[at + 1].store(stereo[2 * i + 1], std::memory_order_relaxed);
    }
    historyWritten_.store(w, std::memory_order_release);
}

// ---------------------------------------------------------------- syncs

void Stream::addPositionSync(Handle sync, std::int64_t frame)
{
    std::lock_guard lock(syncMutex_);
    PositionSyncs* cur = positionSyncs_.load(std::memory_order_acquire);
    auto* next = cur ? new PositionSyncs(*cur) : new PositionSyncs();
    next->push_back(PositionSync{sync, frame});
    positionSyncs_.store(next, std::memory_order_seq_cst);
    if (cur) {
        waitForReaders();
        delete cur;
    }
}

void Stream::removePositionSync(Handle sync)
{
    std::lock_guard lock(syncMutex_);
    PositionSyncs* cur = positionSyncs_.load(std::memory_order_acquire);
    if (!cur) return;
    auto* next = new PositionSyncs(*cur);
    next->erase(std::remove_if(next->begin(), next->end(), [&](const PositionSync& s) { return s.sync == sync; }), next->end());
    positionSyncs_.store(next, std::memory_order_seq_cst);
    waitForReaders();
    delete cur;
}

void Stream::firePositionSyncs(std::int64_t from, std::int64_t to, std::int64_t length, const RenderTarget& target) noexcept
{
    const PositionSyncs* syncs = positionSyncs_.load(std::memory_order_seq_cst);
    if (!syncs || !target.events) return;
    for (const PositionSync& s : *syncs) {
        // Passing a position fires its sync; the end of the stream counts as passed when reached.
        // A file position that went back within one run wrapped to the start of a loop.
        const bool hit = to >= from ? (s.frame >= from && s.frame < to) || (s.frame == to && to == length && from < to)
                                    : s.frame >= from || s.frame < to;
        if (hit) target.events->push(SyncEvent{handle, s.sync, kSyncPosition, 0});
    }
}

// ---------------------------------------------------------------- audio thread

void Stream::advanceRun(std::int64_t frames, const RenderTarget& target) noexcept
{
    if (fileTime_) {
        const std::int64_t from = fileFrameAt(consumed_);
        consumed_ += frames;
        firePositionSyncs(from, fileFrameAt(consumed_), fileLength_.load(std::memory_order_relaxed), target);
    } else {
        firePositionSyncs(pos_, pos_ + frames, length_, target);
    }
    pos_ += frames;
}

void Stream::render(const RenderTarget& target) noexcept
{
    applyVolumeCommand();
    const int frames = target.frames;
    if (state_.load(std::memory_order_acquire) != Playing || rendering_.exchange(true, std::memory_order_acquire)) {
        advanceSlide(frames, target);
        return;
    }
    if (state_.load(std::memory_order_acquire) != Playing) { // stopped while we took the stream
        unlockRender();
        advanceSlide(frames, target);
        return;
    }
    if (resetEffects_.exchange(false, std::memory_order_acq_rel)) chain_.reset();

    // At the end of a pass: a looping stream goes on with the next one the worker queued (it may
    // not be there yet: wait); otherwise the stream ends there.
    auto atPassEnd = [&](bool& ended) {
        PassEnd next;
        const bool queued = passes_.peek(next);
        if (pos_ < (queued ? next.end : length_.load(std::memory_order_acquire))) return false;
        const bool loop = loop_.load(std::memory_order_acquire);
        if (queued && loop) {
            passes_.pop(next);
            pos_ = next.start;
            return false;
        }
        ended = queued || !loop;
        return true;
    };

    float* buf = target.scratch;
    std::int64_t done = 0;
    bool ended = false;
    while (done < frames) {
        if (atPassEnd(ended)) break;
        PassEnd next;
        const std::int64_t end = passes_.peek(next) ? next.end : length_.load(std::memory_order_acquire);
        const std::int64_t want = std::min<std::int64_t>(frames - done, end - pos_);
        if (want <= 0) continue; // wrapped
        // Read before the ring: once the source has ended, an empty ring stays empty.
        const bool sourceDone = sourceEnded_.load(std::memory_order_acquire);
        const std::int64_t got = static_cast<std::int64_t>(ring_.read(buf + done * 2, static_cast<std::size_t>(want) * 2) / 2);
        if (got == 0 && sourceDone && !loop_.load(std::memory_order_acquire)) {
            // A source that ended before its length (a tempo changer's bound): the end is here.
            ended = true;
            break;
        }
        if (got == 0) {
            if (!stalled_.exchange(true, std::memory_order_relaxed) && target.underruns)
                target.underruns->fetch_add(1, std::memory_order_relaxed);
            break;
        }
        stalled_.store(false, std::memory_order_relaxed);
        if (unheard_.load(std::memory_order_relaxed)) unheard_.store(false, std::memory_order_relaxed);
        // A pass queued after the look above (a file cut short, a short loop window) may end
        // inside what was read: what follows its end is the next pass.
        std::int64_t left = got;
        while (left > 0) {
            const bool queued = passes_.peek(next);
            const std::int64_t run = queued ? std::clamp<std::int64_t>(next.end - pos_, 0, left) : left;
            advanceRun(run, target);
            left -= run;
            if (left == 0) break;
            if (!loop_.load(std::memory_order_acquire)) {
                ended = true;
                break;
            }
            passes_.pop(next);
            pos_ = next.start;
        }
        done += got - left;
        if (ended) break;
    }
    // At the end: wrap now (a looping stream is heard at its start) or end.
    if (!ended) atPassEnd(ended);
    heard_.store(pos_, std::memory_order_release);
    if (fileTime_) fileHeard_.store(fileFrameAt(consumed_), std::memory_order_release);
    if (ended) {
        int expected = Playing;
        if (state_.compare_exchange_strong(expected, Stopped, std::memory_order_acq_rel)) {
            ended_.store(true, std::memory_order_release);
            if (target.events) target.events->push(SyncEvent{handle, 0, kSyncEnd, 0});
        }
    }
    unlockRender();

    if (done < frames) std::fill(buf + done * 2, buf + static_cast<std::int64_t>(frames) * 2, 0.0f);
    if (done > 0) {
        chain_.process(buf, static_cast<int>(done), 2);
        pushHistory(buf, static_cast<int>(done));
    }

    float* mix = target.mix;
    if (slideLength_ <= 0) {
        const float v = static_cast<float>(volume_);
        for (std::int64_t i = 0; i < done * 2; ++i) mix[i] += buf[i] * v;
        return;
    }
    // Linear slide, one step per frame: frame k of a slide of n frames from a to b gets
    // a + (b - a) * k / n; the target holds from frame n on.
    const double a = slideStart_, step = (slideTarget_ - slideStart_) / static_cast<double>(slideLength_);
    for (std::int64_t i = 0; i < frames; ++i) {
        float v;
        if (slideLength_ > 0) {
            v = static_cast<float>(a + step * static_cast<double>(slidePos_));
            if (++slidePos_ >= slideLength_) {
                volume_ = slideTarget_;
                slideLength_ = 0;
                sliding_.store(false, std::memory_order_release);
                if (target.events) target.events->push(SyncEvent{handle, 0, kSyncSlide, kAttribVolume});
            }
        } else {
            v = static_cast<float>(volume_);
        }
        if (i < done) {
            mix[2 * i] += buf[2 * i] * v;
            mix[2 * i + 1] += buf[2 * i + 1] * v;
        }
    }
    if (slideLength_ > 0) volume_ = a + step * static_cast<double>(slidePos_);
    volumeNow_.store(static_cast<float>(volume_), std::memory_order_release);
}

} // namespace kv::audio
