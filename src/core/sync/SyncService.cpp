/*
 * Runs a TCP link that carries text lines from a host to a standby, with PING and PONG as
 * keep-alive. Start copies the settings into a Run with its own event loop and thread; there
 * HostListen leads to HostAccept, or StandbyPass to StandbyConnected, and both go on with
 * ReadNext. Outgoing lines pass through Enqueue and WriteNext; EndConnection leads a standby back
 * to retrying. Settings, run_ and a run's current connection are shared under mutex_, a
 * connection's queue under its queueMutex. Handlers hold plain references to their Run, so its
 * loop must have ended before it is destroyed.
 */
#include "core/sync/SyncService.h"

#include "core/settings/SettingsService.h"
#include "core/sync/LineReader.h"

#include <asio/connect.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <array>
#include <charconv>
#include <cstdio>
#include <deque>
#include <exception>
#include <thread>

namespace kv {

using asio::ip::tcp;

// SaveSettings stores these names and LoadSettings compares with "Host", so a changed spelling
// here would make a stored host come back as a standby.
std::string_view SyncRoleName(SyncRole role) { return role == SyncRole::Host ? "Host" : "Standby"; }

std::string_view SyncStatusName(SyncStatus status)
{
    switch (status) {
    case SyncStatus::Disabled: return "Disabled";
    case SyncStatus::Disconnected: return "Disconnected";
    case SyncStatus::Listening: return "Listening";
    case SyncStatus::Connected: return "Connected";
    }
    return "Disabled";
}

SyncSettingsStore SyncSettingsStore::Database()
{
    return {[](const std::string& key, const std::string& def) { return SettingsService::GetSetting(key, def); },
            [](const std::string& key, const std::string& value) { SettingsService::SaveSetting(key, value); }};
}

namespace {

constexpr int kDefaultPort = 9090;

// A whole number with optional blanks around it and an optional sign; the fallback when it does not fit 32 bits.
int ParsePort(const std::string& text, int fallback)
{
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    // from_chars takes a minus but no plus, so one plus is skipped here. " +9090 " gives 9090;
    // "+-5" keeps its plus and therefore falls back.
    if (b < e && text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // Text left over after the number also means the fallback, as in "90a". The port range is not
    // checked here: "70000" gives 70000, and IsPort turns it down when the link starts.
    if (ec != std::errc() || ptr != text.data() + e) return fallback;
    return value;
}

std::string IntText(int value)
{
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    std::array<char, 16> buf{};
    auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    (void)ec;
    return std::string(buf.data(), ptr);
}

std::string EndpointText(const tcp::endpoint& ep)
{
    return ep.address().to_string() + ":" + IntText(ep.port());
}

bool IsPort(int port) { return port >= 1 && port <= 65535; }

// Lets a name lookup on its own thread hand its result to a run that may have ended meanwhile.
struct LookupGate {
    explicit LookupGate(asio::io_context& context) : io(&context) {}
    // The lookup thread holds this from its test of io until its post is done, and ~Run holds it
    // while clearing io, so the loop cannot be destroyed between the two.
    std::mutex mutex;
    asio::io_context* io;
};

} // namespace

// One connected peer: its socket, the reader of its lines and the queue of lines to write to it.
// All but the queue belong to the run's thread.
struct SyncService::Connection {
    explicit Connection(tcp::socket s) : socket(std::move(s)), pingTimer(socket.get_executor()) {}

    struct Outgoing {
        std::string bytes;
        bool isMessage; // a show message rather than a keep-alive
    };

    tcp::socket socket;
    asio::steady_timer pingTimer;
    LineReader reader{MaxLineBytes};
    std::array<char, 4096> buffer{};
    bool ended = false;        // no more reading; closed once the queue is written
    // Set when the peer closed first while answers were still queued; WriteNext then closes the
    // socket once it finds the queue empty.
    bool closeWhenSent = false;

    std::mutex queueMutex; // guards the fields below; also taken by senders on other threads
    std::deque<Outgoing> queue;
    // The sum of the sizes in queue, including the line being written, which stays at the front
    // until its write completes.
    std::size_t queuedBytes = 0;
    // True from the moment a WriteNext is posted until the queue is found empty or a write fails.
    // Only one chain of writes runs at a time, so the bytes of two lines cannot mix.
    bool writing = false;
    bool refusing = false; // the connection is ending or its queue overflowed
};

// A standby's attempt to reach the host, raced against its time-out.
struct SyncService::Attempt {
    explicit Attempt(asio::io_context& io) : socket(io), timeout(io) {}
    tcp::socket socket;
    asio::steady_timer timeout;
    // Set by whichever outcome comes first: connected, refused, lookup failed or timed out. The
    // later ones see it and return, so an attempt leads to one connection or one retry.
    bool done = false;
};

// One started link: its own event loop and thread, and the settings it was started with.
struct SyncService::Run {
    // Declared before the acceptor and timers built on it, so that it is destroyed after them.
    asio::io_context io;
    // Keeps io.run() from returning while nothing is pending, for example after a failed listen;
    // the thread ends through io.stop().
    asio::executor_work_guard<asio::io_context::executor_type> work{io.get_executor()};
    std::thread thread;
    std::atomic<bool> stopped{false};
    std::atomic<bool> failed{false}; // the host could not listen: only a new start mends that

    // Start fills in these settings before the thread exists and nothing changes them later, so
    // the handlers read them without a lock.
    SyncRole role = SyncRole::Host;
    int localPort = kDefaultPort;
    std::string partnerIp;
    int partnerPort = kDefaultPort;

    tcp::acceptor acceptor{io};
    asio::steady_timer retryTimer{io};
    std::shared_ptr<LookupGate> lookupGate = std::make_shared<LookupGate>(io);
    std::shared_ptr<Connection> current; // guarded by the service's mutex

    ~Run()
    {
        std::lock_guard lock(lookupGate->mutex);
        lookupGate->io = nullptr;
    }
};

// Only reads the stored settings; no link runs until Start, EnsureStarted or a setter asks for
// one.
SyncService::SyncService(SyncSettingsStore settings, SyncOptions options)
    : settings_(std::move(settings)), options_(std::move(options))
{
    LoadSettings();
}

SyncService::~SyncService()
{
    Stop();
    std::lock_guard lock(mutex_);
    for (auto& run : retired_)
        if (run->thread.joinable()) {
            if (run->thread.get_id() == std::this_thread::get_id()) run->thread.detach();
            else run->thread.join();
        }
}

void SyncService::LoadSettings()
{
    // A key that cannot be read takes its default, and the others are still read. This runs before
    // mutex_ is taken, so a slow store or a log callback does not hold up other users of the
    // settings.
    auto get = [this](const char* key, const char* def) {
        try {
            return settings_.Get ? settings_.Get(key, def) : std::string(def);
        } catch (const std::exception& e) {
            Log(std::string("Error reading setting ") + key + ": " + e.what());
            return std::string(def);
        }
    };
    // The comparison is exact: "true" or "1" counts as disabled. For the role below, text other
    // than "Host" means standby.
    bool enabled = get("SyncEnabled", "False") == "True";
    SyncRole role = get("SyncRole", "Host") == "Host" ? SyncRole::Host : SyncRole::Standby;
    int localPort = ParsePort(get("SyncLocalPort", "9090"), kDefaultPort);
    std::string partnerIp = get("SyncPartnerIp", "127.0.0.1");
    int partnerPort = ParsePort(get("SyncPartnerPort", "9090"), kDefaultPort);
    std::lock_guard lock(mutex_);
    isEnabled_ = enabled;
    role_ = role;
    localPort_ = localPort;
    partnerIp_ = std::move(partnerIp);
    partnerPort_ = partnerPort;
}

void SyncService::SaveSettings()
{
    // The values are copied under the lock and saved after it is released, so a slow save does not
    // block the link's handlers, which need mutex_ too. Each key is tried on its own, so one
    // failure does not lose the rest.
    std::vector<std::pair<const char*, std::string>> values;
    {
        std::lock_guard lock(mutex_);
        values = {{"SyncEnabled", isEnabled_ ? "True" : "False"},
                  {"SyncRole", std::string(SyncRoleName(role_))},
                  {"SyncLocalPort", IntText(localPort_)},
                  {"SyncPartnerIp", partnerIp_},
                  {"SyncPartnerPort", IntText(partnerPort_)}};
    }
    if (!settings_.Save) return;
    for (auto& [key, value] : values) {
        try {
            settings_.Save(key, value);
        } catch (const std::exception& e) {
            Log(std::string("Error saving setting ") + key + ": " + e.what());
        }
    }
}

bool SyncService::IsEnabled() const
{
    std::lock_guard lock(mutex_);
    return isEnabled_;
}

SyncRole SyncService::Role() const
{
    std::lock_guard lock(mutex_);
    return role_;
}

int SyncService::LocalPort() const
{
    std::lock_guard lock(mutex_);
    return localPort_;
}

std::string SyncService::PartnerIp() const
{
    std::lock_guard lock(mutex_);
    return partnerIp_;
}

int SyncService::PartnerPort() const
{
    std::lock_guard lock(mutex_);
    return partnerPort_;
}

void SyncService::SetIsEnabled(bool value)
{
    {
        // The lock ends with this block because SaveSettings, Start and Stop take mutex_
        // themselves. The other setters follow the same pattern.
        std::lock_guard lock(mutex_);
        if (isEnabled_ == value) return;
        isEnabled_ = value;
    }
    SaveSettings();
    if (value) Start();
    else Stop();
}

void SyncService::SetRole(SyncRole value)
{
    {
        std::lock_guard lock(mutex_);
        if (role_ == value) return;
        role_ = value;
    }
    SaveSettings();
    if (IsEnabled()) Start();
}

void SyncService::SetLocalPort(int value)
{
    {
        std::lock_guard lock(mutex_);
        if (localPort_ == value) return;
        // Stored without a range check. A port such as 0 is saved as it is, and HostListen then
        // marks the run as failed.
        localPort_ = value;
    }
    SaveSettings();
    if (IsEnabled() && Role() == SyncRole::Host) Start();
}

void SyncService::SetPartnerIp(const std::string& value)
{
    {
        std::lock_guard lock(mutex_);
        if (partnerIp_ == value) return;
        partnerIp_ = value;
    }
    SaveSettings();
    if (IsEnabled() && Role() == SyncRole::Standby) Start();
}

void SyncService::SetPartnerPort(int value)
{
    {
        std::lock_guard lock(mutex_);
        if (partnerPort_ == value) return;
        partnerPort_ = value;
    }
    SaveSettings();
    if (IsEnabled() && Role() == SyncRole::Standby) Start();
}

void SyncService::Initialize(MainWindowViewModel* mainViewModel)
{
    std::lock_guard lock(mutex_);
    mainVm_ = mainViewModel;
}

void SyncService::Log(const std::string& line) const
{
    if (options_.Log) {
        options_.Log(line);
        return;
    }
    // The line and its end go out in one call, so that lines logged by several threads do not
    // break into each other.
    std::string text = line + "\n";
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void SyncService::SetStatus(SyncStatus status)
{
    // The exchange makes one caller the owner of each change, and an unchanged status raises
    // nothing: a restart sets Disconnected in Stop and again in Start but raises it once.
    // Exceptions are caught because one that left a handler on the link's thread would escape
    // io.run() and end the program.
    if (status_.exchange(status) == status) return;
    try {
        statusChanged_.Raise(status);
    } catch (const std::exception& e) {
        Log(std::string("Sync status handler error: ") + e.what());
    } catch (...) {
        Log("Sync status handler error: unknown failure");
    }
}

// Loops of a run that is being stopped must leave the status to Stop.
void SyncService::SetRunStatus(Run& run, SyncStatus status)
{
    if (!run.stopped) SetStatus(status);
}

void SyncService::RaiseMessage(const std::string& line)
{
    try {
        messageReceived_.Raise(line);
    } catch (const std::exception& e) {
        Log(std::string("Sync message handler error: ") + e.what());
    } catch (...) {
        Log("Sync message handler error: unknown failure");
    }
}

void SyncService::EnsureStarted()
{
    {
        // A link that runs with these very settings is kept: restarting it would drop the
        // connection, and what is sent while the standby reconnects would be lost.
        std::lock_guard lock(mutex_);
        // All four settings count whatever the role, so a host whose partner address has changed
        // is restarted too. A failed host is not kept, since nothing in its own loop listens
        // again.
        if (run_ && isEnabled_ && !run_->failed && run_->role == role_ && run_->localPort == localPort_
            && run_->partnerIp == partnerIp_ && run_->partnerPort == partnerPort_)
            return;
    }
    Start();
}

void SyncService::Start()
{
    // The old run must have let go of its port before the new one binds the same port.
    Stop();
    auto run = std::make_unique<Run>();
    {
        std::lock_guard lock(mutex_);
        // Enabled state and settings are read under one lock, so the run gets a matching set even
        // while another thread changes them.
        if (!isEnabled_) run.reset();
        else {
            run->role = role_;
            run->localPort = localPort_;
            run->partnerIp = partnerIp_;
            run->partnerPort = partnerPort_;
        }
    }
    if (!run) {
        SetStatus(SyncStatus::Disabled);
        return;
    }
    // Set before the thread starts; afterwards it could overwrite the Listening or Connected that
    // the new run has already reported.
    SetStatus(SyncStatus::Disconnected);
    Run& r = *run;
    // The first step is posted, not called, so that sockets and timers are used on the run's own
    // thread from the beginning.
    if (r.role == SyncRole::Host) asio::post(r.io, [this, &r] { HostListen(r); });
    else asio::post(r.io, [this, &r] { StandbyPass(r); });
    r.thread = std::thread([&r] { r.io.run(); });
    std::unique_ptr<Run> displaced; // started by another thread meanwhile
    {
        std::lock_guard lock(mutex_);
        displaced = std::move(run_);
        run_ = std::move(run);
    }
    // Done without the lock, because StopRun takes mutex_ and waits for a thread whose handlers
    // may need it.
    if (displaced) StopRun(std::move(displaced));
}

void SyncService::Stop()
{
    std::unique_ptr<Run> run;
    {
        std::lock_guard lock(mutex_);
        // Taking the run out under the lock gives it to one caller: a second Stop at the same time
        // finds run_ empty and does not join the same thread twice.
        run = std::move(run_);
    }
    if (run) StopRun(std::move(run));
    JoinRetired();
    SetStatus(IsEnabled() ? SyncStatus::Disconnected : SyncStatus::Disabled);
}

void SyncService::StopRun(std::unique_ptr<Run> run)
{
    // The flag comes before io.stop(), so a handler still running sees it and leaves the status
    // alone. Handlers not yet begun are not called any more. The caller must not hold mutex_,
    // since the join below waits for handlers that may want it.
    run->stopped = true;
    run->io.stop();
    std::shared_ptr<Connection> current;
    {
        std::lock_guard lock(mutex_);
        current = std::move(run->current);
    }
    if (run->thread.get_id() == std::this_thread::get_id()) {
        // Stopped from one of its own handlers (a subscriber restarting the link): close what it holds
        // now; its thread ends when that handler returns and is joined later.
        asio::error_code ec;
        run->acceptor.close(ec);
        if (current) current->socket.close(ec);
        // The handler further up this thread's stack still uses the run, so it is kept in retired_
        // instead of being destroyed here.
        std::lock_guard lock(mutex_);
        retired_.push_back(std::move(run));
        return;
    }
    run->thread.join();
    // The run's sockets close as it is destroyed, including those held by handlers that never ran.
}

void SyncService::JoinRetired()
{
    std::vector<std::unique_ptr<Run>> done;
    {
        std::lock_guard lock(mutex_);
        for (auto it = retired_.begin(); it != retired_.end();) {
            // A thread cannot join itself. When a subscriber on the link's thread calls Start, the
            // run just retired is skipped here, and a later Stop from another thread joins it. The
            // joins come after the lock is released, as a run's last handler may still need
            // mutex_.
            if ((*it)->thread.get_id() != std::this_thread::get_id()) {
                done.push_back(std::move(*it));
                it = retired_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& run : done)
        if (run->thread.joinable()) run->thread.join();
}

void SyncService::SendMessageAsync(const std::string& message)
{
    // Without a connected peer the message is dropped silently; nothing is kept for a later
    // connection.
    if (!IsEnabled() || Status() != SyncStatus::Connected) return;
    // A line break would let the text pose as further messages on the peer.
    if (message.find_first_of("\r\n") != std::string::npos) {
        Log("Sync Send Error: a message must not contain a line break");
        return;
    }
    // Queued under the lock so that the run cannot be stopped and destroyed meanwhile.
    std::lock_guard lock(mutex_);
    if (!run_ || !run_->current) return;
    // Enqueue takes queueMutex while mutex_ is held here, so code that holds a queueMutex must not
    // take mutex_, or the two threads could block each other.
    Enqueue(*run_, run_->current, message + "\n", true);
}

// ---- host -----------------------------------------------------------------------------------------

void SyncService::HostListen(Run& run)
{
    asio::error_code ec;
    // A port out of range goes through the same error path as a failed open, bind or listen.
    // Below, each step runs only if the one before succeeded, so ec keeps the first failure.
    if (!IsPort(run.localPort)) {
        ec = asio::error::invalid_argument;
    } else {
        tcp::endpoint endpoint(asio::ip::address_v4::any(), static_cast<unsigned short>(run.localPort));
        run.acceptor.open(endpoint.protocol(), ec);
        // Must come before bind to have effect; it lets a restarted host bind while earlier
        // connections on the port linger in TIME_WAIT.
        if (!ec) run.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) run.acceptor.bind(endpoint, ec);
        if (!ec) run.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        if (run.stopped) return;
        Log("Sync Host Error: " + ec.message());
        // The host does not try again by itself. The flag tells EnsureStarted to start a new run
        // instead of keeping this one.
        run.failed = true;
        asio::error_code ignored;
        run.acceptor.close(ignored);
        SetRunStatus(run, SyncStatus::Disconnected);
        return;
    }
    SetRunStatus(run, SyncStatus::Listening);
    HostAccept(run);
}

void SyncService::HostAccept(Run& run)
{
    // One accept is pending at a time, and the handler asks for the next as its last step. After
    // an error it does not, so accepting ends for this run.
    run.acceptor.async_accept([this, &run](asio::error_code ec, tcp::socket socket) {
        if (run.stopped) return;
        if (ec) {
            Log("Sync Host Error: " + ec.message());
            run.failed = true;
            SetRunStatus(run, SyncStatus::Disconnected);
            return;
        }
        asio::error_code ignored;
        auto peer = socket.remote_endpoint(ignored);
        Log("Sync: standby connected from " + (ignored ? std::string("an unknown address") : EndpointText(peer)));
        // Turns off Nagle's algorithm, so short lines go out without waiting to be gathered.
        socket.set_option(tcp::no_delay(true), ignored);
        auto conn = std::make_shared<Connection>(std::move(socket));
        std::shared_ptr<Connection> previous;
        {
            std::lock_guard lock(mutex_);
            previous = std::move(run.current);
            run.current = conn;
        }
        // One standby at a time: the newcomer replaces the one before.
        if (previous) {
            // Closing the socket completes the old connection's pending read with an error. With
            // ended set, that handler returns at once instead of reporting a lost connection while
            // the new one is up.
            previous->ended = true;
            {
                std::lock_guard lock(previous->queueMutex);
                previous->refusing = true;
            }
            previous->socket.close(ignored);
        }
        // When a standby was replaced the status is Connected already, and no event is raised.
        SetRunStatus(run, SyncStatus::Connected);
        ReadNext(run, conn);
        HostAccept(run);
    });
}

// ---- standby --------------------------------------------------------------------------------------

void SyncService::StandbyPass(Run& run)
{
    if (run.stopped) return;
    SetRunStatus(run, SyncStatus::Disconnected);
    auto attempt = std::make_shared<Attempt>(run.io);

    // Armed before anything else, so one time-out covers the name lookup and the connecting
    // together.
    attempt->timeout.expires_after(options_.ConnectTimeout);
    attempt->timeout.async_wait([this, &run, attempt](asio::error_code ec) {
        // Cancelling does not reach a wait whose handler is already queued; that one arrives
        // without an error, so done has to be tested as well.
        if (ec || run.stopped || attempt->done) return;
        attempt->done = true;
        asio::error_code ignored;
        attempt->socket.close(ignored);
        StandbyRetryLater(run);
    });

    if (!IsPort(run.partnerPort)) {
        // Counts as a failed attempt; retried like a refused one.
        asio::post(run.io, [this, &run, attempt] {
            if (run.stopped || attempt->done) return;
            attempt->done = true;
            attempt->timeout.cancel();
            StandbyRetryLater(run);
        });
        return;
    }

    asio::error_code ec;
    auto address = asio::ip::make_address(run.partnerIp, ec);
    if (!ec) {
        // The cast loses nothing because IsPort was checked above; 70000 would otherwise become
        // 4464.
        tcp::endpoint endpoint(address, static_cast<unsigned short>(run.partnerPort));
        attempt->socket.async_connect(endpoint, [this, &run, attempt](asio::error_code ec2) {
            if (run.stopped || attempt->done) return;
            attempt->done = true;
            attempt->timeout.cancel();
            if (ec2) StandbyRetryLater(run);
            else StandbyConnected(run, attempt);
        });
        return;
    }

    // A host name: the system lookup may block for long, so it runs on a thread of its own that never
    // holds the run up; its answer is dropped when the run or the attempt has ended meanwhile.
    std::weak_ptr<Attempt> weak = attempt;
    // The thread holds the attempt weakly, so a slow lookup does not keep its socket alive beyond
    // the run. It passes this and run on without using them; they are used only in the handler
    // posted to the run's loop.
    std::thread([this, &run, weak, gate = run.lookupGate, host = run.partnerIp, port = IntText(run.partnerPort)] {
        asio::io_context lookupIo;
        tcp::resolver resolver(lookupIo);
        asio::error_code lookupError;
        auto results = resolver.resolve(host, port, lookupError);
        std::vector<tcp::endpoint> endpoints;
        if (!lookupError)
            for (const auto& entry : results) endpoints.push_back(entry.endpoint());
        std::lock_guard lock(gate->mutex);
        if (!gate->io) return;
        asio::post(*gate->io, [this, &run, weak, endpoints = std::move(endpoints)] {
            // The waiting time-out handler owns the attempt. Once that has fired and gone, the
            // lock gives null and the late answer is dropped.
            auto attempt = weak.lock();
            if (!attempt || run.stopped || attempt->done) return;
            // A failed lookup and one without addresses both count as a failed attempt, and the
            // retry is set up at once instead of after the time-out.
            if (endpoints.empty()) {
                attempt->done = true;
                attempt->timeout.cancel();
                StandbyRetryLater(run);
                return;
            }
            // Tries the addresses in turn until one accepts, all within the attempt's single
            // time-out.
            asio::async_connect(attempt->socket, endpoints,
                                [this, &run, attempt](asio::error_code ec2, const tcp::endpoint&) {
                                    if (run.stopped || attempt->done) return;
                                    attempt->done = true;
                                    attempt->timeout.cancel();
                                    if (ec2) StandbyRetryLater(run);
                                    else StandbyConnected(run, attempt);
                                });
        });
    }).detach();
}

void SyncService::StandbyRetryLater(Run& run)
{
    if (run.stopped) return;
    // Setting a new expiry cancels a wait still pending, whose handler then returns on its error.
    // The delay is the same after each failure, and retrying goes on until the run is stopped.
    run.retryTimer.expires_after(options_.RetryDelay);
    run.retryTimer.async_wait([this, &run](asio::error_code ec) {
        if (ec || run.stopped) return;
        StandbyPass(run);
    });
}

void SyncService::StandbyConnected(Run& run, const std::shared_ptr<Attempt>& attempt)
{
    asio::error_code ignored;
    attempt->socket.set_option(tcp::no_delay(true), ignored);
    auto conn = std::make_shared<Connection>(std::move(attempt->socket));
    {
        std::lock_guard lock(mutex_);
        // Stored before the status changes, so a subscriber that sends as soon as it hears
        // Connected finds the connection.
        run.current = conn;
    }
    SetRunStatus(run, SyncStatus::Connected);
    Enqueue(run, conn, "PING\n", false);
    PingLater(run, conn);
    ReadNext(run, conn);
}

void SyncService::PingLater(Run& run, const std::shared_ptr<Connection>& conn)
{
    conn->pingTimer.expires_after(options_.PingInterval);
    // Each ping arms the next. The chain ends when EndConnection sets ended and cancels the timer,
    // or when the run stops.
    conn->pingTimer.async_wait([this, &run, conn](asio::error_code ec) {
        if (ec || run.stopped || conn->ended) return;
        Enqueue(run, conn, "PING\n", false);
        PingLater(run, conn);
    });
}

// ---- both sides -----------------------------------------------------------------------------------

void SyncService::ReadNext(Run& run, const std::shared_ptr<Connection>& conn)
{
    // The next read is asked for only after Feed has used up the buffer, so one buffer is enough.
    // The handler's conn keeps the connection alive while the read is pending.
    conn->socket.async_read_some(asio::buffer(conn->buffer), [this, &run, conn](asio::error_code ec, std::size_t n) {
        if (run.stopped || conn->ended) return;
        if (ec) {
            // A clean close delivers the text after the last line end; a failed read loses it.
            if (ec == asio::error::eof) {
                if (auto last = conn->reader.Finish()) {
                    OnLine(run, conn, *last);
                    // A subscriber may have stopped the link while handling that last line.
                    if (run.stopped || conn->ended) return;
                }
                EndConnection(run, conn, EndKind::PeerClosed);
            } else {
                EndConnection(run, conn, EndKind::ReadFailed);
            }
            return;
        }
        bool fits = conn->reader.Feed(std::string_view(conn->buffer.data(), n),
                                      [&](std::string line) { return OnLine(run, conn, line); });
        // Feed also returns true when OnLine told it to stop, so this is tested before fits.
        if (run.stopped || conn->ended) return;
        if (!fits) {
            asio::error_code ignored;
            auto peer = conn->socket.remote_endpoint(ignored);
            Log("Sync: line longer than " + IntText(static_cast<int>(MaxLineBytes)) + " bytes from " +
                (ignored ? std::string("the peer") : EndpointText(peer)) + ", connection closed");
            EndConnection(run, conn, EndKind::ReadFailed);
            return;
        }
        ReadNext(run, conn);
    });
}

// Returns whether reading should go on.
bool SyncService::OnLine(Run& run, const std::shared_ptr<Connection>& conn, const std::string& line)
{
    // A host answers PING and ignores other lines. A standby drops PONG and raises everything
    // else, including empty lines.
    if (run.role == SyncRole::Host) {
        if (line == "PING") Enqueue(run, conn, "PONG\n", false);
    } else if (line != "PONG") {
        RaiseMessage(line);
    }
    // False makes Feed drop the other lines of the same read once a subscriber has stopped the
    // link.
    return !run.stopped && !conn->ended;
}

// Any thread. Lines go out one whole line at a time, in order, however many threads send.
void SyncService::Enqueue(Run& run, const std::shared_ptr<Connection>& conn, std::string bytes, bool isMessage)
{
    bool startWriting = false, overflow = false;
    {
        std::lock_guard lock(conn->queueMutex);
        if (conn->refusing) return;
        // A queue of exactly MaxQueuedBytes is still accepted. On overflow refusing is set under
        // the same lock, so later lines are dropped and the ending is posted once.
        if (conn->queuedBytes + bytes.size() > MaxQueuedBytes) {
            overflow = true;
            conn->refusing = true;
        } else {
            // The size is counted before the line is moved, as a moved-from string need not keep
            // its length.
            conn->queuedBytes += bytes.size();
            conn->queue.push_back({std::move(bytes), isMessage});
            if (!conn->writing) conn->writing = startWriting = true;
        }
    }
    if (overflow) {
        // The peer stopped reading: give it up rather than hold lines without end.
        asio::post(run.io, [this, &run, conn, isMessage] {
            if (run.stopped || conn->ended) return;
            Log("Sync: peer does not read, connection closed");
            EndConnection(run, conn, isMessage ? EndKind::SendFailed : EndKind::ReadFailed);
        });
    } else if (startWriting) {
        asio::post(run.io, [this, &run, conn] { WriteNext(run, conn); });
    }
}

void SyncService::WriteNext(Run& run, const std::shared_ptr<Connection>& conn)
{
    if (run.stopped) return;
    const Connection::Outgoing* next = nullptr;
    {
        std::lock_guard lock(conn->queueMutex);
        // Finding the queue empty and clearing writing happen under one lock. Otherwise a line
        // queued in between would see writing still true and wait with nobody to send it.
        if (conn->queue.empty()) conn->writing = false;
        else next = &conn->queue.front(); // stays put while others are appended
    }
    if (!next) {
        if (conn->closeWhenSent) {
            asio::error_code ignored;
            conn->socket.close(ignored);
        }
        return;
    }
    asio::async_write(conn->socket, asio::buffer(next->bytes), [this, &run, conn](asio::error_code ec, std::size_t) {
        if (run.stopped) return;
        bool isMessage;
        {
            std::lock_guard lock(conn->queueMutex);
            // The entry is removed only now, because async_write needs its bytes until it
            // completes.
            isMessage = conn->queue.front().isMessage;
            conn->queuedBytes -= conn->queue.front().bytes.size();
            conn->queue.pop_front();
        }
        if (ec) {
            {
                std::lock_guard lock(conn->queueMutex);
                // Cleared so that EndConnection does not wait for a write chain that has ended.
                // Lines still queued are not sent.
                conn->writing = false;
            }
            // On a host, a failed show message leads to Disconnected, a failed PONG to Listening.
            EndConnection(run, conn, isMessage ? EndKind::SendFailed : EndKind::ReadFailed);
            return;
        }
        WriteNext(run, conn);
    });
}

void SyncService::EndConnection(Run& run, const std::shared_ptr<Connection>& conn, EndKind kind)
{
    // Read, write and overflow can each report the same loss; only the first call has an effect.
    if (conn->ended) return;
    conn->ended = true;
    conn->pingTimer.cancel();
    bool writing;
    {
        std::lock_guard lock(conn->queueMutex);
        // Set under the same lock that reads writing, so no line can be added after the choice
        // below is made.
        conn->refusing = true;
        writing = conn->writing;
    }
    asio::error_code ignored;
    // For example, a standby sends PING and closes its side: PONG is queued, so the socket stays
    // open until WriteNext has sent it and finds the queue empty.
    if (kind == EndKind::PeerClosed && writing) conn->closeWhenSent = true; // answers already queued still go out
    else conn->socket.close(ignored);

    // Only the connection this loop owns is cleaned up; a replaced one changes nothing.
    bool wasCurrent;
    {
        std::lock_guard lock(mutex_);
        // False when a newer standby took the place or StopRun took the connection; then neither
        // the status nor a retry is this call's concern.
        wasCurrent = run.current == conn;
        if (wasCurrent) run.current.reset();
    }
    if (!wasCurrent) return;
    if (run.role == SyncRole::Host) {
        // A failed send shows Disconnected although the listener goes on accepting.
        SetRunStatus(run, kind == EndKind::SendFailed ? SyncStatus::Disconnected : SyncStatus::Listening);
    } else {
        SetRunStatus(run, SyncStatus::Disconnected);
        StandbyRetryLater(run);
    }
}

} // namespace kv
