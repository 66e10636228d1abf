/*
 * Forwards calls made on an object to the engine, which is reached without one, so the playback
 * state lives there and is shared by all adapters. Most methods pass their arguments on unchanged.
 * The rest talk to the audio library directly, chiefly for the preview: a decode stream is
 * created, wrapped in a tempo stream, given effects and freed by its handle. Those methods answer
 * a handle of 0 themselves, with 0, false or an error value, so a failed step can be passed on to
 * the next.
 */
#include "viewmodels/seams/AudioEngineAdapter.h"

#include "audio/engine/AudioEngine.h"
#include "audio/analysis/LoudnessAndSemanticService.h"
#include "audio/lib/AudioLibrary.h"

namespace kv {

namespace {

// GetState passes the library's numbers through apart from the stalled one, so both sets of
// constants must stay equal; a mismatch stops the build here.
static_assert(StreamStopped == audio::kActiveStopped && StreamPlaying == audio::kActivePlaying
              && StreamStalled == audio::kActiveStalled && StreamPaused == audio::kActivePaused);
// GetLevel returns either this constant or the library's own result, and callers can test for one
// value only if the two match.
static_assert(LevelReadFailed == audio::kLevelError);

// Asked for -1, the library opens its default device, which is device 1.
constexpr int kLibraryDefaultDevice = 1;
// channelFlags returns flags on success, so failure is told by this value and not by 0.
constexpr std::uint32_t kFlagsError = 0xFFFFFFFFu;

audio::Handle H(int handle) { return static_cast<audio::Handle>(handle); }

} // namespace

// --- devices ---

std::vector<AudioDeviceInfo> AudioEngineAdapter::GetDevices()
{
    // Keeps the engine's order and unpacks the flag bits into two booleans, enabled first and then
    // default.
    std::vector<AudioDeviceInfo> devices;
    for (const audio::DeviceInfo& d : AudioEngine::GetDevices())
        devices.push_back({d.name, d.driver, (d.flags & audio::kDeviceEnabled) != 0, (d.flags & audio::kDeviceDefault) != 0});
    return devices;
}

bool AudioEngineAdapter::Initialize(int broadcastDevice, int monitorDevice, int sampleRate, int flags)
{
    return AudioEngine::Initialize(broadcastDevice, monitorDevice, sampleRate, flags);
}

int AudioEngineAdapter::BroadcastDeviceIndex() const { return AudioEngine::BroadcastDeviceIndex(); }
int AudioEngineAdapter::MonitorDeviceIndex() const { return AudioEngine::MonitorDeviceIndex(); }

// --- loudness normalisation and output gain ---

bool AudioEngineAdapter::LoudnessNormalizationEnabled() const { return AudioEngine::LoudnessNormalizationEnabled; }
// Assigns an engine-wide setting, while UpdateOutputGain below goes through an engine function;
// keep that difference when adding setters.
void AudioEngineAdapter::SetLoudnessNormalizationEnabled(bool enabled) { AudioEngine::LoudnessNormalizationEnabled = enabled; }
float AudioEngineAdapter::TargetLoudnessLUFS() const { return AudioEngine::TargetLoudnessLUFS; }
void AudioEngineAdapter::SetTargetLoudnessLUFS(float lufs) { AudioEngine::TargetLoudnessLUFS = lufs; }
float AudioEngineAdapter::OutputGain() const { return AudioEngine::OutputGain; }
void AudioEngineAdapter::UpdateOutputGain(float dbGain) { AudioEngine::UpdateOutputGain(dbGain); }

// --- master equaliser ---

void AudioEngineAdapter::SetEqGain(int band, float gainDb, bool isMonitor) { AudioEngine::SetEqGain(band, gainDb, isMonitor); }

// --- cue streams ---

int AudioEngineAdapter::CreateStream(const std::string& filePath, const SoundButton* cue, int deviceIndex)
{
    return AudioEngine::CreateStream(filePath, cue, deviceIndex);
}

void AudioEngineAdapter::RegisterMonitorHandle(int primaryHandle, int monitorHandle)
{
    // The pairing is handed to the engine. This class remembers no handles, which is why the
    // playback calls below take the monitor handle again each time.
    AudioEngine::RegisterMonitorHandle(primaryHandle, monitorHandle);
}

bool AudioEngineAdapter::Play(int handle, int monitorHandle) { return AudioEngine::Play(handle, monitorHandle); }
bool AudioEngineAdapter::Pause(int handle, int monitorHandle) { return AudioEngine::Pause(handle, monitorHandle); }
bool AudioEngineAdapter::Stop(int handle, int monitorHandle) { return AudioEngine::Stop(handle, monitorHandle); }
bool AudioEngineAdapter::FreeStream(int handle, int monitorHandle) { return AudioEngine::FreeStream(handle, monitorHandle); }

bool AudioEngineAdapter::SetVolume(int handle, float volume, int monitorHandle, float monitorVolume)
{
    return AudioEngine::SetVolume(handle, volume, monitorHandle, monitorVolume);
}

bool AudioEngineAdapter::SlideVolume(int handle, float targetVolume, int durationMs, int monitorHandle,
                                     float targetMonitorVolume)
{
    return AudioEngine::SlideVolume(handle, targetVolume, durationMs, monitorHandle, targetMonitorVolume);
}

bool AudioEngineAdapter::FadeIn(int handle, float targetVolume, int durationMs, int monitorHandle,
                                float targetMonitorVolume)
{
    return AudioEngine::FadeIn(handle, targetVolume, durationMs, monitorHandle, targetMonitorVolume);
}

bool AudioEngineAdapter::FadeOutAndStop(int handle, int durationMs, int monitorHandle)
{
    return AudioEngine::FadeOutAndStop(handle, durationMs, monitorHandle);
}

double AudioEngineAdapter::GetDuration(int handle) { return AudioEngine::GetDuration(handle); }
double AudioEngineAdapter::GetPosition(int handle) { return AudioEngine::GetPosition(handle); }

bool AudioEngineAdapter::SetPosition(int handle, double seconds, int monitorHandle)
{
    return AudioEngine::SetPosition(handle, seconds, monitorHandle);
}

int AudioEngineAdapter::GetState(int handle)
{
    // The library calls a stream stalled while its read-ahead has run dry; it goes on by itself as
    // soon as the decoder catches up. To the show it still plays: it has not ended.
    const int state = AudioEngine::GetState(handle);
    // StreamStalled therefore never leaves this method, and callers need no case for it.
    return state == audio::kActiveStalled ? StreamPlaying : state;
}

// --- direct library calls ---

bool AudioEngineAdapter::SetLoopFlag(int handle, bool loop)
{
    if (handle == 0) return false;
    // The loop bit is the mask in both cases and the second argument its new value: passing 0
    // clears looping and leaves the stream's other flags alone.
    return audio::channelFlags(H(handle), loop ? audio::kSampleLoop : 0u, audio::kSampleLoop) != kFlagsError;
}

bool AudioEngineAdapter::SetLoopWindow(int handle, double startSeconds, double endSeconds)
{
    // Goes through the engine, whereas SetLoopFlag above sets the library's flag and knows nothing
    // of a start or end.
    return AudioEngine::SetLoopWindow(handle, startSeconds, endSeconds);
}

bool AudioEngineAdapter::SetStreamDevice(int handle, int deviceIndex)
{
    if (handle == 0) return false;
    // Below 0 stands for the broadcast device, as in CreateStream; the library itself knows no
    // device -1 once it is open.
    if (deviceIndex < 0) deviceIndex = AudioEngine::BroadcastDeviceIndex();
    // Reached when the engine has no broadcast device either. Asked for -1 with broadcast device
    // 3, the stream moves to 3; if that index is negative too, it moves to 1.
    if (deviceIndex < 0) deviceIndex = kLibraryDefaultDevice;
    return audio::channelSetDevice(H(handle), deviceIndex);
}

std::uint32_t AudioEngineAdapter::GetLevel(int handle)
{
    // No stream and a failed read give the same value, so one test covers both.
    return handle == 0 ? LevelReadFailed : audio::channelGetLevel(H(handle));
}

// --- waveform ---

void AudioEngineAdapter::PrepareFiles(const std::vector<std::string>& filePaths)
{
    AudioEngine::PrepareFiles(filePaths);
}

bool AudioEngineAdapter::IsReadyToStream(const std::string& filePath, int streams)
{
    return AudioEngine::IsReadyToStream(filePath, streams);
}

std::vector<float> AudioEngineAdapter::GetWaveformPeaks(const std::string& filePath, int pointsCount,
                                                        double startTimeSec, double endTimeSec)
{
    return AudioEngine::GetWaveformPeaks(filePath, pointsCount, startTimeSec, endTimeSec);
}

std::string AudioEngineAdapter::GenerateWaveformPathData(const std::vector<float>& peaks, double width, double height)
{
    return AudioEngine::GenerateWaveformPathData(peaks, width, height);
}

// --- file analysis ---

double AudioEngineAdapter::EstimateFileLoudness(const std::string& filePath)
{
    return AudioEngine::EstimateFileLoudness(filePath);
}

double AudioEngineAdapter::CalculateFullLoudnessLUFS(const std::string& filePath)
{
    // The full measurement comes from the analysis service, while the estimate above comes from
    // the engine.
    return LoudnessAndSemanticService::CalculateFullLoudnessLUFS(filePath);
}

std::string AudioEngineAdapter::AnalyzeAcousticFeaturesAndTag(const std::string& filePath)
{
    return LoudnessAndSemanticService::AnalyzeAcousticFeaturesAndTag(filePath);
}

// --- master equaliser curves, filters and flags ---

float AudioEngineAdapter::GetEqGain(int band, bool isMonitor) { return AudioEngine::GetEqGain(band, isMonitor); }
void AudioEngineAdapter::SetEq15Gain(int band, float gainDb, bool isMonitor) { AudioEngine::SetEq15Gain(band, gainDb, isMonitor); }
float AudioEngineAdapter::GetEq15Gain(int band, bool isMonitor) { return AudioEngine::GetEq15Gain(band, isMonitor); }
void AudioEngineAdapter::SetPeqGain(int node, float gainDb, bool isMonitor) { AudioEngine::SetPeqGain(node, gainDb, isMonitor); }
float AudioEngineAdapter::GetPeqGain(int node, bool isMonitor) { return AudioEngine::GetPeqGain(node, isMonitor); }
void AudioEngineAdapter::SetPeqFreq(int node, float hz, bool isMonitor) { AudioEngine::SetPeqFreq(node, hz, isMonitor); }
float AudioEngineAdapter::GetPeqFreq(int node, bool isMonitor) { return AudioEngine::GetPeqFreq(node, isMonitor); }
void AudioEngineAdapter::SetPeqQ(int node, float q, bool isMonitor) { AudioEngine::SetPeqQ(node, q, isMonitor); }
float AudioEngineAdapter::GetPeqQ(int node, bool isMonitor) { return AudioEngine::GetPeqQ(node, isMonitor); }
void AudioEngineAdapter::SynchronizeCurves(bool copyFromMonitor) { AudioEngine::SynchronizeCurves(copyFromMonitor); }
void AudioEngineAdapter::ApplyCurrentEqToAllStreams() { AudioEngine::ApplyCurrentEqToAllStreams(); }
// Unlike the plain values around it, the mode is read through get(); the caller receives a string
// of its own.
std::string AudioEngineAdapter::EqMode() const { return AudioEngine::EqMode.get(); }
void AudioEngineAdapter::SetEqMode(const std::string& mode) { AudioEngine::EqMode = mode; }
bool AudioEngineAdapter::IsHpfEnabled() const { return AudioEngine::IsHpfEnabled; }
float AudioEngineAdapter::HpfFrequency() const { return AudioEngine::HpfFrequency; }
// Switch and frequency go to the engine in one call, so to change just one, pass the current value
// of the other.
void AudioEngineAdapter::UpdateHpfState(bool enabled, float hz) { AudioEngine::UpdateHpfState(enabled, hz); }
bool AudioEngineAdapter::IsLpfEnabled() const { return AudioEngine::IsLpfEnabled; }
float AudioEngineAdapter::LpfFrequency() const { return AudioEngine::LpfFrequency; }
void AudioEngineAdapter::UpdateLpfState(bool enabled, float hz) { AudioEngine::UpdateLpfState(enabled, hz); }
bool AudioEngineAdapter::IsChannelLocked() const { return AudioEngine::IsChannelLocked; }
void AudioEngineAdapter::SetChannelLocked(bool locked) { AudioEngine::IsChannelLocked = locked; }
bool AudioEngineAdapter::IsLinkActive() const { return AudioEngine::IsLinkActive; }
void AudioEngineAdapter::SetLinkActive(bool active) { AudioEngine::IsLinkActive = active; }
bool AudioEngineAdapter::IsEqBypassed() const { return AudioEngine::IsEqBypassed; }
void AudioEngineAdapter::SetEqBypassed(bool bypassed) { AudioEngine::IsEqBypassed = bypassed; }
bool AudioEngineAdapter::GetActiveFftData(std::span<float> fftBuffer) { return AudioEngine::GetActiveFftData(fftBuffer); }
// --- cue editor preview ---

std::array<float, 10> AudioEngineAdapter::EqFrequencies() const { return AudioEngine::EqFrequencies; }

// The index goes to the library as it is: a negative one is not turned into the broadcast device,
// as SetStreamDevice does.
bool AudioEngineAdapter::SelectDevice(int deviceIndex) { return audio::setDevice(deviceIndex); }

int AudioEngineAdapter::CreateDecodeStream(const std::string& filePath)
{
    if (filePath.empty()) return 0;
    // A decode stream is not played itself; it is the source from which CreateTempoStream draws
    // its samples.
    return static_cast<int>(audio::streamCreateFile(std::filesystem::path(filePath),
                                                    audio::kUnicodePath | audio::kStreamDecode | audio::kStreamPrescan));
}

int AudioEngineAdapter::CreateTempoStream(int decodeHandle)
{
    // kFxFreeSource ties the source to the tempo stream: freeing the tempo handle frees the decode
    // stream as well. After success, free only the tempo handle; if this returns 0, the decode
    // handle is still the caller's to free.
    return decodeHandle == 0 ? 0 : static_cast<int>(audio::tempoCreate(H(decodeHandle), audio::kFxFreeSource));
}

// For handles made by the two methods above; cue streams go through FreeStream and the engine
// instead.
bool AudioEngineAdapter::FreeLibraryStream(int handle) { return handle != 0 && audio::streamFree(H(handle)); }

int AudioEngineAdapter::AddPeakingEq(int handle)
{
    // The result is an effect handle for SetPeakingEqBand, not a stream handle.
    return handle == 0 ? 0 : static_cast<int>(audio::channelSetFx(H(handle), audio::EffectType::PeakEq, 0));
}

int AudioEngineAdapter::AddReverb(int handle)
{
    return handle == 0 ? 0 : static_cast<int>(audio::channelSetFx(H(handle), audio::EffectType::Reverb, 0));
}

bool AudioEngineAdapter::SetPeakingEqBand(int fx, int band, float centreHz, float gainDb)
{
    // One call sets one band, so a full curve takes a call per band on the same effect handle. The
    // bandwidth is fixed, and callers choose only centre and gain.
    audio::PeakEqBand p;
    p.band = band;
    p.bandwidth = 1.0f;
    p.q = 0.0f;
    p.centre = centreHz;
    p.gain = gainDb;
    // The test for 0 comes first, so without an effect the library is not called.
    return fx != 0 && audio::fxSetParameters(H(fx), p);
}

bool AudioEngineAdapter::SetReverbMix(int fx, float dryMix, float wetMix)
{
    // The parameters are written as a whole, so each call also sets room size, damping and width
    // to the same fixed values; only the mix varies.
    audio::ReverbParams p;
    p.dryMix = dryMix;
    p.wetMix = wetMix;
    p.roomSize = 0.5f;
    p.damping = 0.5f;
    p.width = 1.0f;
    p.mode = 0;
    return fx != 0 && audio::fxSetParameters(H(fx), p);
}

bool AudioEngineAdapter::SetTempo(int handle, float percent)
{
    // Tempo and pitch are attributes of a tempo stream, so the handle has to come from
    // CreateTempoStream.
    return handle != 0 && audio::channelSetAttribute(H(handle), audio::kAttribTempo, percent);
}

bool AudioEngineAdapter::SetTempoPitch(int handle, float semitones)
{
    return handle != 0 && audio::channelSetAttribute(H(handle), audio::kAttribTempoPitch, semitones);
}

int AudioEngineAdapter::SetPositionSync(int handle, double seconds, std::function<void()> callback)
{
    // An empty std::function would throw when the sync fires, long after this call, so it is
    // refused here.
    if (handle == 0 || !callback) return 0;
    // The library places position syncs by byte, and the stream's own format decides the
    // conversion: in 16-bit stereo at 44100 Hz, 2 seconds are 352800 bytes.
    const std::uint64_t bytes = audio::channelSeconds2Bytes(H(handle), seconds);
    // The lambda takes the callback over and drops the sync's own arguments; whatever the callback
    // captures must live as long as the sync can fire.
    return static_cast<int>(audio::channelSetSync(
        H(handle), audio::kSyncPosition, bytes,
        [callback = std::move(callback)](audio::Handle, audio::Handle, std::uint32_t) { callback(); }));
}

// --- spectrum ---

int AudioEngineAdapter::ChannelGetFft256(int handle, float* magnitudes)
{
    // A 256-point transform yields 128 magnitudes, so the buffer needs room for at least 128
    // floats; its size cannot be checked here.
    if (handle == 0 || !magnitudes) return -1;
    return audio::channelGetData(H(handle), magnitudes, audio::kDataFft256);
}

} // namespace kv
