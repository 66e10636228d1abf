#pragma once
// Support for the link tests: settings in memory, a recorder of a service's events, and plain TCP ends
// that let a test play either side of the link byte by byte. Every wait has a time limit.
#include "core/sync/SyncService.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace synctest {

using namespace std::chrono_literals;
using asio::ip::tcp;

inline constexpr auto kWaitLimit = 10s;

// A port nobody listens on right now (bound and released by the system's choice).
inline int FreePort()
{
    asio::io_context io;
    tcp::acceptor a(io, tcp::endpoint(asio::ip::address_v4::any(), 0));
    return a.local_endpoint().port();
}

inline std::size_t ThreadCount()
{
    std::size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// A joined thread can stay listed for a moment while the system finishes it, and the system gives no
// notice of that, so this looks again (without sleeping) until the count drops or the limit passes.
inline bool WaitThreadCountAtMost(std::size_t n)
{
    auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (ThreadCount() > n) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class MemorySettings {
public:
    MemorySettings() = default;
    MemorySettings(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}

    kv::SyncSettingsStore Store()
    {
        return {[this](const std::string& key, const std::string& def) {
                    std::lock_guard lock(mutex_);
                    auto it = values_.find(key);
                    return it == values_.end() ? def : it->second;
                },
                [this](const std::string& key, const std::string& value) {
                    std::lock_guard lock(mutex_);
                    values_[key] = value;
                    saved_.push_back(key);
                }};
    }
    std::string Value(const std::string& key)
    {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        return it == values_.end() ? "<missing>" : it->second;
    }
    std::vector<std::string> SavedKeys()
    {
        std::lock_guard lock(mutex_);
        return saved_;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> saved_;
};

inline MemorySettings HostSettings(int port)
{
    return {{"SyncEnabled", "True"}, {"SyncRole", "Host"}, {"SyncLocalPort", std::to_string(port)}};
}

inline MemorySettings StandbySettings(int port, const std::string& ip = "127.0.0.1")
{
    return {{"SyncEnabled", "True"}, {"SyncRole", "Standby"}, {"SyncPartnerIp", ip}, {"SyncPartnerPort", std::to_string(port)}};
}

// Console lines of the services, kept for the test to wait on.
class LogSink {
public:
    std::function<void(const std::string&)> Fn()
    {
        return [this](const std::string& line) {
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
            }
            cv_.notify_all();
        };
    }
    bool WaitFor(const std::string& prefix)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWaitLimit, [&] {
            for (auto& l : lines_)
                if (l.rfind(prefix, 0) == 0) return true;
            return false;
        });
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};

inline kv::SyncOptions Options(LogSink& log)
{
    kv::SyncOptions o;
    o.Log = log.Fn();
    return o;
}

// Records what a service raises.
class Probe {
public:
    explicit Probe(kv::ISyncService& service) : service_(service)
    {
        statusId_ = service.StatusChanged().Subscribe([this](kv::SyncStatus s) {
            {
                std::lock_guard lock(mutex_);
                statuses_.push_back(s);
            }
            cv_.notify_all();
        });
        messageId_ = service.MessageReceived().Subscribe([this](const std::string& m) {
            {
                std::lock_guard lock(mutex_);
                messages_.push_back(m);
            }
            cv_.notify_all();
        });
    }
    ~Probe()
    {
        service_.StatusChanged().Unsubscribe(statusId_);
        service_.MessageReceived().Unsubscribe(messageId_);
    }
    bool WaitStatus(kv::SyncStatus s)
    {
        std::unique_lock lock(mutex_);
        // The status changes before its event is raised: wait for the event too, when one is coming.
        return cv_.wait_for(lock, kWaitLimit,
                            [&] { return service_.Status() == s && (statuses_.empty() || statuses_.back() == s); });
    }
    bool WaitMessages(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWaitLimit, [&] { return messages_.size() >= n; });
    }
    std::vector<std::string> Messages()
    {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    std::vector<kv::SyncStatus> Statuses()
    {
        std::lock_guard lock(mutex_);
        return statuses_;
    }
    void ClearStatuses()
    {
        std::lock_guard lock(mutex_);
        statuses_.clear();
    }

private:
    kv::ISyncService& service_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<kv::SyncStatus> statuses_;
    std::vector<std::string> messages_;
    int statusId_ = 0, messageId_ = 0;
};

// One end of a plain TCP connection. Unless told otherwise it reads everything the other side sends.
class RawEnd {
public:
    RawEnd(std::shared_ptr<asio::io_context> io, tcp::socket socket, bool read)
        : io_(std::move(io)), socket_(std::move(socket))
    {
        if (read) reader_ = std::thread([this] { ReadAll(); });
    }
    static std::unique_ptr<RawEnd> Connect(int port, bool read = true)
    {
        auto io = std::make_shared<asio::io_context>();
        tcp::socket s(*io);
        s.connect(tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)));
        return std::make_unique<RawEnd>(io, std::move(s), read);
    }
    ~RawEnd()
    {
        asio::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_both, ec);
        if (reader_.joinable()) reader_.join();
        socket_.close(ec);
    }

    void Write(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    void ShutdownSend()
    {
        asio::error_code ec;
        socket_.shutdown(tcp::socket::shutdown_send, ec);
    }
    bool WaitReceived(std::size_t bytes)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWaitLimit, [&] { return received_.size() >= bytes || closed_; }) &&
               received_.size() >= bytes;
    }
    // The other side closed (or the connection broke).
    bool WaitClosed()
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWaitLimit, [&] { return closed_; });
    }
    std::string Received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void ReadAll()
    {
        std::array<char, 8192> buf;
        for (;;) {
            asio::error_code ec;
            std::size_t n = socket_.read_some(asio::buffer(buf), ec);
            {
                std::lock_guard lock(mutex_);
                received_.append(buf.data(), n);
                if (ec) closed_ = true;
            }
            cv_.notify_all();
            if (ec) return;
        }
    }

    std::shared_ptr<asio::io_context> io_;
    tcp::socket socket_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::string received_;
    bool closed_ = false;
};

// A plain listener on all interfaces that accepts on its own thread.
class RawListener {
public:
    explicit RawListener(int port = 0)
        : io_(std::make_shared<asio::io_context>()),
          acceptor_(*io_, tcp::endpoint(asio::ip::address_v4::any(), static_cast<unsigned short>(port)))
    {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this] { AcceptAll(); });
    }
    ~RawListener()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // A blocking accept is woken by one more connection.
        try {
            RawEnd::Connect(port_, false);
        } catch (...) {
        }
        thread_.join();
    }
    int Port() const { return port_; }

    // The next accepted connection, in order; null when none came in time.
    std::unique_ptr<RawEnd> Next()
    {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_for(lock, kWaitLimit, [&] { return !accepted_.empty(); })) return nullptr;
        auto s = std::move(accepted_.front());
        accepted_.pop_front();
        return std::make_unique<RawEnd>(io_, std::move(s), true);
    }

private:
    void AcceptAll()
    {
        for (;;) {
            asio::error_code ec;
            tcp::socket s(*io_);
            acceptor_.accept(s, ec);
            std::lock_guard lock(mutex_);
            if (stopping_ || ec) return;
            accepted_.push_back(std::move(s));
            cv_.notify_all();
        }
    }

    std::shared_ptr<asio::io_context> io_;
    tcp::acceptor acceptor_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<tcp::socket> accepted_;
    bool stopping_ = false;
};

} // namespace synctest
