#pragma once
// The host/standby link's settings window over its view model: the form binds the view model's
// properties; Save closes the window once the view model has written the link. UI thread only.
#include "app/ToolWindow.h"
#include "core/sync/ISyncService.h"

#include <memory>

namespace kv {

class SyncSettingsViewModel;

class SyncSettingsWindow : public ToolWindow {
    Q_OBJECT

public:
    SyncSettingsWindow(QQmlEngine& engine, std::shared_ptr<ISyncService> syncService, const ToolWindowOptions& options);
    ~SyncSettingsWindow() override;

    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();

protected:
    void OnClosed() override;

private:
    SyncSettingsViewModel* viewModel_;
};

} // namespace kv
