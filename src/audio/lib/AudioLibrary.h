#pragma once
// The audio library layer: output devices, file streams, transport, attributes and slides,
// syncs, levels and spectra, per-stream effects.
//
// Every object is named by a 32-bit handle; 0 means none or failure and a handle is never
// given out twice in a process. After any call, errorCode() tells the calling thread why the
// call failed (kOk after a success).
//
// Sample data is always 32-bit float, interleaved; byte positions and lengths count 4 bytes
// per sample. Playable streams are converted to their device's rate in stereo; decode-only
// streams keep the file's own rate and channel count.
#include "audio/lib/dsp/EffectFactory.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace kv::audio {

class Effect;
class SampleSource;

using Handle = std::uint32_t;

// ---- error codes (errorCode()) ----
inline constexpr int kOk = 0;
inline constexpr int kErrorMemory = 1;
inline constexpr int kErrorFileOpen = 2;
inline constexpr int kErrorDriver = 3;
inline constexpr int kErrorHandle = 5;
inline constexpr int kErrorPosition = 7;
inline constexpr int kErrorInit = 8;
inline constexpr int kErrorStart = 9;
inline constexpr int kErrorAlready = 14;
inline constexpr int kErrorIllegalType = 19;
inline constexpr int kErrorIllegalParam = 20;
inline constexpr int kErrorDevice = 23;
inline constexpr int kErrorNoPlay = 24;
inline constexpr int kErrorNotAvailable = 37;
inline constexpr int kErrorDecode = 38;
inline constexpr int kErrorFileFormat = 41;
inline constexpr int kErrorCodec = 44;
inline constexpr int kErrorEnded = 45;
inline constexpr int kErrorUnknown = -1;

// ---- device flags (DeviceInfo::flags) ----
inline constexpr std::uint32_t kDeviceEnabled = 1;
inline constexpr std::uint32_t kDeviceDefault = 2;
inline constexpr std::uint32_t kDeviceTypeMask = 0xFF000000u;

// ---- stream and channel flags ----
inline constexpr std::uint32_t kSampleFloat = 0x100;
inline constexpr std::uint32_t kSampleLoop = 4;
inline constexpr std::uint32_t kStreamPrescan = 0x20000;
inline constexpr std::uint32_t kStreamDecode = 0x200000;
inline constexpr std::uint32_t kUnicodePath = 0x80000000u; // accepted; paths are always UTF-8 here

// ---- attributes ----
inline constexpr std::uint32_t kAttribVolume = 2;
inline constexpr std::uint32_t kAttribTempo = 0x10000;      // percent
inline constexpr std::uint32_t kAttribTempoPitch = 0x10001; // semitones

// ---- position modes ----
inline constexpr std::uint32_t kPosByte = 0;

// ---- data requests (channelGetData length argument) ----
inline constexpr std::uint32_t kDataFft256 = 0x80000000u;  // 128 magnitudes
inline constexpr std::uint32_t kDataFft512 = 0x80000001u;  // 256 magnitudes
inline constexpr std::uint32_t kDataFft1024 = 0x80000002u; // 512 magnitudes
inline constexpr std::uint32_t kDataFft2048 = 0x80000003u; // 1024 magnitudes
inline constexpr std::uint32_t kDataFloat = 0x40000000u;   // accepted; data is always float

// ---- sync types ----
inline constexpr std::uint32_t kSyncPosition = 0;
inline constexpr std::uint32_t kSyncEnd = 2;
inline constexpr std::uint32_t kSyncSlide = 5;
inline constexpr std::uint32_t kSyncOneTime = 0x80000000u;

// ---- channel activity (channelIsActive) ----
inline constexpr int kActiveStopped = 0;
inline constexpr int kActivePlaying = 1;
inline constexpr int kActiveStalled = 2;
inline constexpr int kActivePaused = 3;

// ---- configuration options (getConfig) ----
inline constexpr std::uint32_t kConfigUnicode = 42;

// Error value of channelGetLevel and of 64-bit position calls.
inline constexpr std::uint32_t kLevelError = 0xFFFFFFFFu;
inline constexpr std::uint64_t kPositionError = ~std::uint64_t{0};

struct DeviceInfo {
    std::string name;   // UTF-8
    std::string driver; // the host API or backend
    std::uint32_t flags = 0;
};

struct ChannelInfo {
    int sampleRate = 0;
    int channels = 0;
    std::uint32_t flags = 0; // kSampleFloat, kSampleLoop, kStreamDecode
};

// Runs on a library thread, never on the audio thread, never with a library lock held.
// Arguments: sync handle, channel handle, data (the attribute of a slide sync, else 0).
using SyncCallback = std::function<void(Handle sync, Handle channel, std::uint32_t data)>;

int errorCode();
std::uint32_t getConfig(std::uint32_t option);

// ---- devices: 0 "No sound", 1 "Default", 2.. system outputs; -1 means the default device ----
bool getDeviceInfo(int device, DeviceInfo& info);
bool initDevice(int device, int sampleRate = 44100, std::uint32_t flags = 0);
bool freeAll(); // closes every device and frees every stream
bool setDevice(int device);   // the calling thread's device, where new streams open
int currentDevice();          // -1 with kErrorInit when no device is open
int deviceSampleRate(int device);

// ---- device health ----
inline constexpr int kRealtimeUnknown = 0;   // no callback has run yet
inline constexpr int kRealtimeGranted = 1;   // the callback thread runs under real-time scheduling
inline constexpr int kRealtimeRefused = 2;   // the system refused it: normal priority
inline constexpr int kRealtimeNotNeeded = 3; // a silent device: no audio callback

struct DeviceHealth {
    std::uint64_t outputUnderruns = 0; // periods the device asked for too late (the output ran dry)
    std::uint64_t streamUnderruns = 0; // times a playing stream's read-ahead ran dry
    int realtime = kRealtimeUnknown;
    double latency = 0.0;              // seconds of output buffering as opened (0 for a silent device)
    int period = 0;                    // frames per callback as opened (0: chosen by the host)
};
// Counts since the device was opened; any thread, lock-free on the audio side.
bool deviceHealth(int device, DeviceHealth& health);

// Receives lines for the diagnostic log (a refused real-time priority, underruns once a minute
// while they happen) on a library thread, never the audio thread. An empty function drops them.
using DiagnosticSink = std::function<void(const std::string& line)>;
void setDiagnosticSink(DiagnosticSink sink);

// ---- streams ----
// Playable streams and those opened with kStreamPrescan know their exact length at once (a pass
// over the file where its header does not say). A decode-only stream without it opens sooner
// with the container's estimate: its reads go on to the true end, and its length is exact from
// there on.
Handle streamCreateFile(const std::filesystem::path& path, std::uint32_t flags);
// Opens the file ahead of a stream of it, on the calling thread (a worker, not the audio thread):
// the next playable stream of the file takes what was opened here and starts without
// opening the file, as long as the file has not changed since. False when it cannot be decoded.
bool streamPrepareFile(const std::filesystem::path& path);
// How many playable streams of the file would start without opening it (decoders opened ahead
// for the file as it is now). A look at the file's stamp, no read; any thread.
std::size_t streamPreparedCount(const std::filesystem::path& path);
// A stream whose samples are pulled from source (at the source's rate and channels).
// With kStreamDecode it is decode-only; otherwise it plays on the thread's device. The source
// is read on decode worker threads (never the audio thread) and destroyed on whichever thread
// lets the stream go last, holding no library lock: it may call the library, for example to
// free a decode-only stream it reads from.
Handle streamCreateFromSource(std::unique_ptr<SampleSource> source, std::uint32_t flags);
bool streamFree(Handle stream);

bool channelPlay(Handle stream, bool restart = false);
bool channelPause(Handle stream);
bool channelStop(Handle stream);
int channelIsActive(Handle stream);
// Sets the flags selected by mask (only kSampleLoop is changeable); returns the new flags, or
// 0xFFFFFFFF on error.
std::uint32_t channelFlags(Handle stream, std::uint32_t flags, std::uint32_t mask);
// The stretch a looping stream repeats, as positions of channelSetPosition (the source of a tempo
// stream stands for the tempo stream): from start up to end, then start again, sample-exactly.
// end 0 loops the whole stream (the default). kErrorIllegalParam unless start < end <= length.
bool channelSetLoopWindow(Handle stream, std::uint64_t start, std::uint64_t end, std::uint32_t mode = kPosByte);
bool channelGetInfo(Handle stream, ChannelInfo& info);
int channelGetDevice(Handle stream);
bool channelSetDevice(Handle stream, int device);

bool channelSetAttribute(Handle stream, std::uint32_t attribute, float value);
bool channelGetAttribute(Handle stream, std::uint32_t attribute, float& value);
bool channelSlideAttribute(Handle stream, std::uint32_t attribute, float value, std::uint32_t milliseconds);
bool channelIsSliding(Handle stream, std::uint32_t attribute);

std::uint64_t channelGetLength(Handle stream, std::uint32_t mode = kPosByte);
std::uint64_t channelGetPosition(Handle stream, std::uint32_t mode = kPosByte);
bool channelSetPosition(Handle stream, std::uint64_t position, std::uint32_t mode = kPosByte);
double channelBytes2Seconds(Handle stream, std::uint64_t bytes);
std::uint64_t channelSeconds2Bytes(Handle stream, double seconds);

// length: a byte count of floats to read (decode streams), or a kDataFft* request.
// Returns the bytes written, or -1 on error.
std::int32_t channelGetData(Handle stream, void* buffer, std::uint32_t length);
std::uint32_t channelGetLevel(Handle stream); // left low 16 bits, right high 16 bits; kLevelError

Handle channelSetSync(Handle stream, std::uint32_t type, std::uint64_t param, SyncCallback callback);
bool channelRemoveSync(Handle stream, Handle sync);

// ---- tempo streams ----
inline constexpr std::uint32_t kFxFreeSource = 0x10000; // freeing the tempo stream frees its source
// A playable stream on the thread's device that plays a decode-only stream faster or slower
// (kAttribTempo) and higher or lower (kAttribTempoPitch); flags: kFxFreeSource, kSampleLoop.
// The decode stream becomes its source and must not be read by anyone else: its length and
// position tell the time in the file (the position runs ahead of what is heard by what is read
// ahead), and setting its position seeks the tempo stream, which then plays from there.
Handle tempoCreate(Handle decodeStream, std::uint32_t flags);
// The source of a tempo stream; 0 (kErrorHandle) for any other handle.
Handle tempoGetSource(Handle stream);
// Version of the tempo processor: four bytes, major first.
std::uint32_t fxGetVersion();

// ---- effects: run on the stream's samples before its volume; higher priority runs first ----
Handle channelAddEffect(Handle stream, std::shared_ptr<Effect> effect, int priority);
bool channelRemoveEffect(Handle stream, Handle effect);
std::shared_ptr<Effect> effectObject(Handle effect);
Handle effectStream(Handle effect);

// The library's own effects, set by value. An effect of the given type joins the stream's chain
// as with channelAddEffect(), doing nothing until its parameters are set (a reverb starts at
// dry 1, wet 0). 0 with kErrorHandle for an unknown stream, kErrorIllegalType for an unknown type.
Handle channelSetFx(Handle stream, EffectType type, int priority);
// Any thread, while playing too: the change glides in without a click. A peaking equaliser takes
// one band per call. A refused value (non-finite, a centre at or below 0 or at or above 0.45 x the
// stream's rate, no positive bandwidth nor Q, a band index out of range, ...) fails with
// kErrorIllegalParam and the previous parameters stay; parameters of another kind of effect fail
// with kErrorIllegalType; an unknown or freed effect with kErrorHandle.
bool fxSetParameters(Handle fx, const EffectParameters& params);
// The parameters last accepted (of the given band, for a peaking equaliser). kErrorIllegalParam
// for a band out of range, kErrorNotAvailable for a band or filter never set, kErrorIllegalType
// for an effect the library did not make.
bool fxGetParameters(Handle fx, EffectParameters& params, int band = 0);
// Same as channelRemoveEffect(); an effect is also freed with its stream.
bool channelRemoveFx(Handle stream, Handle fx);

} // namespace kv::audio
