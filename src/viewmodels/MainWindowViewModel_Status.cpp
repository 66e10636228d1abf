// The status line with its transient texts, the mode-switch commands, the waveform source
// switch and the search request.
#include "viewmodels/MainWindowViewModel.h"

#include "viewmodels/seams/AudioEngineFacade.h"

#include <chrono>
#include <cmath>

namespace kv {

void MainWindowViewModel::SetTransientStatusText(const QString& text, double seconds)
{
    SetNowPlayingText(text);
    const auto interval = std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000));
    if (statusRevertTimer_) {
        statusRevertTimer_->Stop();
    } else {
        statusRevertTimer_ = runtime_.Timers->CreateTimer(this, [this] {
            statusRevertTimer_->Stop();
            UpdateDefaultNowPlayingText();
        });
        statusRevertTimer_->SetSingleShot(true);
    }
    statusRevertTimer_->SetInterval(interval);
    statusRevertTimer_->Start();
}

void MainWindowViewModel::UpdateDefaultNowPlayingText()
{
    for (SoundButtonViewModel* button : soundButtons_->toList()) {
        if (!button->IsPlaying()) continue;
        SetNowPlayingText(m_IsPaused ? Text("status_paused") : QStringLiteral("Now Playing: ") + button->DisplayTitle());
        return;
    }
    if (m_CuedButton) {
        SetNowPlayingText(QStringLiteral("Cued: ") + m_CuedButton->DisplayTitle());
        return;
    }
    SetNowPlayingText(Text("label_now_playing_none"));
}

void MainWindowViewModel::ToggleCueMode()
{
    if (!m_IsCueMode) return;
    SetTransientStatusText(QString::fromStdString(FormatText(loc_.Item("status_cue_ready"), "...")), 2);
}

void MainWindowViewModel::ToggleLoopMode()
{
    auto& engine = Engine();
    auto apply = [&](SoundButtonViewModel* button) {
        if (!button->IsPlaying() || button->AudioHandle() == 0) return;
        engine.SetLoopFlag(button->AudioHandle(), m_IsLoopMode);
        if (button->MonitorAudioHandle() != 0) engine.SetLoopFlag(button->MonitorAudioHandle(), m_IsLoopMode);
    };
    for (SoundButtonViewModel* button : soundButtons_->toList()) apply(button);
    for (SoundButtonViewModel* button : superButtons_->toList()) apply(button);
    SetTransientStatusText(Text(m_IsLoopMode ? "status_loop_on" : "status_loop_off"), 2);
}

void MainWindowViewModel::ToggleRapidFire()
{
    SetTransientStatusText(Text(m_IsRapidFire ? "status_rapid_fire_on" : "status_rapid_fire_off"), 2);
}

void MainWindowViewModel::ToggleTalkMode()
{
    UpdateAllPlayingVolumes();
    SetTransientStatusText(Text(m_IsTalkMode ? "status_talk_on" : "status_talk_off"), 2);
}

// Ducking follows talk mode; this switch only shows its state.
void MainWindowViewModel::ToggleDuckMode()
{
    SetTransientStatusText(Text(m_IsDuckMode ? "status_duck_on" : "status_duck_off"), 2);
}

void MainWindowViewModel::ToggleWaveformSource() { SetPreferSuperKeyWaveform(!m_PreferSuperKeyWaveform); }

void MainWindowViewModel::TriggerSearch() { emit searchRequested(); }

} // namespace kv
