// Manual fades, the global pause, restarting the running cue, resetting the shown page and
// seeking by a click on the waveform.
#include "viewmodels/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/CueWindow.h"
#include "viewmodels/TimeText.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace kv {

namespace {

const QString kZeroTime = QStringLiteral("00:00");

} // namespace

void MainWindowViewModel::TriggerFadeIn()
{
    try {
        SoundButtonViewModel* target = nullptr;
        for (SoundButtonViewModel* button : soundButtons_->toList()) {
            if (button->HasFile() && !button->IsPlaying()) {
                target = button;
                break;
            }
        }
        if (!target) return;
        if (!m_IsMultiPlay) StopAll();

        auto& engine = Engine();
        // A stream left over from an earlier start (ended or reset) would otherwise be lost.
        if (target->AudioHandle() != 0) StopAndFreeStreams(target);
        const int device = RoutingIs(m_SelectedPlaybackMode, PlaybackMode::HeadphonesOnly) ? engine.MonitorDeviceIndex()
                                                                         : engine.BroadcastDeviceIndex();
        const std::string path = target->ResolveAudioPath(m_CurrentFilePath, settings_).toStdString();
        const int handle = engine.CreateStream(path, &target->Model(), device);
        if (handle == 0) return;
        target->SetAudioHandle(handle);
        SetCueLoopWindow(engine, handle, target->Model());
        int monitor = 0;
        if (RoutingIs(m_SelectedPlaybackMode, PlaybackMode::Both) && engine.MonitorDeviceIndex() >= 0) {
            monitor = CreateMonitorStream(engine, path, target->Model());
            target->SetMonitorAudioHandle(monitor);
            engine.RegisterMonitorHandle(handle, monitor);
        }
        const SoundButton& model = target->Model();
        if (const double start = CueStartPosition(model); start > 0) engine.SetPosition(handle, start, monitor);
        target->SetIsFadeOutTriggered(false);
        if (model.IsLoop) {
            engine.SetLoopFlag(handle, true);
            if (monitor != 0) engine.SetLoopFlag(monitor, true);
        }
        const CueVolumes v = ComputeCueVolumes(*target);
        const double fadeSeconds = model.FadeIn > 0 ? model.FadeIn : m_GlobalFadeInTime;
        if (!engine.FadeIn(handle, v.Broadcast, SecondsToMilliseconds(fadeSeconds), monitor, v.Monitor)) return;

        target->SetIsPlaying(true);
        target->SetHasPlayed(true);
        SetNowPlayingText(QStringLiteral("Now Playing: ") + target->DisplayTitle() + QStringLiteral(" (Fade In)"));
        LoadWaveformForFile(target->FilePath(), target);
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error during manual Fade In: ") + e.what());
    }
}

void MainWindowViewModel::TriggerFadeOut()
{
    RestartFadeIndicator(FadeIndicator::FadeOut, SecondsToMilliseconds(m_GlobalFadeOutTime));
    auto fade = [this](SoundButtonViewModel* button) {
        if (!button->IsPlaying() && button->AudioHandle() == 0) return;
        if (button->AudioHandle() != 0) FadeOutWithRelease(button, m_GlobalFadeOutTime);
        button->SetIsPlaying(false);
        button->SetPlayProgress(0);
    };
    for (SoundButtonViewModel* button : soundButtons_->toList()) fade(button);
    for (SoundButtonViewModel* button : superButtons_->toList()) fade(button);
    SetNowPlayingText(QStringLiteral("Now Playing: None"));
}

void MainWindowViewModel::TogglePause()
{
    if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync(m_IsPaused ? "PAUSE_ALL" : "RESUME_ALL");

    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        const int handle = button->AudioHandle();
        if (handle == 0) return;
        const int state = engine.GetState(handle);
        if (m_IsPaused && state == StreamPlaying)
            engine.Pause(handle, button->MonitorAudioHandle());
        else if (!m_IsPaused && state == StreamPaused)
            engine.Play(handle, button->MonitorAudioHandle());
    };
    for (GroupItem* group : groups_->toList())
        for (const auto& [page, buttons] : group->PageButtons.Entries())
            for (SoundButtonViewModel* button : *buttons) apply(button);
    for (SoundButtonViewModel* button : superButtons_->toList()) apply(button);

    if (m_IsPaused) {
        // The paused text stays until another text replaces it.
        if (statusRevertTimer_) statusRevertTimer_->Stop();
        SetNowPlayingText(Text("status_paused"));
    } else {
        SetTransientStatusText(Text("status_resumed"), 2);
    }
}

void MainWindowViewModel::PlayRestart()
{
    auto running = [](const SoundButtonViewModel* b) { return b->IsPlaying() && b->AudioHandle() != 0; };
    SoundButtonViewModel* target = nullptr;
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        if (running(button)) {
            target = button;
            break;
        }
    }
    for (GroupItem* group : groups_->toList()) {
        for (const auto& [page, buttons] : group->PageButtons.Entries()) {
            for (SoundButtonViewModel* button : *buttons) {
                if (target) break;
                if (running(button)) target = button;
            }
        }
    }
    if (!target) {
        if (m_CuedButton) PlayButton(m_CuedButton);
        return;
    }

    auto& engine = Engine();
    const SoundButton& model = target->Model();
    const int handle = target->AudioHandle();
    const int monitor = target->MonitorAudioHandle();
    engine.SetPosition(handle, CueStartPosition(model), monitor);
    if (engine.GetState(handle) != StreamPlaying) engine.Play(handle, monitor);
    SetGlobalPlayProgress(0);
    SetElapsedTimeText(kZeroTime);
}

void MainWindowViewModel::ResetPage()
{
    auto& engine = Engine();
    const QList<SoundButtonViewModel*> page = soundButtons_->toList();
    for (SoundButtonViewModel* button : page) {
        if (button->IsPlaying() && button->AudioHandle() != 0) {
            // Stopped, not freed: the next start of the button frees the stream.
            engine.Stop(button->AudioHandle(), button->MonitorAudioHandle());
            button->SetIsPlaying(false);
            button->SetPlayProgress(0);
        }
    }
    for (SoundButtonViewModel* button : page) button->SetHasPlayed(false);

    const bool uncued = m_CuedButton && page.contains(m_CuedButton);
    if (uncued) SetCuedButton(nullptr);

    SetTransientStatusText(Text("status_page_reset"), 2);
    ResetLevelMeters();
    SetGlobalPlayProgress(0);
    SetIsAnyAudioPlaying(false);

    if (uncued) {
        ResetTimeTexts();
        LoadWaveformForFile(QString(), nullptr);
    }
}

void MainWindowViewModel::SeekToRatio(double ratio)
{
    if (!(ratio >= 0 && ratio <= 1)) return;

    auto& engine = Engine();
    auto seekable = [&engine](const SoundButtonViewModel* b) {
        if (!b->IsPlaying() || b->AudioHandle() == 0) return false;
        const int state = engine.GetState(b->AudioHandle());
        return state == StreamPlaying || state == StreamPaused;
    };
    SoundButtonViewModel* target = nullptr;
    for (GroupItem* group : groups_->toList()) {
        for (const auto& [page, buttons] : group->PageButtons.Entries()) {
            for (SoundButtonViewModel* button : *buttons) {
                if (target) break;
                if (seekable(button)) target = button;
            }
        }
    }
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        if (target) break;
        if (seekable(button)) target = button;
    }
    if (!target) return;
    const double duration = engine.GetDuration(target->AudioHandle());
    if (!(duration > 0)) return;

    const CueWindow window = CueWindowOf(target->Model(), duration);
    const double position = window.Start + window.Length * ratio;
    engine.SetPosition(target->AudioHandle(), position, target->MonitorAudioHandle());

    ShowCueClock(target->Model(), duration, position);
}

} // namespace kv
