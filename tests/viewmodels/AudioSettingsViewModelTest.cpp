// The audio settings window's view model: device choice, normalisation, and saving.
#include "MainWindowFixture.h"

#include "viewmodels/tools/audiosettings/AudioSettingsViewModel.h"
#include "viewmodels/seams/Culture.h"

#include <gtest/gtest.h>

using kv::AudioDeviceItem;
using kv::AudioSettingsViewModel;
using kvtest::MainWindowHarness;

namespace {

using Strings = std::vector<std::string>;

// Runs the settings view model against a harness whose engine and settings store record what
// reaches them, and checks what it preselects, shows and saves. Devices, stored values and engine
// state are put in place before the view model is created, because its initial choices come from
// them. The saving tests then change the selection, call SaveSettings and compare the recorded
// engine calls and settings. A null selection reads as "(none)", so an unselected device can be
// compared as text like any other.
QString NameOf(const AudioDeviceItem* item) { return item ? item->Name() : QStringLiteral("(none)"); }

} // namespace

// A stored broadcast index wins if it parses to a listed device: " 3 " with its blanks still gives
// "Headphones". Otherwise the default device is taken. The monitor has no such default: it falls
// back to the monitor the engine has open, and failing that to none.
TEST(AudioSettings, PreselectsTheSavedOrTheDefaultDevices)
{
    struct Case {
        const char* broadcastIndex; // stored, or nullptr
        const char* monitorIndex;
        int engineMonitor; // the monitor device the engine has open (-1: none)
        const char* broadcast;
        const char* monitor;
    };
    // Devices: 0 "No sound", 1 "Speakers", 2 "Main DEFAULT out", 3 "Headphones", 4 disabled. Until a
    // monitor is saved, the list shows the one the engine uses, as the main window's footer does.
    const Case cases[] = {
        {nullptr, nullptr, -1, "Main DEFAULT out", "(none)"},
        {nullptr, nullptr, 3, "Main DEFAULT out", "Headphones"},
        {" 3 ", "1", -1, "Headphones", "Speakers"},
        {"4", nullptr, -1, "Main DEFAULT out", "(none)"},     // disabled now
        {"9", "9", -1, "Main DEFAULT out", "(none)"},         // gone
        {"x", "2", -1, "Main DEFAULT out", "Main DEFAULT out"}, // the same device may serve both
        {"0", nullptr, 0, "No sound", "No sound"},
    };
    for (const Case& c : cases) {
        MainWindowHarness h(false);
        h.engine.devices = {{"No sound", "", true, false},
                            {"Speakers", "", true, false},
                            {"Main DEFAULT out", "", true, true},
                            {"Headphones", "", true, false},
                            {"Old card", "", false, false}};
        // Must come before the view model is created, since the engine's open monitor stands in
        // for an unsaved choice: 3 gives "Headphones", -1 leaves the monitor unselected.
        h.engine.Initialize(2, c.engineMonitor, 44100, 0);
        // A null case value leaves the key absent, which is a different input from a stored text
        // that is no number, such as "x".
        if (c.broadcastIndex) h.settings.values["SelectedBroadcastDeviceIndex"] = c.broadcastIndex;
        if (c.monitorIndex) h.settings.values["SelectedMonitorDeviceIndex"] = c.monitorIndex;
        AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
        // Five devices less the disabled one leaves four. An ASSERT, because at(3) below would be
        // out of range on a shorter list.
        ASSERT_EQ(vm.Devices().size(), 4);
        EXPECT_EQ(vm.Devices().at(3)->Index(), 3);
        EXPECT_TRUE(vm.Devices().at(3)->IsEnabled());
        EXPECT_EQ(vm.Devices().at(2)->ToString(), "Main DEFAULT out");
        EXPECT_EQ(NameOf(vm.SelectedBroadcastDevice()), c.broadcast) << (c.broadcastIndex ? c.broadcastIndex : "-");
        EXPECT_EQ(NameOf(vm.SelectedMonitorDevice()), c.monitor) << (c.monitorIndex ? c.monitorIndex : "-");
    }
    EXPECT_EQ(AudioSettingsViewModel::NoDeviceText(), kv::MainWindowViewModel::ChooseDeviceText());

    // Without a device saying "default", the first device.
    MainWindowHarness one(false);
    one.engine.devices = {{"Only", "", true, false}};
    AudioSettingsViewModel single(one.Services(), kvtest::OpenedIn(*one.vm));
    EXPECT_EQ(NameOf(single.SelectedBroadcastDevice()), "Only");
    // The first-device fallback serves the broadcast only; the monitor is optional and stays
    // unselected.
    EXPECT_EQ(NameOf(single.SelectedMonitorDevice()), "(none)");
}

// The values are set on the engine alone and nothing is put in the settings store, so the view
// model has to take them from the engine.
TEST(AudioSettings, ShowsTheEnginesNormalisation)
{
    MainWindowHarness h(false);
    h.engine.SetLoudnessNormalizationEnabled(true);
    h.engine.SetTargetLoudnessLUFS(-23.0f);
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    EXPECT_TRUE(vm.LoudnessNormalizationEnabled());
    EXPECT_EQ(vm.TargetLoudnessLUFS(), -23.0f);
}

TEST(AudioSettings, SavingStoresAppliesAndReopens)
{
    MainWindowHarness h(false);
    h.vm->InitializeAudioDevices();
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    vm.SetSelectedBroadcastDevice(vm.Devices().at(2)); // "Speakers (USB Audio)"
    vm.SetSelectedMonitorDevice(vm.Devices().at(3));   // "Headphones"
    vm.SetLoudnessNormalizationEnabled(true);
    vm.SetTargetLoudnessLUFS(-14.25f);
    // Drops what opening the devices and changing the selection recorded, so the lists below hold
    // the work of SaveSettings alone.
    h.engine.ClearCalls();
    h.settings.writes.clear();

    EXPECT_TRUE(vm.SaveSettings());
    // Normalisation, target and gain reach the engine before the devices are reopened. The engine
    // gets the exact target, -14.25.
    EXPECT_EQ(h.engine.calls, (Strings{"Normalization 1", "Target -14.25", "OutputGain 0", "Init 2 3 44100 0"}));
    using W = std::pair<std::string, std::string>;
    // The stored target is rounded to one decimal, halves away from zero: -14.25 becomes "-14.3".
    // The comparison covers the order of the writes too.
    EXPECT_EQ(h.settings.writes, (std::vector<W>{{"LoudnessNormalizationEnabled", "true"},
                                                 {"TargetLoudnessLUFS", "-14.3"},
                                                 {"SelectedBroadcastDeviceIndex", "2"},
                                                 {"SelectedBroadcastDeviceName", "Speakers (USB Audio)"},
                                                 {"SelectedMonitorDeviceIndex", "3"},
                                                 {"SelectedMonitorDeviceName", "Headphones"}}));
    // The main window's lists follow without reopening the devices once more.
    EXPECT_EQ(h.vm->SelectedBroadcastDevice(), "Speakers (USB Audio)");
    EXPECT_EQ(h.vm->SelectedMonitorDevice(), "Headphones");
    // The one Init is the save's own; a second would mean that updating the main window's
    // selection had reopened the devices.
    EXPECT_EQ(h.engine.CallsStartingWith("Init").size(), 1u);
}

TEST(AudioSettings, WithoutAMonitorTheStoredMonitorStays)
{
    MainWindowHarness h(false);
    h.settings.values["SelectedMonitorDeviceIndex"] = "3";
    h.settings.values["SelectedMonitorDeviceName"] = "Headphones";
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    // Clears the choice that the stored index 3 would otherwise preselect.
    vm.SetSelectedMonitorDevice(nullptr);
    EXPECT_TRUE(vm.SaveSettings());
    // No monitor is passed to the engine as -1, while the stored index and name keep their old
    // values for a later session.
    EXPECT_EQ(h.engine.CallsStartingWith("Init"), (Strings{"Init 1 -1 44100 0"}));
    EXPECT_EQ(h.settings.values["SelectedMonitorDeviceIndex"], "3");
    EXPECT_EQ(h.settings.values["SelectedMonitorDeviceName"], "Headphones");
}

// SaveSettings gives up before its first step: no setting is written and no engine call is made,
// not even for normalisation.
TEST(AudioSettings, WithoutABroadcastDeviceNothingIsSaved)
{
    MainWindowHarness h(false);
    h.engine.devices.clear();
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    EXPECT_EQ(vm.SelectedBroadcastDevice(), nullptr);
    EXPECT_FALSE(vm.SaveSettings());
    EXPECT_TRUE(h.settings.writes.empty());
    EXPECT_TRUE(h.engine.calls.empty());
}

TEST(AudioSettings, ADeviceThatCannotOpenKeepsTheWorkingOnes)
{
    MainWindowHarness h(false);
    h.vm->InitializeAudioDevices(); // opens 1, "Default"
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    vm.SetSelectedBroadcastDevice(vm.Devices().at(3));
    // Added only after device 1 was opened, so there is a working device to go back to.
    h.engine.failingDevices.insert(3);
    h.engine.ClearCalls();
    h.settings.writes.clear();

    EXPECT_FALSE(vm.SaveSettings());
    // The failed attempt on 3 is followed by a second Init with the previous devices, 1 and no
    // monitor.
    EXPECT_EQ(h.engine.CallsStartingWith("Init"), (Strings{"Init 3 -1 44100 0", "Init 1 -1 44100 0"}));
    EXPECT_EQ(h.engine.BroadcastDeviceIndex(), 1);
    // The device keys are written only for devices that opened, so a failed choice can't come back
    // at the next start.
    EXPECT_EQ(h.settings.values.count("SelectedBroadcastDeviceIndex"), 0u);
    EXPECT_EQ(h.settings.values.count("SelectedBroadcastDeviceName"), 0u);
    EXPECT_EQ(h.vm->SelectedBroadcastDevice(), "Default");
}

// One decimal, halves away from zero: -18.25 is exact in binary and gives -18.3, where rounding to
// even would give -18.2.
TEST(AudioSettings, TargetTextRoundsAsTheWindowShowsIt)
{
    const struct {
        float target;
        const char* english;
        const char* german;
    } cases[] = {
        {-16.0f, "-16.0 LUFS", "-16,0 LUFS"},
        {-18.26f, "-18.3 LUFS", "-18,3 LUFS"},
        {-18.25f, "-18.3 LUFS", "-18,3 LUFS"},
        // Stored as -18.1499996..., shown as its 7 significant digits round: -18.15 → -18.2.
        {-18.15f, "-18.2 LUFS", "-18,2 LUFS"},
        {-23.0f, "-23.0 LUFS", "-23,0 LUFS"},
        {-10.0f, "-10.0 LUFS", "-10,0 LUFS"},
    };
    MainWindowHarness h(false);
    AudioSettingsViewModel vm(h.Services(), kvtest::OpenedIn(*h.vm));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        vm.SetTargetLoudnessLUFS(c.target);
        h.culture.Set(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(vm.TargetLoudnessText(), QString::fromUtf8(c.english));
        // The target isn't set again here, so the text has to follow the culture in force when it
        // is asked for.
        h.culture.Set(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(vm.TargetLoudnessText(), QString::fromUtf8(c.german));
    }
}
