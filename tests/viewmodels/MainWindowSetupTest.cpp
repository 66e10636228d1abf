// How a main view model comes into being, opens its devices, switches language and theme, and ends.
#include "Console.h"
#include "MainWindowFixture.h"
#include "TempDir.h"

#include <QMetaProperty>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace std::chrono_literals;
using kv::MainWindowViewModel;
using kv::PlaybackMode;
using kv::SoundButtonViewModel;
using kvtest::MainWindowHarness;

namespace {

using Strings = std::vector<std::string>;

using kvtest::Console;

} // namespace

TEST(MainWindowSetup, ConstructionStartsTheLinkBeforeFollowingItAndMarksNothing)
{
    MainWindowHarness h(false);
    EXPECT_EQ(h.link.events, (Strings{"Initialize", "Start", "Subscribe"}));
    EXPECT_EQ(h.link.mainVm, h.vm.get());
    ASSERT_EQ(h.vm->SuperButtons().size(), 4);
    // Super buttons are numbered from 100, which keeps their indexes apart from those of page
    // buttons; the third one is 102.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.vm->SuperButtons().at(i)->Index(), 100 + i);
    ASSERT_EQ(h.vm->PlaybackModes().size(), 3);
    EXPECT_EQ(h.vm->PlaybackModes().at(0)->DisplayName(), "Speakers Only");
    EXPECT_EQ(h.vm->PlaybackModes().at(1)->Mode(), PlaybackMode::HeadphonesOnly);
    EXPECT_EQ(h.vm->PlaybackModes().at(2)->DisplayName(), "Speakers + Headphones");
    EXPECT_EQ(h.vm->SelectedPlaybackMode(), h.vm->PlaybackModes().at(0));
    EXPECT_FALSE(h.vm->IsDirty());
    EXPECT_TRUE(h.settings.writes.empty());
    EXPECT_TRUE(h.engine.calls.empty());

    // Every command exists from the start.
    const QMetaObject* mo = h.vm->metaObject();
    int commands = 0;
    // Starting at propertyOffset leaves out what the base classes declare.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!QByteArray(p.name()).endsWith("Command")) continue;
        ++commands;
        // value() also gives null when the property holds some other type, so this checks the type
        // as well.
        EXPECT_NE(p.read(h.vm.get()).value<kv::RelayCommand*>(), nullptr) << p.name();
    }
    // An exact count: adding or removing a command property means changing this number.
    EXPECT_EQ(commands, 32);
}

TEST(MainWindowSetup, InitializeOpensEverythingInOrder)
{
    MainWindowHarness h(false);
    h.vm->Initialize(QStringLiteral(""));
    EXPECT_EQ(h.settings.initializeCount, 1);
    // Device 1 is the broadcast output, and -1 stands for no monitor.
    EXPECT_EQ(h.engine.calls.front(), "Init 1 -1 44100 0");
    EXPECT_EQ(h.vm->Groups().size(), 10);
    EXPECT_EQ(h.vm->SelectedGroup()->LetterText(), "F");
    EXPECT_TRUE(h.vm->AreSettingsLoaded());
    EXPECT_TRUE(h.vm->CurrentFilePath().isEmpty());
    // The status tick runs: an idle show shows the idle text.
    h.vm->SetNowPlayingText(QStringLiteral("Now Playing: Old"));
    h.Run(100ms);
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("label_now_playing_none")));
}

TEST(MainWindowSetup, InitializeOpensTheGivenOrTheLastProject)
{
    kvtest::TempDir dir;
    const auto file = dir / "Last.kvs";
    {
        MainWindowHarness saver;
        saver.Shown(2)->SetTitle(QStringLiteral("Remembered"));
        ASSERT_TRUE(saver.vm->SaveSet(QString::fromStdString(file.string())));
    }
    MainWindowHarness h(false);
    h.settings.values["LastSetFilePath"] = file.string();
    // Without an argument the stored LastSetFilePath decides, whereas the empty string below means
    // open nothing.
    h.vm->Initialize();
    EXPECT_EQ(h.vm->CurrentFilePath().toStdString(), file.string());
    EXPECT_EQ(h.Shown(2)->Title(), "Remembered");
    EXPECT_FALSE(h.vm->IsDirty());

    // An empty path opens nothing; a last project that is gone opens nothing and says nothing.
    MainWindowHarness empty(false);
    // The file still exists and its path is stored, so it is the empty argument that keeps it
    // closed.
    empty.settings.values["LastSetFilePath"] = file.string();
    empty.vm->Initialize(QStringLiteral(""));
    EXPECT_TRUE(empty.vm->CurrentFilePath().isEmpty());

    MainWindowHarness gone(false);
    gone.settings.values["LastSetFilePath"] = (dir / "Deleted.kvs").string();
    const std::string out = Console([&] { gone.vm->Initialize(); });
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_TRUE(gone.vm->CurrentFilePath().isEmpty());
}

// Each row stores up to two device names, opens the devices, and compares the engine calls with
// the names the lists then show. The two can differ: a refused device stays selected although the
// engine was opened without it.
TEST(MainWindowSetup, DeviceChoice)
{
    struct Case {
        const char* broadcastName; // stored, or nullptr
        const char* monitorName;
        std::set<int> failing;
        Strings opened;
        const char* broadcastSelection;
        const char* monitorSelection;
    };
    // Indexes run from 0 in the device list below: Headphones is 3 and Desk 4, hence Init 3 4 in
    // the first row. A stored monitor that is gone becomes -1 rather than a default. In the last
    // row device 3 is refused, so a second call follows with -1 for both.
    const Case cases[] = {
        {"Headphones", "Desk", {}, {"Init 3 4 44100 0"}, "Headphones", "Desk"},
        // A stored name that is gone: the first device whose name says default in any case is
        // opened, while the list shows the first entry that says it in this case.
        {"Gone", nullptr, {}, {"Init 1 -1 44100 0"}, "Default", "Choose Device..."},
        {nullptr, "Gone", {}, {"Init 1 -1 44100 0"}, "Default", "Choose Device..."},
        {"Off", nullptr, {}, {"Init 1 -1 44100 0"}, "Default", "Choose Device..."},
        {"Headphones", nullptr, {3}, {"Init 3 -1 44100 0", "Init -1 -1 44100 0"}, "Headphones", "Choose Device..."},
    };
    for (const Case& c : cases) {
        MainWindowHarness h(false);
        // Off differs from the others in its third field: it is left out of the lists below, and
        // storing its name gives the same result as a name that is gone.
        h.engine.devices = {{"No sound", "", true, false},       {"Line out (default route)", "", true, true},
                            {"Default", "", true, false},        {"Headphones", "", true, false},
                            {"Desk", "", true, false},           {"Off", "", false, false}};
        h.engine.failingDevices = c.failing;
        if (c.broadcastName) h.settings.values["SelectedBroadcastDeviceName"] = c.broadcastName;
        if (c.monitorName) h.settings.values["SelectedMonitorDeviceName"] = c.monitorName;
        h.vm->InitializeAudioDevices();
        EXPECT_EQ(h.engine.calls, c.opened) << (c.broadcastName ? c.broadcastName : "-");
        EXPECT_EQ(h.vm->SelectedBroadcastDevice(), c.broadcastSelection);
        EXPECT_EQ(h.vm->SelectedMonitorDevice(), c.monitorSelection);
        EXPECT_EQ(h.vm->BroadcastDevices()->toStringList(),
                  (QStringList{"Choose Device...", "No sound", "Line out (default route)", "Default", "Headphones", "Desk"}));
        EXPECT_EQ(h.vm->MonitorDevices()->size(), 6);
        EXPECT_TRUE(h.settings.writes.empty()); // the selections reopened and stored nothing
    }
}

TEST(MainWindowSetup, ChangingADeviceReopensTheEngineAndStoresTheChoice)
{
    MainWindowHarness h(false);
    h.vm->InitializeAudioDevices();
    h.engine.ClearCalls();
    h.vm->SetSelectedMonitorDevice(QStringLiteral("Headphones"));
    EXPECT_EQ(h.engine.calls, (Strings{"Init 1 3 44100 0"}));
    using W = std::pair<std::string, std::string>;
    // Both devices are stored although just the monitor changed, and in this order, since the list
    // is compared whole.
    EXPECT_EQ(h.settings.writes, (std::vector<W>{{"SelectedBroadcastDeviceIndex", "1"},
                                                 {"SelectedBroadcastDeviceName", "Default"},
                                                 {"SelectedMonitorDeviceIndex", "3"},
                                                 {"SelectedMonitorDeviceName", "Headphones"}}));

    // A name no device has means none.
    h.engine.ClearCalls();
    // The trailing space is enough to miss: names are compared exactly.
    h.vm->SetSelectedMonitorDevice(QStringLiteral("Headphones "));
    EXPECT_EQ(h.engine.calls, (Strings{"Init 1 -1 44100 0"}));

    // A choice naming the devices that are open already reopens nothing.
    h.engine.Initialize(1, 3, 44100, 0);
    h.engine.ClearCalls();
    h.settings.writes.clear();
    h.vm->SetSelectedMonitorDevice(QStringLiteral("Headphones"));
    EXPECT_TRUE(h.engine.calls.empty());
    EXPECT_TRUE(h.settings.writes.empty());
    EXPECT_EQ(h.vm->GetDeviceIndexByName(QStringLiteral("Choose Device...")), -1);
    EXPECT_EQ(h.vm->GetDeviceIndexByName(QString()), -1);
    // 0 is a real device, so callers have to test for -1 and not for zero.
    EXPECT_EQ(h.vm->GetDeviceIndexByName(QStringLiteral("No sound")), 0);
}

TEST(MainWindowSetup, SwitchLanguage)
{
    MainWindowHarness h(false);
    QSignalSpy changed(h.vm.get(), &MainWindowViewModel::languageChanged);
    h.vm->SetSelectedPlaybackMode(h.vm->PlaybackModes().at(2));
    // Kept for comparing addresses only. The switch builds new mode items, and the selection has
    // to move to the new one in the same place.
    kv::PlaybackModeItem* before = h.vm->SelectedPlaybackMode();
    // With the timer running its button reads Stop, so the new language must be applied to the
    // current state and not to the initial one.
    h.vm->ToggleTimer();
    h.vm->SwitchLanguage(QStringLiteral("zh-CN"));

    EXPECT_EQ(h.loc.CurrentLanguage(), "zh-CN");
    EXPECT_EQ(h.settings.values["Language"], "zh-CN");
    EXPECT_EQ(h.vm->TimerButtonText(), "停止");
    EXPECT_EQ(h.vm->ModeToggleButtonText(), "时钟");
    EXPECT_EQ(h.vm->NowPlayingText(), QString::fromStdString(h.loc.Item("label_now_playing_none")));
    ASSERT_EQ(h.vm->PlaybackModes().size(), 3);
    EXPECT_NE(h.vm->SelectedPlaybackMode(), before);
    EXPECT_EQ(h.vm->SelectedPlaybackMode(), h.vm->PlaybackModes().at(2));
    EXPECT_EQ(h.vm->SelectedPlaybackMode()->Mode(), PlaybackMode::Both);
    EXPECT_EQ(changed.count(), 1);

    // A null or empty language changes nothing and raises no signal: the count stays at 1.
    h.vm->SwitchLanguage(QString());
    h.vm->SwitchLanguage(QStringLiteral(""));
    EXPECT_EQ(h.loc.CurrentLanguage(), "zh-CN");
    EXPECT_EQ(changed.count(), 1);

    // While a cue plays the status line keeps showing it.
    h.vm->SetIsAnyAudioPlaying(true);
    h.vm->SetNowPlayingText(QStringLiteral("Now Playing: X"));
    h.vm->SwitchLanguage(QStringLiteral("en"));
    EXPECT_EQ(h.vm->NowPlayingText(), "Now Playing: X");
    EXPECT_EQ(h.vm->TimerButtonText(), "Stop");
}

TEST(MainWindowSetup, ThemesApplyToTheRunningApplicationOnly)
{
    {
        MainWindowHarness none;
        none.vm->SetIsDirty(false);
        none.vm->SetThemeResources(QStringLiteral("Black Gold")); // no running application: nothing
        EXPECT_FALSE(none.vm->IsRetroSkin());
        EXPECT_FALSE(none.vm->IsDirty());
    }

    kvtest::FakeThemeApplication app;
    MainWindowHarness h(true, app);
    h.vm->SetIsDirty(false);
    // A button of the first group, while group F is the one shown.
    SoundButtonViewModel* hidden = h.vm->Groups().at(0)->PageButtons.Find(QStringLiteral("Page 1"))->at(5);
    EXPECT_EQ(hidden->BaseColorHex(), "#E2E8F0"); // no theme value yet: the fallback
    QStringList superRaised;
    QStringList hiddenPageRaised;
    QObject::connect(h.vm->SuperButtons().at(0), &kv::ObservableObject::propertyChanged,
                     [&](const QString& n) { superRaised << n; });
    QObject::connect(hidden, &kv::ObservableObject::propertyChanged, [&](const QString& n) { hiddenPageRaised << n; });
    h.vm->SetThemeResources(QStringLiteral("Black Gold"));
    EXPECT_EQ(app.variants, (std::vector<kv::ThemeVariant>{kv::ThemeVariant::Dark}));
    EXPECT_TRUE(h.vm->IsRetroSkin());
    EXPECT_EQ(h.vm->TopDashboardHeight(), 245);
    EXPECT_FALSE(h.vm->IsVuVisible()); // a retro dashboard without a maximised main window
    // Every cell, also on a page not shown, was told to read its colours again, and reads the theme's.
    EXPECT_EQ(superRaised.first(), "BaseColorHex");
    // Exactly nine notifications: one more property in that refresh changes this number.
    EXPECT_EQ(hiddenPageRaised.size(), 9);
    EXPECT_EQ(hidden->BaseColorHex(), "#141417");
    EXPECT_TRUE(h.vm->IsDirty());

    // The retro dashboard follows the window state.
    h.vm->OnWindowStateChanged(2);
    EXPECT_TRUE(h.vm->IsVuVisible());
    h.vm->OnWindowStateChanged(3);
    EXPECT_FALSE(h.vm->IsVuVisible());
    h.vm->SetIsRetroSkin(false);
    // State 2 showed the meters before; without the retro skin it no longer does, so both
    // conditions are needed.
    h.vm->OnWindowStateChanged(2);
    EXPECT_FALSE(h.vm->IsVuVisible());
}

TEST(MainWindowSetup, ShutdownEndsTheShow)
{
    kvtest::TempDir dir;
    MainWindowHarness h(false);
    h.vm->Initialize(QStringLiteral(""));
    const auto file = dir / "Show.kvs";
    ASSERT_TRUE(h.vm->SaveSet(QString::fromStdString(file.string())));
    // Lets a and b play side by side, so that the shutdown has more than one cue to end.
    h.vm->SetIsMultiPlay(true);
    SoundButtonViewModel* a = h.Shown(0);
    a->SetFilePath(QStringLiteral("/audio/a.wav"));
    h.vm->PlayButton(a);
    // The page of a is now hidden, so the shutdown has to reach cues that are not shown.
    h.vm->SelectGroup(QStringLiteral("B"));
    SoundButtonViewModel* b = h.Shown(0);
    b->SetFilePath(QStringLiteral("/audio/b.wav"));
    h.vm->PlayButton(b);
    h.vm->SetIsFadeOut(true);
    h.vm->PlayButton(b); // fading out
    h.vm->ScheduleTimedStart(a, 30);
    // Guards the zero below: without a live timer here it would prove nothing.
    ASSERT_GT(h.runtime.ActiveTimerCount(), 0);

    h.vm->Shutdown();
    EXPECT_EQ(h.link.events.back(), "Unsubscribe");
    EXPECT_TRUE(h.link.handlers.empty());
    EXPECT_EQ(h.runtime.ActiveTimerCount(), 0);
    EXPECT_TRUE(h.engine.LiveHandles().empty());
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(a->AudioHandle(), 0);
    EXPECT_EQ(b->AudioHandle(), 0);

    // A closed show starts nothing and saves nothing more.
    h.vm->PlayButton(a);
    EXPECT_FALSE(a->IsPlaying());
    // With the file gone, an autosave that still ran would bring it back, and six seconds give it
    // time to.
    std::filesystem::remove(file);
    h.Run(6000ms);
    EXPECT_FALSE(std::filesystem::exists(file));

    // A view model that is dropped without a shutdown lets go of the link all the same.
    MainWindowHarness dropped(false);
    // The harness keeps its link after the view model is destroyed, so the handler list can still
    // be read.
    dropped.vm.reset();
    EXPECT_TRUE(dropped.link.handlers.empty());
}
