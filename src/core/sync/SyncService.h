#pragma once
// The host/standby link: one TCP connection carrying UTF-8 text lines, a keep-alive from the standby,
// automatic reconnection of the standby, and the link's five settings.
#include "core/sync/ISyncService.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kv {

// Where the link keeps its settings; by default the settings database.
struct SyncSettingsStore {
    std::function<std::string(const std::string& key, const std::string& defaultValue)> Get;
    std::function<void(const std::string& key, const std::string& value)> Save;

    static SyncSettingsStore Database();
};

struct SyncOptions {
    std::chrono::milliseconds ConnectTimeout{3000}; // a standby's connection attempt
    std::chrono::milliseconds RetryDelay{3000};     // pause of the standby between attempts
    std::chrono::milliseconds PingInterval{1000};   // standby keep-alive
    // Console diagnostics ("Sync Host Error: ..."); standard output when empty.
    std::function<void(const std::string& line)> Log;
};

class SyncService final : public ISyncService {
public:
    // A peer that sends a longer line is disconnected.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    // Bytes waiting to be written to a peer that does not read; more ends the connection.
    static constexpr std::size_t MaxQueuedBytes = 1024 * 1024;

    explicit SyncService(SyncSettingsStore settings = SyncSettingsStore::Database(), SyncOptions options = {});
    ~SyncService() override;
    SyncService(const SyncService&) = delete;
    SyncService& operator=(const SyncService&) = delete;

    bool IsEnabled() const override;
    void SetIsEnabled(bool value) override;
    SyncRole Role() const override;
    void SetRole(SyncRole value) override;
    int LocalPort() const override;
    void SetLocalPort(int value) override;
    std::string PartnerIp() const override;
    void SetPartnerIp(const std::string& value) override;
    int PartnerPort() const override;
    void SetPartnerPort(int value) override;

    SyncStatus Status() const override { return status_.load(); }
    Event<SyncStatus>& StatusChanged() override { return statusChanged_; }
    Event<const std::string&>& MessageReceived() override { return messageReceived_; }

    void Initialize(MainWindowViewModel* mainViewModel) override;
    void Start() override;
    void EnsureStarted() override;
    void Stop() override;
    void SendMessageAsync(const std::string& message) override;

private:
    struct Run;
    struct Connection;
    struct Attempt;
    enum class EndKind { PeerClosed, ReadFailed, SendFailed };

    void LoadSettings();
    void SaveSettings();
    void SetStatus(SyncStatus status);
    void SetRunStatus(Run& run, SyncStatus status);
    void Log(const std::string& line) const;
    void RaiseMessage(const std::string& line);
    void StopRun(std::unique_ptr<Run> run);
    void JoinRetired();

    void HostListen(Run& run);
    void HostAccept(Run& run);
    void StandbyPass(Run& run);
    void StandbyConnect(Run& run, const std::shared_ptr<Attempt>& attempt);
    void StandbyRetryLater(Run& run);
    void StandbyConnected(Run& run, const std::shared_ptr<Attempt>& attempt);
    void PingLater(Run& run, const std::shared_ptr<Connection>& conn);
    void ReadNext(Run& run, const std::shared_ptr<Connection>& conn);
    bool OnLine(Run& run, const std::shared_ptr<Connection>& conn, const std::string& line);
    void Enqueue(Run& run, const std::shared_ptr<Connection>& conn, std::string bytes, bool isMessage);
    void WriteNext(Run& run, const std::shared_ptr<Connection>& conn);
    void EndConnection(Run& run, const std::shared_ptr<Connection>& conn, EndKind kind);

    SyncSettingsStore settings_;
    SyncOptions options_;

    mutable std::mutex mutex_; // the settings below, run_ and each run's current connection
    MainWindowViewModel* mainVm_ = nullptr;
    bool isEnabled_ = false;
    SyncRole role_ = SyncRole::Host;
    int localPort_ = 9090;
    std::string partnerIp_ = "127.0.0.1";
    int partnerPort_ = 9090;
    std::unique_ptr<Run> run_;
    std::vector<std::unique_ptr<Run>> retired_; // stopped from their own thread, joined later

    std::atomic<SyncStatus> status_{SyncStatus::Disabled};
    Event<SyncStatus> statusChanged_;
    Event<const std::string&> messageReceived_;
};

} // namespace kv
