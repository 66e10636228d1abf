#pragma once
// One stream: a sample source, for playback converted to its device's format and read ahead
// into a lock-free ring by a decode worker, then mixed by the device's audio thread with its
// effects, volume and slides. Decode-only streams are read directly by their caller.
#include "audio/lib/AudioLibrary.h"
#include "audio/lib/EffectChain.h"
#include "audio/lib/FormatConverter.h"
#include "audio/lib/SampleSource.h"
#include "audio/lib/SpscQueue.h"
#include "audio/lib/SpscRing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kv::audio {

struct SyncEvent {
    Handle stream = 0;
    Handle sync = 0; // for position syncs; 0 for slide and end events
    std::uint32_t type = 0;
    std::uint32_t data = 0;
};

using EventQueue = SpscQueue<SyncEvent, 4096>;

// What a mixer hands each stream for one render.
struct RenderTarget {
    float* mix = nullptr;     // stereo, added to
    float* scratch = nullptr; // stereo, at least frames long
    int frames = 0;
    EventQueue* events = nullptr;
    std::atomic<std::uint64_t>* underruns = nullptr;
};

class Stream {
public:
    Stream(Handle handle, std::unique_ptr<SampleSource> source, bool decodeOnly);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const Handle handle;
    const bool decodeOnly;

    // ---- control threads ----
    // Playable streams: sets up the conversion to a device rate and reads the start ahead.
    bool prepareForDevice(int deviceRate);
    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    std::int64_t length() const { return length_; } // frames
    // Length and position as callers see them: in the file's time for a tempo stream (at the
    // stream's rate), else the same as length() and position().
    std::int64_t timeLength() const { return fileTime_ ? fileLength_.load(std::memory_order_acquire) : length_.load(); }
    int deviceIndex() const { return device_.load(std::memory_order_acquire); }
    void setDeviceIndex(int device) { device_.store(device, std::memory_order_release); }

    bool play(bool restart, int& error);
    bool pause(int& error);
    bool stop(int& error);
    int activity() const;
    void setLoop(bool loop);
    bool loop() const { return loop_.load(std::memory_order_acquire); }

    bool setPosition(std::int64_t frame, int& error);
    std::int64_t position() const;

    bool setVolume(float value);
    bool slideVolume(float value, std::uint32_t milliseconds);
    float volume() const;
    bool volumeSliding() const;

    bool setSourceAttribute(std::uint32_t attribute, float value);
    bool getSourceAttribute(std::uint32_t attribute, float& value) const;

    // Decode-only reads (they consume the stream).
    std::int64_t readDecoded(float* dst, std::int64_t frames);
    // Peak per channel over the last 20 ms heard (playable) or of the next 20 ms (decode-only).
    bool level(float& left, float& right);
    // Magnitudes of an n-point spectrum (n/2 values), channels averaged.
    bool spectrum(int n, float* magnitudes);

    EffectChain& effects() { return chain_; }

    // Position syncs, as seen by the audio thread.
    void addPositionSync(Handle sync, std::int64_t frame);
    void removePositionSync(Handle sync);

    // Moves playback to a device of another rate; the stream must be out of every mixer.
    bool changeDeviceRate(int deviceRate);

    // ---- decode workers ----
    bool wantsData() const;
    // Tops up the ring; with wait false it gives up when another thread is decoding.
    void fill(bool wait, std::int64_t minFrames = 0);

    // ---- audio thread ----
    void render(const RenderTarget& target) noexcept;
    // Whether a render now could change anything: playing, sliding, or a volume not yet taken.
    bool needsClock() const noexcept
    {
        return state_.load(std::memory_order_acquire) == Playing || slideLength_ > 0
            || commandSeq_.load(std::memory_order_acquire) != appliedSeq_;
    }

private:
    struct PositionSync {
        Handle sync;
        std::int64_t frame;
    };
    using PositionSyncs = std::vector<PositionSync>;

    // Where in the file a run of frames written to the ring came from (tempo streams). Frames
    // are counted from the last seek; file frames are at the stream's rate.
    struct FileMark {
        std::int64_t end = 0;    // ring frames written up to the end of the run
        std::int64_t frames = 0; // frames in the run
        std::int64_t fileStart = 0, fileEnd = 0;
    };

    enum State : int { Stopped = 0, Playing = 1, Paused = 3 };
    enum Command : int { None = 0, Set = 1, Slide = 2 };

    void fillLocked(std::int64_t minFrames);
    bool seekLocked(std::int64_t frame);
    void lockRender() noexcept;
    void unlockRender() noexcept { rendering_.store(false, std::memory_order_release); }
    void writeCommand(int kind, float value, std::int64_t frames);
    void applyVolumeCommand() noexcept;
    bool wrap() noexcept;
    void advanceSlide(std::int64_t frames, const RenderTarget& target) noexcept;
    void firePositionSyncs(std::int64_t from, std::int64_t to, std::int64_t length, const RenderTarget& target) noexcept;
    std::int64_t sourceFileFrame() const; // decode_ held
    void markWritten(std::int64_t frames, std::int64_t fileStart);
    void resetFileTime(std::int64_t frame); // decode_ held and the render lock taken
    std::int64_t fileFrameAt(std::int64_t consumed) noexcept;
    void pushHistory(const float* stereo, int frames) noexcept;

    std::unique_ptr<SampleSource> source_;
    std::unique_ptr<FormatConverter> converter_;
    // Change only when a stream moves to a device of another rate; read from any thread.
    std::atomic<int> rate_{0};
    int channels_ = 0;
    std::atomic<std::int64_t> length_{0};
    std::atomic<bool> playable_{false};
    std::atomic<int> device_{-1};

    // Serialises control operations (play, seek, device moves) on this stream.
    mutable std::mutex control_;
    // Guards the source, the converter and the producing side of the ring.
    mutable std::mutex decode_;
    std::int64_t decodePos_ = 0; // decode-only: frames read so far
    SpscRing ring_;
    std::vector<float> fillBuffer_;
    std::atomic<bool> sourceEnded_{false};
    std::int64_t readFrom_ = 0;       // where the read-ahead in the ring began
    std::atomic<bool> unheard_{true}; // nothing of that read-ahead has been rendered yet
    std::atomic<std::uint64_t> passesQueued_{0}; // loop passes the worker put behind the current one
    std::uint64_t passesPlayed_ = 0;             // of those, begun by the audio thread (under rendering_)

    // File time of tempo streams: marks go from the worker to the audio thread.
    bool fileTime_ = false;
    std::atomic<std::int64_t> fileLength_{0};
    std::atomic<std::int64_t> fileHeard_{0}; // published file position
    std::unique_ptr<SpscQueue<FileMark, 512>> marks_; // tempo streams only
    FileMark unsent_;             // worker: a run not queued yet (the queue was full)
    std::int64_t written_ = 0;    // worker: ring frames written since the last seek
    FileMark mark_;               // audio thread: the run being heard
    std::int64_t consumed_ = 0;   // audio thread: ring frames heard since the last seek

    // Transport.
    std::atomic<int> state_{Stopped};
    std::atomic<bool> loop_{false};
    std::atomic<bool> stalled_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> rendering_{false}; // held by the audio thread while rendering this stream
    std::int64_t pos_ = 0;               // frame the next rendered frame comes from (under rendering_)
    std::atomic<std::int64_t> heard_{0}; // published position
    std::atomic<bool> resetEffects_{false};

    // Volume: commands in a slot the audio thread only try-locks; state owned by the audio thread.
    std::mutex commandMutex_;
    std::atomic<bool> commandBusy_{false};
    std::atomic<std::uint32_t> commandSeq_{0};
    std::atomic<int> commandKind_{None};
    std::atomic<float> commandValue_{1.0f};
    std::atomic<std::int64_t> commandFrames_{0};
    std::atomic<float> commandFrom_{0.0f}; // slides: start value when commandFromSet_
    std::atomic<bool> commandFromSet_{false};
    std::uint32_t appliedSeq_ = 0;
    std::atomic<std::uint32_t> appliedSeqPublished_{0};
    double volume_ = 1.0;
    double slideStart_ = 1.0, slideTarget_ = 1.0;
    std::int64_t slideLength_ = 0, slidePos_ = 0;
    std::atomic<float> volumeNow_{1.0f};
    std::atomic<bool> sliding_{false};

    // Position syncs.
    std::mutex syncMutex_;
    std::atomic<PositionSyncs*> positionSyncs_{nullptr};

    // What was heard: post-effect, pre-volume stereo frames.
    static constexpr std::size_t kHistoryFrames = 4096;
    std::unique_ptr<std::atomic<float>[]> history_;
    std::atomic<std::uint64_t> historyWritten_{0};

    EffectChain chain_;
};

} // namespace kv::audio
