/*
 * Turns the texts of the sync form into checked values and a status number into the colour and
 * texts of the card. CheckSyncForm runs both ports through ParseSyncPort and stops at the first
 * failure, so its result holds either values or an error message. DescribeSyncStatus works from
 * the arguments alone and answers nothing for a status it does not know. No state is kept between
 * calls.
 */
#include "viewmodels/tools/syncsettings/SyncSettingsRules.h"

#include "core/localisation/LocalizationService.h"

namespace kv {

namespace {
// The link's window speaks Chinese in every interface language.
QString SyncText(const char* key) { return QString::fromStdString(LocalizationService::ItemIn(key, "zh-CN")); }
} // namespace

// Reads the sign first, then the digits, and applies the range last: " +9090 " gives 9090, while
// "-5" and "0" parse as numbers but fall below 1. Leading zeros are accepted, so "0080" is 80.
std::optional<int> ParseSyncPort(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    // Refuses an empty text and a lone sign, which would otherwise pass the loop without a digit.
    if (i == trimmed.size()) return std::nullopt;
    long long value = 0;
    for (; i < trimmed.size(); ++i) {
        const char16_t c = trimmed[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // The value is at most 65535 before this step, so it never exceeds 655359 here. "65536"
        // goes from 6553 to 65536 and is refused by the next test.
        value = value * 10 + (c - u'0');
        // Long digit runs stay refused without overflowing.
        if (value > 65535) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<int>(value);
}

SyncFormCheck CheckSyncForm(const SyncFormInput& input)
{
    const auto localPort = ParseSyncPort(input.localPort);
    if (!localPort) return {std::nullopt, SyncText("sync_error_local_port")};
    // Only a missing partner address gets the default. One that consists of blanks is trimmed to
    // nothing and fails below; beyond that the form of the address is not checked.
    const QString address = input.partnerIp ? input.partnerIp->trimmed() : QStringLiteral("127.0.0.1");
    if (address.isEmpty()) return {std::nullopt, SyncText("sync_error_partner_ip")};
    const auto partnerPort = ParseSyncPort(input.partnerPort);
    if (!partnerPort) return {std::nullopt, SyncText("sync_error_partner_port")};
    SyncFormValues values;
    values.enabled = input.enabled;
    // Index 0 is the host; any other index, -1 included, counts as the standby.
    values.role = input.roleIndex != 0 ? SyncRole::Standby : SyncRole::Host;
    values.localPort = *localPort;
    values.partnerIp = address.toStdString();
    values.partnerPort = *partnerPort;
    return {values, {}};
}

// Uses the same badge text as the disabled state, but with a transparent badge and its own details
// line.
SyncStatusDisplay InitialSyncStatusDisplay()
{
    return {QStringLiteral("transparent"), SyncText("sync_badge_disabled"), SyncText("sync_status_not_started")};
}

// The status comes as a plain number, so a value outside the enum can arrive; it ends in the
// default branch and the caller decides what to keep showing.
std::optional<SyncStatusDisplay> DescribeSyncStatus(int status, SyncRole role, const std::string& partnerIp,
                                                    int partnerPort, int localPort)
{
    const bool standby = role == SyncRole::Standby;
    switch (status) {
    case static_cast<int>(SyncStatus::Disabled):
        return SyncStatusDisplay{QStringLiteral("#6B7280"), SyncText("sync_badge_disabled"),
                                 SyncText("sync_status_disabled_details")};
    case static_cast<int>(SyncStatus::Disconnected):
        if (standby)
            return SyncStatusDisplay{QStringLiteral("#EF4444"), SyncText("sync_badge_disconnected"),
                                     SyncText("sync_status_standby_disconnected") + QString::fromStdString(partnerIp)
                                         + u':' + QString::number(partnerPort)};
        return SyncStatusDisplay{QStringLiteral("#EF4444"), SyncText("sync_badge_disconnected"),
                                 SyncText("sync_status_host_disconnected")};
    case static_cast<int>(SyncStatus::Listening):
        // The local port stands between two separate texts, so both are needed for a complete
        // sentence. The role makes no difference here.
        return SyncStatusDisplay{QStringLiteral("#0EA5E9"), SyncText("sync_badge_listening"),
                                 SyncText("sync_status_listening") + QString::number(localPort)
                                     + SyncText("sync_status_listening_end")};
    case static_cast<int>(SyncStatus::Connected):
        if (standby)
            return SyncStatusDisplay{QStringLiteral("#10B981"), SyncText("sync_badge_connected"),
                                     SyncText("sync_status_standby_connected")};
        return SyncStatusDisplay{QStringLiteral("#10B981"), SyncText("sync_badge_connected"),
                                 SyncText("sync_status_host_connected")};
    default:
        return std::nullopt;
    }
}

} // namespace kv
