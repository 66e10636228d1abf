// The operator's settings: first start, parse rules, routing choice, restart, and write order.
#include "MainWindowFixture.h"
#include "ThemeTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using kv::MainWindowViewModel;
using kv::PlaybackMode;
using kvtest::MainWindowHarness;

namespace {

using Strings = std::vector<std::string>;

// The user's number format for the lifetime of the object.
class ScopedLocale {
public:
    // saved_ copies the default locale in the initialiser list, before the body replaces it; read
    // any later, it would hold the new locale and the destructor would restore nothing.
    explicit ScopedLocale(const QLocale& locale) : saved_(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// A view model initialised on the given stored settings, under the given application's theme (none:
// no theme is applied).
std::unique_ptr<MainWindowHarness> Started(const std::map<std::string, std::string>& stored,
                                           kv::IThemeApplication* themes = nullptr)
{
    // The stored map must be in place before Initialize, because that call is what reads it into
    // the view model. A value put in afterwards would leave the view model on its defaults.
    auto h = themes ? std::make_unique<MainWindowHarness>(false, *themes) : std::make_unique<MainWindowHarness>(false);
    // Assigning the map directly adds nothing to the recorded writes, so WrittenKeys later lists
    // just what the view model itself wrote.
    h->settings.values = stored;
    h->vm->Initialize(QStringLiteral(""));
    return h;
}

} // namespace

TEST(ApplicationSettings, FirstStartDefaults)
{
    kvtest::FakeThemeApplication themes;
    // The store is empty, so each value expected below is the one the view model falls back to
    // when its key is missing. The parse table in the next test relies on the same fallbacks, for
    // example 38 for BroadcastVolume and 6 for GridRows.
    auto h = Started({}, &themes);
    MainWindowViewModel& vm = *h->vm;
    EXPECT_EQ(vm.BroadcastVolume(), 38);
    EXPECT_EQ(vm.MonitorVolume(), 50);
    EXPECT_EQ(vm.SelectedPlaybackMode()->Mode(), PlaybackMode::SpeakersOnly);
    EXPECT_EQ(vm.GlobalFadeInTime(), 1.5);
    EXPECT_EQ(vm.GlobalAutofadeTime(), 1);
    EXPECT_EQ(vm.GlobalCrossfadeTime(), 1);
    EXPECT_EQ(vm.GlobalFadeOutTime(), 2);
    EXPECT_EQ(vm.GlobalDuckingDepth(), 70);
    EXPECT_EQ(vm.SuperKeysVolume(), 100);
    EXPECT_EQ(vm.MainButtonsVolume(), 100);
    EXPECT_TRUE(vm.AutoCellHeight());
    EXPECT_EQ(vm.CellHeight(), 76);
    EXPECT_EQ(vm.CellFontSize(), 11);
    EXPECT_EQ(vm.PageFontSize(), 13);
    EXPECT_EQ(vm.GridRows(), 6);
    EXPECT_EQ(vm.GridColumns(), 8);
    EXPECT_FALSE(vm.IsShowTimer());
    EXPECT_FALSE(vm.IsMultiPlay());
    // The default theme, applied once.
    EXPECT_EQ(themes.variants, (std::vector<kv::ThemeVariant>{kv::ThemeVariant::Dark}));
    EXPECT_EQ(kvtest::TextOf(themes.resources, "ThemeDefaultCellBackground"), "#2D3748");
    EXPECT_EQ(h->loc.CurrentLanguage(), "en");
    // Reading writes back only the language.
    EXPECT_EQ(h->settings.WrittenKeys(), (Strings{"Language"}));
    // Stored equaliser bands are sent to the engine on start; with none stored, no band is
    // touched.
    EXPECT_TRUE(h->engine.CallsStartingWith("Eq").empty());
}

TEST(ApplicationSettings, ParseRules)
{
    using Getter = std::function<QVariant(const MainWindowViewModel&)>;
    // The getter returns a QVariant so that one table can compare doubles, ints and bools. The
    // expected value therefore has to carry the getter's type: 6 for the rows, but 38.0 for a
    // volume.
    struct Case {
        const char* key;
        const char* stored;
        Getter get;
        QVariant expected;
    };
    const Getter broadcast = [](const MainWindowViewModel& vm) { return QVariant(vm.BroadcastVolume()); };
    const Getter monitor = [](const MainWindowViewModel& vm) { return QVariant(vm.MonitorVolume()); };
    const Getter rows = [](const MainWindowViewModel& vm) { return QVariant(vm.GridRows()); };
    const Getter columns = [](const MainWindowViewModel& vm) { return QVariant(vm.GridColumns()); };
    const Getter multi = [](const MainWindowViewModel& vm) { return QVariant(vm.IsMultiPlay()); };
    const Getter autoHeight = [](const MainWindowViewModel& vm) { return QVariant(vm.AutoCellHeight()); };
    const Getter fadeOut = [](const MainWindowViewModel& vm) { return QVariant(vm.GlobalFadeOutTime()); };
    const Getter crossfade = [](const MainWindowViewModel& vm) { return QVariant(vm.GlobalCrossfadeTime()); };
    const Getter cellHeight = [](const MainWindowViewModel& vm) { return QVariant(vm.CellHeight()); };
    const Getter timer = [](const MainWindowViewModel& vm) { return QVariant(vm.IsShowTimer()); };
    // Blanks around the text are dropped and the words for a bool match in any case. Text that
    // does not parse gives the default: "2.5" is no whole number, so the rows stay at 6, and "0"
    // is no bool, so AutoCellHeight stays true. Rows below 1 also give the default, while 100000
    // columns are cut to 100. 99999999999 does not fit an int, so it counts as unreadable and
    // gives 8, not 100.
    const Case cases[] = {
        {"BroadcastVolume", " 45.5 ", broadcast, 45.5},
        {"BroadcastVolume", "abc", broadcast, 38.0},
        {"BroadcastVolume", "250", broadcast, 250.0}, // no range test
        {"MonitorVolume", "", monitor, 50.0},
        {"MonitorVolume", "-5e1", monitor, -50.0},
        {"GridRows", "abc", rows, 6},
        {"GridRows", " 10 ", rows, 10},
        {"GridRows", "2.5", rows, 6},
        {"GridRows", "0", rows, 6},             // no page may lose every button
        {"GridRows", "-3", rows, 6},
        {"GridColumns", "100000", columns, 100}, // nor grow without bound
        {"GridColumns", "99999999999", columns, 8},
        {"IsMultiPlay", " TRUE ", multi, true},
        {"IsMultiPlay", "yes", multi, false},
        {"AutoCellHeight", "False", autoHeight, false},
        {"AutoCellHeight", "0", autoHeight, true},
        {"GlobalFadeOutTime", "-2", fadeOut, 0.0}, // a negative time is no fade
        {"GlobalFadeOutTime", "1e1", fadeOut, 10.0},
        {"GlobalCrossfadeTime", "nan", crossfade, 1.0},
        {"CellHeight", "80.5", cellHeight, 80.5},
        {"IsShowTimer", "true", timer, true},
    };
    for (const Case& c : cases) {
        // Each row gets a harness of its own with a single stored key, so no row can see what
        // another one left behind.
        auto h = Started({{c.key, c.stored}});
        EXPECT_EQ(c.get(*h->vm), c.expected) << c.key << " = '" << c.stored << "'";
    }

    // The user's own number format is understood too.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    // The temporary harness lives until the end of the full expression, so the view model still
    // exists when its getter is called.
    EXPECT_EQ(Started({{"CellHeight", "80,5"}})->vm->CellHeight(), 80.5);
    EXPECT_EQ(Started({{"CellHeight", "80.5"}})->vm->CellHeight(), 80.5);
    // In this format the dot groups thousands and the comma starts the decimals, so "1.234,5" is
    // 1234.5; the invariant form could not read it.
    EXPECT_EQ(Started({{"GlobalFadeInTime", "1.234,5"}})->vm->GlobalFadeInTime(), 1234.5);
}

TEST(ApplicationSettings, RoutingChoice)
{
    // A null pointer leaves the key out of the store, which is a different input from an empty
    // string.
    struct Case {
        const char* playbackMode; // nullptr: not stored
        const char* isMonitorMode;
        PlaybackMode expected;
    };
    // A mode name must match exactly, so "both" is rejected and IsMonitorMode decides instead:
    // "True" gives headphones, a missing key speakers. A number is read with blanks dropped, 1
    // being headphones and 2 both. The number 7 names no mode, yet it still counts as an answer:
    // the result is speakers even though IsMonitorMode says "True". A readable PlaybackMode wins
    // over IsMonitorMode, as in the second row.
    const Case cases[] = {
        {"Both", nullptr, PlaybackMode::Both},
        {"HeadphonesOnly", "False", PlaybackMode::HeadphonesOnly},
        {"both", "True", PlaybackMode::HeadphonesOnly},
        {"both", nullptr, PlaybackMode::SpeakersOnly},
        {"1", nullptr, PlaybackMode::HeadphonesOnly},
        {" 2 ", nullptr, PlaybackMode::Both},
        {"7", "True", PlaybackMode::SpeakersOnly},
        {"", "true", PlaybackMode::HeadphonesOnly},
        {nullptr, "TRUE", PlaybackMode::HeadphonesOnly},
        {nullptr, "maybe", PlaybackMode::SpeakersOnly},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> stored;
        // The test for null is needed because a std::string may not be assigned from a null
        // pointer.
        if (c.playbackMode) stored["PlaybackMode"] = c.playbackMode;
        if (c.isMonitorMode) stored["IsMonitorMode"] = c.isMonitorMode;
        auto h = Started(stored);
        EXPECT_EQ(h->vm->SelectedPlaybackMode()->Mode(), c.expected)
            << (c.playbackMode ? c.playbackMode : "-") << " / " << (c.isMonitorMode ? c.isMonitorMode : "-");
    }
}

TEST(ApplicationSettings, ComeBackAfterARestart)
{
    // The map outlives the first harness, which is destroyed at the end of the block, so it is all
    // that the two runs share.
    std::map<std::string, std::string> stored;
    {
        auto h = Started({});
        h->vm->SetGridRows(10);
        h->vm->SetGridColumns(12);
        h->vm->SetIsFadeOut(true);
        h->vm->SetGlobalFadeOutTime(3);
        // A fader move alone saves nothing. 61.25 reaches the store with a save caused by one of
        // the setters after it, so this line must not become the last change.
        h->vm->SetBroadcastVolume(61.25);
        h->vm->SetSelectedPlaybackMode(h->vm->PlaybackModes().at(2));
        h->vm->SetIsPlaylistShuffle(true);
        h->vm->SetIsShowTimer(true);
        stored = h->settings.values;
    }
    auto h = Started(stored);
    EXPECT_EQ(h->vm->GridRows(), 10);
    EXPECT_EQ(h->vm->GridColumns(), 12);
    // The grid was rebuilt from the stored size: 10 rows of 12 columns make 120 buttons.
    EXPECT_EQ(h->vm->SoundButtons().size(), 120);
    EXPECT_TRUE(h->vm->IsFadeOut());
    EXPECT_EQ(h->vm->GlobalFadeOutTime(), 3);
    EXPECT_EQ(h->vm->BroadcastVolume(), 61.25);
    EXPECT_EQ(h->vm->SelectedPlaybackMode()->Mode(), PlaybackMode::Both);
    EXPECT_TRUE(h->vm->IsPlaylistShuffle());
    EXPECT_TRUE(h->vm->IsShowTimer());
    // Loading them wrote every one back unchanged.
    EXPECT_EQ(h->settings.values, stored);
}

TEST(ApplicationSettings, NothingIsWrittenBeforeTheStoredValuesWereRead)
{
    // Started is not used here, because it would run Initialize and so read the store at once; the
    // steps are taken one by one instead.
    MainWindowHarness h(false);
    h.settings.values = {{"GridRows", "9"}, {"IsMultiPlay", "True"}, {"BroadcastVolume", "12"}};
    h.vm->InitializeGroups();
    // This 4 must neither reach the store nor survive the load, which brings back the stored 9.
    h.vm->SetGridRows(4);
    h.vm->SetSelectedPlaybackMode(h.vm->PlaybackModes().at(1));
    // Even an explicit save is ignored until the load has run. Otherwise it would put the 4 over
    // the stored 9, and the default volume over the stored 12.
    h.vm->SaveApplicationSettings();
    EXPECT_TRUE(h.settings.writes.empty());
    h.vm->LoadApplicationSettings(QStringLiteral(""));
    EXPECT_EQ(h.vm->GridRows(), 9);
    EXPECT_TRUE(h.vm->IsMultiPlay());
    EXPECT_EQ(h.settings.values["GridRows"], "9");
    EXPECT_EQ(h.settings.values["BroadcastVolume"], "12");
}

TEST(ApplicationSettings, SaveWritesEveryKeyInItsOrder)
{
    // Under a German default a number written in the user's format would come out as "80,5", so
    // the checks on the stored text below can tell the two forms apart.
    ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    auto h = Started({});
    h->vm->SetBroadcastVolume(80.5);
    EXPECT_EQ(h->settings.WrittenKeys(), (Strings{"Language"})); // a fader alone writes nothing
    h->settings.writes.clear();
    h->vm->SetIsMultiPlay(true);
    // Changing one flag saves the whole set, including the volume that was changed earlier. The
    // comparison covers order as well as content, so a new key has to be added here at the place
    // where it is written.
    EXPECT_EQ(h->settings.WrittenKeys(),
              (Strings{"BroadcastVolume", "MonitorVolume", "IsMonitorMode", "PlaybackMode", "IsMultiPlay", "IsAutofade",
                       "IsCrossfade", "IsFadeIn", "IsFadeOut", "GlobalFadeInTime", "GlobalFadeOutTime",
                       "GlobalAutofadeTime", "GlobalCrossfadeTime", "GlobalDuckingDepth", "SuperKeysVolume",
                       "MainButtonsVolume", "AutoCellHeight", "CellHeight", "CellFontSize", "PageFontSize", "GridRows",
                       "GridColumns", "IsShowTimer", "IsPlaylistStopAtEnd", "IsPlaylistShuffle"}));
    // Numbers in the invariant form, whatever the user's format; routing by name.
    EXPECT_EQ(h->settings.values["BroadcastVolume"], "80.5");
    EXPECT_EQ(h->settings.values["GlobalFadeInTime"], "1.5");
    EXPECT_EQ(h->settings.values["PlaybackMode"], "SpeakersOnly");
    EXPECT_EQ(h->settings.values["IsMonitorMode"], "False");
    EXPECT_EQ(h->settings.values["IsMultiPlay"], "True");

    // With an open project its path comes last.
    h->vm->SetCurrentFilePath(QStringLiteral("/shows/Gala.kvs"));
    // Cleared after the path is set, so the list below holds just the save caused by the next
    // change.
    h->settings.writes.clear();
    h->vm->SetIsMultiPlay(false);
    EXPECT_EQ(h->settings.WrittenKeys().back(), "LastSetFilePath");
    EXPECT_EQ(h->settings.values["LastSetFilePath"], "/shows/Gala.kvs");
}

TEST(ApplicationSettings, MasterEqualiserBandsAreRestored)
{
    // Bands 0, 3 and 9 hold numbers and are sent in index order. "loud" does not parse and index
    // 10 lies past the last of the ten bands, so both are skipped, and bands without a key get no
    // call.
    auto h = Started({{"EqGain_0", "-3"}, {"EqGain_3", "2.5"}, {"EqGain_4", "loud"}, {"EqGain_9", "12"}, {"EqGain_10", "1"}});
    EXPECT_EQ(h->engine.CallsStartingWith("Eq"), (Strings{"Eq 0 -3", "Eq 3 2.5", "Eq 9 12"}));
}
