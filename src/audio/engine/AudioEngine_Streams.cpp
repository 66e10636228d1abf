// Cue streams: creation with the effects chain, transport, volumes, slides, fades and pairs.
#include "audio/engine/AudioEngine.h"

#include "audio/engine/EngineState.h"
#include "core/util/Console.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

using engine::Decimal;
using engine::ErrorName;
using engine::tables;

audio::Handle H(int handle) { return static_cast<audio::Handle>(handle); }

float Effective(float volume, float gain, float loudness)
{
    return std::clamp(volume * gain * loudness, 0.0f, 2.0f);
}

// Decibels to a linear factor: 0 dB gives 1, -6 dB about 0.501, +6 dB about 1.995.
float OutputGainFactor() { return std::pow(10.0f, AudioEngine::OutputGain.load() / 20.0f); }

// The loudness gains of two streams when normalisation is on (1 for a stream without one).
void LoudnessGains(int h, int mh, float& l, float& lm)
{
    // Set before the early return, so callers may pass uninitialised floats and a missing entry
    // leaves the volume unscaled.
    l = lm = 1.0f;
    if (!AudioEngine::LoudnessNormalizationEnabled) return;
    auto& t = tables();
    std::lock_guard lock(t.loudnessGainLock);
    if (auto it = t.loudnessGains.find(h); it != t.loudnessGains.end()) l = it->second;
    if (mh != 0)
        if (auto it = t.loudnessGains.find(mh); it != t.loudnessGains.end()) lm = it->second;
}

// Base volumes are what the operator set; output gain and loudness gain apply on top, now and
// on every later change of the output gain.
void RememberBaseVolumes(int h, float v, int mh, float mv)
{
    auto& t = tables();
    std::lock_guard lock(t.baseVolumeLock);
    // UpdateOutputGain walks this table, so a stream without an entry is not touched by a gain
    // change. FreeStream removes the entry again.
    t.baseVolumes[h] = v;
    if (mh != 0) t.baseVolumes[mh] = mv;
}

bool SetVolumeAttribute(int h, float value) { return audio::channelSetAttribute(H(h), audio::kAttribVolume, value); }

bool SlideVolumeAttribute(int h, float value, int ms)
{
    // A negative time would turn into a huge unsigned one, so it becomes 0.
    return audio::channelSlideAttribute(H(h), audio::kAttribVolume, value, static_cast<std::uint32_t>(std::max(ms, 0)));
}

// The one callback object handed to every slide sync, for the life of the process.
const audio::SyncCallback& SlideSyncProc()
{
    static const audio::SyncCallback proc = &AudioEngine::SlideSyncCallback;
    return proc;
}

// The stream whose length and position are the file's: a tempo stream's source, else itself.
audio::Handle TimeChannel(int h)
{
    const audio::Handle source = audio::tempoGetSource(H(h));
    return source ? source : H(h);
}

std::string FileNameOf(const std::string& path)
{
    // Either separator: paths written on other systems may use backslashes.
    const auto at = path.find_last_of("/\\");
    return at == std::string::npos ? path : path.substr(at + 1);
}

} // namespace

// Opens the file on the wanted device, attaches the effects and enters the handle in the shared
// tables. Failure to initialise the library or select the device throws; failure to open the file
// or build the tempo stream is logged and returns 0. The caller has to give the handle back
// through FreeStream, which also clears its table entries.
int AudioEngine::CreateStream(const std::string& filePath, const SoundButton* cue, int deviceIndex)
{
    if (!engine::IsInitialized() && !Initialize(-1, -1, 44100, 0))
        throw AudioEngineError("AudioLibrary is not initialized and failed default initialization.", audio::errorCode());

    EnsureLogDirectoryExists();
    const int broadcast = BroadcastDeviceIndex();
    // A negative deviceIndex asks for the broadcast device.
    const int target = deviceIndex >= 0 ? deviceIndex : broadcast;
    std::string log;
    log += "CreateStream called for file: '" + FileNameOf(filePath) + "'\n";
    log += "  Requested deviceIndex: " + Decimal(deviceIndex) + "\n";
    log += "  Broadcast deviceIndex: " + Decimal(broadcast) + "\n";
    log += "  Target deviceIndex: " + Decimal(target) + "\n";
    log += "  Current deviceIndex before set: " + Decimal(audio::currentDevice()) + "\n";

    // "The broadcast device" is the one Initialize opened for it, not whichever device this
    // thread selected last (the monitor, after a monitor or a preview was opened).
    const int select = target >= 0 ? target : engine::s_openedBroadcastDevice.load();
    // The selection has to come before the stream is created, as it decides the device the stream
    // opens on. With no index known at all, the thread's current device stays in use.
    if (select >= 0) {
        if (!audio::setDevice(select)) {
            const int code = audio::errorCode();
            throw AudioEngineError("Error: " + ErrorName(code), code);
        }
        log += "  Current deviceIndex after set: " + Decimal(audio::currentDevice()) + "\n";
    }

    // Used only before a handle is entered in any table, so returning 0 leaves nothing to undo
    // there.
    auto failed = [&](const std::string& text) {
        log += text + "\n";
        WriteConsoleLine(text);
        engine::AppendLog(log + "\n");
        return 0;
    };

    const std::filesystem::path path(filePath);
    audio::Handle h = 0;
    if (cue && (cue->TempoEnabled || cue->PitchEnabled)) {
        // The tempo stream pulls its data from this decoding stream, which is not played itself.
        const audio::Handle decode = audio::streamCreateFile(path, audio::kStreamDecode | audio::kStreamPrescan | audio::kUnicodePath);
        if (!decode)
            return failed("AudioLibrary CreateStream (Decode) Error: " + ErrorName(audio::errorCode()) + " for file: " + filePath);
        // With kFxFreeSource the tempo stream owns its source, so freeing the one returned handle
        // frees both. Until this call succeeds, the source still has to be freed here.
        h = audio::tempoCreate(decode, audio::kFxFreeSource);
        if (!h) {
            // The text is built before streamFree, because a further library call may replace the
            // error code.
            const std::string text = "AudioLibrary Fx.TempoCreate Error: " + ErrorName(audio::errorCode());
            audio::streamFree(decode);
            return failed(text);
        }
        if (cue->TempoEnabled) audio::channelSetAttribute(h, audio::kAttribTempo, cue->TempoValue);
        if (cue->PitchEnabled) audio::channelSetAttribute(h, audio::kAttribTempoPitch, cue->PitchValue);
    } else {
        h = audio::streamCreateFile(path, audio::kStreamPrescan | audio::kUnicodePath);
        if (!h) return failed("AudioLibrary CreateStream Error: " + ErrorName(audio::errorCode()) + " for file: " + filePath);
    }
    const int handle = static_cast<int>(h);

    const int device = audio::channelGetDevice(h);
    log += "  Created handle: " + Decimal(handle) + ", AudioLibrary.ChannelGetDevice returns: " + Decimal(device)
        + ", LastError=" + ErrorName(audio::errorCode()) + "\n\n";
    engine::AppendLog(log);

    auto& t = tables();
    const bool ownEq = cue && cue->EqEnabled;
    // An equaliser that cannot be attached is logged but does not fail the stream: it plays
    // without one.
    const audio::Handle eq = audio::channelSetFx(h, audio::EffectType::PeakEq, 0);
    if (!eq) {
        engine::AppendLog("Failed to set EQ FX on handle " + Decimal(handle) + (ownEq ? " (model EqEnabled): " : " (global Eq): ")
                          + ErrorName(audio::errorCode()) + "\n");
    } else if (ownEq) {
        // A cue with its own gains is not entered in eqFx; that table holds the streams set up
        // with the global gains.
        ApplyEqGainsToFx(static_cast<int>(eq), cue->EqGains, handle);
    } else {
        {
            // The lock covers the insertion only and is released before the gains are applied.
            std::lock_guard lock(t.eqFxLock);
            t.eqFx[handle] = static_cast<int>(eq);
        }
        ApplyEqGainsToFx(static_cast<int>(eq), handle);
    }

    // A filter that cannot be attached is skipped, here and for the low-pass below: the stream
    // then has no entry in that filter's table.
    if (const audio::Handle hpf = audio::channelSetFx(h, audio::EffectType::Biquad, 1)) {
        {
            std::lock_guard lock(t.hpfFxLock);
            t.hpfFx[handle] = static_cast<int>(hpf);
        }
        UpdateStreamHpf(static_cast<int>(hpf));
    }
    if (const audio::Handle lpf = audio::channelSetFx(h, audio::EffectType::Biquad, 2)) {
        {
            std::lock_guard lock(t.lpfFxLock);
            t.lpfFx[handle] = static_cast<int>(lpf);
        }
        UpdateStreamLpf(static_cast<int>(lpf));
    }

    // Dry and wet always add up to 1: a ReverbValue of 0.3 mixes 0.7 dry with 0.3 wet. The effect
    // handle is not kept in a table, unlike those of the filters.
    if (cue && cue->ReverbEnabled) {
        audio::ReverbParams p;
        p.dryMix = 1.0f - cue->ReverbValue;
        p.wetMix = cue->ReverbValue;
        p.roomSize = 0.5f;
        p.damping = 0.5f;
        p.width = 1.0f;
        p.mode = 0;
        p.channels = audio::kAllChannels;
        if (const audio::Handle reverb = audio::channelSetFx(h, audio::EffectType::Reverb, 0)) audio::fxSetParameters(reverb, p);
    }

    // Worked out before the lock is taken, since it may have to measure the file. It is stored
    // even while normalisation is off, so that switching it on needs no new measurement;
    // LoudnessGains and UpdateOutputGain check the switch when they use it.
    const float gain = CalculateLoudnessNormalizationGain(filePath);
    {
        std::lock_guard lock(t.loudnessGainLock);
        t.loudnessGains[handle] = gain;
    }
    // A cue fired once is often fired again: have its file ready for that too.
    if (cue) PrepareFileAgain(filePath);
    // No volume has been applied yet: the stored gain takes effect through SetVolume, FadeIn or
    // SlideVolume.
    return handle;
}

bool AudioEngine::Play(int handle, int monitorHandle)
{
    if (handle == 0) return false;
    bool ok = audio::channelPlay(H(handle), false);
    // The call stands before "&& ok" so that the monitor is started even when the main stream
    // failed; the other paired calls keep the same order.
    if (monitorHandle != 0) ok = audio::channelPlay(H(monitorHandle), false) && ok;
    return ok;
}

bool AudioEngine::Pause(int handle, int monitorHandle)
{
    if (handle == 0) return false;
    bool ok = audio::channelPause(H(handle));
    if (monitorHandle != 0) ok = audio::channelPause(H(monitorHandle)) && ok;
    return ok;
}

bool AudioEngine::Stop(int handle, int monitorHandle)
{
    if (handle == 0) return false;
    bool ok = audio::channelStop(H(handle));
    // Stopping keeps the streams and their table entries; only FreeStream gives them up.
    if (monitorHandle != 0) ok = audio::channelStop(H(monitorHandle)) && ok;
    return ok;
}

// A negative mv means the monitor follows v. The base values are stored without gains, while the
// streams get the product: v 0.8 at -6 dB with no loudness gain sets about 0.401.
bool AudioEngine::SetVolume(int h, float v, int mh, float mv)
{
    if (h == 0) return false;
    if (mv < 0) mv = v;
    RememberBaseVolumes(h, v, mh, mv);
    const float g = OutputGainFactor();
    float l, lm;
    LoudnessGains(h, mh, l, lm);
    bool ok = SetVolumeAttribute(h, Effective(v, g, l));
    if (mh != 0) ok = SetVolumeAttribute(mh, Effective(mv, g, lm)) && ok;
    return ok;
}

// Gives the volume the stream has now, with the gains included and possibly in the middle of a
// slide. It is not the base volume, so passing it back to SetVolume would apply the gains twice.
float AudioEngine::GetVolume(int handle)
{
    if (handle == 0) return 0.0f;
    float v = 0.0f;
    if (!audio::channelGetAttribute(H(handle), audio::kAttribVolume, v)) return 0.0f;
    return v;
}

void AudioEngine::UpdateOutputGain(float dbGain)
{
    OutputGain = dbGain;
    const float g = std::pow(10.0f, dbGain / 20.0f);
    const bool normalise = LoudnessNormalizationEnabled;
    auto& t = tables();
    // Held for the whole loop, so FreeStream cannot get past its first table and free a stream
    // while its volume is being set.
    std::lock_guard lock(t.baseVolumeLock);
    for (const auto& [h, base] : t.baseVolumes) {
        float l = 1.0f;
        if (normalise) {
            // The one place here that takes loudnessGainLock while holding baseVolumeLock. Code
            // that nested them the other way round could deadlock with it.
            std::lock_guard inner(t.loudnessGainLock);
            if (auto it = t.loudnessGains.find(h); it != t.loudnessGains.end()) l = it->second;
        }
        SetVolumeAttribute(h, Effective(base, g, l));
    }
}

// Slides toward the target with both gains applied, and leaves the base volumes as they are;
// FadeIn records them before it calls this. A negative mt makes the monitor use the main target.
bool AudioEngine::SlideVolume(int h, float target, int ms, int mh, float mt)
{
    if (h == 0) return false;
    const float g = OutputGainFactor();
    float l, lm;
    LoudnessGains(h, mh, l, lm);
    bool ok = SlideVolumeAttribute(h, Effective(target, g, l), ms);
    if (mh != 0) ok = SlideVolumeAttribute(mh, Effective(mt < 0 ? target : mt, g, lm), ms) && ok;
    return ok;
}

bool AudioEngine::FadeIn(int h, float target, int ms, int mh, float mt)
{
    if (h == 0) return false;
    if (mt < 0) mt = target;
    // Silenced before starting, otherwise the first moments would sound at the old volume.
    SetVolumeAttribute(h, 0.0f);
    if (mh != 0) SetVolumeAttribute(mh, 0.0f);
    const bool started = audio::channelPlay(H(h), false);
    if (mh != 0) audio::channelPlay(H(mh), false);
    // Only the main stream decides the result; when it does not start, no base volume is recorded
    // and no slide begins.
    if (!started) return false;
    // The same volume a start without a fade would give, remembered like a set volume.
    RememberBaseVolumes(h, target, mh, mt);
    return SlideVolume(h, target, ms, mh, mt);
}

// Returns as soon as the slide is running; SlideSyncCallback stops and frees the streams when it
// ends. Only the main stream carries the sync, so the monitor is cleaned up through the pair made
// by RegisterMonitorHandle.
bool AudioEngine::FadeOutAndStop(int h, int ms, int mh)
{
    if (h == 0) return false;
    if (ms <= 0) {
        // A slide of no length is a plain volume set: no slide ends, so nothing would ever stop
        // and free the streams, and the next output-gain change would make them heard again.
        // Do at once what the end of the slide would do.
        Stop(h, mh);
        return FreeStream(h, mh);
    }
    // Set before the slide starts, so that even a very short slide cannot end unnoticed.
    audio::channelSetSync(H(h), audio::kSyncSlide, 0, SlideSyncProc());
    bool ok = SlideVolumeAttribute(h, 0.0f, ms);
    if (mh != 0) ok = SlideVolumeAttribute(mh, 0.0f, ms) && ok;
    return ok;
}

void AudioEngine::SlideSyncCallback(audio::Handle, audio::Handle channel, std::uint32_t)
{
    const int h = static_cast<int>(channel);
    // Starting at 0 means that a volume that cannot be read counts as silence, and the stream is
    // stopped and freed.
    float volume = 0.0f;
    audio::channelGetAttribute(channel, audio::kAttribVolume, volume);
    if (volume > 0.01f) return; // the slide did not end at silence: something turned it up again
    audio::channelStop(channel);
    int partner = 0;
    {
        auto& t = tables();
        std::lock_guard lock(t.pairLock);
        if (auto it = t.primaryToMonitor.find(h); it != t.primaryToMonitor.end()) {
            // The pair is taken out under the lock, but the streams are freed after it is
            // released, because FreeStream locks pairLock itself.
            partner = it->second;
            t.primaryToMonitor.erase(it);
        }
    }
    if (partner != 0) {
        audio::channelStop(H(partner));
        FreeStream(partner, 0);
    }
    FreeStream(h, 0);
}

// Clears the tables first and frees the streams last, so that code walking a table does not find a
// handle the library has already released. Each lock is taken on its own, never inside another.
bool AudioEngine::FreeStream(int h, int mh)
{
    if (h == 0) return false;
    auto& t = tables();
    auto forget = [&](std::mutex& m, auto& table) {
        std::lock_guard lock(m);
        table.erase(h);
        if (mh != 0) table.erase(mh);
    };
    forget(t.baseVolumeLock, t.baseVolumes);
    forget(t.loudnessGainLock, t.loudnessGains);
    forget(t.eqFxLock, t.eqFx);
    forget(t.hpfFxLock, t.hpfFx);
    forget(t.lpfFxLock, t.lpfFx);
    {
        std::lock_guard lock(t.pairLock);
        // The handle may stand on either side of a pair. For a pair 5 and 6, freeing 5 removes it
        // by key, and freeing 6 alone removes it by value.
        t.primaryToMonitor.erase(h);
        std::erase_if(t.primaryToMonitor, [&](const auto& entry) { return entry.second == h; });
    }
    bool ok = audio::streamFree(H(h));
    if (mh != 0) ok = audio::streamFree(H(mh)) && ok;
    return ok;
}

// Measured on the source of a tempo stream, so a 60-second file stays 60 seconds at any tempo. An
// unknown length gives 0.
double AudioEngine::GetDuration(int handle)
{
    if (handle == 0) return 0.0;
    const audio::Handle ch = TimeChannel(handle);
    const std::uint64_t bytes = audio::channelGetLength(ch);
    if (bytes == audio::kPositionError) return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(ch, bytes));
}

double AudioEngine::GetPosition(int handle)
{
    if (handle == 0) return 0.0;
    const audio::Handle ch = TimeChannel(handle);
    const std::uint64_t bytes = audio::channelGetPosition(ch);
    if (bytes == audio::kPositionError) return 0.0;
    return std::max(0.0, audio::channelBytes2Seconds(ch, bytes));
}

// Seconds are file time, as in GetPosition. Each stream converts them on its own channel, because
// the byte positions of the two may differ.
bool AudioEngine::SetPosition(int handle, double seconds, int monitorHandle)
{
    if (handle == 0) return false;
    auto seek = [seconds](int h) {
        const audio::Handle ch = TimeChannel(h);
        const std::uint64_t bytes = audio::channelSeconds2Bytes(ch, seconds);
        return bytes != audio::kPositionError && audio::channelSetPosition(ch, bytes);
    };
    bool ok = seek(handle);
    if (monitorHandle != 0) ok = seek(monitorHandle) && ok;
    return ok;
}

bool AudioEngine::SetLoopWindow(int handle, double startSec, double endSec, int monitorHandle)
{
    if (handle == 0) return false;
    auto set = [startSec, endSec](int h) {
        const audio::Handle ch = TimeChannel(h);
        const std::uint64_t start = audio::channelSeconds2Bytes(ch, startSec);
        // An end of zero or less is handed to the library as byte 0 without conversion.
        const std::uint64_t end = endSec > 0 ? audio::channelSeconds2Bytes(ch, endSec) : 0;
        return start != audio::kPositionError && end != audio::kPositionError && audio::channelSetLoopWindow(ch, start, end);
    };
    bool ok = set(handle);
    if (monitorHandle != 0) ok = set(monitorHandle) && ok;
    return ok;
}

int AudioEngine::GetState(int handle)
{
    if (handle == 0) return audio::kActiveStopped;
    return audio::channelIsActive(H(handle));
}

void AudioEngine::RegisterMonitorHandle(int primaryHandle, int monitorHandle)
{
    if (primaryHandle == 0 || monitorHandle == 0) return;
    auto& t = tables();
    std::lock_guard lock(t.pairLock);
    // Registering a main stream again replaces its earlier monitor.
    t.primaryToMonitor[primaryHandle] = monitorHandle;
}

bool AudioEngine::IsMonitorStream(int handle)
{
    if (handle == 0) return false;
    auto& t = tables();
    std::lock_guard lock(t.pairLock);
    // The table is keyed by the main stream, so a monitor can only be found by searching the
    // values.
    return std::any_of(t.primaryToMonitor.begin(), t.primaryToMonitor.end(),
                       [&](const auto& entry) { return entry.second == handle; });
}

} // namespace kv
