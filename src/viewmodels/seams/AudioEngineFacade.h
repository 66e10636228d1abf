#pragma once
// The calls the view models make on the audio engine, by stream handle (0 = none), with the
// engine's own names and parameters. Until an engine is installed, a facade that does nothing
// answers: no devices, no streams, every operation fails.
#include "core/models/SoundButton.h"

#include <array>
#include <cstdint>
#include <span>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// One output device as the audio library reports it; a record's position in the device list is
// its device index.
struct AudioDeviceInfo {
    std::string Name;
    std::string Driver;
    bool IsEnabled = false;
    bool IsDefault = false;
};

// Activity values of a stream.
inline constexpr int StreamStopped = 0;
inline constexpr int StreamPlaying = 1;
inline constexpr int StreamStalled = 2;
inline constexpr int StreamPaused = 3;

// A level read: left peak in the low 16 bits, right in the high, each 0..32768.
inline constexpr std::uint32_t LevelReadFailed = 0xFFFFFFFFu;

class IAudioEngineFacade {
public:
    virtual ~IAudioEngineFacade() = default;

    // --- devices ---
    virtual std::vector<AudioDeviceInfo> GetDevices() = 0;
    // Frees every stream and opens the devices (-1 = the library's default device).
    virtual bool Initialize(int broadcastDevice, int monitorDevice, int sampleRate, int flags) = 0;
    virtual int BroadcastDeviceIndex() const = 0;
    virtual int MonitorDeviceIndex() const = 0;

    // --- loudness normalisation and output gain ---
    virtual bool LoudnessNormalizationEnabled() const = 0;
    virtual void SetLoudnessNormalizationEnabled(bool enabled) = 0;
    virtual float TargetLoudnessLUFS() const = 0;
    virtual void SetTargetLoudnessLUFS(float lufs) = 0;
    virtual float OutputGain() const = 0;
    virtual void UpdateOutputGain(float dbGain) = 0;

    // --- master equaliser ---
    virtual void SetEqGain(int band, float gainDb, bool isMonitor) = 0;

    // --- cue streams ---
    // A playable stream of the file on the device (below 0: the broadcast device), 0 on failure.
    // May throw when the engine cannot be initialised or the device cannot be selected.
    virtual int CreateStream(const std::string& filePath, const SoundButton* cue, int deviceIndex) = 0;
    virtual void RegisterMonitorHandle(int primaryHandle, int monitorHandle) = 0;
    virtual bool Play(int handle, int monitorHandle) = 0;
    virtual bool Pause(int handle, int monitorHandle) = 0;
    // Stops a stream and its monitor partner; the streams stay allocated.
    virtual bool Stop(int handle, int monitorHandle) = 0;
    // Stops and releases a stream and its monitor partner.
    virtual bool FreeStream(int handle, int monitorHandle) = 0;
    // A monitor volume below 0 means the same as the volume.
    virtual bool SetVolume(int handle, float volume, int monitorHandle, float monitorVolume) = 0;
    virtual bool SlideVolume(int handle, float targetVolume, int durationMs, int monitorHandle,
                             float targetMonitorVolume) = 0;
    // Starts both streams at silence and slides them to the volumes SetVolume would give the
    // targets (output gain and loudness gain included).
    virtual bool FadeIn(int handle, float targetVolume, int durationMs, int monitorHandle,
                        float targetMonitorVolume) = 0;
    // Slides both streams to silence; the engine stops and frees them at the end of the slide
    // (at once for a duration of 0 or less).
    virtual bool FadeOutAndStop(int handle, int durationMs, int monitorHandle) = 0;
    // Seconds in the file, whatever the tempo.
    virtual double GetDuration(int handle) = 0;
    virtual double GetPosition(int handle) = 0;
    virtual bool SetPosition(int handle, double seconds, int monitorHandle) = 0;
    // One of StreamStopped, StreamPlaying, StreamStalled, StreamPaused. A stream whose decoding
    // lags for a moment still plays: the engine answers StreamPlaying for it.
    virtual int GetState(int handle) = 0;

    // --- direct library calls on one live stream ---
    virtual bool SetLoopFlag(int handle, bool loop) = 0;
    // What the stream repeats while its loop flag is set: from startSeconds up to endSeconds in
    // the file (endSeconds 0: the whole file).
    virtual bool SetLoopWindow(int handle, double startSeconds, double endSeconds) = 0;
    // Moves the stream to another output device (below 0: the broadcast device); it goes on
    // playing there.
    virtual bool SetStreamDevice(int handle, int deviceIndex) = 0;
    // Peak levels now heard, or LevelReadFailed.
    virtual std::uint32_t GetLevel(int handle) = 0;

    // --- files of the page on show ---
    // Measures the files in the background (loudness estimate, exact length), so that firing a
    // cue of them costs the UI thread no pass over the file. Returns at once.
    virtual void PrepareFiles(const std::vector<std::string>& /*filePaths*/) {}
    // Whether CreateStream of the file, that many times, needs no pass over it nor a wait on the
    // disk (it was prepared and has not changed since). Cheap; any thread. Otherwise the streams
    // are made on a worker.
    virtual bool IsReadyToStream(const std::string& /*filePath*/, int /*streams*/) { return true; }

    // --- waveform (thread-pool callers) ---
    virtual std::vector<float> GetWaveformPeaks(const std::string& filePath, int pointsCount, double startTimeSec,
                                                double endTimeSec) = 0;
    virtual std::string GenerateWaveformPathData(const std::vector<float>& peaks, double width, double height) = 0;

    // --- file analysis (thread-pool callers; each reads the whole or part of the file) ---
    // Integrated loudness from the first seconds of the file.
    virtual double EstimateFileLoudness(const std::string& filePath) = 0;
    // Integrated loudness of the whole file.
    virtual double CalculateFullLoudnessLUFS(const std::string& filePath) = 0;
    // Comma-separated tags describing what the file sounds like.
    virtual std::string AnalyzeAcousticFeaturesAndTag(const std::string& filePath) = 0;

    // --- master equaliser curves, filters and flags ---
    // isMonitor picks the monitor curve; while the link is on a setter writes both curves. Every
    // setter re-applies the master equaliser to the playing streams.
    virtual float GetEqGain(int band, bool isMonitor) = 0;
    virtual void SetEq15Gain(int band, float gainDb, bool isMonitor) = 0;
    virtual float GetEq15Gain(int band, bool isMonitor) = 0;
    virtual void SetPeqGain(int node, float gainDb, bool isMonitor) = 0;
    virtual float GetPeqGain(int node, bool isMonitor) = 0;
    virtual void SetPeqFreq(int node, float hz, bool isMonitor) = 0;
    virtual float GetPeqFreq(int node, bool isMonitor) = 0;
    virtual void SetPeqQ(int node, float q, bool isMonitor) = 0;
    virtual float GetPeqQ(int node, bool isMonitor) = 0;
    // Copies all five arrays of one curve onto the other, then re-applies.
    virtual void SynchronizeCurves(bool copyFromMonitor) = 0;
    virtual void ApplyCurrentEqToAllStreams() = 0;
    // "10Band", "15Band" or "PEQ"; the setter only stores (re-apply afterwards).
    virtual std::string EqMode() const = 0;
    virtual void SetEqMode(const std::string& mode) = 0;
    virtual bool IsHpfEnabled() const = 0;
    virtual float HpfFrequency() const = 0;
    virtual void UpdateHpfState(bool enabled, float hz) = 0;
    virtual bool IsLpfEnabled() const = 0;
    virtual float LpfFrequency() const = 0;
    virtual void UpdateLpfState(bool enabled, float hz) = 0;
    // The three flags below only store; the caller re-applies.
    virtual bool IsChannelLocked() const = 0;
    virtual void SetChannelLocked(bool locked) = 0;
    virtual bool IsLinkActive() const = 0;
    virtual void SetLinkActive(bool active) = 0;
    virtual bool IsEqBypassed() const = 0;
    virtual void SetEqBypassed(bool bypassed) = 0;
    // The 512-bin spectrum of the first playing stream; false (buffer untouched) when none plays.
    virtual bool GetActiveFftData(std::span<float> fftBuffer) = 0;
    // --- cue editor preview (library calls on streams the engine does not manage) ---
    // Centre frequencies of the engine's 10-band equaliser, in band order.
    virtual std::array<float, 10> EqFrequencies() const = 0;
    // Makes the device current for the streams this thread opens next.
    virtual bool SelectDevice(int deviceIndex) = 0;
    // A decode-only stream of the whole file with its exact length; 0 when it cannot be opened.
    virtual int CreateDecodeStream(const std::string& filePath) = 0;
    // A playable stream over a decode stream, with tempo and pitch, on the current device; freeing
    // it frees the source and its effects. 0 on failure.
    virtual int CreateTempoStream(int decodeHandle) = 0;
    // Frees a stream the engine never saw (a decode stream whose tempo stream was refused).
    virtual bool FreeLibraryStream(int handle) = 0;
    // Effects of the library on one stream; the effect's handle, 0 on failure.
    virtual int AddPeakingEq(int handle) = 0;
    virtual int AddReverb(int handle) = 0;
    // One band one octave wide, on all channels.
    virtual bool SetPeakingEqBand(int fx, int band, float centreHz, float gainDb) = 0;
    // Room size 0.5, damping 0.5, width 1, normal mode, all channels.
    virtual bool SetReverbMix(int fx, float dryMix, float wetMix) = 0;
    virtual bool SetTempo(int handle, float percent) = 0;
    virtual bool SetTempoPitch(int handle, float semitones) = 0;
    // A sync that fires every time playback passes the position of `seconds` in the file; the
    // callback runs on a library thread. The sync's handle, 0 on failure.
    virtual int SetPositionSync(int handle, double seconds, std::function<void()> callback) = 0;
    // --- spectrum ---
    // Fills 128 magnitudes of a 256-sample FFT of what the stream now plays (bins 0..127, linear, nominally
    // 0..1). Returns 0 or more when the buffer is valid, below 0 on failure (no such stream, not playing).
    virtual int ChannelGetFft256(int handle, float* magnitudes) = 0;
};

class NullAudioEngineFacade final : public IAudioEngineFacade {
public:
    std::vector<AudioDeviceInfo> GetDevices() override { return {}; }
    bool Initialize(int, int, int, int) override { return false; }
    int BroadcastDeviceIndex() const override { return -1; }
    int MonitorDeviceIndex() const override { return -1; }
    bool LoudnessNormalizationEnabled() const override { return false; }
    void SetLoudnessNormalizationEnabled(bool) override {}
    float TargetLoudnessLUFS() const override { return -16.0f; }
    void SetTargetLoudnessLUFS(float) override {}
    float OutputGain() const override { return 0.0f; }
    void UpdateOutputGain(float) override {}
    void SetEqGain(int, float, bool) override {}
    int CreateStream(const std::string&, const SoundButton*, int) override { return 0; }
    void RegisterMonitorHandle(int, int) override {}
    bool Play(int, int) override { return false; }
    bool Pause(int, int) override { return false; }
    bool Stop(int, int) override { return false; }
    bool FreeStream(int, int) override { return false; }
    bool SetVolume(int, float, int, float) override { return false; }
    bool SlideVolume(int, float, int, int, float) override { return false; }
    bool FadeIn(int, float, int, int, float) override { return false; }
    bool FadeOutAndStop(int, int, int) override { return false; }
    double GetDuration(int) override { return 0.0; }
    double GetPosition(int) override { return 0.0; }
    bool SetPosition(int, double, int) override { return false; }
    int GetState(int) override { return StreamStopped; }
    bool SetLoopFlag(int, bool) override { return false; }
    bool SetLoopWindow(int, double, double) override { return false; }
    bool SetStreamDevice(int, int) override { return false; }
    std::uint32_t GetLevel(int) override { return LevelReadFailed; }
    std::vector<float> GetWaveformPeaks(const std::string&, int, double, double) override { return {}; }
    std::string GenerateWaveformPathData(const std::vector<float>&, double, double) override { return {}; }
    double EstimateFileLoudness(const std::string&) override { return -16.0; }
    double CalculateFullLoudnessLUFS(const std::string&) override { return -16.0; }
    std::string AnalyzeAcousticFeaturesAndTag(const std::string&) override { return {}; }

    // --- master equaliser curves, filters and flags (the engine's start values) ---
    float GetEqGain(int, bool) override { return 0.0f; }
    void SetEq15Gain(int, float, bool) override {}
    float GetEq15Gain(int, bool) override { return 0.0f; }
    void SetPeqGain(int, float, bool) override {}
    float GetPeqGain(int, bool) override { return 0.0f; }
    void SetPeqFreq(int, float, bool) override {}
    float GetPeqFreq(int node, bool) override
    {
        constexpr float kCentres[5] = {80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
        return node >= 0 && node < 5 ? kCentres[node] : 80.0f;
    }
    void SetPeqQ(int, float, bool) override {}
    float GetPeqQ(int, bool) override { return 1.0f; }
    void SynchronizeCurves(bool) override {}
    void ApplyCurrentEqToAllStreams() override {}
    std::string EqMode() const override { return "10Band"; }
    void SetEqMode(const std::string&) override {}
    bool IsHpfEnabled() const override { return false; }
    float HpfFrequency() const override { return 80.0f; }
    void UpdateHpfState(bool, float) override {}
    bool IsLpfEnabled() const override { return false; }
    float LpfFrequency() const override { return 16000.0f; }
    void UpdateLpfState(bool, float) override {}
    bool IsChannelLocked() const override { return true; }
    void SetChannelLocked(bool) override {}
    bool IsLinkActive() const override { return true; }
    void SetLinkActive(bool) override {}
    bool IsEqBypassed() const override { return false; }
    void SetEqBypassed(bool) override {}
    bool GetActiveFftData(std::span<float>) override { return false; }
    // --- cue editor preview ---
    std::array<float, 10> EqFrequencies() const override { return {}; }
    bool SelectDevice(int) override { return false; }
    int CreateDecodeStream(const std::string&) override { return 0; }
    int CreateTempoStream(int) override { return 0; }
    bool FreeLibraryStream(int) override { return false; }
    int AddPeakingEq(int) override { return 0; }
    int AddReverb(int) override { return 0; }
    bool SetPeakingEqBand(int, int, float, float) override { return false; }
    bool SetReverbMix(int, float, float) override { return false; }
    bool SetTempo(int, float) override { return false; }
    bool SetTempoPitch(int, float) override { return false; }
    int SetPositionSync(int, double, std::function<void()>) override { return 0; }
    int ChannelGetFft256(int, float*) override { return -1; }
};

// The facade that does nothing, for what has been given no engine (it keeps no state).
IAudioEngineFacade& NoAudioEngine();

// The monitor copy of a cue, or 0. A monitor device that cannot be selected (it failed to open)
// leaves the cue on the broadcast device alone rather than silencing it.
int CreateMonitorStream(IAudioEngineFacade& engine, const std::string& path, const SoundButton& model);

// A trimmed cue's stream loops its cue window, not the whole file.
void SetCueLoopWindow(IAudioEngineFacade& engine, int handle, const SoundButton& model);

} // namespace kv
