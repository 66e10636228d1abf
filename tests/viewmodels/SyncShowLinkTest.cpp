// The show link over the real host/standby link: a host and a standby on 127.0.0.1, each with a main
// view model, the way two machines run one show.
#include "Console.h"
#include "FakeUiServices.h"
#include "ManualRuntime.h"
#include "ShowFixture.h"
#include "SyncTestSupport.h"
#include "TempDir.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "core/projectfile/PersistenceService.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/seams/SyncShowLink.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace synctest;

// Passes everything on to the adapter and notes, for every line handed to a subscriber, the thread it
// was handed over on.
class ObservedLink final : public kv::IShowLink {
public:
    explicit ObservedLink(kv::IShowLink& inner) : inner_(inner) {}

    bool IsEnabled() const override { return inner_.IsEnabled(); }
    bool IsHost() const override { return inner_.IsHost(); }
    void SendMessageAsync(const std::string& message) override { inner_.SendMessageAsync(message); }
    void Initialize(QObject* mainViewModel) override { inner_.Initialize(mainViewModel); }
    void Start() override { inner_.Start(); }
    int SubscribeMessageReceived(MessageHandler handler) override
    {
        return inner_.SubscribeMessageReceived([this, handler = std::move(handler)](const std::string& line) {
            handler(line);
            {
                std::lock_guard lock(mutex_);
                lines_.push_back(line);
                onUiThread_ = onUiThread_ || std::this_thread::get_id() == uiThread_;
            }
            cv_.notify_all();
        });
    }
    void UnsubscribeMessageReceived(int id) override { inner_.UnsubscribeMessageReceived(id); }

    bool WaitLines(std::size_t n)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kWaitLimit, [&] { return lines_.size() >= n; });
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool AnyOnUiThread()
    {
        std::lock_guard lock(mutex_);
        return onUiThread_;
    }

private:
    kv::IShowLink& inner_;
    const std::thread::id uiThread_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    bool onUiThread_ = false;
};

// Counts the calls posted to the application object and where they ran.
class PostedCalls : public QObject {
public:
    PostedCalls() { QCoreApplication::instance()->installEventFilter(this); }
    ~PostedCalls() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (target == QCoreApplication::instance() && event->type() == QEvent::MetaCall) {
            ++count;
            allOnUiThread = allOnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        }
        return false;
    }
    int count = 0;
    bool allOnUiThread = true;
};

struct Machine {
    Machine(MemorySettings& linkSettings, LogSink& log, bool observed)
        : sync(std::make_shared<kv::SyncService>(linkSettings.Store(), Options(log))),
          link(sync),
          observer(link),
          vm(std::make_unique<kv::MainWindowViewModel>(Services(), observed ? static_cast<kv::IShowLink&>(observer) : link))
    {
    }

    // No sound here: the engine that does nothing.
    kv::UiServices Services() { return kvtest::UiServicesOf(kv::NoAudioEngine(), settings, loc, culture, runtime.Runtime()); }

    kvtest::ManualRuntime runtime;
    kv::LocalizationService loc;
    kv::FixedCulture culture;
    kvtest::MemorySettingsStore settings;
    std::shared_ptr<kv::SyncService> sync;
    kv::SyncShowLink link;
    ObservedLink observer;
    std::unique_ptr<kv::MainWindowViewModel> vm;
};

} // namespace

TEST(SyncShowLink, TheHostsShowMessagesReachTheStandbysViewModelOnTheUiThread)
{
    LogSink log;
    const int port = FreePort();
    MemorySettings hostSettings = HostSettings(port);
    MemorySettings standbySettings = StandbySettings(port);

    // Each view model starts its link when it is built.
    Machine host(hostSettings, log, false);
    Probe hostProbe(*host.sync);
    ASSERT_TRUE(hostProbe.WaitStatus(kv::SyncStatus::Listening));
    Machine standby(standbySettings, log, true);
    Probe standbyProbe(*standby.sync);
    ASSERT_TRUE(standbyProbe.WaitStatus(kv::SyncStatus::Connected));
    ASSERT_TRUE(hostProbe.WaitStatus(kv::SyncStatus::Connected));

    EXPECT_TRUE(host.link.IsEnabled());
    EXPECT_TRUE(host.link.IsHost());
    EXPECT_TRUE(standby.link.IsEnabled());
    EXPECT_FALSE(standby.link.IsHost());

    PostedCalls posted;
    host.vm->StopAll(); // the host tells its standby
    ASSERT_TRUE(standby.observer.WaitLines(1));
    EXPECT_EQ(standby.observer.Lines(), (std::vector<std::string>{"STOP_ALL"}));
    // Handed over on the link's thread, applied on the UI thread.
    EXPECT_FALSE(standby.observer.AnyOnUiThread());
    EXPECT_EQ(posted.count, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(posted.count, 1);
    EXPECT_TRUE(posted.allOnUiThread);

    // A show that has ended follows the link no more.
    standby.vm->Shutdown();
    host.link.SendMessageAsync("PAUSE_ALL");
    ASSERT_TRUE(standbyProbe.WaitMessages(2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(standby.observer.Lines().size(), 1u);
    EXPECT_EQ(posted.count, 1);
}

TEST(SyncShowLink, TheStandbyLoadsTheShowTheHostOpens)
{
    LogSink log;
    const int port = FreePort();
    MemorySettings hostSettings = HostSettings(port);
    MemorySettings standbySettings = StandbySettings(port);
    Machine host(hostSettings, log, false);
    Probe hostProbe(*host.sync);
    ASSERT_TRUE(hostProbe.WaitStatus(kv::SyncStatus::Listening));
    Machine standby(standbySettings, log, false);
    Probe standbyProbe(*standby.sync);
    ASSERT_TRUE(standbyProbe.WaitStatus(kv::SyncStatus::Connected));
    ASSERT_TRUE(hostProbe.WaitStatus(kv::SyncStatus::Connected));

    kvtest::TempDir dir;
    const auto path = dir / "show.kvs";
    kvtest::Console([&] { kv::PersistenceService::SaveSet(path, kvtest::onePageShow(u'C', "Act 1", {})); });
    const QString qpath = QString::fromStdString(path.string());

    // Opening a project from the welcome window builds a new main view model on the same link;
    // its show messages go out at once and must not meet a link that is reconnecting.
    hostProbe.ClearStatuses();
    auto opened = std::make_unique<kv::MainWindowViewModel>(host.Services(), host.link);
    EXPECT_TRUE(hostProbe.Statuses().empty());
    EXPECT_EQ(host.sync->Status(), kv::SyncStatus::Connected);
    kvtest::Console([&] { EXPECT_TRUE(opened->LoadSet(qpath)); });

    const std::string loadLine = "LOAD_SET|" + path.string();
    bool received = false;
    for (std::size_t n = 1; n <= 8 && !received && standbyProbe.WaitMessages(n); ++n)
        received = standbyProbe.Messages().back() == loadLine;
    ASSERT_TRUE(received);
    kvtest::Console([] { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); });
    EXPECT_EQ(standby.vm->CurrentFilePath(), qpath);
    for (kv::GroupItem* group : standby.vm->Groups().toList())
        if (group->Letter() == QLatin1Char('C')) {
            EXPECT_EQ(group->Pages()->toStringList(), QStringList{"Act 1"});
        }
    opened->Shutdown();
}
