#pragma once
// The host/standby link's settings form: switch, role, ports, partner address and the live status
// card. The form is filled once from the link; only Save writes the link. UI thread only; the link's
// status arrives on any thread and is posted here.
#include "core/sync/ISyncService.h"
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"
#include "viewmodels/tools/syncsettings/SyncSettingsRules.h"

#include <QString>
#include <memory>

namespace kv {

class SyncSettingsViewModel : public ViewModelBase {
    Q_OBJECT
    KV_SIMPLE_PROPERTY(bool, IsSyncEnabled, isSyncEnabledChanged, false);
    // 0 for the host, 1 for the standby.
    KV_PROPERTY(int, RoleIndex, roleIndexChanged, 0);
    KV_SIMPLE_PROPERTY(QString, LocalPortText, localPortTextChanged, QStringLiteral("9090"));
    KV_SIMPLE_PROPERTY(QString, PartnerIpText, partnerIpTextChanged, QStringLiteral("127.0.0.1"));
    KV_SIMPLE_PROPERTY(QString, PartnerPortText, partnerPortTextChanged, QStringLiteral("9090"));
    // The host's panel is shown, else the standby's.
    KV_DERIVED_PROPERTY(bool, IsHostRole, isHostRoleChanged)
    // The status card.
    Q_PROPERTY(QString StatusBadgeColor READ StatusBadgeColor NOTIFY statusDisplayChanged)
    Q_PROPERTY(QString StatusBadgeText READ StatusBadgeText NOTIFY statusDisplayChanged)
    Q_PROPERTY(QString StatusDetails READ StatusDetails NOTIFY statusDisplayChanged)

public:
    explicit SyncSettingsViewModel(std::shared_ptr<ISyncService> syncService, QObject* parent = nullptr);
    ~SyncSettingsViewModel() override;

    QString StatusBadgeColor() const { return status_.badgeColor; }
    QString StatusBadgeText() const { return status_.badgeText; }
    QString StatusDetails() const { return status_.details; }

    // Checks the form; on the first bad field asks for the message box (errorRequested) and keeps the
    // input, else writes the link, starts it and answers true.
    bool Save();
    // Stops following the link's status (the window is closing).
    void StopWatchingStatus();

signals:
    void statusDisplayChanged();
    // Asks the window to show its message box.
    void errorRequested(const QString& title, const QString& message);

private:
    void UpdateStatusDisplay(int status);

    std::shared_ptr<ISyncService> syncService_;
    SyncStatusDisplay status_;
    int subscription_ = 0;
};

} // namespace kv
