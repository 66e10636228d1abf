/*
 * Simulates playback without threads or sound: a stream stores a start point and a start time, and
 * its position and volume are worked out from the clock on request. Set-up fields choose answers
 * and failures, engine methods note themselves through Rec and then act on live streams, and tests
 * read back calls, streams or curves. Changes to streams mostly go through Apply, which first runs
 * Settle so that files and fades due to end have ended before the change. Streams, effects, syncs
 * and decode streams draw their handles from one counter. Analysis and waveform requests go to
 * separate, locked lists.
 */
#pragma once
// An audio engine in memory for view-model tests. Streams play in the virtual time of a manual
// clock: positions advance, files end, loops wrap, slides ramp and a fade-out frees its streams at
// the end of the slide, all evaluated when the engine is next asked. Every call that changes
// something is recorded as one text ("Play 1 2", "Volume 1 0.38 0 0.5", "FadeOut 1 2000 0").
#include "viewmodels/seams/AudioEngineFacade.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtest {

// Rec appends to calls without a lock, so the recorded engine calls belong on one thread. Only
// GetWaveformPeaks and the analysis calls take peaksMutex_ for their own lists.
class FakeAudioEngine final : public kv::IAudioEngineFacade {
public:
    using Clock = std::function<std::chrono::milliseconds()>;

    // The default clock stands still at 0: a playing stream keeps its position and a slide longer
    // than 0 ms stays at its starting volume until a moving clock is set. An empty function here
    // would throw on the first Now().
    explicit FakeAudioEngine(Clock clock = [] { return std::chrono::milliseconds(0); }) : clock_(std::move(clock)) {}
    FakeAudioEngine(const FakeAudioEngine&) = delete;
    FakeAudioEngine& operator=(const FakeAudioEngine&) = delete;

    // Anchors and slide starts are stored as readings of the old clock, so a new clock should
    // carry on from the same time; otherwise the positions of playing streams jump by the
    // difference.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // --- set-up of the fake ---
    std::vector<kv::AudioDeviceInfo> devices{{"No sound", "", true, false},
                                             {"Default", "", true, true},
                                             {"Speakers (USB Audio)", "", true, false},
                                             {"Headphones", "", true, false}};
    // Only the broadcast device passed to Initialize is looked up here; the monitor device does
    // not affect the result.
    std::set<int> failingDevices;          // Initialize fails when asked to open one of these
    std::map<std::string, double> durations; // seconds per path; others last defaultDuration
    double defaultDuration = 60.0;
    std::set<std::string> unopenable;      // CreateStream gives 0 for these paths
    std::set<int> unselectableDevices;     // CreateStream throws for these devices
    bool failPlay = false;                 // Play and FadeIn report failure
    std::map<std::string, std::uint32_t> levels; // level per path while playing; others 0
    std::set<std::string> failingLevels;   // level reads fail for these paths
    std::map<std::string, std::vector<float>> peaks;
    // Analysis answers per path; others get the defaults. Set them before work starts.
    std::map<std::string, double> estimatedLoudness;
    double defaultEstimatedLoudness = -16.0;
    std::map<std::string, double> fullLoudness;
    double defaultFullLoudness = -16.0;
    std::map<std::string, std::string> tags;
    std::string defaultTags;
    // Runs (on the analysing thread) before each whole-file loudness measurement, e.g. to change the tree.
    std::function<void(const std::string& path)> beforeFullLoudness;

    // --- what happened ---
    std::vector<std::string> calls;
    // Filled under peaksMutex_ but read directly by tests, so read it once the threads asking for
    // peaks have finished.
    std::vector<std::string> peakRequests; // "path start end", from any thread
    std::vector<std::vector<std::string>> preparedFiles; // each PrepareFiles call's list
    // One entry per analysis call, from any thread: "Estimate path", "Full path", "Tag path".
    std::vector<std::string> AnalysisCalls() const
    {
        // Returns a copy made under the lock, so the caller can walk it while other threads go on
        // analysing.
        std::lock_guard lock(peaksMutex_);
        return analysisCalls_;
    }

    // One simulated stream. Its record stays in the map after it is freed, so a test can still
    // inspect its path, last volume and state through Find.
    struct Stream {
        std::string path;
        int device = 0;
        double duration = 0;
        double rate = 1; // seconds of the file played per second (a cue's tempo)
        bool loop = false;
        double loopStart = 0, loopEnd = 0; // the loop window; loopEnd 0: the whole file
        enum class State { Stopped, Playing, Paused } state = State::Stopped;
        // Seconds into the file at the moment of anchor. While Playing, the current position is
        // this plus the time since anchor times rate; in the other states it is the position
        // itself and anchor is not used.
        double basePosition = 0;
        std::chrono::milliseconds anchor{0};
        float volume = 1.0f;
        bool sliding = false;
        float slideFrom = 0;
        float slideTo = 0;
        std::chrono::milliseconds slideStart{0};
        int slideMs = 0;
        // Marks a slide whose end at silence also stops and frees the stream; FadeOutAndStop sets
        // it on the primary stream only.
        bool slideSync = false;
        bool freed = false;
    };

    // Returns freed streams too, and null only for a handle that was never a stream. The pointer
    // stays valid because entries are not erased, but its values are those of the last Settle:
    // call Find again after moving the clock.
    const Stream* Find(int handle)
    {
        Settle();
        auto it = streams_.find(handle);
        return it == streams_.end() ? nullptr : &it->second;
    }
    bool IsLive(int handle) { return Find(handle) && !Find(handle)->freed; }
    // Handles of the live streams, in creation order.
    std::vector<int> LiveHandles()
    {
        Settle();
        std::vector<int> out;
        // Map order is handle order, and handles only grow, which gives the creation order.
        for (auto& [h, s] : streams_)
            if (!s.freed) out.push_back(h);
        return out;
    }
    float VolumeOf(int handle)
    {
        // A freed stream still reports its last volume, so a 0 does not by itself tell a silent
        // stream from an unknown handle.
        const Stream* s = Find(handle);
        return s ? s->volume : 0.0f;
    }
    int PartnerOf(int handle) const
    {
        auto it = pairs_.find(handle);
        return it == pairs_.end() ? 0 : it->second;
    }
    // The newest handle of any kind: after AddReverb or SetPositionSync it is an effect or a sync,
    // not a stream. It is 0 before the first handle is given out.
    int LastHandle() const { return nextHandle_ - 1; }
    void ClearCalls() { calls.clear(); }
    // Calls that begin with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        // Plain text match, so "Play 1" also finds "Play 10 0" and "Eq" also finds "EqMode" and
        // "EqBand". End the prefix with a blank to match a whole word.
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // --- the engine ---
    std::vector<kv::AudioDeviceInfo> GetDevices() override { return devices; }

    bool Initialize(int broadcastDevice, int monitorDevice, int sampleRate, int flags) override
    {
        Rec("Init", broadcastDevice, monitorDevice, sampleRate, flags);
        // Opening devices ends all earlier streams and their pairs, even when the result is
        // failure. The handle counter is not reset, so an old handle cannot come to mean a new
        // stream.
        for (auto& [h, s] : streams_) s.freed = true;
        pairs_.clear();
        broadcast_ = broadcastDevice;
        monitor_ = monitorDevice;
        return !failingDevices.count(broadcastDevice);
    }
    int BroadcastDeviceIndex() const override { return broadcast_; }
    int MonitorDeviceIndex() const override { return monitor_; }

    bool LoudnessNormalizationEnabled() const override { return normalization_; }
    void SetLoudnessNormalizationEnabled(bool enabled) override
    {
        Rec("Normalization", enabled ? "1" : "0");
        normalization_ = enabled;
    }
    float TargetLoudnessLUFS() const override { return target_; }
    void SetTargetLoudnessLUFS(float lufs) override
    {
        Rec("Target", lufs);
        target_ = lufs;
    }
    float OutputGain() const override { return outputGain_; }
    void UpdateOutputGain(float dbGain) override
    {
        Rec("OutputGain", dbGain);
        outputGain_ = dbGain;
    }
    void SetEqGain(int band, float gainDb, bool isMonitor) override
    {
        // An index outside 0 to 9 leaves the curves alone but is still recorded below, so a test
        // can see the call.
        if (band >= 0 && band < 10) StoreCurve(isMonitor, &Curve::eq, band, gainDb);
        if (isMonitor)
            Rec("Eq", band, gainDb, "monitor");
        else
            Rec("Eq", band, gainDb);
    }

    int CreateStream(const std::string& filePath, const kv::SoundButton* cue, int deviceIndex) override
    {
        Settle();
        // A negative index means the broadcast device of the last Initialize. The record keeps the
        // index as it was passed, while Stream::device holds the resolved one.
        const int device = deviceIndex >= 0 ? deviceIndex : broadcast_;
        // Thrown before anything is recorded or a handle is used, so calls shows no trace of this
        // attempt. An unopenable path, in contrast, is recorded with handle 0.
        if (unselectableDevices.count(device)) throw std::runtime_error("Error: Device");
        if (unopenable.count(filePath)) {
            Rec("Create", filePath, deviceIndex, "->", 0);
            return 0;
        }
        const int handle = nextHandle_++;
        Stream s;
        s.path = filePath;
        s.device = device;
        auto it = durations.find(filePath);
        s.duration = it == durations.end() ? defaultDuration : it->second;
        // A tempo of 50 gives a rate of 1.5, so 10 seconds of clock time move the position 15
        // seconds. Without a cue, or with its tempo off, the rate stays 1.
        if (cue && cue->TempoEnabled) s.rate = 1.0 + static_cast<double>(cue->TempoValue) / 100.0;
        streams_[handle] = s;
        Rec("Create", filePath, deviceIndex, "->", handle);
        return handle;
    }
    void RegisterMonitorHandle(int primaryHandle, int monitorHandle) override
    {
        Rec("Pair", primaryHandle, monitorHandle);
        // The pair lets Settle free the monitor stream when the primary's fade-out ends.
        // Registering the same primary again replaces its partner; a 0 on either side is recorded
        // but makes no pair.
        if (primaryHandle != 0 && monitorHandle != 0) pairs_[primaryHandle] = monitorHandle;
    }
    bool Play(int handle, int monitorHandle) override
    {
        Rec("Play", handle, monitorHandle);
        if (failPlay) return false;
        return Both(handle, monitorHandle, [&](Stream& s) {
            // A stream already playing keeps its anchor; setting it again would throw the position
            // back to basePosition. A non-looping stream that ran to its end still has
            // basePosition at its duration, so it needs SetPosition before Play, or the next
            // Settle stops it again.
            if (s.state != Stream::State::Playing) {
                s.state = Stream::State::Playing;
                s.anchor = Now();
            }
        });
    }
    bool Pause(int handle, int monitorHandle) override
    {
        Rec("Pause", handle, monitorHandle);
        return Both(handle, monitorHandle, [&](Stream& s) {
            // Read the position before changing the state: once the state is not Playing, Position
            // just returns the old basePosition and the time played since anchor would be lost.
            s.basePosition = Position(s);
            s.state = Stream::State::Paused;
        });
    }
    bool Stop(int handle, int monitorHandle) override
    {
        Rec("Stop", handle, monitorHandle);
        return Both(handle, monitorHandle, [&](Stream& s) {
            // Stop holds the reached position and does not rewind, so a later Play goes on from
            // there.
            s.basePosition = Position(s);
            s.state = Stream::State::Stopped;
        });
    }
    bool FreeStream(int handle, int monitorHandle) override
    {
        Rec("Free", handle, monitorHandle);
        // Drops each pair that names the handle on either side. With monitorHandle 0 only the
        // given stream is freed, and its former partner lives on without a pair.
        std::erase_if(pairs_, [&](const auto& p) { return p.first == handle || p.second == handle; });
        return Both(handle, monitorHandle, [&](Stream& s) { s.freed = true; });
    }
    bool SetVolume(int handle, float volume, int monitorHandle, float monitorVolume) override
    {
        Rec("Volume", handle, volume, monitorHandle, monitorVolume);
        // A negative monitor volume means the same as the primary. The call was recorded before
        // this, so its text shows the negative value as passed.
        if (monitorVolume < 0) monitorVolume = volume;
        bool ok = Apply(handle, [&](Stream& s) { SetLevel(s, volume); });
        if (monitorHandle != 0) ok = Apply(monitorHandle, [&](Stream& s) { SetLevel(s, monitorVolume); }) && ok;
        return ok;
    }
    bool SlideVolume(int handle, float targetVolume, int durationMs, int monitorHandle, float targetMonitor) override
    {
        Rec("Slide", handle, targetVolume, durationMs, monitorHandle, targetMonitor);
        if (targetMonitor < 0) targetMonitor = targetVolume;
        // StartSlide begins at the volume Settle has just computed, so a slide started during
        // another one goes on from the level reached, without a jump.
        bool ok = Apply(handle, [&](Stream& s) { StartSlide(s, targetVolume, durationMs); });
        if (monitorHandle != 0) ok = Apply(monitorHandle, [&](Stream& s) { StartSlide(s, targetMonitor, durationMs); }) && ok;
        return ok;
    }
    bool FadeIn(int handle, float targetVolume, int durationMs, int monitorHandle, float targetMonitor) override
    {
        Rec("FadeIn", handle, targetVolume, durationMs, monitorHandle, targetMonitor);
        if (failPlay) return false;
        if (targetMonitor < 0) targetMonitor = targetVolume;
        auto start = [&](Stream& s, float target) {
            // Silence has to be set before StartSlide, which takes the current volume as its
            // starting point. A fade to 0.8 over 1000 ms then stands at 0.2 after 250 ms.
            SetLevel(s, 0);
            s.state = Stream::State::Playing;
            s.anchor = Now();
            StartSlide(s, target, durationMs);
        };
        if (!Apply(handle, [&](Stream& s) { start(s, targetVolume); })) return false;
        // The monitor's result is dropped: the fade-in counts as started once the primary has
        // started.
        if (monitorHandle != 0) Apply(monitorHandle, [&](Stream& s) { start(s, targetMonitor); });
        return true;
    }
    bool FadeOutAndStop(int handle, int durationMs, int monitorHandle) override
    {
        Rec("FadeOut", handle, durationMs, monitorHandle);
        bool ok = Apply(handle, [&](Stream& s) {
            // The monitor stream below gets the same ramp but not this mark; it is freed through
            // its pair when the primary reaches silence. An unpaired monitor stream only goes
            // silent and stays live.
            s.slideSync = true;
            StartSlide(s, 0, durationMs);
        });
        if (monitorHandle != 0) ok = Apply(monitorHandle, [&](Stream& s) { StartSlide(s, 0, durationMs); }) && ok;
        // Lets a fade of 0 ms free its stream before the call returns, not at the next query.
        Settle();
        return ok;
    }
    double GetDuration(int handle) override
    {
        Settle();
        Stream* s = Live(handle);
        return s ? s->duration : 0.0;
    }
    double GetPosition(int handle) override
    {
        Settle();
        Stream* s = Live(handle);
        return s ? Position(*s) : 0.0;
    }
    bool SetPosition(int handle, double seconds, int monitorHandle) override
    {
        Rec("Seek", handle, seconds, monitorHandle);
        return Both(handle, monitorHandle, [&](Stream& s) {
            // The position is stored unclamped. Seeking a playing, non-looping stream to its
            // duration or beyond makes the next Settle stop it at the end of the file.
            s.basePosition = seconds;
            s.anchor = Now();
        });
    }
    int GetState(int handle) override
    {
        Settle();
        Stream* s = Live(handle);
        if (!s) return kv::StreamStopped;
        switch (s->state) {
        case Stream::State::Playing:
            return kv::StreamPlaying;
        case Stream::State::Paused:
            return kv::StreamPaused;
        case Stream::State::Stopped:
            break;
        }
        return kv::StreamStopped;
    }
    bool SetLoopWindow(int handle, double startSeconds, double endSeconds) override
    {
        Rec("LoopWindow", handle, startSeconds, endSeconds);
        return Apply(handle, [&](Stream& s) {
            // Fixes the position under the old window before the new one applies; otherwise the
            // whole time since the old anchor would be wrapped by the new limits and the position
            // would jump.
            s.basePosition = Position(s);
            s.anchor = Now();
            // An end of 0 or less removes the window, so its start is cleared as well and looping
            // covers the whole file.
            s.loopStart = endSeconds > 0 ? startSeconds : 0;
            s.loopEnd = endSeconds;
        });
    }
    bool SetLoopFlag(int handle, bool loop) override
    {
        Rec("Loop", handle, loop ? "1" : "0");
        return Apply(handle, [&](Stream& s) {
            // Example: a 60 second file looping for 70 seconds is at 10. Storing that 10 first
            // lets it play on for 50 seconds after the loop is switched off; from the old anchor
            // it would count as 70 and stop at once.
            s.basePosition = Position(s);
            s.anchor = Now();
            s.loop = loop;
        });
    }
    bool SetStreamDevice(int handle, int deviceIndex) override
    {
        Rec("Move", handle, deviceIndex);
        return Apply(handle, [&](Stream& s) { s.device = deviceIndex; });
    }
    std::uint32_t GetLevel(int handle) override
    {
        Settle();
        Stream* s = Live(handle);
        // A freed or unknown stream gives the failure value, and so does a path in failingLevels
        // even while stopped. A live stream that is not playing reads as 0, which is a successful
        // read of silence.
        if (!s || failingLevels.count(s->path)) return kv::LevelReadFailed;
        if (s->state != Stream::State::Playing) return 0;
        auto it = levels.find(s->path);
        return it == levels.end() ? 0 : it->second;
    }
    std::vector<float> GetWaveformPeaks(const std::string& filePath, int pointsCount, double startTimeSec,
                                        double endTimeSec) override
    {
        std::lock_guard lock(peaksMutex_);
        std::string request = filePath;
        // Builds texts such as "a.wav 100 0 2.5": path, number of points, start and end.
        for (const std::string& part : {N(pointsCount), N(startTimeSec), N(endTimeSec)}) {
            request.push_back(' ');
            request.append(part);
        }
        peakRequests.push_back(std::move(request));
        auto it = peaks.find(filePath);
        return it == peaks.end() ? std::vector<float>{0.5f} : it->second;
    }
    void PrepareFiles(const std::vector<std::string>& filePaths) override { preparedFiles.push_back(filePaths); }

    double EstimateFileLoudness(const std::string& filePath) override
    {
        return Analysed("Estimate", filePath, estimatedLoudness, defaultEstimatedLoudness);
    }
    double CalculateFullLoudnessLUFS(const std::string& filePath) override
    {
        // Called before the lock is taken in Analysed, so the hook may itself call AnalysisCalls
        // without a deadlock.
        if (beforeFullLoudness) beforeFullLoudness(filePath);
        return Analysed("Full", filePath, fullLoudness, defaultFullLoudness);
    }
    std::string AnalyzeAcousticFeaturesAndTag(const std::string& filePath) override
    {
        return Analysed("Tag", filePath, tags, defaultTags);
    }

    std::string GenerateWaveformPathData(const std::vector<float>& p, double width, double height) override
    {
        std::string out = "wave";
        for (float v : p) {
            out.push_back(' ');
            out.append(N(v));
        }
        out.push_back(' ');
        out.append(N(width));
        out.push_back('x');
        out.append(N(height));
        return out;
    }

    // --- spectrum ---
    // Answers per stream handle (128 magnitudes); reads of other handles fail. Each read is recorded.
    std::map<int, std::vector<float>> spectra;
    std::vector<int> spectrumReads;
    int ChannelGetFft256(int handle, float* magnitudes) override
    {
        spectrumReads.push_back(handle);
        auto it = spectra.find(handle);
        if (it == spectra.end()) return -1;
        // The caller's buffer must hold 128 floats. A shorter answer is filled up with zeros and a
        // longer one is cut off.
        for (std::size_t i = 0; i < 128; ++i) magnitudes[i] = i < it->second.size() ? it->second[i] : 0.0f;
        return 512;
    }

    // Shortest round-trip text of a number.
    template <class T>
    static std::string N(T value)
    {
        // A float is written in its own precision: 0.38f gives "0.38", while the same value
        // widened to double would give a long tail of digits. Flags are passed to Rec as "1" or
        // "0" because to_chars does not accept bool.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        return std::string(buf, res.ptr);
    }

    // --- master equaliser curves, filters and flags ---
    // Both curves with the engine's start values; a setter writes both while linked. Recorded:
    // "EqMode 15Band", "Hpf 1 120", "Lpf 0 16000", "Lock 1", "Link 0", "Bypass 1", "Sync 1",
    // "ApplyEq".
    struct Curve {
        std::array<float, 10> eq{};
        std::array<float, 15> eq15{};
        std::array<float, 5> peqGains{};
        std::array<float, 5> peqFreqs{80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
        std::array<float, 5> peqQ{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    };
    Curve broadcastCurve;
    Curve monitorCurve;
    std::vector<float> fft; // answered by GetActiveFftData when it holds 512 bins

    float GetEqGain(int band, bool isMonitor) override { return Read(isMonitor, &Curve::eq, band, 0.0f); }
    // Unlike SetEqGain, the 15-band and parametric setters leave no entry in calls; check them
    // through the getters or the two curves.
    void SetEq15Gain(int band, float gainDb, bool isMonitor) override
    {
        StoreCurve(isMonitor, &Curve::eq15, band, gainDb);
    }
    float GetEq15Gain(int band, bool isMonitor) override { return Read(isMonitor, &Curve::eq15, band, 0.0f); }
    void SetPeqGain(int node, float gainDb, bool isMonitor) override
    {
        StoreCurve(isMonitor, &Curve::peqGains, node, gainDb);
    }
    float GetPeqGain(int node, bool isMonitor) override { return Read(isMonitor, &Curve::peqGains, node, 0.0f); }
    void SetPeqFreq(int node, float hz, bool isMonitor) override { StoreCurve(isMonitor, &Curve::peqFreqs, node, hz); }
    float GetPeqFreq(int node, bool isMonitor) override { return Read(isMonitor, &Curve::peqFreqs, node, 80.0f); }
    void SetPeqQ(int node, float q, bool isMonitor) override { StoreCurve(isMonitor, &Curve::peqQ, node, q); }
    float GetPeqQ(int node, bool isMonitor) override { return Read(isMonitor, &Curve::peqQ, node, 1.0f); }
    void SynchronizeCurves(bool copyFromMonitor) override
    {
        // SetPositionSync records under the same word but with more values, as in "Sync 1 2.5 ->
        // 3", so a search for "Sync" finds both kinds.
        Rec("Sync", copyFromMonitor ? "1" : "0");
        if (copyFromMonitor)
            broadcastCurve = monitorCurve;
        else
            monitorCurve = broadcastCurve;
    }
    void ApplyCurrentEqToAllStreams() override { Rec("ApplyEq"); }
    std::string EqMode() const override { return eqMode_; }
    void SetEqMode(const std::string& mode) override
    {
        Rec("EqMode", mode);
        eqMode_ = mode;
    }
    bool IsHpfEnabled() const override { return hpfOn_; }
    float HpfFrequency() const override { return hpfHz_; }
    void UpdateHpfState(bool enabled, float hz) override
    {
        Rec("Hpf", enabled ? "1" : "0", hz);
        hpfOn_ = enabled;
        hpfHz_ = hz;
    }
    bool IsLpfEnabled() const override { return lpfOn_; }
    float LpfFrequency() const override { return lpfHz_; }
    void UpdateLpfState(bool enabled, float hz) override
    {
        Rec("Lpf", enabled ? "1" : "0", hz);
        lpfOn_ = enabled;
        lpfHz_ = hz;
    }
    bool IsChannelLocked() const override { return locked_; }
    void SetChannelLocked(bool locked) override
    {
        Rec("Lock", locked ? "1" : "0");
        locked_ = locked;
    }
    bool IsLinkActive() const override { return linked_; }
    void SetLinkActive(bool active) override
    {
        Rec("Link", active ? "1" : "0");
        linked_ = active;
    }
    bool IsEqBypassed() const override { return bypassed_; }
    void SetEqBypassed(bool bypassed) override
    {
        Rec("Bypass", bypassed ? "1" : "0");
        bypassed_ = bypassed;
    }
    bool GetActiveFftData(std::span<float> fftBuffer) override
    {
        // Both sides must hold at least 512 values; if not, the caller's buffer is left untouched.
        if (fft.size() < 512 || fftBuffer.size() < 512) return false;
        std::copy_n(fft.begin(), 512, fftBuffer.begin());
        return true;
    }
    // --- cue editor preview ---
    // SelectDevice fails for the devices in unselectableDevices; failTempo refuses tempo streams.
    bool failTempo = false;
    // Decode streams made for a preview, by handle: its path, and whether it was freed.
    std::map<int, std::pair<std::string, bool>> decodeStreams;
    // Position syncs by handle: the stream, the position in seconds and the callback.
    struct PositionSync {
        int stream = 0;
        double seconds = 0;
        std::function<void()> callback;
    };
    // The clock does not trigger these: a callback runs only when a test calls FireSyncs or
    // invokes it from SyncCallbacksOf.
    std::map<int, PositionSync> positionSyncs;
    // The sync callbacks set on a stream, as the library would call them from its own thread.
    std::vector<std::function<void()>> SyncCallbacksOf(int handle) const
    {
        std::vector<std::function<void()>> out;
        for (const auto& [h, sync] : positionSyncs)
            if (sync.stream == handle) out.push_back(sync.callback);
        return out;
    }
    void FireSyncs(int handle)
    {
        // Runs over a copy of the callbacks, so a callback may register new syncs during the loop.
        // Entries stay registered and run again at the next FireSyncs.
        for (const auto& callback : SyncCallbacksOf(handle)) callback();
    }

    std::array<float, 10> EqFrequencies() const override
    {
        return {31.25f, 62.5f, 125.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};
    }
    bool SelectDevice(int deviceIndex) override
    {
        Rec("SelectDevice", deviceIndex);
        return !unselectableDevices.count(deviceIndex);
    }
    int CreateDecodeStream(const std::string& filePath) override
    {
        if (unopenable.count(filePath) || filePath.empty()) {
            Rec("Decode", filePath, "->", 0);
            return 0;
        }
        const int handle = nextHandle_++;
        decodeStreams[handle] = {filePath, false};
        Rec("Decode", filePath, "->", handle);
        return handle;
    }
    int CreateTempoStream(int decodeHandle) override
    {
        auto source = decodeStreams.find(decodeHandle);
        // The source must be a known decode stream that has not been freed. A refusal is recorded
        // with handle 0 and uses up no handle.
        if (failTempo || source == decodeStreams.end() || source->second.second) {
            Rec("Tempo", decodeHandle, "->", 0);
            return 0;
        }
        const int handle = nextHandle_++;
        Stream s;
        s.path = source->second.first;
        // Preview streams play on the monitor device. Path and duration follow the source, so
        // durations and levels set for the file apply here too.
        s.device = monitor_;
        auto it = durations.find(s.path);
        s.duration = it == durations.end() ? defaultDuration : it->second;
        streams_[handle] = s;
        tempoSources_[handle] = decodeHandle;
        Rec("Tempo", decodeHandle, "->", handle);
        return handle;
    }
    bool FreeLibraryStream(int handle) override
    {
        Rec("FreeDecode", handle);
        auto it = decodeStreams.find(handle);
        // A second free of the same handle fails, as does freeing a handle that is not a decode
        // stream.
        if (it == decodeStreams.end() || it->second.second) return false;
        it->second.second = true;
        return true;
    }
    int AddPeakingEq(int handle) override
    {
        // Effects exist only as handle numbers. A stream that is freed or unknown gets 0, which
        // the band and mix setters then report as failure; they accept any other number.
        const int fx = Live(handle) ? nextHandle_++ : 0;
        Rec("AddEq", handle, "->", fx);
        return fx;
    }
    int AddReverb(int handle) override
    {
        const int fx = Live(handle) ? nextHandle_++ : 0;
        Rec("AddReverb", handle, "->", fx);
        return fx;
    }
    bool SetPeakingEqBand(int fx, int band, float centreHz, float gainDb) override
    {
        Rec("EqBand", fx, band, centreHz, gainDb);
        return fx != 0;
    }
    bool SetReverbMix(int fx, float dryMix, float wetMix) override
    {
        Rec("ReverbMix", fx, dryMix, wetMix);
        return fx != 0;
    }
    bool SetTempo(int handle, float percent) override
    {
        // Recorded only: the stream's rate is unchanged, so the position of a preview still moves
        // one second per second.
        Rec("TempoValue", handle, percent);
        return Live(handle) != nullptr;
    }
    bool SetTempoPitch(int handle, float semitones) override
    {
        Rec("PitchValue", handle, semitones);
        return Live(handle) != nullptr;
    }
    int SetPositionSync(int handle, double seconds, std::function<void()> callback) override
    {
        // Without a live stream nothing is recorded or stored, and 0 tells the caller that no sync
        // exists.
        if (!Live(handle)) return 0;
        const int sync = nextHandle_++;
        positionSyncs[sync] = {handle, seconds, std::move(callback)};
        Rec("Sync", handle, seconds, "->", sync);
        return sync;
    }
    // The decode stream a tempo stream plays, 0 for any other handle.
    int TempoSourceOf(int handle) const
    {
        auto it = tempoSources_.find(handle);
        return it == tempoSources_.end() ? 0 : it->second;
    }

private:
    std::map<int, int> tempoSources_;

public:

private:
    std::chrono::milliseconds Now() const { return clock_(); }

    // These two overloads win over the template for text, which to_chars could not convert;
    // numbers fall through to N.
    static void Append(std::string& out, const std::string& v) { out.append(v); }
    static void Append(std::string& out, const char* v) { out.append(v); }
    template <class T>
    static void Append(std::string& out, T v)
    {
        out.append(N(v));
    }
    // One call as its words separated by blanks.
    template <class... A>
    void Rec(const char* name, const A&... args)
    {
        std::string call(name);
        ((call.push_back(' '), Append(call, args)), ...);
        calls.push_back(std::move(call));
    }

    // Null for unknown and freed handles alike. It does not run Settle, so callers that depend on
    // the time settle first.
    Stream* Live(int handle)
    {
        auto it = streams_.find(handle);
        return it == streams_.end() || it->second.freed ? nullptr : &it->second;
    }

    template <class F>
    bool Apply(int handle, F&& f)
    {
        // Settle comes before the lookup because it may free this very stream: a change that
        // arrives after a fade-out has ended must fail.
        Settle();
        Stream* s = Live(handle);
        if (!s) return false;
        f(*s);
        return true;
    }
    template <class F>
    bool Both(int handle, int monitorHandle, F&& f)
    {
        bool ok = Apply(handle, f);
        // Apply stands left of && so that the monitor stream is changed even when the primary
        // failed. The result is true only if both worked; a monitor handle of 0 is skipped.
        if (monitorHandle != 0) ok = Apply(monitorHandle, f) && ok;
        return ok;
    }

    static void SetLevel(Stream& s, float volume)
    {
        // Ends a running slide, so setting a volume during a fade-out also cancels the free at its
        // end.
        s.sliding = false;
        s.volume = volume;
    }
    void StartSlide(Stream& s, float target, int ms)
    {
        s.sliding = true;
        s.slideFrom = s.volume;
        s.slideTo = target;
        s.slideStart = Now();
        // A negative length becomes 0, which the next Settle treats as already finished.
        s.slideMs = std::max(0, ms);
    }

    double Position(const Stream& s) const
    {
        if (s.state != Stream::State::Playing) return s.basePosition;
        const double p = s.basePosition + static_cast<double>((Now() - s.anchor).count()) / 1000.0 * s.rate;
        // The part before the window plays once, then the position wraps inside it. With a window
        // from 2 to 5, a raw position of 6 gives 2 + fmod(4, 3) = 3.
        if (s.loop && s.loopEnd > s.loopStart && p >= s.loopEnd)
            return s.loopStart + std::fmod(p - s.loopStart, s.loopEnd - s.loopStart);
        if (s.loop && s.duration > 0) return std::fmod(p, s.duration);
        return std::min(p, s.duration);
    }

    // Brings every stream up to the current time: ends of files, ends of slides, and the engine's
    // own stop-and-free at the end of a fade-out.
    void Settle()
    {
        const auto now = Now();
        for (auto& [h, s] : streams_) {
            if (s.freed) continue;
            // A looping stream has no end. A file that ends is stopped at its duration but not
            // freed, so its handle can still be queried, moved and played again.
            if (s.state == Stream::State::Playing && !s.loop) {
                const double p = s.basePosition + static_cast<double>((now - s.anchor).count()) / 1000.0 * s.rate;
                if (p >= s.duration) {
                    s.basePosition = s.duration;
                    s.state = Stream::State::Stopped;
                }
            }
            if (s.sliding) {
                const auto elapsed = (now - s.slideStart).count();
                if (elapsed >= s.slideMs) {
                    s.sliding = false;
                    s.volume = s.slideTo;
                    // Only a marked slide that ends at 0.01 or below frees the stream; other
                    // slides to silence leave it live.
                    if (s.slideSync && s.volume <= 0.01f) {
                        s.state = Stream::State::Stopped;
                        s.freed = true;
                        // The partner goes together with the primary, whatever its own slide has
                        // reached. Erasing from pairs_ does not disturb the loop, which walks
                        // streams_, and the partner is skipped there once marked as freed.
                        auto pair = pairs_.find(h);
                        if (pair != pairs_.end()) {
                            if (Stream* partner = Live(pair->second)) {
                                partner->state = Stream::State::Stopped;
                                partner->freed = true;
                            }
                            pairs_.erase(pair);
                        }
                    }
                } else {
                    // Straight line between the two levels: from 1 to 0 over 2000 ms, 500 ms gives
                    // 1 - 500 / 2000 = 0.75. A length of 0 has already taken the branch above, so
                    // with a clock that moves forward there is no division by zero.
                    s.volume = s.slideFrom
                        + (s.slideTo - s.slideFrom) * static_cast<float>(elapsed) / static_cast<float>(s.slideMs);
                }
            }
        }
    }

    Clock clock_;
    std::map<int, Stream> streams_;
    std::map<int, int> pairs_;
    // Starts at 1 because 0 stands for failure or "no monitor stream" throughout the interface.
    int nextHandle_ = 1;
    int broadcast_ = -1;
    int monitor_ = -1;
    bool normalization_ = false;
    float target_ = -16.0f;
    float outputGain_ = 0.0f;
    // Guards peakRequests and analysisCalls_; mutable so that the const AnalysisCalls can lock it.
    mutable std::mutex peaksMutex_;
    std::vector<std::string> analysisCalls_;
    std::string eqMode_ = "10Band";
    bool hpfOn_ = false;
    float hpfHz_ = 80.0f;
    bool lpfOn_ = false;
    float lpfHz_ = 16000.0f;
    bool locked_ = true;
    bool linked_ = true;
    bool bypassed_ = false;

    template <std::size_t N>
    void StoreCurve(bool isMonitor, std::array<float, N> Curve::*member, int index, float value)
    {
        // N is the length of the array here and hides the text function of the same name. An index
        // outside it is ignored without an error.
        if (index < 0 || static_cast<std::size_t>(index) >= N) return;
        const auto k = static_cast<std::size_t>(index);
        // While linked, which is the initial setting, isMonitor does not matter and both curves
        // get the value. Switching the link on later does not align them; SynchronizeCurves does
        // that.
        if (linked_) {
            (broadcastCurve.*member)[k] = value;
            (monitorCurve.*member)[k] = value;
        } else {
            Curve& curve = isMonitor ? monitorCurve : broadcastCurve;
            (curve.*member)[k] = value;
        }
    }
    template <std::size_t N>
    float Read(bool isMonitor, std::array<float, N> Curve::*member, int index, float fallback) const
    {
        // The fallback answers an index out of range; the getters pass the neutral start value,
        // such as 0 for gains.
        if (index < 0 || static_cast<std::size_t>(index) >= N) return fallback;
        const Curve& curve = isMonitor ? monitorCurve : broadcastCurve;
        return (curve.*member)[static_cast<std::size_t>(index)];
    }

    template <typename T>
    T Analysed(const char* kind, const std::string& path, const std::map<std::string, T>& answers, const T& fallback)
    {
        // Covers the list and the lookup together. The answer maps are filled by tests without
        // this lock, so they must not change while analysis runs.
        std::lock_guard lock(peaksMutex_);
        analysisCalls_.push_back(std::string(kind) + " " + path);
        auto it = answers.find(path);
        return it == answers.end() ? fallback : it->second;
    }
};

} // namespace kvtest
