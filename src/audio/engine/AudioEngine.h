#pragma once
// The one audio object of the program: it opens the broadcast (speakers) and monitor
// (headphones) devices, makes every cue stream with its effects chain, sets volumes through the
// master output gain and loudness normalisation, fades, pairs broadcast and monitor streams,
// holds the master equaliser and filters, and reduces files to waveform points.
//
// Only static members. Stream handles are the audio library's, held as int; 0 means none, and
// every operation on handle 0 does nothing and returns false (or 0). Handles are never reused, so
// a handle freed elsewhere (by Initialize, say) simply fails.
//
// Threads: the UI thread drives most of it; thread-pool work creates, measures and frees streams;
// the library's sync thread runs SlideSyncCallback. Six stream tables each have a lock of their
// own; only two nestings exist, always in this order: base volumes then loudness gains, and
// equaliser effects then monitor pairs.
#include "audio/lib/AudioLibrary.h"
#include "core/models/SoundButton.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

// Raised only when the audio library cannot be initialised or a device cannot be selected.
class AudioEngineError : public std::runtime_error {
public:
    AudioEngineError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    // The library's error code (0 when none applies).
    int Code() const noexcept { return code_; }

private:
    int code_;
};

// A text one thread writes while others read it.
class SharedText {
public:
    explicit SharedText(std::string value) : value_(std::move(value)) {}
    SharedText& operator=(std::string value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        return *this;
    }
    operator std::string() const { return get(); }
    std::string get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::string value_;
};

class AudioEngine {
public:
    AudioEngine() = default;

    // ================================================================ devices and initialisation

    // Every device the library knows, from index 0 up: a record's position is its device index.
    static std::vector<audio::DeviceInfo> GetDevices();
    // Frees the library (every stream goes), then opens broadcastDevice and, when it is another
    // device, monitorDevice; appends a block to the diagnostic log. True when the broadcast device
    // opened (one already open counts). Reads the normalisation settings afterwards.
    static bool Initialize(int broadcastDevice, int monitorDevice, int sampleRate, int flags);
    static void Free();
    static int BroadcastDeviceIndex();
    static int MonitorDeviceIndex();
    // Creates the folder of the diagnostic log; failures are ignored.
    static void EnsureLogDirectoryExists();

    // ================================================================ master state (read-write)

    static const std::array<float, 10> EqFrequencies;
    static const std::array<float, 15> Eq15Frequencies;
    static inline SharedText EqMode{"10Band"}; // "10Band", "15Band" or "PEQ"; anything else acts as "10Band"
    static inline std::atomic<bool> IsHpfEnabled{false};
    static inline std::atomic<float> HpfFrequency{80.0f};
    static inline std::atomic<bool> IsLpfEnabled{false};
    static inline std::atomic<float> LpfFrequency{16000.0f};
    static inline std::atomic<bool> IsChannelLocked{true};
    static inline std::atomic<bool> IsLinkActive{true};
    static inline std::atomic<float> OutputGain{0.0f}; // dB, applied to every stream volume
    static inline std::atomic<bool> LoudnessNormalizationEnabled{false};
    static inline std::atomic<float> TargetLoudnessLUFS{-16.0f};
    static inline std::atomic<bool> IsEqBypassed{false};

    // ================================================================ cue streams

    // A playback stream of the file on deviceIndex (below 0: the broadcast device) with its
    // effects chain: the cue's own equaliser or the master one, the master high-pass and low-pass
    // filters, and the cue's reverb. A cue with tempo or pitch gets a tempo stream. cue may be null
    // (a plain preview). 0 when the file cannot be opened. Throws AudioEngineError when the library
    // cannot be initialised or the device cannot be selected.
    static int CreateStream(const std::string& filePath, const SoundButton* cue, int deviceIndex);

    // Each acts on the stream and, when monitorHandle is not 0, on its partner; true only when
    // every call made succeeded. Play does not restart; Stop does not free.
    static bool Play(int handle, int monitorHandle = 0);
    static bool Pause(int handle, int monitorHandle = 0);
    static bool Stop(int handle, int monitorHandle = 0);

    // Volumes are what the caller asks for; the stream gets
    // clamp(v x 10^(OutputGain/20) x loudness gain, 0, 2). A monitor volume below 0 means the same
    // as the primary's.
    static bool SetVolume(int handle, float volume, int monitorHandle = 0, float monitorVolume = -1.0f);
    static float GetVolume(int handle);
    // Sets OutputGain and applies it again to every stored base volume.
    static void UpdateOutputGain(float dbGain);
    static bool SlideVolume(int handle, float targetVolume, int durationMs, int monitorHandle = 0,
                            float targetMonitorVolume = -1.0f);
    // Starts from silence and slides to the targets; the targets are stored as base volumes.
    static bool FadeIn(int handle, float targetVolume, int durationMs, int monitorHandle = 0,
                       float targetMonitorVolume = -1.0f);
    // Slides to silence; when the slide ends there, the stream and its registered partner are
    // stopped and freed by SlideSyncCallback.
    static bool FadeOutAndStop(int handle, int durationMs, int monitorHandle = 0);
    // The end-of-slide callback handed to every fade-out; runs on the library's sync thread.
    static void SlideSyncCallback(audio::Handle sync, audio::Handle channel, std::uint32_t data);
    // Forgets the streams in every table (and every pair whose partner is handle) and frees them.
    static bool FreeStream(int handle, int monitorHandle = 0);

    // Times in the file, in seconds, whatever the tempo (a tempo stream answers through its source).
    static double GetDuration(int handle);
    static double GetPosition(int handle);
    static bool SetPosition(int handle, double seconds, int monitorHandle = 0);
    // What a looping stream repeats: from startSec up to endSec in the file, sample-exactly
    // (endSec 0: the whole file).
    static bool SetLoopWindow(int handle, double startSec, double endSec, int monitorHandle = 0);
    // 0 stopped, 1 playing, 2 stalled, 3 paused.
    static int GetState(int handle);

    static void RegisterMonitorHandle(int primaryHandle, int monitorHandle);
    static bool IsMonitorStream(int handle);

    // ================================================================ master equaliser and filters

    // isMonitor selects the monitor curve; while IsLinkActive a setter writes both curves.
    // Out-of-range bands: setters do nothing; getters give 0 (gains), 80 (frequencies), 1 (Q).
    static void SetEqGain(int band, float gainDb, bool isMonitor = false);
    static float GetEqGain(int band, bool isMonitor = false);
    static void SetEq15Gain(int band, float gainDb, bool isMonitor = false);
    static float GetEq15Gain(int band, bool isMonitor = false);
    static void SetPeqGain(int band, float gainDb, bool isMonitor = false);
    static float GetPeqGain(int band, bool isMonitor = false);
    static void SetPeqFreq(int band, float hz, bool isMonitor = false);
    static float GetPeqFreq(int band, bool isMonitor = false);
    static void SetPeqQ(int band, float q, bool isMonitor = false);
    static float GetPeqQ(int band, bool isMonitor = false);
    // Copies every curve from the broadcast set to the monitor set (or back), then applies them.
    static void SynchronizeCurves(bool copyFromMonitor);
    // Sets every master equaliser effect from the current mode, curve, bypass and channel lock.
    static void ApplyCurrentEqToAllStreams();
    static void ApplyEqGainsToFx(int fx, int stream);
    // A cue's own ten-band equaliser.
    static void ApplyEqGainsToFx(int fx, const std::vector<float>& gains, int stream);
    static void UpdateBypassState(bool bypassed);
    static float QToBandwidth(float q);
    static void UpdateHpfState(bool enabled, float hz);
    static void UpdateLpfState(bool enabled, float hz);
    static void UpdateStreamHpf(int hpfFx);
    static void UpdateStreamLpf(int lpfFx);

    // ================================================================ waveform and spectrum

    // pointsCount block loudness values (RMS) of the file or of a time window of it, scaled so the
    // largest is 1; empty when the file cannot be read. 0 for a time means the file's start or end.
    static std::vector<float> GetWaveformPeaks(const std::string& filePath, int pointsCount,
                                               double startTimeSec = 0.0, double endTimeSec = 0.0);
    // Text of a filled path mirrored around the middle line, numbers with "." whatever the locale.
    static std::string GenerateWaveformPathData(const std::vector<float>& peaks, double width, double height);
    // The 512-bin spectrum of the first playing stream on the master equaliser; false (and the
    // buffer untouched) when there is none or the buffer holds fewer than 512 floats.
    static bool GetActiveFftData(std::span<float> fftBuffer);

    // ================================================================ loudness

    // Quick estimate from the first three seconds, measured as the media library measures whole
    // files (K-weighted, gated; ungated under 400 ms): -16 on failure, -70 for silence. Kept per
    // file (path, size, last-write time): a file changed on disk is measured again.
    static double EstimateFileLoudness(const std::string& filePath);
    // Measures the files in the background (their estimate and their exact length) and opens them
    // ahead, so that a stream of one of them is made without a pass over the file nor an open of
    // it. A later call's files go first.
    static void PrepareFiles(const std::vector<std::string>& filePaths);
    // Prepares a file of a cue just fired once more, after the files waiting already: its next
    // stream starts as quickly as this one.
    static void PrepareFileAgain(const std::string& filePath);
    // Until every file handed to PrepareFiles is done; false after the timeout.
    static bool WaitForPreparedFiles(std::chrono::milliseconds timeout);
    // Whether that many streams of the file can be made now without reading it: it is unchanged
    // since it was opened ahead (once per stream) and its estimate made. A look at the file's
    // stamp; any thread.
    static bool IsReadyToStream(const std::string& filePath, int streams);
    // Linear gain that brings the file to TargetLoudnessLUFS (between -24 and +8 dB), from the
    // media-library index's loudness (as read when the file was last prepared or streamed, else
    // now) or else the quick estimate.
    static float CalculateLoudnessNormalizationGain(const std::string& filePath);
};

} // namespace kv
