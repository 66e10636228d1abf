#pragma once
// The host/standby link as the rest of the program sees it.
#include "core/util/Event.h"

#include <string>
#include <string_view>

namespace kv {

class MainWindowViewModel;

// Host listens for a standby and sends it the show messages; Standby connects to the host and receives them.
enum class SyncRole { Host = 0, Standby = 1 };

enum class SyncStatus { Disabled = 0, Disconnected = 1, Listening = 2, Connected = 3 };

std::string_view SyncRoleName(SyncRole role);
std::string_view SyncStatusName(SyncStatus status);

class ISyncService {
public:
    virtual ~ISyncService() = default;

    // Each setter does nothing for an equal value; otherwise it saves the five link settings and
    // restarts the link when the value concerns the running role.
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool value) = 0;
    virtual SyncRole Role() const = 0;
    virtual void SetRole(SyncRole value) = 0;
    virtual int LocalPort() const = 0;
    virtual void SetLocalPort(int value) = 0;
    virtual std::string PartnerIp() const = 0;
    virtual void SetPartnerIp(const std::string& value) = 0;
    virtual int PartnerPort() const = 0;
    virtual void SetPartnerPort(int value) = 0;

    virtual SyncStatus Status() const = 0;
    // Raised with the new status on the thread that changed it: the caller's for Start and Stop,
    // the link's own thread otherwise.
    virtual Event<SyncStatus>& StatusChanged() = 0;
    // Raised on the link's own thread with each received line (without its line end).
    virtual Event<const std::string&>& MessageReceived() = 0;

    // Keeps a reference to the main view model; the link itself never uses it.
    virtual void Initialize(MainWindowViewModel* mainViewModel) = 0;
    // Stops whatever runs, then starts the loop of the current role when enabled. Returns at once.
    virtual void Start() = 0;
    // Start, unless the link already runs with the current settings and has not failed: then it is
    // kept as it is, connection and all.
    virtual void EnsureStarted() { Start(); }
    // Ends every loop and connection; no link thread is left running when it returns.
    virtual void Stop() = 0;
    // Queues one line for the connected peer when enabled and connected; never waits on the network.
    virtual void SendMessageAsync(const std::string& message) = 0;
};

} // namespace kv
