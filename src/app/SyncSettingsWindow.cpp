#include "app/SyncSettingsWindow.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Runtime.h"
#include "viewmodels/tools/syncsettings/SyncSettingsRules.h"

#include <QPointer>
#include <QVariant>

namespace kv {

SyncSettingsWindow::SyncSettingsWindow(QQmlEngine& engine, std::shared_ptr<ISyncService> syncService,
                                       const ToolWindowOptions& options)
    : ToolWindow(engine, QStringLiteral("dialogs/SyncSettingsWindow.qml"), nullptr, options),
      syncService_(std::move(syncService))
{
    Load();
    LoadSettingsToUi();
    UpdateStatusDisplay(static_cast<int>(syncService_->Status()));
    // Unsubscribing waits out a running handler, so the handler may use this until the destructor runs.
    subscription_ = syncService_->StatusChanged().Subscribe([this](SyncStatus status) { OnSyncStatusChanged(status); });
}

SyncSettingsWindow::~SyncSettingsWindow() { OnClosing(); }

void SyncSettingsWindow::OnClosing()
{
    if (subscription_ == 0) return;
    syncService_->StatusChanged().Unsubscribe(subscription_);
    subscription_ = 0;
}

void SyncSettingsWindow::OnClosed() { OnClosing(); }

QObject* SyncSettingsWindow::Control(const char* name) const
{
    return Window() ? Window()->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
}

void SyncSettingsWindow::LoadSettingsToUi()
{
    Control("SyncEnableSwitch")->setProperty("checked", syncService_->IsEnabled());
    Control("RoleComboBox")->setProperty("currentIndex", syncService_->Role() == SyncRole::Standby ? 1 : 0);
    Control("LocalPortTextBox")->setProperty("text", QString::number(syncService_->LocalPort()));
    Control("PartnerIpTextBox")->setProperty("text", QString::fromStdString(syncService_->PartnerIp()));
    Control("PartnerPortTextBox")->setProperty("text", QString::number(syncService_->PartnerPort()));
    UpdatePanelsVisibility();
}

void SyncSettingsWindow::UpdatePanelsVisibility()
{
    // The form's own start-up values raise changes while the window is still being built.
    if (!Window()) return;
    const bool enabled = Control("SyncEnableSwitch")->property("checked").toBool();
    for (const char* name : {"RoleComboBox", "LocalPortTextBox", "PartnerIpTextBox", "PartnerPortTextBox"})
        Control(name)->setProperty("enabled", enabled);
    const bool host = Control("RoleComboBox")->property("currentIndex").toInt() == 0;
    Control("HostSettingsPanel")->setProperty("visible", host);
    Control("StandbySettingsPanel")->setProperty("visible", !host);
}

void SyncSettingsWindow::OnSyncEnableChanged() { UpdatePanelsVisibility(); }

void SyncSettingsWindow::OnRoleChanged() { UpdatePanelsVisibility(); }

void SyncSettingsWindow::OnSyncStatusChanged(SyncStatus status)
{
    // Raised on the link's threads: only the value travels, the card is drawn on the UI thread.
    QPointer<SyncSettingsWindow> self(this);
    PostToApplicationThread([self, status] {
        if (self) self->UpdateStatusDisplay(static_cast<int>(status));
    });
}

void SyncSettingsWindow::UpdateStatusDisplay(int status)
{
    const auto display = DescribeSyncStatus(status, syncService_->Role(), syncService_->PartnerIp(),
                                            syncService_->PartnerPort(), syncService_->LocalPort());
    if (!display) return;
    Control("StatusBadge")->setProperty("color", display->badgeColor);
    Control("StatusBadgeText")->setProperty("text", display->badgeText);
    Control("StatusDetailsTextBlock")->setProperty("text", display->details);
}

void SyncSettingsWindow::OnSaveClick()
{
    SyncFormInput input;
    input.enabled = Control("SyncEnableSwitch")->property("checked").toBool();
    input.roleIndex = Control("RoleComboBox")->property("currentIndex").toInt();
    input.localPort = Control("LocalPortTextBox")->property("text").toString();
    const QVariant address = Control("PartnerIpTextBox")->property("text");
    if (address.isValid() && !address.isNull()) input.partnerIp = address.toString();
    input.partnerPort = Control("PartnerPortTextBox")->property("text").toString();

    const SyncFormCheck check = CheckSyncForm(input);
    if (!check.values) {
        ShowError(check.error);
        return;
    }
    const SyncFormValues& values = *check.values;
    syncService_->SetIsEnabled(values.enabled);
    syncService_->SetRole(values.role);
    syncService_->SetLocalPort(values.localPort);
    syncService_->SetPartnerIp(values.partnerIp);
    syncService_->SetPartnerPort(values.partnerPort);
    syncService_->Start();
    Close();
}

void SyncSettingsWindow::OnCancelClick() { Close(); }

void SyncSettingsWindow::ShowError(const QString& message)
{
    emit errorRequested(QString::fromStdString(LocalizationService::ItemIn("sync_error_title", "zh-CN")), message);
}

} // namespace kv
