/*
 * Holds an editable copy of the link's settings next to a card that follows the link's live
 * status. The constructor copies the settings once and subscribes to status changes, which are
 * posted to the UI thread before they touch the card. Save checks the whole copy first and then
 * writes it back and starts the link. The card is built from the settings stored in the link, so
 * unsaved edits do not show in it.
 */
#include "viewmodels/tools/syncsettings/SyncSettingsViewModel.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Runtime.h"

#include <QPointer>

namespace kv {

SyncSettingsViewModel::SyncSettingsViewModel(std::shared_ptr<ISyncService> syncService, QObject* parent)
    : ViewModelBase(parent), syncService_(std::move(syncService)), status_(InitialSyncStatusDisplay())
{
    // The fields are assigned directly instead of through their setters, so filling the form
    // raises no change signals.
    m_IsSyncEnabled = syncService_->IsEnabled();
    m_RoleIndex = syncService_->Role() == SyncRole::Standby ? 1 : 0;
    m_LocalPortText = QString::number(syncService_->LocalPort());
    m_PartnerIpText = QString::fromStdString(syncService_->PartnerIp());
    m_PartnerPortText = QString::number(syncService_->PartnerPort());
    UpdateStatusDisplay(static_cast<int>(syncService_->Status()));
    // Unsubscribing waits out a running handler, so the handler may use this until the destructor runs.
    // Raised on the link's threads: only the value travels, the card changes on the UI thread.
    subscription_ = syncService_->StatusChanged().Subscribe([this](SyncStatus status) {
        // The view model may be destroyed between posting and running, so the guarded pointer is
        // tested on the UI thread.
        PostToApplicationThread([self = QPointer<SyncSettingsViewModel>(this), status] {
            if (self) self->UpdateStatusDisplay(static_cast<int>(status));
        });
    });
}

SyncSettingsViewModel::~SyncSettingsViewModel() { StopWatchingStatus(); }

void SyncSettingsViewModel::StopWatchingStatus()
{
    // 0 means not subscribed. This lets the closing window and the destructor both call the
    // method; the second call does nothing.
    if (subscription_ == 0) return;
    syncService_->StatusChanged().Unsubscribe(subscription_);
    subscription_ = 0;
}

// IsHostRole is computed from the index, so its change has to be announced together with it.
void SyncSettingsViewModel::SetRoleIndex(const int& value) { SetProperty(m_RoleIndex, value, {"RoleIndex", "IsHostRole"}); }

bool SyncSettingsViewModel::IsHostRole() const { return m_RoleIndex == 0; }

void SyncSettingsViewModel::UpdateStatusDisplay(int status)
{
    const auto display = DescribeSyncStatus(status, syncService_->Role(), syncService_->PartnerIp(),
                                            syncService_->PartnerPort(), syncService_->LocalPort());
    // An unknown status keeps the card as it was and raises no signal.
    if (!display) return;
    status_ = *display;
    emit statusDisplayChanged();
}

bool SyncSettingsViewModel::Save()
{
    SyncFormInput input;
    input.enabled = m_IsSyncEnabled;
    input.roleIndex = m_RoleIndex;
    input.localPort = m_LocalPortText;
    // The text is always present here, so an emptied box is an error and the default address of
    // CheckSyncForm does not come into play.
    input.partnerIp = m_PartnerIpText;
    input.partnerPort = m_PartnerPortText;

    const SyncFormCheck check = CheckSyncForm(input);
    if (!check.values) {
        emit errorRequested(QString::fromStdString(LocalizationService::ItemIn("sync_error_title", "zh-CN")), check.error);
        return false;
    }
    const SyncFormValues& values = *check.values;
    // Reached only when every check has passed, so a refused form leaves the link's settings
    // untouched. Start comes last, when all five values are set, and is called whatever the switch
    // says.
    syncService_->SetIsEnabled(values.enabled);
    syncService_->SetRole(values.role);
    syncService_->SetLocalPort(values.localPort);
    syncService_->SetPartnerIp(values.partnerIp);
    syncService_->SetPartnerPort(values.partnerPort);
    syncService_->Start();
    return true;
}

} // namespace kv
