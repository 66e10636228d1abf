/*
 * Implements every call of IAudioEngineFacade without data members of its own, so device,
 * equaliser and stream state live behind it. Cue streams travel as integer handles: CreateStream
 * returns one, the playback calls take it along with the handle of its monitor partner, and
 * FreeStream or FadeOutAndStop ends it. Previews in the cue editor take a separate path, from
 * CreateDecodeStream through CreateTempoStream to the effect and tempo calls.
 */
#pragma once
// The engine facade of the running program: the audio engine for most calls, the audio library
// directly for the loop flag, device moves and levels of one live stream. Texts and paths pass
// through as they are: the view models hand over UTF-8 (QString::toStdString), as the engine and
// the library expect.
#include "viewmodels/seams/AudioEngineFacade.h"

namespace kv {

class AudioEngineAdapter final : public IAudioEngineFacade {
public:
    std::vector<AudioDeviceInfo> GetDevices() override;
    // Handles obtained before this call are dead afterwards, so callers must drop them and create
    // their streams again.
    bool Initialize(int broadcastDevice, int monitorDevice, int sampleRate, int flags) override;
    int BroadcastDeviceIndex() const override;
    int MonitorDeviceIndex() const override;

    bool LoudnessNormalizationEnabled() const override;
    void SetLoudnessNormalizationEnabled(bool enabled) override;
    float TargetLoudnessLUFS() const override;
    void SetTargetLoudnessLUFS(float lufs) override;
    float OutputGain() const override;
    void UpdateOutputGain(float dbGain) override;

    void SetEqGain(int band, float gainDb, bool isMonitor) override;

    int CreateStream(const std::string& filePath, const SoundButton* cue, int deviceIndex) override;
    void RegisterMonitorHandle(int primaryHandle, int monitorHandle) override;
    bool Play(int handle, int monitorHandle) override;
    bool Pause(int handle, int monitorHandle) override;
    bool Stop(int handle, int monitorHandle) override;
    bool FreeStream(int handle, int monitorHandle) override;
    bool SetVolume(int handle, float volume, int monitorHandle, float monitorVolume) override;
    bool SlideVolume(int handle, float targetVolume, int durationMs, int monitorHandle,
                     float targetMonitorVolume) override;
    bool FadeIn(int handle, float targetVolume, int durationMs, int monitorHandle, float targetMonitorVolume) override;
    // The engine frees both streams itself when the slide ends, so the caller gives up the handles
    // here.
    bool FadeOutAndStop(int handle, int durationMs, int monitorHandle) override;
    double GetDuration(int handle) override;
    double GetPosition(int handle) override;
    bool SetPosition(int handle, double seconds, int monitorHandle) override;
    int GetState(int handle) override;

    bool SetLoopFlag(int handle, bool loop) override;
    // Has no audible effect until SetLoopFlag is on; then 2.0 to 5.0 repeats those three seconds.
    bool SetLoopWindow(int handle, double startSeconds, double endSeconds) override;
    bool SetStreamDevice(int handle, int deviceIndex) override;
    // Test for LevelReadFailed before splitting the value, or both halves read 65535. For example,
    // 0x40008000 is left 32768 and right 16384.
    std::uint32_t GetLevel(int handle) override;

    void PrepareFiles(const std::vector<std::string>& filePaths) override;
    // The base class answers true by default, so without this override every file would count as
    // ready, even one never passed to PrepareFiles.
    bool IsReadyToStream(const std::string& filePath, int streams) override;

    std::vector<float> GetWaveformPeaks(const std::string& filePath, int pointsCount, double startTimeSec,
                                        double endTimeSec) override;
    std::string GenerateWaveformPathData(const std::vector<float>& peaks, double width, double height) override;

    double EstimateFileLoudness(const std::string& filePath) override;
    double CalculateFullLoudnessLUFS(const std::string& filePath) override;
    std::string AnalyzeAcousticFeaturesAndTag(const std::string& filePath) override;

    float GetEqGain(int band, bool isMonitor) override;
    void SetEq15Gain(int band, float gainDb, bool isMonitor) override;
    float GetEq15Gain(int band, bool isMonitor) override;
    void SetPeqGain(int node, float gainDb, bool isMonitor) override;
    float GetPeqGain(int node, bool isMonitor) override;
    void SetPeqFreq(int node, float hz, bool isMonitor) override;
    float GetPeqFreq(int node, bool isMonitor) override;
    void SetPeqQ(int node, float q, bool isMonitor) override;
    float GetPeqQ(int node, bool isMonitor) override;
    void SynchronizeCurves(bool copyFromMonitor) override;
    void ApplyCurrentEqToAllStreams() override;
    std::string EqMode() const override;
    // Playing streams keep their present sound until ApplyCurrentEqToAllStreams is called.
    void SetEqMode(const std::string& mode) override;
    bool IsHpfEnabled() const override;
    float HpfFrequency() const override;
    void UpdateHpfState(bool enabled, float hz) override;
    bool IsLpfEnabled() const override;
    float LpfFrequency() const override;
    void UpdateLpfState(bool enabled, float hz) override;
    bool IsChannelLocked() const override;
    void SetChannelLocked(bool locked) override;
    bool IsLinkActive() const override;
    void SetLinkActive(bool active) override;
    bool IsEqBypassed() const override;
    void SetEqBypassed(bool bypassed) override;
    bool GetActiveFftData(std::span<float> fftBuffer) override;
    // --- cue editor preview ---
    std::array<float, 10> EqFrequencies() const override;
    bool SelectDevice(int deviceIndex) override;
    int CreateDecodeStream(const std::string& filePath) override;
    // On success the new stream owns decodeHandle, so free only the new one. On 0 the caller still
    // owns decodeHandle and releases it with FreeLibraryStream.
    int CreateTempoStream(int decodeHandle) override;
    bool FreeLibraryStream(int handle) override;
    int AddPeakingEq(int handle) override;
    int AddReverb(int handle) override;
    bool SetPeakingEqBand(int fx, int band, float centreHz, float gainDb) override;
    bool SetReverbMix(int fx, float dryMix, float wetMix) override;
    bool SetTempo(int handle, float percent) override;
    bool SetTempoPitch(int handle, float semitones) override;
    // Whatever the callback captures must stay valid while the sync can fire, and work for the UI
    // thread has to be handed over to it.
    int SetPositionSync(int handle, double seconds, std::function<void()> callback) override;
    // The bare pointer carries no size, so the caller must provide room for at least 128 floats.
    int ChannelGetFft256(int handle, float* magnitudes) override;
};

} // namespace kv
