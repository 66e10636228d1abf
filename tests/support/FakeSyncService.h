/*
 * Stands in for the sync link with no network or thread behind it: setters, start, stop and sends
 * append one line of text to a log, which a test reads back through Calls(). Setters also store
 * their value for the matching getter. The status moves only when a test sets it or calls
 * RaiseStatus, so Start and Stop leave it as it was.
 */
#pragma once
// A link that records what is written to it, in order, and raises status changes on demand.
#include "core/sync/ISyncService.h"

#include <mutex>
#include <string>
#include <vector>

namespace kvtest {

class FakeSyncService : public kv::ISyncService {
public:
    // Public so that a test can preset a value without leaving an entry in the log, as the setter
    // would.
    bool enabled = false;
    kv::SyncRole role = kv::SyncRole::Host;
    int localPort = 9090;
    std::string partnerIp = "127.0.0.1";
    int partnerPort = 9090;
    kv::SyncStatus status = kv::SyncStatus::Disabled;

    // Returns a copy made under the lock, so the list a test inspects stays put while further
    // calls arrive.
    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // As the link does from its own threads.
    void RaiseStatus(kv::SyncStatus value)
    {
        // Stored before the event is raised, so a handler that asks Status() sees the value it was
        // handed.
        status = value;
        statusChanged_.Raise(value);
    }

    bool IsEnabled() const override { return enabled; }
    void SetIsEnabled(bool value) override { Record("IsEnabled=" + std::string(value ? "true" : "false")); enabled = value; }
    kv::SyncRole Role() const override { return role; }
    void SetRole(kv::SyncRole value) override { Record("Role=" + std::string(kv::SyncRoleName(value))); role = value; }
    int LocalPort() const override { return localPort; }
    void SetLocalPort(int value) override { Record("LocalPort=" + std::to_string(value)); localPort = value; }
    std::string PartnerIp() const override { return partnerIp; }
    void SetPartnerIp(const std::string& value) override { Record("PartnerIp=" + value); partnerIp = value; }
    int PartnerPort() const override { return partnerPort; }
    void SetPartnerPort(int value) override { Record("PartnerPort=" + std::to_string(value)); partnerPort = value; }
    kv::SyncStatus Status() const override { return status; }
    kv::Event<kv::SyncStatus>& StatusChanged() override { return statusChanged_; }
    kv::Event<const std::string&>& MessageReceived() override { return messageReceived_; }
    void Initialize(kv::MainWindowViewModel*) override {}
    void Start() override { Record("Start"); }
    void Stop() override { Record("Stop"); }
    void SendMessageAsync(const std::string& message) override { Record("Send=" + message); }

private:
    void Record(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    kv::Event<kv::SyncStatus> statusChanged_;
    kv::Event<const std::string&> messageReceived_;
};

} // namespace kvtest
