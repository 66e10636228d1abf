// Firing, cueing and stopping cues; their volumes, routing, fade indicators and waveform.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/CueWindow.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace kv {

namespace {

const QString kNowPlayingPrefix = QStringLiteral("Now Playing: ");
const QString kCuedPrefix = QStringLiteral("Cued: ");
const QString kFlatWaveform = QStringLiteral("M 0,21 L 500,21");
constexpr int kWaveformPoints = 500;
constexpr double kWaveformWidth = 500;
constexpr double kWaveformHeight = 42;

} // namespace

// --- volumes ---

MainWindowViewModel::CueVolumes MainWindowViewModel::ComputeCueVolumes(const SoundButtonViewModel& button) const
{
    // Single precision throughout; each factor becomes a float before it is multiplied in.
    const bool headphones = RoutingIs(m_SelectedPlaybackMode, PlaybackMode::HeadphonesOnly);
    float broadcast = static_cast<float>((headphones ? m_MonitorVolume : m_BroadcastVolume) / 100.0);
    float monitor = static_cast<float>(m_MonitorVolume / 100.0);
    const float group =
        static_cast<float>((IsSuperButton(&button) ? m_SuperKeysVolume : m_MainButtonsVolume) / 100.0);
    broadcast *= group;
    monitor *= group;
    const SoundButton& model = button.Model();
    if (model.VolumeEnabled) {
        broadcast *= model.Volume;
        monitor *= model.Volume;
    }
    if (m_IsTalkMode && model.DuckEnabled) {
        const float duck = static_cast<float>((100.0 - m_GlobalDuckingDepth) / 100.0);
        broadcast *= duck;
        monitor *= duck;
    }
    return {broadcast, monitor};
}

void MainWindowViewModel::UpdateAllPlayingVolumes()
{
    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        if (!button->IsPlaying() || button->AudioHandle() == 0) return;
        const CueVolumes v = ComputeCueVolumes(*button);
        engine.SetVolume(button->AudioHandle(), v.Broadcast, button->MonitorAudioHandle(), v.Monitor);
    };
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : *buttons) apply(button);
    for (SoundButtonViewModel* button : superButtons_->toList()) apply(button);
}

// --- fade indicators and delayed release ---

std::unique_ptr<ITimer> MainWindowViewModel::StartEffectTimer(double durationMs, std::function<void(bool)> setter)
{
    auto timer = runtime_.Timers->CreateTimer(this, [setter] { setter(false); });
    timer->SetSingleShot(true);
    const double interval = std::max(0.0, durationMs) + 100.0;
    timer->SetInterval(std::chrono::milliseconds(static_cast<long long>(std::min(interval, 1e12))));
    setter(true);
    timer->Start();
    return timer;
}

void MainWindowViewModel::RestartFadeIndicator(FadeIndicator indicator, double durationMs)
{
    std::unique_ptr<ITimer>* slot = nullptr;
    std::function<void(bool)> setter;
    switch (indicator) {
    case FadeIndicator::FadeOut:
        slot = &fadeOutTimer_;
        setter = [this](bool on) { SetIsFadeOutActive(on); };
        break;
    case FadeIndicator::Autofade:
        slot = &autofadeTimer_;
        setter = [this](bool on) { SetIsAutofadeActive(on); };
        break;
    case FadeIndicator::Crossfade:
        slot = &crossfadeTimer_;
        setter = [this](bool on) { SetIsCrossfadeActive(on); };
        break;
    case FadeIndicator::FadeIn:
        slot = &fadeInTimer_;
        setter = [this](bool on) { SetIsFadeInActive(on); };
        break;
    }
    if (*slot) (*slot)->Stop();
    *slot = StartEffectTimer(durationMs, std::move(setter));
}

void MainWindowViewModel::StartOneShot(double durationMs, std::function<void()> fn)
{
    if (shutDown_) return;
    std::erase_if(oneShots_, [](const std::unique_ptr<OneShot>& o) { return o->done; });
    auto entry = std::make_unique<OneShot>();
    OneShot* raw = entry.get();
    entry->timer = runtime_.Timers->CreateTimer(this, [raw, fn = std::move(fn)] {
        fn();
        raw->done = true;
    });
    entry->timer->SetSingleShot(true);
    entry->timer->SetInterval(std::chrono::milliseconds(static_cast<long long>(std::max(0.0, durationMs))));
    entry->timer->Start();
    oneShots_.push_back(std::move(entry));
}

void MainWindowViewModel::PostToUi(std::function<void(MainWindowViewModel&)> fn)
{
    PostToApplicationThread([self = QPointer<MainWindowViewModel>(this), fn = std::move(fn)] {
        if (self && !self->IsShutDown()) fn(*self);
    });
}

void MainWindowViewModel::FadeOutWithRelease(SoundButtonViewModel* button, double seconds)
{
    const int ms = SecondsToMilliseconds(seconds);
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

void MainWindowViewModel::StopAndFreeStreams(SoundButtonViewModel* button)
{
    auto& engine = Engine();
    const int handle = button->AudioHandle();
    const int monitor = button->MonitorAudioHandle();
    if (handle != 0) {
        engine.Stop(handle, monitor);
        engine.FreeStream(handle, monitor);
    } else if (monitor != 0) {
        engine.Stop(monitor, 0);
        engine.FreeStream(monitor, 0);
    }
    button->SetAudioHandle(0);
    button->SetMonitorAudioHandle(0);
}

// --- firing ---

MainWindowViewModel::CueStreams MainWindowViewModel::OpenCueStreams(IAudioEngineFacade& engine, const std::string& path,
                                                                    const SoundButton& model, int device, bool withMonitor)
{
    CueStreams streams;
    streams.Handle = engine.CreateStream(path, &model, device);
    if (streams.Handle == 0) return streams;
    SetCueLoopWindow(engine, streams.Handle, model);
    if (withMonitor) {
        streams.Monitor = CreateMonitorStream(engine, path, model);
        engine.RegisterMonitorHandle(streams.Handle, streams.Monitor);
    }
    if (const double start = CueStartPosition(model); start > 0) engine.SetPosition(streams.Handle, start, streams.Monitor);
    return streams;
}

void MainWindowViewModel::StartCueStreams(SoundButtonViewModel* button, CueStreams streams)
{
    auto& engine = Engine();
    if (streams.Handle == 0) {
        button->SetIsPlaying(false);
        return;
    }
    const int handle = streams.Handle;
    const int monitor = streams.Monitor;
    button->SetAudioHandle(handle);
    button->SetMonitorAudioHandle(monitor);

    const SoundButton& model = button->Model();
    button->SetIsFadeOutTriggered(false);
    if (model.IsLoop) {
        engine.SetLoopFlag(handle, true);
        if (monitor != 0) engine.SetLoopFlag(monitor, true);
    }

    const CueVolumes v = ComputeCueVolumes(*button);
    bool fades = true;
    double fadeSeconds = 0;
    FadeIndicator indicator = FadeIndicator::FadeIn;
    if (model.FadeIn > 0) {
        fadeSeconds = model.FadeIn;
        indicator = m_IsCrossfade ? FadeIndicator::Crossfade : FadeIndicator::FadeIn;
    } else if (m_IsCrossfade) {
        fadeSeconds = m_GlobalCrossfadeTime;
        indicator = FadeIndicator::Crossfade;
    } else if (m_IsFadeIn) {
        fadeSeconds = m_GlobalFadeInTime;
    } else {
        fades = false;
    }

    bool started = false;
    if (fades) {
        RestartFadeIndicator(indicator, SecondsToMilliseconds(fadeSeconds));
        started = engine.FadeIn(handle, v.Broadcast, SecondsToMilliseconds(fadeSeconds), monitor, v.Monitor);
    } else {
        engine.SetVolume(handle, v.Broadcast, monitor, v.Monitor);
        started = engine.Play(handle, monitor);
    }
    if (!started) {
        // The handles stay: the next start frees them.
        button->SetIsPlaying(false);
        return;
    }

    button->SetIsPlaying(true);
    button->SetHasPlayed(true);
    SetNowPlayingText(kNowPlayingPrefix + button->DisplayTitle());
    LoadWaveformForFile(button->FilePath(), button);

    if (m_IsPlaylistMode && !IsSuperButton(button)) {
        if (!playlistPlayedButtons_.contains(QPointer<SoundButtonViewModel>(button)))
            playlistPlayedButtons_.append(button);
        PrecueNextPlaylistButton(button);
    }
}

void MainWindowViewModel::PlayButton(SoundButtonViewModel* button)
{
    try {
        // A closed show starts nothing.
        if (shutDown_ || !button || !button->HasFile() || m_IsSortMode) return;
        if (button->Model().IsLocked && !button->IsPlaying()) return;
        if (m_IsCueMode) {
            CueSound(button);
            return;
        }

        if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync(FireMessage(button).toStdString());

        SetCuedButton(button);
        auto& engine = Engine();

        if (button->IsPlaying()) {
            if (m_IsRapidFire) {
                const int handle = button->AudioHandle();
                const int monitor = button->MonitorAudioHandle();
                engine.SetPosition(handle, CueStartPosition(button->Model()), monitor);
                const CueVolumes v = ComputeCueVolumes(*button);
                engine.SetVolume(handle, v.Broadcast, monitor, v.Monitor);
                engine.Play(handle, monitor);
                return;
            }
            if (m_IsFadeOut || m_IsAutofade || m_IsCrossfade) {
                const FadeIndicator indicator = m_IsFadeOut  ? FadeIndicator::FadeOut
                                                : m_IsAutofade ? FadeIndicator::Autofade
                                                               : FadeIndicator::Crossfade;
                // Stopping a cue always takes the fade-out time, whichever switch is on.
                RestartFadeIndicator(indicator, SecondsToMilliseconds(m_GlobalFadeOutTime));
                FadeOutWithRelease(button, m_GlobalFadeOutTime);
            } else {
                StopAndFreeStreams(button);
            }
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
            return;
        }

        if (!m_IsMultiPlay) {
            for (SoundButtonViewModel* other : soundButtons_->toList()) {
                if (other == button || !other->IsPlaying()) continue;
                if (m_IsCrossfade) {
                    RestartFadeIndicator(FadeIndicator::Crossfade, SecondsToMilliseconds(m_GlobalCrossfadeTime));
                    FadeOutWithRelease(other, m_GlobalCrossfadeTime);
                } else if (m_IsAutofade) {
                    RestartFadeIndicator(FadeIndicator::Autofade, SecondsToMilliseconds(m_GlobalAutofadeTime));
                    FadeOutWithRelease(other, m_GlobalAutofadeTime);
                } else if (m_IsFadeOut) {
                    RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(m_GlobalFadeOutTime));
                    FadeOutWithRelease(other, m_GlobalFadeOutTime);
                } else {
                    StopAndFreeStreams(other);
                }
                other->SetIsPlaying(false);
                other->SetPlayProgress(0);
            }
        }

        // A stream left over from an earlier start (ended, reset or still fading) goes first.
        if (button->AudioHandle() != 0) StopAndFreeStreams(button);

        const int device = RoutingIs(m_SelectedPlaybackMode, PlaybackMode::HeadphonesOnly) ? engine.MonitorDeviceIndex()
                                                                         : engine.BroadcastDeviceIndex();
        const bool withMonitor = RoutingIs(m_SelectedPlaybackMode, PlaybackMode::Both) && engine.MonitorDeviceIndex() >= 0;
        const std::string path = button->ResolveAudioPath(m_CurrentFilePath, settings_).toStdString();
        if (engine.IsReadyToStream(path, withMonitor ? 2 : 1)) {
            button->SetPendingStart(0);
            StartCueStreams(button, OpenCueStreams(engine, path, button->Model(), device, withMonitor));
            return;
        }

        // A file changed on disk or never opened ahead: a worker opens its streams (the pass over
        // the file for its length and loudness) and the cue starts as soon as they are ready.
        // Meanwhile the cell shows it playing, so that pressing it again or any stop cancels the start.
        const quint64 request = ++startRequest_;
        button->SetPendingStart(request);
        button->SetIsPlaying(true);
        button->SetPlayProgress(0);
        IAudioEngineFacade* opener = &engine;
        runtime_.Executor->Run([self = QPointer<MainWindowViewModel>(this), target = QPointer<SoundButtonViewModel>(button),
                                opener, path, model = button->Model(), device, withMonitor, request] {
            CueStreams streams;
            try {
                streams = OpenCueStreams(*opener, path, model, device, withMonitor);
            } catch (const std::exception& e) {
                WriteConsoleLine(std::string("Error playing button: ") + e.what());
            }
            PostToApplicationThread([self, target, opener, streams, request] {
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

namespace {

// First playing button: the shown page, then the super buttons, then every page of every group.
SoundButtonViewModel* FindPlayingButton(const QList<SoundButtonViewModel*>& shown,
                                        const QList<SoundButtonViewModel*>& supers, const QList<GroupItem*>& groups)
{
    for (SoundButtonViewModel* b : shown)
        if (b->IsPlaying()) return b;
    for (SoundButtonViewModel* b : supers)
        if (b->IsPlaying()) return b;
    for (GroupItem* group : groups)
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* b : *buttons)
                if (b->IsPlaying()) return b;
    return nullptr;
}

} // namespace

void MainWindowViewModel::CueSound(SoundButtonViewModel* button)
{
    if (!button || !button->HasFile()) return;

    if (m_CuedButton == button) {
        SetCuedButton(nullptr);
        ResetTimeTexts();
        ResetLevelMeters();
        SetGlobalPlayProgress(0);
        SoundButtonViewModel* playing = FindPlayingButton(soundButtons_->toList(), superButtons_->toList(), groups_->toList());
        SetNowPlayingText(playing ? kNowPlayingPrefix + playing->DisplayTitle() : Text("label_now_playing_none"));
        LoadWaveformForFile(QString(), nullptr);
        return;
    }

    SetCuedButton(button);
    SoundButtonViewModel* playing = FindPlayingButton(soundButtons_->toList(), superButtons_->toList(), groups_->toList());
    if (!playing) {
        SetNowPlayingText(kCuedPrefix + button->DisplayTitle());
        LoadWaveformForFile(button->FilePath(), button);
    } else {
        SetNowPlayingText(kNowPlayingPrefix + playing->DisplayTitle() + QStringLiteral(" (Cued: ")
                          + button->DisplayTitle() + QLatin1Char(')'));
    }
}

void MainWindowViewModel::PlayCuedOrStop()
{
    if (m_CuedButton && !m_CuedButton->IsPlaying())
        PlayButton(m_CuedButton);
    else
        StopAll();
}

void MainWindowViewModel::StopAll()
{
    if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync("STOP_ALL");
    if (m_IsFadeOut) RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(m_GlobalFadeOutTime));

    auto stop = [this](SoundButtonViewModel* button) {
        if (!button->IsPlaying() && button->AudioHandle() == 0) return;
        if (button->AudioHandle() != 0) {
            if (m_IsFadeOut)
                FadeOutWithRelease(button, m_GlobalFadeOutTime);
            else
                StopAndFreeStreams(button);
        }
        button->SetIsPlaying(false);
        button->SetPlayProgress(0);
    };
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : ButtonList(*buttons)) stop(button);
    for (SoundButtonViewModel* button : superButtons_->toList()) stop(button);

    // The same literal in every language; the view translates it.
    SetNowPlayingText(QStringLiteral("Now Playing: None"));
    ResetLevelMeters();
    SetGlobalPlayProgress(0);
    SetIsAnyAudioPlaying(false);
}

// --- routing ---

void MainWindowViewModel::UpdatePlayingStreamDevice(SoundButtonViewModel* button, PlaybackMode mode)
{
    if (!button) return;
    auto& engine = Engine();
    const int handle = button->AudioHandle();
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
        if (button->MonitorAudioHandle() != 0) {
            engine.SetStreamDevice(button->MonitorAudioHandle(), engine.MonitorDeviceIndex());
            break;
        }
        if (engine.MonitorDeviceIndex() < 0) break;
        const std::string path = button->ResolveAudioPath(m_CurrentFilePath, settings_).toStdString();
        const int monitor = CreateMonitorStream(engine, path, button->Model());
        if (monitor == 0) break;
        button->SetMonitorAudioHandle(monitor);
        engine.RegisterMonitorHandle(handle, monitor);
        if (button->Model().IsLoop) engine.SetLoopFlag(monitor, true);
        // The copy joins the cue where the broadcast copy is now.
        engine.SetPosition(monitor, engine.GetPosition(handle), 0);
        engine.SetVolume(monitor, ComputeCueVolumes(*button).Monitor, 0, -1);
        engine.Play(monitor, 0);
        break;
    }
    }
}

// --- waveform ---

void MainWindowViewModel::LoadWaveformForFile(const QString& filePath, SoundButtonViewModel* button)
{
    // Results can come back out of order; only the newest request may show.
    const quint64 request = ++waveformRequest_;
    if (filePath.isEmpty()) {
        SetWaveformPathData(kFlatWaveform);
        return;
    }
    SoundButtonViewModel* source = button ? button : m_CuedButton;
    double start = 0;
    double end = 0;
    if (source && source->Model().CustomTrim) {
        start = source->Model().CueStart;
        end = source->Model().CueEnd;
    }
    IAudioEngineFacade* engine = &Engine();
    runtime_.Executor->Run([self = QPointer<MainWindowViewModel>(this), engine, path = filePath.toStdString(), start,
                            end, request] {
        std::string text;
        try {
            text = engine->GenerateWaveformPathData(engine->GetWaveformPeaks(path, kWaveformPoints, start, end),
                                                    kWaveformWidth, kWaveformHeight);
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error loading waveform: ") + e.what());
            return;
        }
        PostToApplicationThread([self, text = QString::fromStdString(text), request] {
            if (self && !self->shutDown_ && self->waveformRequest_ == request) self->SetWaveformPathData(text);
        });
    });
}

} // namespace kv
