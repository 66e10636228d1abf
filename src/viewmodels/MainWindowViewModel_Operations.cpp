// Operations reached from commands and change hooks whose behaviour belongs to cue firing,
// transport, playlist, application settings and the status line. They keep the view model
// usable from bindings; their bodies are deliberately minimal until those features are built.
#include "viewmodels/MainWindowViewModel.h"

namespace kv {

void MainWindowViewModel::PlayButton(SoundButtonViewModel*) {}
void MainWindowViewModel::CueSound(SoundButtonViewModel*) {}
void MainWindowViewModel::PlayCuedOrStop() {}
void MainWindowViewModel::StopAll() {}
void MainWindowViewModel::UpdateAllPlayingVolumes() {}
void MainWindowViewModel::UpdatePlayingStreamDevice(SoundButtonViewModel*, PlaybackMode) {}
void MainWindowViewModel::LoadWaveformForFile(const QString&, SoundButtonViewModel*) {}
void MainWindowViewModel::UpdatePlaybackStatus() {}

// The routing is chosen through SelectedPlaybackMode; this command has nothing to do.
void MainWindowViewModel::ToggleMonitorMode() {}

void MainWindowViewModel::TriggerFadeIn() {}
void MainWindowViewModel::TriggerFadeOut() {}
void MainWindowViewModel::ResetPage() {}
void MainWindowViewModel::TogglePause() {}
void MainWindowViewModel::PlayRestart() {}
void MainWindowViewModel::SeekToRatio(double) {}
void MainWindowViewModel::SwitchLanguage(const QString&) {}
void MainWindowViewModel::UpdateAudioDevicesFromDropdowns() {}
void MainWindowViewModel::OnCurrentFilePathChanged(const QString&) {}

void MainWindowViewModel::SaveApplicationSettings()
{
    // Stored values are never overwritten before they have been read once.
    if (!settingsLoaded_) return;
}

} // namespace kv
