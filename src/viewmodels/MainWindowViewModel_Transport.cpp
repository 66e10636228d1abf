// Manual fades, the global pause, restarting the running cue, resetting the shown page and
// seeking by a click on the waveform.
#include "viewmodels/MainWindowViewModel.h"

namespace kv {

void MainWindowViewModel::TriggerFadeIn() { player_->FadeIn(); }

void MainWindowViewModel::TriggerFadeOut() { player_->FadeOut(); }

void MainWindowViewModel::TogglePause()
{
    if (link_.IsEnabled() && link_.IsHost()) link_.SendMessageAsync(m_IsPaused ? "PAUSE_ALL" : "RESUME_ALL");

    player_->ApplyPause(m_IsPaused);

    if (m_IsPaused) {
        // The paused text stays until another text replaces it.
        status_->SetLastingStatusText(Text("status_paused"));
    } else {
        SetTransientStatusText(Text("status_resumed"), 2);
    }
}

void MainWindowViewModel::PlayRestart() { player_->Restart(); }

void MainWindowViewModel::ResetPage()
{
    const QList<SoundButtonViewModel*> page = soundButtons_->toList();
    player_->ResetPage(page);

    const bool uncued = CuedButton() && page.contains(CuedButton());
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

void MainWindowViewModel::SeekToRatio(double ratio) { player_->SeekToRatio(ratio); }

} // namespace kv
