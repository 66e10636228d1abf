/*
 * Turns operator actions on sound buttons into engine calls and keeps each button's flags and
 * stream handles in step with them. A start goes through Fire, which ends other cues as the
 * switches demand, has OpenCueStreams prepare the streams, either at once or on a worker, and
 * hands them to StartCueStreams for loop flags, volumes and playback. The handles stored on the
 * button are the shared state: zero means it holds no stream, and delayed work compares the handle
 * or request number it remembered before touching the button again. IsPlaying is separate from the
 * handles, so an idle button may still own a stream that is fading or stopped, and a button shown
 * as playing may still be waiting for its streams. Shutdown has to come before destruction if late
 * results are to be dropped rather than started.
 */
#include "viewmodels/session/CuePlayer.h"

#include "core/util/Console.h"
#include "viewmodels/CueWindow.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace kv {

namespace {

const QString kNowPlayingPrefix = QStringLiteral("Now Playing: ");

} // namespace

CuePlayer::CuePlayer(CueSwitches switches, ShowButtons buttons, LocalizationService& localization,
                     ISettingsStore& settings, ViewModelRuntime runtime, EngineSource engine, QObject* parent)
    : ViewModelBase(parent),
      sw_(switches),
      buttons_(buttons),
      loc_(localization),
      settings_(settings),
      runtime_(runtime),
      engine_(std::move(engine))
{
}

CuePlayer::~CuePlayer() = default;

void CuePlayer::SetCuedButton(SoundButtonViewModel* const& value)
{
    // The callback receives both the old and the new button, so the cued mark moves from one to
    // the other. Either may be null, when nothing was cued or the cue is taken back.
    SetProperty(m_CuedButton, value, {"CuedButton"},
                [](SoundButtonViewModel* const& oldButton, SoundButtonViewModel* const& newButton) {
                    if (oldButton) oldButton->SetIsCued(false);
                    if (newButton) newButton->SetIsCued(true);
                });
}

void CuePlayer::SetFadeIndicator(FadeIndicator indicator, bool on)
{
    switch (indicator) {
    case FadeIndicator::FadeOut: SetIsFadeOutActive(on); break;
    case FadeIndicator::Autofade: SetIsAutofadeActive(on); break;
    case FadeIndicator::Crossfade: SetIsCrossfadeActive(on); break;
    case FadeIndicator::FadeIn: SetIsFadeInActive(on); break;
    }
}

void CuePlayer::Shutdown()
{
    // Set before the timers stop, because the flag also makes Fire and StartOneShot return early
    // and makes a worker's result free its streams instead of starting them.
    shutDown_ = true;
    for (auto& timer : fadeIndicatorTimers_)
        if (timer) timer->Stop();
    for (const auto& oneShot : oneShots_) oneShot->timer->Stop();
}

// --- volumes ---

CuePlayer::CueVolumes CuePlayer::ComputeCueVolumes(const SoundButtonViewModel& button) const
{
    // Single precision throughout; each factor becomes a float before it is multiplied in.
    const bool headphones = RoutingIs(sw_.Routing, PlaybackMode::HeadphonesOnly);
    // Under HeadphonesOnly the cue's main stream plays on the monitor device, so the value called
    // broadcast has to follow the monitor volume.
    float broadcast = static_cast<float>((headphones ? sw_.MonitorVolume : sw_.BroadcastVolume) / 100.0);
    float monitor = static_cast<float>(sw_.MonitorVolume / 100.0);
    // Super buttons and main buttons each have their own group level. With broadcast at 80, main
    // buttons at 50 and a button volume of 0.5, the result is 0.8 * 0.5 * 0.5 = 0.2.
    const float group =
        static_cast<float>((buttons_.IsSuper(&button) ? sw_.SuperKeysVolume : sw_.MainButtonsVolume) / 100.0);
    broadcast *= group;
    monitor *= group;
    const SoundButton& model = button.Model();
    if (model.VolumeEnabled) {
        broadcast *= model.Volume;
        monitor *= model.Volume;
    }
    if (sw_.IsTalkMode && model.DuckEnabled) {
        // The depth is the percentage taken away, not the level that is left: a depth of 75 gives
        // a factor of 0.25, so a volume of 0.2 drops to 0.05.
        const float duck = static_cast<float>((100.0 - sw_.GlobalDuckingDepth) / 100.0);
        broadcast *= duck;
        monitor *= duck;
    }
    return {broadcast, monitor};
}

void CuePlayer::UpdateAllPlayingVolumes()
{
    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        // A button waiting for a worker shows as playing with handle 0. It is skipped here and
        // gets its volumes in StartCueStreams.
        if (!button->IsPlaying() || button->AudioHandle() == 0) return;
        const CueVolumes v = ComputeCueVolumes(*button);
        engine.SetVolume(button->AudioHandle(), v.Broadcast, button->MonitorAudioHandle(), v.Monitor);
    };
    buttons_.ForEachPageButton(apply);
    for (SoundButtonViewModel* button : buttons_.Supers.toList()) apply(button);
}

void CuePlayer::ApplyLoopFlags(bool loop)
{
    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        if (!button->IsPlaying() || button->AudioHandle() == 0) return;
        engine.SetLoopFlag(button->AudioHandle(), loop);
        // SetLoopFlag takes a single handle, so the monitor partner needs its own call; otherwise
        // only one of the two copies would loop.
        if (button->MonitorAudioHandle() != 0) engine.SetLoopFlag(button->MonitorAudioHandle(), loop);
    };
    for (SoundButtonViewModel* button : buttons_.Shown.toList()) apply(button);
    for (SoundButtonViewModel* button : buttons_.Supers.toList()) apply(button);
}

// --- fade indicators and delayed release ---

void CuePlayer::RestartFadeIndicator(FadeIndicator indicator, double durationMs)
{
    // The enumerator is the index into the array, so a new FadeIndicator value needs a larger
    // array as well as a case in SetFadeIndicator.
    std::unique_ptr<ITimer>& slot = fadeIndicatorTimers_[static_cast<int>(indicator)];
    // Without this, the timer of an earlier fade could put out the light while the newer fade
    // still runs.
    if (slot) slot->Stop();
    // A one-shot timer of durationMs + 100 ms: the indicator lights now and goes out when it fires.
    slot = runtime_.Timers->CreateTimer(this, [this, indicator] { SetFadeIndicator(indicator, false); });
    slot->SetSingleShot(true);
    const double interval = std::max(0.0, durationMs) + 100.0;
    // The cap keeps the cast within the range of long long, since converting a larger double is
    // undefined. A fade of 2000 ms gives 2100, and a negative duration gives 100.
    slot->SetInterval(std::chrono::milliseconds(static_cast<long long>(std::min(interval, 1e12))));
    SetFadeIndicator(indicator, true);
    slot->Start();
}

void CuePlayer::StartOneShot(double durationMs, std::function<void()> fn)
{
    if (shutDown_) return;
    // Finished entries are swept on the next call and not from their own callback, where deleting
    // the timer would destroy the function that is still running.
    std::erase_if(oneShots_, [](const std::unique_ptr<OneShot>& o) { return o->done; });
    auto entry = std::make_unique<OneShot>();
    // The raw pointer stays valid when the vector grows, because only the owning pointers move and
    // the OneShot itself stays where it is on the heap.
    OneShot* raw = entry.get();
    entry->timer = runtime_.Timers->CreateTimer(this, [raw, fn = std::move(fn)] {
        fn();
        // Set after fn returns, so a StartOneShot called from within fn does not sweep away the
        // entry that is executing.
        raw->done = true;
    });
    entry->timer->SetSingleShot(true);
    entry->timer->SetInterval(std::chrono::milliseconds(static_cast<long long>(std::max(0.0, durationMs))));
    entry->timer->Start();
    oneShots_.push_back(std::move(entry));
}

void CuePlayer::FadeOutWithRelease(SoundButtonViewModel* button, double seconds)
{
    const int ms = SecondsToMilliseconds(seconds);
    // The handle identifies this playback for the delayed release. If stream 7 fades and the
    // button is fired again with stream 9, the timer finds 9 instead of 7 and leaves the new
    // handles alone. Setting IsPlaying and the progress is left to the callers, which do so at
    // once while the sound still slides down.
    const int handle = button->AudioHandle();
    Engine().FadeOutAndStop(handle, ms, button->MonitorAudioHandle());
    // The engine stops and frees the streams at the end of the slide; here only the handles are
    // forgotten, and only if the button has not been fired again meanwhile.
    StartOneShot(ms, [target = QPointer<SoundButtonViewModel>(button), handle] {
        if (target && target->AudioHandle() == handle) {
            target->SetAudioHandle(0);
            target->SetMonitorAudioHandle(0);
        }
    });
}

void CuePlayer::StopAndFreeStreams(SoundButtonViewModel* button)
{
    // Ends the sound and the ownership together, but does not touch IsPlaying or the progress;
    // callers that need the button idle set those themselves.
    auto& engine = Engine();
    const int handle = button->AudioHandle();
    const int monitor = button->MonitorAudioHandle();
    if (handle != 0) {
        engine.Stop(handle, monitor);
        engine.FreeStream(handle, monitor);
    } else if (monitor != 0) {
        // A monitor stream without a main stream is passed in the main position, with 0 for its
        // missing partner.
        engine.Stop(monitor, 0);
        engine.FreeStream(monitor, 0);
    }
    // Clearing the handles also disarms a release still pending from FadeOutWithRelease, since the
    // handle it remembered no longer matches.
    button->SetAudioHandle(0);
    button->SetMonitorAudioHandle(0);
}

void CuePlayer::StopButtonStreams(SoundButtonViewModel* button)
{
    if (!button || !button->IsPlaying()) return;
    // The handles stay on the button, and the next start frees them. For a cue still waiting for a
    // worker there is nothing to stop, and clearing IsPlaying below is what cancels it.
    if (button->AudioHandle() != 0) Engine().Stop(button->AudioHandle(), button->MonitorAudioHandle());
    button->SetIsPlaying(false);
    button->SetPlayProgress(0);
}

// --- opening and starting streams ---

int CuePlayer::StartDevice(IAudioEngineFacade& engine) const
{
    // With Both, the main stream goes to the broadcast device and the monitor device gets a second
    // stream of its own; see StartsWithMonitor.
    return RoutingIs(sw_.Routing, PlaybackMode::HeadphonesOnly) ? engine.MonitorDeviceIndex()
                                                                 : engine.BroadcastDeviceIndex();
}

bool CuePlayer::StartsWithMonitor(IAudioEngineFacade& engine) const
{
    // A negative index means there is no monitor device, so the cue then starts with the main
    // stream alone even though the routing is Both.
    return RoutingIs(sw_.Routing, PlaybackMode::Both) && engine.MonitorDeviceIndex() >= 0;
}

CuePlayer::CueStreams CuePlayer::OpenCueStreams(IAudioEngineFacade& engine, const std::string& path,
                                                const SoundButton& model, int device, bool withMonitor)
{
    // May run on a worker thread, so it works from its arguments alone and reads no button, switch
    // or other member.
    CueStreams streams;
    streams.Handle = engine.CreateStream(path, &model, device);
    // A handle of 0 means the stream could not be created; both handles are then returned as 0 and
    // no monitor stream is attempted.
    if (streams.Handle == 0) return streams;
    SetCueLoopWindow(engine, streams.Handle, model);
    if (withMonitor) {
        streams.Monitor = CreateMonitorStream(engine, path, model);
        engine.RegisterMonitorHandle(streams.Handle, streams.Monitor);
    }
    // Done after the monitor stream exists so that one call moves both copies to the same place. A
    // start of 0 needs no seek.
    if (const double start = CueStartPosition(model); start > 0) engine.SetPosition(streams.Handle, start, streams.Monitor);
    return streams;
}

void CuePlayer::StartCueStreams(SoundButtonViewModel* button, CueStreams streams)
{
    auto& engine = Engine();
    if (streams.Handle == 0) {
        // Fire has already marked a background start as playing, so a failed open must take that
        // back.
        button->SetIsPlaying(false);
        return;
    }
    const int handle = streams.Handle;
    const int monitor = streams.Monitor;
    button->SetAudioHandle(handle);
    button->SetMonitorAudioHandle(monitor);

    const SoundButton& model = button->Model();
    // ApplyCueWindow fades out once per playback and uses this flag to remember it; a new playback
    // has to begin with it cleared.
    button->SetIsFadeOutTriggered(false);
    if (model.IsLoop) {
        engine.SetLoopFlag(handle, true);
        if (monitor != 0) engine.SetLoopFlag(monitor, true);
    }

    const CueVolumes v = ComputeCueVolumes(*button);
    bool fades = true;
    double fadeSeconds = 0;
    FadeIndicator indicator = FadeIndicator::FadeIn;
    // The button's own fade time wins over the global ones. With FadeIn at 2, crossfade on and a
    // global crossfade of 5 seconds, the cue fades in over 2 seconds and only the indicator is the
    // crossfade one.
    if (model.FadeIn > 0) {
        fadeSeconds = model.FadeIn;
        indicator = sw_.IsCrossfade ? FadeIndicator::Crossfade : FadeIndicator::FadeIn;
    } else if (sw_.IsCrossfade) {
        fadeSeconds = sw_.GlobalCrossfadeTime;
        indicator = FadeIndicator::Crossfade;
    } else if (sw_.IsFadeIn) {
        fadeSeconds = sw_.GlobalFadeInTime;
    } else {
        fades = false;
    }

    bool playing = false;
    if (fades) {
        RestartFadeIndicator(indicator, SecondsToMilliseconds(fadeSeconds));
        playing = engine.FadeIn(handle, v.Broadcast, SecondsToMilliseconds(fadeSeconds), monitor, v.Monitor);
    } else {
        // The volume is set before Play so that the cue does not begin at a level left from
        // before.
        engine.SetVolume(handle, v.Broadcast, monitor, v.Monitor);
        playing = engine.Play(handle, monitor);
    }
    if (!playing) {
        // The handles stay: the next start frees them.
        button->SetIsPlaying(false);
        return;
    }

    // The flags change before the signals go out, so that slots reading the button find it
    // playing.
    button->SetIsPlaying(true);
    button->SetHasPlayed(true);
    emit nowPlaying(kNowPlayingPrefix + button->DisplayTitle());
    emit waveformWanted(button->FilePath(), button);
    emit started(button);
}

// --- firing ---

void CuePlayer::Fire(SoundButtonViewModel* button)
{
    try {
        // A closed show starts nothing.
        if (shutDown_ || !button || !button->HasFile() || sw_.IsSortMode) return;
        // A lock prevents starting only: a locked button that is already playing can still be
        // stopped.
        if (button->Model().IsLocked && !button->IsPlaying()) return;
        if (sw_.IsCueMode) {
            emit cueRequested(button);
            return;
        }

        emit firing(button);

        // The fired button becomes the cued one, which lets PlayCuedOrStop start it again later.
        SetCuedButton(button);
        auto& engine = Engine();

        if (button->IsPlaying()) {
            // Rapid fire reuses the streams already open: it seeks to the cue start, sets the full
            // volumes again and plays. IsPlaying stays true throughout.
            if (sw_.IsRapidFire) {
                const int handle = button->AudioHandle();
                const int monitor = button->MonitorAudioHandle();
                engine.SetPosition(handle, CueStartPosition(button->Model()), monitor);
                const CueVolumes v = ComputeCueVolumes(*button);
                engine.SetVolume(handle, v.Broadcast, monitor, v.Monitor);
                engine.Play(handle, monitor);
                return;
            }
            if (sw_.IsFadeOut || sw_.IsAutofade || sw_.IsCrossfade) {
                const FadeIndicator indicator = sw_.IsFadeOut    ? FadeIndicator::FadeOut
                                                : sw_.IsAutofade ? FadeIndicator::Autofade
                                                                 : FadeIndicator::Crossfade;
                // Stopping a cue always takes the fade-out time, whichever switch is on.
                RestartFadeIndicator(indicator, SecondsToMilliseconds(sw_.GlobalFadeOutTime));
                FadeOutWithRelease(button, sw_.GlobalFadeOutTime);
            } else {
                StopAndFreeStreams(button);
            }
            // This also cancels a start still waiting for its worker: the posted result checks
            // IsPlaying, finds it false and frees the streams.
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
            return;
        }

        // Other cues yield with a different precedence than a cue stopping itself: crossfade, then
        // autofade, then fade-out, each with its own time. With crossfade and fade-out both on,
        // the others fade over GlobalCrossfadeTime, while pressing a playing cue again uses
        // GlobalFadeOutTime.
        if (!sw_.IsMultiPlay) {
            for (SoundButtonViewModel* other : buttons_.Shown.toList()) {
                if (other == button || !other->IsPlaying()) continue;
                if (sw_.IsCrossfade) {
                    RestartFadeIndicator(FadeIndicator::Crossfade, SecondsToMilliseconds(sw_.GlobalCrossfadeTime));
                    FadeOutWithRelease(other, sw_.GlobalCrossfadeTime);
                } else if (sw_.IsAutofade) {
                    RestartFadeIndicator(FadeIndicator::Autofade, SecondsToMilliseconds(sw_.GlobalAutofadeTime));
                    FadeOutWithRelease(other, sw_.GlobalAutofadeTime);
                } else if (sw_.IsFadeOut) {
                    RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(sw_.GlobalFadeOutTime));
                    FadeOutWithRelease(other, sw_.GlobalFadeOutTime);
                } else {
                    StopAndFreeStreams(other);
                }
                other->SetIsPlaying(false);
                other->SetPlayProgress(0);
            }
        }

        // A stream left over from an earlier start (ended, reset or still fading) goes first.
        if (button->AudioHandle() != 0) StopAndFreeStreams(button);

        // Device, monitor choice and path are settled here, before any worker is involved, because
        // they are read from the switches, the engine and the settings.
        const int device = StartDevice(engine);
        const bool withMonitor = StartsWithMonitor(engine);
        const std::string path = button->ResolveAudioPath(sw_.ShowPath(), settings_).toStdString();
        // Asks for two streams when a monitor partner is needed and one otherwise, so that neither
        // has to be opened the slow way here.
        if (engine.IsReadyToStream(path, withMonitor ? 2 : 1)) {
            // Request numbers start at 1, so 0 matches none of them and the late result of an
            // earlier background start is refused.
            button->SetPendingStart(0);
            StartCueStreams(button, OpenCueStreams(engine, path, button->Model(), device, withMonitor));
            return;
        }

        // A file changed on disk or never opened ahead: a worker opens its streams (the pass over
        // the file for its length and loudness) and the cue starts as soon as they are ready.
        // Meanwhile the cell shows it playing, so that pressing it again or any stop cancels the start.
        const quint64 request = ++startRequest_;
        // The number tells repeated starts of one button apart. If request 5 is cancelled and the
        // button is pressed again as request 6, the streams of 5 arrive, do not match and are
        // freed.
        button->SetPendingStart(request);
        button->SetIsPlaying(true);
        button->SetPlayProgress(0);
        // Streams must be freed by the engine that made them, while Engine() may return another
        // one by then. The pointer does not own the engine, which has to outlive the worker and
        // the function it posts.
        IAudioEngineFacade* opener = &engine;
        // The worker gets copies of the path and the model, so later edits to the button do not
        // reach it. The two QPointers are only passed through and are tested in the posted
        // function.
        runtime_.Executor->Run([self = QPointer<CuePlayer>(this), target = QPointer<SoundButtonViewModel>(button),
                                opener, path, model = button->Model(), device, withMonitor, request] {
            CueStreams streams;
            try {
                streams = OpenCueStreams(*opener, path, model, device, withMonitor);
            } catch (const std::exception& e) {
                // The exception stops here so that the result is still posted. The handles are
                // then 0, and StartCueStreams shows the button as stopped.
                WriteConsoleLine(std::string("Error playing button: ") + e.what());
            }
            PostToApplicationThread([self, target, opener, streams, request] {
                // The start goes ahead only if player and button still exist, the show is open,
                // this is the button's latest request, nobody stopped it and it has not obtained a
                // stream some other way.
                if (self && !self->shutDown_ && target && target->PendingStart() == request && target->IsPlaying()
                    && target->AudioHandle() == 0) {
                    target->SetPendingStart(0);
                    try {
                        self->StartCueStreams(target, streams);
                    } catch (const std::exception& e) {
                        WriteConsoleLine(std::string("Error playing button: ") + e.what());
                    }
                    return;
                }
                // Stopped, fired again or closed meanwhile: these streams are never heard.
                if (streams.Handle != 0)
                    opener->FreeStream(streams.Handle, streams.Monitor);
                else if (streams.Monitor != 0)
                    opener->FreeStream(streams.Monitor, 0);
            });
        });
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error playing button: ") + e.what());
    }
}

void CuePlayer::PlayCuedOrStop()
{
    SoundButtonViewModel* cued = m_CuedButton;
    // Starting goes through Fire, so the lock, sort mode and cue mode apply here too. With nothing
    // cued, the call stops everything.
    if (cued && !cued->IsPlaying())
        Fire(cued);
    else
        StopAll();
}

void CuePlayer::StopAll()
{
    emit stoppingAll();
    if (sw_.IsFadeOut) RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(sw_.GlobalFadeOutTime));

    auto stop = [this](SoundButtonViewModel* button) {
        // An idle button that still holds a handle is handled as well, because its stream may be
        // in the middle of a fade.
        if (!button->IsPlaying() && button->AudioHandle() == 0) return;
        // A cue waiting for its worker has no handle; clearing IsPlaying below is enough to cancel
        // it.
        if (button->AudioHandle() != 0) {
            if (sw_.IsFadeOut)
                FadeOutWithRelease(button, sw_.GlobalFadeOutTime);
            else
                StopAndFreeStreams(button);
        }
        button->SetIsPlaying(false);
        button->SetPlayProgress(0);
    };
    // Goes through the pages of all groups and not just the shown one, since cues keep playing
    // when the operator turns to another page.
    for (GroupItem* group : buttons_.Groups.toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : ButtonList(*buttons)) stop(button);
    for (SoundButtonViewModel* button : buttons_.Supers.toList()) stop(button);

    // The same literal in every language; the view translates it.
    emit nowPlaying(QStringLiteral("Now Playing: None"));
    // With IsFadeOut on, this is emitted as the slides begin, not when they end.
    emit silenced();
}

// --- manual fades, pause, restart, reset and seek ---

void CuePlayer::FadeIn()
{
    try {
        SoundButtonViewModel* target = nullptr;
        // The target is chosen before StopAll runs; afterwards the buttons that had been playing
        // would count as idle and could be picked instead.
        for (SoundButtonViewModel* button : buttons_.Shown.toList()) {
            if (button->HasFile() && !button->IsPlaying()) {
                target = button;
                break;
            }
        }
        if (!target) return;
        if (!sw_.IsMultiPlay) StopAll();

        auto& engine = Engine();
        // A stream left over from an earlier start (ended or reset) would otherwise be lost.
        if (target->AudioHandle() != 0) StopAndFreeStreams(target);
        const std::string path = target->ResolveAudioPath(sw_.ShowPath(), settings_).toStdString();
        // The streams are opened on the calling thread, without the worker that Fire uses for
        // files that are not ready.
        const CueStreams streams = OpenCueStreams(engine, path, target->Model(), StartDevice(engine),
                                                  StartsWithMonitor(engine));
        if (streams.Handle == 0) return;
        const int handle = streams.Handle;
        const int monitor = streams.Monitor;
        target->SetAudioHandle(handle);
        target->SetMonitorAudioHandle(monitor);
        const SoundButton& model = target->Model();
        target->SetIsFadeOutTriggered(false);
        if (model.IsLoop) {
            engine.SetLoopFlag(handle, true);
            if (monitor != 0) engine.SetLoopFlag(monitor, true);
        }
        const CueVolumes v = ComputeCueVolumes(*target);
        // The global time applies whenever the button has none of its own, whether or not the
        // IsFadeIn switch is on.
        const double fadeSeconds = model.FadeIn > 0 ? model.FadeIn : sw_.GlobalFadeInTime;
        // On failure the handles stay on the button, and its next start frees them.
        if (!engine.FadeIn(handle, v.Broadcast, SecondsToMilliseconds(fadeSeconds), monitor, v.Monitor)) return;

        target->SetIsPlaying(true);
        target->SetHasPlayed(true);
        emit nowPlaying(kNowPlayingPrefix + target->DisplayTitle() + QStringLiteral(" (Fade In)"));
        emit waveformWanted(target->FilePath(), target);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error during manual Fade In: ") + e.what());
    }
}

void CuePlayer::FadeOut()
{
    // A manual fade does not depend on the IsFadeOut switch, unlike the one in StopAll.
    RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(sw_.GlobalFadeOutTime));
    auto fade = [this](SoundButtonViewModel* button) {
        if (!button->IsPlaying() && button->AudioHandle() == 0) return;
        if (button->AudioHandle() != 0) FadeOutWithRelease(button, sw_.GlobalFadeOutTime);
        button->SetIsPlaying(false);
        button->SetPlayProgress(0);
    };
    for (SoundButtonViewModel* button : buttons_.Shown.toList()) fade(button);
    for (SoundButtonViewModel* button : buttons_.Supers.toList()) fade(button);
    emit nowPlaying(QStringLiteral("Now Playing: None"));
}

void CuePlayer::ApplyPause(bool paused)
{
    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        const int handle = button->AudioHandle();
        if (handle == 0) return;
        const int state = engine.GetState(handle);
        // The engine's state decides, not IsPlaying, which stays true during a pause. Resuming
        // touches only streams reported as paused, so a stopped stream whose handle was kept does
        // not start to sound.
        if (paused && state == StreamPlaying)
            engine.Pause(handle, button->MonitorAudioHandle());
        else if (!paused && state == StreamPaused)
            engine.Play(handle, button->MonitorAudioHandle());
    };
    buttons_.ForEachPageButton(apply);
    for (SoundButtonViewModel* button : buttons_.Supers.toList()) apply(button);
}

void CuePlayer::Restart()
{
    auto running = [](const SoundButtonViewModel* b) { return b->IsPlaying() && b->AudioHandle() != 0; };
    SoundButtonViewModel* target = nullptr;
    // A running cue on the shown page takes precedence; the other pages are searched only to fill
    // in when there is none.
    for (SoundButtonViewModel* button : buttons_.Shown.toList()) {
        if (running(button)) {
            target = button;
            break;
        }
    }
    buttons_.ForEachPageButton([&](SoundButtonViewModel* button) {
        if (!target && running(button)) target = button;
    });
    if (!target) {
        if (SoundButtonViewModel* cued = m_CuedButton) Fire(cued);
        return;
    }

    auto& engine = Engine();
    const SoundButton& model = target->Model();
    const int handle = target->AudioHandle();
    const int monitor = target->MonitorAudioHandle();
    engine.SetPosition(handle, CueStartPosition(model), monitor);
    // A paused cue is set going again, while one already playing needs only the seek.
    if (engine.GetState(handle) != StreamPlaying) engine.Play(handle, monitor);
    emit restarted();
}

void CuePlayer::ResetPage(const QList<SoundButtonViewModel*>& page)
{
    auto& engine = Engine();
    for (SoundButtonViewModel* button : page) {
        if (button->IsPlaying() && button->AudioHandle() != 0) {
            // Stopped, not freed: the next start of the button frees the stream.
            engine.Stop(button->AudioHandle(), button->MonitorAudioHandle());
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
        }
    }
    // A separate pass, because the played mark has to go from idle buttons as well as from those
    // just stopped.
    for (SoundButtonViewModel* button : page) button->SetHasPlayed(false);
}

void CuePlayer::SeekToRatio(double ratio)
{
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(ratio >= 0 && ratio <= 1)) return;

    auto& engine = Engine();
    auto seekable = [&engine](const SoundButtonViewModel* b) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return false;
        // IsPlaying alone is not enough, as the flag can still be set when the stream has ended;
        // the engine must report it as playing or paused.
        const int state = engine.GetState(b->AudioHandle());
        return state == StreamPlaying || state == StreamPaused;
    };
    SoundButtonViewModel* target = nullptr;
    buttons_.ForEachPageButton([&](SoundButtonViewModel* button) {
        if (!target && seekable(button)) target = button;
    });
    for (SoundButtonViewModel* button : buttons_.Shown.toList()) {
        if (target) break;
        if (seekable(button)) target = button;
    }
    if (!target) return;
    const double duration = engine.GetDuration(target->AudioHandle());
    if (!(duration > 0)) return;

    const CueWindow window = CueWindowOf(target->Model(), duration);
    // The ratio refers to the cue window, not the whole file: with a window starting at 10 s and
    // 40 s long, 0.25 leads to 10 + 40 * 0.25 = 20 s.
    const double position = window.Start + window.Length * ratio;
    engine.SetPosition(target->AudioHandle(), position, target->MonitorAudioHandle());

    emit cueMoved(target, duration, position);
}

bool CuePlayer::ApplyCueWindow(SoundButtonViewModel* cue, bool audible, double duration, double position)
{
    if (!audible) return false;
    auto& engine = Engine();
    const SoundButton& model = cue->Model();
    const CueWindow window = CueWindowOf(model, duration);
    const int h = cue->AudioHandle();

    // Automatic fade-out before the cue end, once per playback; looping cues too.
    if (!cue->IsFadeOutTriggered() && FadeOutDue(window, model.FadeOut, position, PlaybackRate(model))) {
        const int ms = SecondsToMilliseconds(model.FadeOut);
        // Set before the fade starts, so that the next call with a later position does not begin a
        // second slide on the same stream.
        cue->SetIsFadeOutTriggered(true);
        RestartFadeIndicator(FadeIndicator::FadeOut, ms);
        engine.FadeOutAndStop(h, ms, cue->MonitorAudioHandle());
        // The cue counts as playing until the slide is over, so the timer is what marks it idle.
        // It acts only if the same stream is still on the button, and it keeps the handle for the
        // next start to free.
        StartOneShot(ms, [cue = QPointer<SoundButtonViewModel>(cue), h] {
            if (cue && cue->IsPlaying() && cue->AudioHandle() == h) {
                cue->SetIsPlaying(false);
                cue->SetPlayProgress(0);
                cue->SetIsFadeOutTriggered(false);
            }
        });
    }

    if (!CueEndReached(window, position, model.IsLoop)) return false;
    // Freeing clears the handle, so a fade timer still pending for this cue no longer matches and
    // does nothing.
    StopAndFreeStreams(cue);
    cue->SetIsPlaying(false);
    cue->SetPlayProgress(0);
    cue->SetIsFadeOutTriggered(false);
    cue->SetHasPlayed(true);
    return true;
}

// --- routing ---

void CuePlayer::UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode)
{
    if (!button) return;
    auto& engine = Engine();
    const int handle = button->AudioHandle();
    // Only the monitor copy is stopped and freed; the main stream plays on, so changing the
    // routing does not interrupt the cue.
    auto dropPartner = [&] {
        const int monitor = button->MonitorAudioHandle();
        if (monitor == 0) return;
        engine.Stop(monitor, 0);
        engine.FreeStream(monitor, 0);
        button->SetMonitorAudioHandle(0);
    };

    switch (mode) {
    case PlaybackMode::SpeakersOnly:
        engine.SetStreamDevice(handle, engine.BroadcastDeviceIndex());
        dropPartner();
        break;
    case PlaybackMode::HeadphonesOnly:
        engine.SetStreamDevice(handle, engine.MonitorDeviceIndex());
        dropPartner();
        break;
    case PlaybackMode::Both: {
        engine.SetStreamDevice(handle, engine.BroadcastDeviceIndex());
        // An existing partner is just moved to the monitor device; creating another would lose the
        // handle of the first.
        if (button->MonitorAudioHandle() != 0) {
            engine.SetStreamDevice(button->MonitorAudioHandle(), engine.MonitorDeviceIndex());
            break;
        }
        // Without a monitor device the cue carries on as a single stream on the broadcast device.
        if (engine.MonitorDeviceIndex() < 0) break;
        const std::string path = button->ResolveAudioPath(sw_.ShowPath(), settings_).toStdString();
        const int monitor = CreateMonitorStream(engine, path, button->Model());
        if (monitor == 0) break;
        button->SetMonitorAudioHandle(monitor);
        engine.RegisterMonitorHandle(handle, monitor);
        if (button->Model().IsLoop) engine.SetLoopFlag(monitor, true);
        // The copy joins the cue where the broadcast copy is now.
        engine.SetPosition(monitor, engine.GetPosition(handle), 0);
        // The new copy is addressed as a stream of its own: its monitor volume goes in the first
        // slot, and 0 and -1 fill the places of a partner it does not have.
        engine.SetVolume(monitor, ComputeCueVolumes(*button).Monitor, 0, -1);
        engine.Play(monitor, 0);
        break;
    }
    }
}

} // namespace kv
