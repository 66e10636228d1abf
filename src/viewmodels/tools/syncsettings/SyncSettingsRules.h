#pragma once
// Rules of the sync settings window: port texts, the save checks and the status card. Pure; any thread.
#include "core/sync/ISyncService.h"

#include <QString>
#include <optional>

namespace kv {

// A port as typed: blanks around it, one optional leading sign, ASCII digits only, 1..65535.
// Group separators are refused ("9.090" is not 9090).
std::optional<int> ParseSyncPort(const QString& text);

struct SyncFormInput {
    bool enabled = false;
    int roleIndex = 0;
    QString localPort;
    // A box without text counts as "127.0.0.1"; an empty but present text fails.
    std::optional<QString> partnerIp;
    QString partnerPort;
};

struct SyncFormValues {
    bool enabled = false;
    SyncRole role = SyncRole::Host;
    int localPort = 0;
    std::string partnerIp;
    int partnerPort = 0;
};

// Either the values to write, or the message of the first failed check (local port, partner address,
// partner port, in that order, whatever the role and switch).
struct SyncFormCheck {
    std::optional<SyncFormValues> values;
    QString error;
};
SyncFormCheck CheckSyncForm(const SyncFormInput& input);

// What the status card shows; the role, address and ports are the service's stored values.
struct SyncStatusDisplay {
    QString badgeColor;
    QString badgeText;
    QString details;
};
// The card before the link has reported a status.
SyncStatusDisplay InitialSyncStatusDisplay();
std::optional<SyncStatusDisplay> DescribeSyncStatus(int status, SyncRole role, const std::string& partnerIp,
                                                    int partnerPort, int localPort);

} // namespace kv
