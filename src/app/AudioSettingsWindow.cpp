/*
 * Hosts the audio settings form and closes it on Save only if the view model reports success.
 */
#include "app/AudioSettingsWindow.h"

#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"

namespace kv {

AudioSettingsWindow::AudioSettingsWindow(QQmlEngine& engine, std::unique_ptr<AudioSettingsViewModel> viewModel,
                                         const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/AudioSettingsWindow.qml"), nullptr, options)
{
    // The tree first, then its data.
    Load();
    if (viewModel) SetViewModel(std::move(viewModel));
}

void AudioSettingsWindow::OnSaveClick()
{
    auto* viewModel = qobject_cast<AudioSettingsViewModel*>(ViewModel());
    // A false result leaves the window open with its entries in place; && also skips the call when
    // there is no view model.
    if (viewModel && viewModel->SaveSettings()) Close();
}

void AudioSettingsWindow::OnCancelClick() { Close(); }

} // namespace kv
