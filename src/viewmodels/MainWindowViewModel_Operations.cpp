// Operations reached from commands and change hooks whose behaviour belongs to the transport,
// playlist, status line and show-message features. They keep the view model usable from
// bindings; their bodies are deliberately minimal until those features are built.
#include "viewmodels/MainWindowViewModel.h"

namespace kv {

void MainWindowViewModel::PrecueNextPlaylistButton(SoundButtonViewModel*) {}

void MainWindowViewModel::SetTransientStatusText(const QString& text, double)
{
    // Shows the text; reverting to the default text after the interval is not wired yet.
    SetNowPlayingText(text);
}

// The routing is chosen through SelectedPlaybackMode; this command has nothing to do.
void MainWindowViewModel::ToggleMonitorMode() {}

void MainWindowViewModel::TriggerFadeIn() {}
void MainWindowViewModel::TriggerFadeOut() {}
void MainWindowViewModel::ToggleCueMode() {}
void MainWindowViewModel::ToggleLoopMode() {}
void MainWindowViewModel::ToggleRapidFire() {}
void MainWindowViewModel::ToggleTalkMode() {}
void MainWindowViewModel::PlayNext() {}
void MainWindowViewModel::PlayShuffle() {}
void MainWindowViewModel::TogglePlaylistMode() {}
void MainWindowViewModel::ToggleDuckMode() {}
void MainWindowViewModel::TriggerSearch() {}
void MainWindowViewModel::ResetPage() {}
void MainWindowViewModel::TogglePause() {}
void MainWindowViewModel::PlayRestart() {}
void MainWindowViewModel::PlayPrev() {}
void MainWindowViewModel::ToggleWaveformSource() {}
void MainWindowViewModel::OnSyncMessageReceived(const QString&) {}

} // namespace kv
