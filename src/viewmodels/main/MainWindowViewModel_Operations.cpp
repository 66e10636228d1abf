// Commands with nothing of their own to do.
#include "viewmodels/main/MainWindowViewModel.h"

namespace kv {

// The routing is chosen through SelectedPlaybackMode; this command has nothing to do.
void MainWindowViewModel::ToggleMonitorMode() {}

} // namespace kv
