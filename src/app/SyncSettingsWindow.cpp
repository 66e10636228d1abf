/*
 * Hosts the link settings form: Save closes the window only if the view model accepts it, and
 * Cancel closes it without saving.
 */
#include "app/SyncSettingsWindow.h"

#include "viewmodels/tools/syncsettings/SyncSettingsViewModel.h"

namespace kv {

SyncSettingsWindow::SyncSettingsWindow(QQmlEngine& engine, std::shared_ptr<ISyncService> syncService,
                                       const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/SyncSettingsWindow.qml"),
                 std::make_unique<SyncSettingsViewModel>(std::move(syncService)), options),
      viewModel_(static_cast<SyncSettingsViewModel*>(ViewModel()))
{
    Load();
}

SyncSettingsWindow::~SyncSettingsWindow() = default;

// Runs for every way of closing, the window frame included, while the view model still exists.
void SyncSettingsWindow::OnClosed() { viewModel_->StopWatchingStatus(); }

void SyncSettingsWindow::OnSaveClick()
{
    if (viewModel_->Save()) Close();
}

void SyncSettingsWindow::OnCancelClick() { Close(); }

} // namespace kv
