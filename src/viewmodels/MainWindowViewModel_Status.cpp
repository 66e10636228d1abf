// The status line with its transient texts, the mode-switch commands, the waveform source
// switch and the search request.
#include "viewmodels/MainWindowViewModel.h"

#include "viewmodels/seams/AudioEngineFacade.h"

#include <chrono>
#include <cmath>

namespace kv {

void MainWindowViewModel::ToggleCueMode()
{
    if (!m_IsCueMode) return;
    SetTransientStatusText(QString::fromStdString(FormatText(loc_.Item("status_cue_ready"), "...")), 2);
}

void MainWindowViewModel::ToggleLoopMode()
{
    player_->ApplyLoopFlags(m_IsLoopMode);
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
