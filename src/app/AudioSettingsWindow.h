#pragma once
// The audio settings window: output devices and loudness normalisation, applied only on Save.
// UI thread only.
#include "app/ToolWindow.h"

namespace kv {

class AudioSettingsViewModel;

class AudioSettingsWindow : public ToolWindow {
    Q_OBJECT

public:
    // Without a view model the window shows its empty form: Save does nothing, Cancel closes.
    AudioSettingsWindow(QQmlEngine& engine, std::unique_ptr<AudioSettingsViewModel> viewModel, const ToolWindowOptions& options);

    // Closes only when the settings were stored and the engine started on the chosen devices.
    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();
};

} // namespace kv
