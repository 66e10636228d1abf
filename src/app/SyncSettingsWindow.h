#pragma once
// The host/standby link's settings window: switch, role, ports, partner address and the live status
// card. UI thread only; the link's status arrives on any thread and is posted here. The form is filled
// once at opening; only Save writes the service.
#include "app/ToolWindow.h"
#include "core/sync/ISyncService.h"

#include <QString>
#include <memory>

namespace kv {

class SyncSettingsWindow : public ToolWindow {
    Q_OBJECT

public:
    SyncSettingsWindow(QQmlEngine& engine, std::shared_ptr<ISyncService> syncService, const ToolWindowOptions& options);
    ~SyncSettingsWindow() override;

    void LoadSettingsToUi();
    Q_INVOKABLE void UpdatePanelsVisibility();
    Q_INVOKABLE void OnSyncEnableChanged();
    Q_INVOKABLE void OnRoleChanged();
    void OnSyncStatusChanged(SyncStatus status);
    void UpdateStatusDisplay(int status);
    Q_INVOKABLE void OnSaveClick();
    Q_INVOKABLE void OnCancelClick();
    // Opens the modal message box over this window; the form keeps its input.
    void ShowError(const QString& message);

signals:
    // Asks the window's QML to show its message box.
    void errorRequested(const QString& title, const QString& message);

protected:
    void OnClosed() override;

private:
    QObject* Control(const char* name) const;
    void OnClosing();

    std::shared_ptr<ISyncService> syncService_;
    int subscription_ = 0;
};

} // namespace kv
