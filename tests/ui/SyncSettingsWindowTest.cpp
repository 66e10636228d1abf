// The sync settings window over a recording link: the form is filled from the link, the panels follow
// the switch and the role, Save checks before it writes, and the status card follows the link live.
#include "FakeSyncService.h"
#include "SyncTestSupport.h"
#include "UiTestSupport.h"
#include "app/SyncSettingsWindow.h"

#include <QPointer>
#include <QSignalSpy>
#include <thread>

using namespace kv;

namespace {

// The controller and window are held by QPointer because the fixture doesn't own them: closing
// leads to their deletion once the event loop runs, and the pointers then turn null, which is how
// tests see that a window is really gone.
struct OpenSyncWindow {
    kvtest::TestApp t;
    std::shared_ptr<kvtest::FakeSyncService> link = std::make_shared<kvtest::FakeSyncService>();
    QPointer<SyncSettingsWindow> controller;
    QPointer<QQuickWindow> window;

    // A test sets the fake link's fields before calling this, since the form takes its values from
    // the link when the window opens. With no service given, the recording link is used.
    void Open(std::shared_ptr<ISyncService> service = nullptr)
    {
        controller = new SyncSettingsWindow(t.app.Engine(), service ? service : link, {});
        window = controller->Window();
        controller->Show();
    }

    // The body runs before any member is destroyed, so the window closes and its deferred delete
    // is carried out while the application and its engine still exist. A test that already closed
    // the window leaves a null controller, and the close is skipped.
    ~OpenSyncWindow()
    {
        if (controller) controller->Close();
        kvtest::ProcessEvents();
    }

    // Get and Set dereference the result directly, so they must be given the object name of a
    // control that exists in the window.
    QObject* Control(const char* name) const { return kvtest::Named(window.data(), name); }
    QVariant Get(const char* name, const char* property) const { return Control(name)->property(property); }
    void Set(const char* name, const char* property, const QVariant& value) const { Control(name)->setProperty(property, value); }
    // An empty result means that no error is on screen, whether the dialog is hidden or was not
    // found, so a message left over in a closed dialog doesn't count.
    QString ErrorShown() const
    {
        QObject* box = Control("ErrorDialog");
        return box && box->property("visible").toBool() ? box->property("message").toString() : QString();
    }
};

} // namespace

TEST(SyncSettingsWindow, OpensFilledFromTheLinkWithItsFixedLayout)
{
    OpenSyncWindow s;
    s.link->enabled = false;
    s.link->role = SyncRole::Standby;
    s.link->localPort = 9101;
    s.link->partnerIp = "10.0.0.7";
    s.link->partnerPort = 9102;
    s.Open();
    ASSERT_TRUE(s.window);
    EXPECT_EQ(s.window->width(), 460);
    EXPECT_GE(s.window->height(), 360) << "the standby role's form may need more";
    // Equal minimum and maximum sizes are what make the layout fixed: the user can't resize the
    // window.
    EXPECT_EQ(s.window->minimumSize(), s.window->maximumSize());
    EXPECT_EQ(s.window->title(), QStringLiteral("双机热备设置 - Korvalinde"));
    for (const char* name : {"SyncEnableSwitch", "RoleComboBox", "HostSettingsPanel", "LocalPortTextBox", "StandbySettingsPanel",
                             "PartnerIpTextBox", "PartnerPortTextBox", "StatusDetailsTextBlock", "StatusBadge", "StatusBadgeText"})
        EXPECT_TRUE(s.Control(name)) << name;

    EXPECT_FALSE(s.Get("SyncEnableSwitch", "checked").toBool());
    // The role box's index 0 is Host and 1 is Standby.
    EXPECT_EQ(s.Get("RoleComboBox", "currentIndex").toInt(), 1);
    EXPECT_EQ(s.Get("LocalPortTextBox", "text").toString(), QStringLiteral("9101"));
    EXPECT_EQ(s.Get("PartnerIpTextBox", "text").toString(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(s.Get("PartnerPortTextBox", "text").toString(), QStringLiteral("9102"));
    // Switched off: inputs disabled but the selected role's panel still shown.
    for (const char* name : {"RoleComboBox", "LocalPortTextBox", "PartnerIpTextBox", "PartnerPortTextBox"})
        EXPECT_FALSE(s.Get(name, "enabled").toBool()) << name;
    EXPECT_FALSE(s.Get("HostSettingsPanel", "visible").toBool());
    EXPECT_TRUE(s.Get("StandbySettingsPanel", "visible").toBool());
    EXPECT_EQ(s.Get("StatusBadgeText", "text").toString(), QStringLiteral("未启用"));
    EXPECT_EQ(s.Get("StatusBadge", "color").value<QColor>(), QColor("#6B7280"));
    // Opening only reads from the link. A write or a start during the filling of the form would
    // show up in this list.
    EXPECT_TRUE(s.link->Calls().empty());
}

// Each combination gets its own application and window, because the height is allowed to differ by
// role and the length of the status text depends on both role and status.
TEST(SyncSettingsWindow, TheStatusCardStaysWholeAboveTheButtonsInEitherRole)
{
    struct Case {
        SyncRole role;
        SyncStatus status;
    };
    for (const Case c : {Case{SyncRole::Host, SyncStatus::Listening}, Case{SyncRole::Host, SyncStatus::Disconnected},
                         Case{SyncRole::Standby, SyncStatus::Disconnected}, Case{SyncRole::Standby, SyncStatus::Connected}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.role)) + "/" + std::to_string(static_cast<int>(c.status)));
        OpenSyncWindow s;
        s.link->enabled = true;
        s.link->role = c.role;
        s.link->status = c.status;
        // Fifteen characters is the longest a dotted IPv4 address gets, so a status text that
        // shows the address is measured at its widest.
        s.link->partnerIp = "192.168.100.200";
        s.Open();
        ASSERT_TRUE(s.window);
        // Geometry is read only after pending events have run, so that the layout has settled.
        kvtest::ProcessEvents();
        auto* card = qobject_cast<QQuickItem*>(s.Control("StatusCard"));
        auto* save = qobject_cast<QQuickItem*>(s.Control("SaveButton"));
        ASSERT_TRUE(card && save);
        // The card and the button may have different parents, so both rectangles are mapped to
        // scene coordinates before they are compared with each other and with the window's height.
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF saveRect = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
        EXPECT_GE(cardRect.top(), 0);
        // At least 10 pixels must stay free between them: with the button's top at 310, the card
        // may reach down to 300 at most.
        EXPECT_LE(cardRect.bottom(), saveRect.top() - 10) << "under the Save and Cancel bar";
        EXPECT_LE(saveRect.bottom(), s.window->height());
        EXPECT_EQ(s.window->minimumSize(), s.window->maximumSize());
        if (c.role == SyncRole::Host) {
            EXPECT_EQ(s.window->height(), 360);
        }
    }
}

// The switch and the role are changed in the form alone. The panels must react to those controls
// and not to the link, which has recorded no call by the end.
TEST(SyncSettingsWindow, PanelsFollowTheSwitchAndTheRoleBeforeSaving)
{
    OpenSyncWindow s;
    s.Open();
    s.Set("SyncEnableSwitch", "checked", true);
    EXPECT_TRUE(s.Get("LocalPortTextBox", "enabled").toBool());
    EXPECT_TRUE(s.Get("HostSettingsPanel", "visible").toBool());
    EXPECT_FALSE(s.Get("StandbySettingsPanel", "visible").toBool());
    s.Set("RoleComboBox", "currentIndex", 1);
    EXPECT_FALSE(s.Get("HostSettingsPanel", "visible").toBool());
    EXPECT_TRUE(s.Get("StandbySettingsPanel", "visible").toBool());
    EXPECT_TRUE(s.link->Calls().empty());
}

// The local port is valid while both the partner address and the partner port are bad. Only the
// address is reported, which shows that the address is checked before the partner port and that
// checking stops at the first failure.
TEST(SyncSettingsWindow, SaveRefusesTheFirstBadFieldAndKeepsTheInput)
{
    OpenSyncWindow s;
    s.Open();
    s.Set("SyncEnableSwitch", "checked", true);
    s.Set("LocalPortTextBox", "text", QStringLiteral("9090"));
    // The host role hides the partner panel; its blank address still blocks the save.
    s.Set("PartnerIpTextBox", "text", QStringLiteral("   "));
    s.Set("PartnerPortTextBox", "text", QStringLiteral(""));
    s.controller->OnSaveClick();
    EXPECT_EQ(s.ErrorShown(), QStringLiteral("请输入对方主机 IP 地址。"));
    // A close takes full effect only through the event loop, so events run before the window is
    // checked to be still open.
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_EQ(s.Get("PartnerIpTextBox", "text").toString(), QStringLiteral("   "));
    EXPECT_TRUE(s.link->Calls().empty());
    QObject* box = s.Control("ErrorDialog");
    EXPECT_EQ(box->property("width").toInt(), 380);
    EXPECT_EQ(box->property("height").toInt(), 160);
    EXPECT_EQ(box->property("title").toString(), QStringLiteral("提示 - Korvalinde"));
    // Emitting the button's signal runs its handler without needing a mouse position or a focused
    // window.
    QMetaObject::invokeMethod(s.Control("ErrorDialogOk"), "clicked");
    EXPECT_FALSE(box->property("visible").toBool());
}

TEST(SyncSettingsWindow, SaveWritesInOrderThenStartsAndCloses)
{
    OpenSyncWindow s;
    s.Open();
    s.Set("SyncEnableSwitch", "checked", true);
    s.Set("RoleComboBox", "currentIndex", 1);
    // Surrounding spaces and a leading plus sign are accepted: this text must reach the link as
    // the number 9093. The address below is likewise trimmed before it is written.
    s.Set("LocalPortTextBox", "text", QStringLiteral(" +9093 "));
    s.Set("PartnerIpTextBox", "text", QStringLiteral(" 192.168.0.9 "));
    s.Set("PartnerPortTextBox", "text", QStringLiteral("9094"));
    s.controller->OnSaveClick();
    // Start must come last, so that the link starts with all five values already written. The
    // whole list is compared, so a repeated, missing or additional call fails too.
    const std::vector<std::string> expected{"IsEnabled=true", "Role=Standby", "LocalPort=9093",
                                            "PartnerIp=192.168.0.9", "PartnerPort=9094", "Start"};
    EXPECT_EQ(s.link->Calls(), expected);
    // The window is hidden as soon as the save returns, but the controller is deleted only when
    // events run, hence the second check after them.
    EXPECT_FALSE(s.window->isVisible());
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller.isNull());
}

TEST(SyncSettingsWindow, CancelAndTheFrameTouchNothing)
{
    for (bool byFrame : {false, true}) {
        OpenSyncWindow s;
        s.Open();
        s.Set("SyncEnableSwitch", "checked", true);
        s.Set("LocalPortTextBox", "text", QStringLiteral("1234"));
        // Closing the window directly takes the path of the title bar's close button, which
        // bypasses the controller's cancel handler. Both ways must discard the edits and free the
        // controller.
        if (byFrame) s.window->close();
        else s.controller->OnCancelClick();
        kvtest::ProcessEvents();
        EXPECT_TRUE(s.controller.isNull());
        EXPECT_TRUE(s.link->Calls().empty());
        // The fake's default port, untouched although the form held 1234.
        EXPECT_EQ(s.link->localPort, 9090);
    }
}

TEST(SyncSettingsWindow, StatusFromAnotherThreadShowsOnceTheEventLoopRuns)
{
    OpenSyncWindow s;
    s.link->role = SyncRole::Host;
    s.link->localPort = 9555;
    s.Open();
    // Joining makes sure the status was raised before the next check. The badge still shows the
    // old text there because the change waits for the event loop of the window's thread.
    std::thread([&] { s.link->RaiseStatus(SyncStatus::Listening); }).join();
    EXPECT_EQ(s.Get("StatusBadgeText", "text").toString(), QStringLiteral("未启用"));
    kvtest::ProcessEvents();
    EXPECT_EQ(s.Get("StatusBadgeText", "text").toString(), QStringLiteral("正在监听"));
    EXPECT_EQ(s.Get("StatusBadge", "color").value<QColor>(), QColor("#0EA5E9"));
    EXPECT_EQ(s.Get("StatusDetailsTextBlock", "text").toString(),
              QStringLiteral("主控监听服务已拉起。本地端口：9555，等待备机连接。"));

    // After closing nothing more arrives and nothing crashes.
    s.controller->Close();
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller.isNull());
    std::thread([&] { s.link->RaiseStatus(SyncStatus::Connected); }).join();
    kvtest::ProcessEvents();
}

namespace {
// Runs the event loop until the condition holds or the link tests' limit passes.
template <class Predicate>
bool WaitUntil(Predicate predicate)
{
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + synctest::kWaitLimit;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Each pass handles events for at most 20 ms, so a constant stream of them can't keep the
        // loop from checking the condition and the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
} // namespace

// The application's own service acts as host and a second service in the same process as standby,
// joined by a real connection. One window, the watcher, stays open throughout while others save
// and close, so it must follow changes it didn't cause.
TEST(SyncSettingsWindow, RealLinkOnLoopbackListensConnectsAndRestarts)
{
    kvtest::TestApp t;
    auto host = App::ServiceProvider()->GetRequiredService<ISyncService>();
    const int port = synctest::FreePort();

    auto open = [&] {
        auto* controller = new SyncSettingsWindow(t.app.Engine(), host, {});
        controller->Show();
        return QPointer<SyncSettingsWindow>(controller);
    };
    auto control = [](const QPointer<SyncSettingsWindow>& c, const char* name) {
        return kvtest::Named(c->Window(), name);
    };
    auto badge = [&](const QPointer<SyncSettingsWindow>& c) {
        return control(c, "StatusBadgeText")->property("text").toString();
    };

    QPointer<SyncSettingsWindow> first = open();
    control(first, "SyncEnableSwitch")->setProperty("checked", true);
    control(first, "RoleComboBox")->setProperty("currentIndex", 0);
    control(first, "LocalPortTextBox")->setProperty("text", QString::number(port));
    first->OnSaveClick();
    kvtest::ProcessEvents();
    EXPECT_TRUE(first.isNull());

    QPointer<SyncSettingsWindow> watcher = open();
    ASSERT_TRUE(WaitUntil([&] { return badge(watcher) == QStringLiteral("正在监听"); }));
    EXPECT_EQ(control(watcher, "StatusBadge")->property("color").value<QColor>(), QColor("#0EA5E9"));
    EXPECT_TRUE(control(watcher, "StatusDetailsTextBlock")->property("text").toString().contains(QString::number(port)));

    synctest::MemorySettings standbySettings = synctest::StandbySettings(port);
    synctest::LogSink log;
    SyncOptions options = synctest::Options(log);
    // The standby loses its connection when the host restarts below, and a short retry delay lets
    // it return well within the wait limit.
    options.RetryDelay = std::chrono::milliseconds(50);
    SyncService standby(standbySettings.Store(), options);
    standby.Start();
    ASSERT_TRUE(WaitUntil([&] { return badge(watcher) == QStringLiteral("双机已连接"); }));
    EXPECT_EQ(control(watcher, "StatusBadge")->property("color").value<QColor>(), QColor("#10B981"));
    EXPECT_EQ(control(watcher, "StatusDetailsTextBlock")->property("text").toString(),
              QStringLiteral("同步正常。主备状态机已就绪，当前操作正在广播给备机。"));

    // Saving unchanged restarts the link: the open window sees it drop and come back.
    QObject* badgeText = control(watcher, "StatusBadgeText");
    const QMetaObject* meta = badgeText->metaObject();
    // The drop may last less than one polling pass, so each change of the text is recorded instead
    // of sampling the badge. The spy must be in place before the save that causes the restart.
    QSignalSpy changes(badgeText, meta->property(meta->indexOfProperty("text")).notifySignal());
    ASSERT_TRUE(changes.isValid());
    // Looks for any recorded text other than the connected one. A sequence of listening, then
    // connected, gives true at its first entry.
    auto dropped = [&] {
        for (const QList<QVariant>& change : changes)
            if (change.value(0).toString() != QStringLiteral("双机已连接")) return true;
        return false;
    };
    QPointer<SyncSettingsWindow> again = open();
    again->OnSaveClick();
    ASSERT_TRUE(WaitUntil(dropped)) << "the badge never left the connected state";
    // This means a reconnection only because the drop was awaited first; on its own it would pass
    // at once on the old connected text.
    ASSERT_TRUE(WaitUntil([&] { return badge(watcher) == QStringLiteral("双机已连接"); }));

    // Switched off and saved: the grey badge.
    QPointer<SyncSettingsWindow> off = open();
    control(off, "SyncEnableSwitch")->setProperty("checked", false);
    off->OnSaveClick();
    ASSERT_TRUE(WaitUntil([&] { return badge(watcher) == QStringLiteral("未启用"); }));
    EXPECT_EQ(control(watcher, "StatusBadge")->property("color").value<QColor>(), QColor("#6B7280"));

    // Both ends are stopped and the watcher is closed before the locals go, while the application
    // is still there to run the deferred delete.
    standby.Stop();
    host->Stop();
    watcher->Close();
    kvtest::ProcessEvents();
}
