// The audio settings window on the fake engine: its form follows the view model, only Save stores and
// applies, and a failing device keeps it open. Also the review screenshots of both settings windows.
#include "FakeSyncService.h"
#include "MainWindowFixture.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "app/AudioSettingsWindow.h"
#include "app/SyncSettingsWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"
#include "viewmodels/themes/ThemeService.h"

#include <QPointer>

using namespace kv;

namespace {

// Members are destroyed in reverse order, so h, which is built on t.app, goes before t. The three
// QPointers turn null once their objects are deleted, which lets a test ask whether the window is
// gone without touching freed memory.
struct OpenAudioWindow {
    kvtest::TestApp t;
    kvtest::MainWindowHarness h{false, t.app};
    QPointer<AudioSettingsWindow> controller;
    QPointer<AudioSettingsViewModel> vm;
    QPointer<QQuickWindow> window;

    // Kept apart from construction so that a test can change h.engine first, as the test without
    // devices does.
    void Open()
    {
        h.vm->InitializeAudioDevices();
        auto model = std::make_unique<AudioSettingsViewModel>(h.Services(), kvtest::OpenedIn(*h.vm));
        // Taken before the move: afterwards model is empty and the controller holds the view
        // model.
        vm = model.get();
        controller = new AudioSettingsWindow(t.app.Engine(), std::move(model), {});
        window = controller->Window();
        controller->Show();
        // Last step on purpose: engine calls and setting writes made while opening are dropped, so
        // a later check for empty lists counts just what the test itself caused.
        h.engine.ClearCalls();
        h.settings.writes.clear();
    }
    // The controller is already null if the test closed the window. The events are processed here,
    // while t and h still live, so that closing can finish before they go.
    ~OpenAudioWindow()
    {
        if (controller) controller->Close();
        kvtest::ProcessEvents();
    }
    QObject* Control(const char* name) const { return kvtest::Named(window.data(), name); }
    // Emits the button's signal directly, with no mouse event, so position and hit testing play no
    // part and the handler has run when this returns.
    void Click(const char* name) const { QMetaObject::invokeMethod(Control(name), "clicked"); }
};

} // namespace

TEST(AudioSettingsWindow, LoadsWithoutAndWithAViewModel)
{
    kvtest::TestApp t;
    // Held by nothing but a QPointer: the controller has to delete itself after Cancel, and the
    // pointer turning null below shows that it did.
    QPointer<AudioSettingsWindow> empty = new AudioSettingsWindow(t.app.Engine(), nullptr, {});
    ASSERT_TRUE(empty->Window());
    empty->OnSaveClick(); // nothing to save: stays open
    EXPECT_TRUE(empty);
    empty->OnCancelClick();
    kvtest::ProcessEvents();
    EXPECT_TRUE(empty.isNull());

    OpenAudioWindow s;
    s.Open();
    EXPECT_EQ(s.window->width(), 450);
    EXPECT_EQ(s.window->height(), 420);
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(s.window->minimumSize(), s.window->maximumSize());
    EXPECT_EQ(s.window->title(), QStringLiteral("Audio Device Settings"));
    QObject* slider = s.Control("TargetLoudnessSlider");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->property("from").toDouble(), -23.0);
    EXPECT_EQ(slider->property("to").toDouble(), -10.0);
    EXPECT_EQ(s.Control("BroadcastDeviceList")->property("count").toInt(), 4);
    EXPECT_EQ(s.Control("BroadcastDeviceList")->property("displayText").toString(), QStringLiteral("Default"));
    EXPECT_EQ(s.Control("TargetLoudnessText")->property("text").toString(), QStringLiteral("-16.0 LUFS"));
}

TEST(AudioSettingsWindow, ControlsWriteTheViewModelAndTheTargetGroupFollowsTheSwitch)
{
    OpenAudioWindow s;
    s.Open();
    QObject* monitor = s.Control("MonitorDeviceList");
    // Stands in for a user's pick. Emitting the signal does not move currentIndex by itself, so
    // what is tested is the handler passing row 3 to the view model.
    QMetaObject::invokeMethod(monitor, "activated", Q_ARG(int, 3));
    EXPECT_EQ(s.vm->SelectedMonitorDevice()->Name(), QStringLiteral("Headphones"));
    // The shown item follows the view model's object, also after the first pick.
    s.vm->SetSelectedMonitorDevice(s.vm->Devices().at(2));
    // A binding lost through the pick above would leave the list where it was instead of moving it
    // to row 2.
    EXPECT_EQ(monitor->property("currentIndex").toInt(), 2);

    QObject* check = s.Control("LoudnessCheckBox");
    s.vm->SetLoudnessNormalizationEnabled(false);
    // Set while normalization is off, to show that switching it on below brings back -20 and not a
    // default.
    s.vm->SetTargetLoudnessLUFS(-20.0f);
    EXPECT_FALSE(s.Control("TargetGroup")->property("enabled").toBool());
    // Setting checked from code does not emit toggled, which reports a user's action, so the
    // signal is sent by hand on the next line.
    check->setProperty("checked", true);
    QMetaObject::invokeMethod(check, "toggled");
    EXPECT_TRUE(s.vm->LoudnessNormalizationEnabled());
    EXPECT_TRUE(s.Control("TargetGroup")->property("enabled").toBool());
    EXPECT_EQ(s.vm->TargetLoudnessLUFS(), -20.0f);
    EXPECT_EQ(s.Control("TargetLoudnessText")->property("text").toString(), QStringLiteral("-20.0 LUFS"));

    QObject* slider = s.Control("TargetLoudnessSlider");
    // As with the check box, moved has to be emitted separately. The label rounds to one decimal,
    // so -18.26 reads -18.3, while the view model keeps the unrounded value as a float.
    slider->setProperty("value", -18.26);
    QMetaObject::invokeMethod(slider, "moved");
    EXPECT_FLOAT_EQ(s.vm->TargetLoudnessLUFS(), -18.26f);
    EXPECT_EQ(s.Control("TargetLoudnessText")->property("text").toString(), QStringLiteral("-18.3 LUFS"));
    // Every edit above went to the view model alone; neither the settings nor the engine has heard
    // of it before Save.
    EXPECT_TRUE(s.h.settings.writes.empty());
    EXPECT_TRUE(s.h.engine.calls.empty());
}

TEST(AudioSettingsWindow, CancelAndTheFrameStoreNothing)
{
    // Both ways out have to behave alike; each pass builds its own fixture, so nothing carries
    // over from the first.
    for (bool byFrame : {false, true}) {
        OpenAudioWindow s;
        s.Open();
        // The device, the switch and the target are all changed first, so that there is something
        // to discard.
        QMetaObject::invokeMethod(s.Control("BroadcastDeviceList"), "activated", Q_ARG(int, 2));
        s.vm->SetLoudnessNormalizationEnabled(true);
        s.vm->SetTargetLoudnessLUFS(-12.0f);
        if (byFrame) s.window->close();
        else s.Click("CancelButton");
        kvtest::ProcessEvents();
        EXPECT_TRUE(s.controller.isNull());
        EXPECT_TRUE(s.h.settings.writes.empty());
        EXPECT_TRUE(s.h.engine.calls.empty());
    }
}

TEST(AudioSettingsWindow, SaveClosesOnlyWhenTheDevicesOpen)
{
    OpenAudioWindow s;
    s.Open();
    QMetaObject::invokeMethod(s.Control("BroadcastDeviceList"), "activated", Q_ARG(int, 3));
    // Set after the pick and before Save, with the number of the picked row, so that the failure
    // strikes while saving.
    s.h.engine.failingDevices.insert(3);
    s.Click("SaveButton");
    kvtest::ProcessEvents();
    // An assertion, since the next line uses the window, which would be null had it closed.
    ASSERT_TRUE(s.controller);
    EXPECT_TRUE(s.window->isVisible());
    // A failed save leaves no trace: the key is not stored and the main view model still names the
    // old device.
    EXPECT_EQ(s.h.settings.values.count("SelectedBroadcastDeviceIndex"), 0u);
    EXPECT_EQ(s.h.vm->SelectedBroadcastDevice(), QStringLiteral("Default"));

    // The same window is used again, which shows that a failed attempt does not block the next
    // one. Row 2 is the speakers.
    s.h.engine.failingDevices.clear();
    QMetaObject::invokeMethod(s.Control("BroadcastDeviceList"), "activated", Q_ARG(int, 2));
    s.Click("SaveButton");
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller.isNull());
    EXPECT_EQ(s.h.vm->SelectedBroadcastDevice(), QStringLiteral("Speakers (USB Audio)"));
}

TEST(AudioSettingsWindow, WithoutDevicesBothListsAreEmptyAndSaveKeepsItOpen)
{
    OpenAudioWindow s;
    // Must come before Open, which initialises the devices from this list.
    s.h.engine.devices.clear();
    s.Open();
    EXPECT_EQ(s.Control("BroadcastDeviceList")->property("count").toInt(), 0);
    EXPECT_EQ(s.Control("MonitorDeviceList")->property("count").toInt(), 0);
    s.Click("SaveButton");
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller);
}

TEST(AudioSettingsWindow, TextsFollowTheLanguage)
{
    OpenAudioWindow s;
    s.Open();
    // The service is one instance for the whole process. The title check does not abort the test
    // on failure, so the switch back to English is still reached and later tests find their
    // English texts.
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    EXPECT_EQ(s.window->title(), QStringLiteral("音频设备设置"));
    LocalizationService::Instance().SetCurrentLanguage("en");
}

TEST(Screenshots, SettingsWindowsPerTheme)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    // The inner scopes end the audio fixture before the second TestApp is built, so the two never
    // live at the same time.
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        {
            OpenAudioWindow s;
            s.Open();
            // Switched on so that the picture shows the target group enabled.
            s.vm->SetLoudnessNormalizationEnabled(true);
            ThemeService::Apply(theme.DisplayName, &s.t.app, nullptr);
            kvtest::SaveScreenshot(s.window, QStringLiteral("audio-settings-%1.png").arg(theme.FileName));
        }
        {
            kvtest::TestApp t;
            auto link = std::make_shared<kvtest::FakeSyncService>();
            link->enabled = true;
            link->status = SyncStatus::Listening;
            QPointer<SyncSettingsWindow> c = new SyncSettingsWindow(t.app.Engine(), link, {});
            c->Show();
            ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
            kvtest::SaveScreenshot(c->Window(), QStringLiteral("sync-settings-%1.png").arg(theme.FileName));
            {
                // The standby role with its two fields and the two-line sentence of a lost host.
                auto standby = std::make_shared<kvtest::FakeSyncService>();
                standby->enabled = true;
                standby->role = SyncRole::Standby;
                standby->status = SyncStatus::Disconnected;
                standby->partnerIp = "192.168.100.200";
                QPointer<SyncSettingsWindow> w = new SyncSettingsWindow(t.app.Engine(), standby, {});
                w->Show();
                kvtest::SaveScreenshot(w->Window(), QStringLiteral("sync-settings-standby-%1.png").arg(theme.FileName));
                w->Close();
                kvtest::ProcessEvents();
            }
            // This picture has no theme in its name, so other themes would overwrite it; one theme
            // is enough. It comes after the normal picture because the port typed here, 0, would
            // otherwise show there.
            if (theme.FileName == QLatin1String("DefaultDarkTheme")) {
                kvtest::Named(c->Window(), "LocalPortTextBox")->setProperty("text", QStringLiteral("0"));
                c->OnSaveClick();
                auto* box = qobject_cast<QQuickWindow*>(kvtest::Named(c->Window(), "ErrorDialog"));
                kvtest::SaveScreenshot(box, QStringLiteral("sync-settings-error.png"));
            }
            // Closed and processed while t is alive, since the window was created on its engine.
            c->Close();
            kvtest::ProcessEvents();
        }
    }
}
