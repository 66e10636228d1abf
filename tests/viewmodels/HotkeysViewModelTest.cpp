// The global hotkey map: defaults, stored maps read back in their order, broken texts, saving,
// restoring, and a store that cannot be read.
#include "SettingsTestSupport.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using kv::HotkeyMap;
using kv::HotkeysViewModel;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The order is part of the expectation, since rows and saved text follow it. Tests also pick rows
// by position: 0 is PlayPause, 1 StopAll, 4 Restart, 6 TogglePlaylist, 8 ToggleRapidFire and 13
// VolumeDown.
const Pairs kDefaults = {
    {"PlayPause", "Space"}, {"StopAll", "Escape"},      {"PrevCue", "PageUp"},        {"NextCue", "PageDown"},
    {"Restart", "R"},       {"ToggleMultiPlay", "M"},   {"TogglePlaylist", "P"},      {"ToggleShuffle", "S"},
    {"ToggleRapidFire", "F"}, {"ToggleTalk", "T"},      {"OpenSearch", "F3"},         {"OpenLibrary", "L"},
    {"VolumeUp", "Up"},     {"VolumeDown", "Down"},
};

// Keeps the map's own order. An entry without a value becomes "<null>", so it cannot be mistaken
// for an empty key or for "None".
Pairs PairsOf(const HotkeyMap& map)
{
    Pairs out;
    for (const auto& [id, key] : map) out.emplace_back(id, key.value_or("<null>"));
    return out;
}

// Reads the rows as the window lists them, which may differ in order and content from the map that
// PairsOf shows.
Pairs Rows(const HotkeysViewModel& vm)
{
    Pairs out;
    for (kv::HotkeyMappingItem* item : vm.Items().toList())
        out.emplace_back(item->ActionId().toStdString(), item->Key().toStdString());
    return out;
}

// The defaults with some actions bound to other keys.
Pairs DefaultsWith(const Pairs& changes)
{
    // Only keys are replaced, so the default order stays; a change for an id outside the defaults
    // has no effect.
    Pairs out = kDefaults;
    for (auto& [id, key] : out)
        for (const auto& [changedId, changedKey] : changes)
            if (id == changedId) key = changedKey;
    return out;
}

class GlobalHotkeys : public kvtest::SettingsFixture {
protected:
    // The settings service is initialised in the constructor body, after loc and store are built
    // but before a test reads or writes through the store. Each test gets a new fixture.
    GlobalHotkeys() { kv::SettingsService::Initialize(); }
    kv::LocalizationService loc;
    kv::DatabaseSettingsStore store;
};

} // namespace

TEST_F(GlobalHotkeys, WithoutASettingTheFourteenDefaultsApplyInOrder)
{
    HotkeysViewModel vm(loc, store);
    EXPECT_EQ(Rows(vm), kDefaults);
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), kDefaults);
    EXPECT_EQ(PairsOf(HotkeysViewModel::DefaultMappings()), kDefaults);
    EXPECT_EQ(vm.Items().at(0)->DisplayName(), QStringLiteral("Play / Pause"));
    EXPECT_EQ(vm.Items().at(13)->DisplayName(), QStringLiteral("Decrease Main Volume"));
}

TEST_F(GlobalHotkeys, NamesAreLocalisedWhenTheRowsAreBuilt)
{
    // The language has to be set before the view model is built, because the names are fetched
    // while it makes its rows.
    loc.SetCurrentLanguage("zh-CN");
    HotkeysViewModel vm(loc, store);
    EXPECT_EQ(vm.Items().at(1)->DisplayName(), QStringLiteral("全部停止"));
}

TEST_F(GlobalHotkeys, APartialMapIsFilledFromTheDefaultsAndSavedWhole)
{
    store.SaveSetting("GlobalHotkeysJson", R"({"StopAll":"F12"})");
    // The map starts with the stored entries and then adds the missing defaults in their order:
    // StopAll, PlayPause, PrevCue and so on.
    Pairs current = {{"StopAll", "F12"}};
    for (const auto& p : kDefaults)
        if (p.first != "StopAll") current.push_back(p);
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), current);

    HotkeysViewModel vm(loc, store);
    // The rows keep the default order even though the map has StopAll first. Saving goes by the
    // rows, so the text below has all fourteen actions with StopAll back in second place.
    EXPECT_EQ(Rows(vm), DefaultsWith({{"StopAll", "F12"}}));
    vm.SaveMappings();
    EXPECT_EQ(store.GetSetting("GlobalHotkeysJson", ""),
              R"({"PlayPause":"Space","StopAll":"F12","PrevCue":"PageUp","NextCue":"PageDown","Restart":"R",)"
              R"("ToggleMultiPlay":"M","TogglePlaylist":"P","ToggleShuffle":"S","ToggleRapidFire":"F",)"
              R"("ToggleTalk":"T","OpenSearch":"F3","OpenLibrary":"L","VolumeUp":"Up","VolumeDown":"Down"})");
}

TEST_F(GlobalHotkeys, CombinationsWithPlusSurviveTheStore)
{
    HotkeysViewModel vm(loc, store);
    // Row 4 is Restart. The key is checked after a full round trip, once through the map and once
    // through a new view model.
    vm.Items().at(4)->SetKey(QStringLiteral("Ctrl+Shift+F5"));
    vm.SaveMappings();
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), DefaultsWith({{"Restart", "Ctrl+Shift+F5"}}));
    EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), DefaultsWith({{"Restart", "Ctrl+Shift+F5"}}));
}

TEST_F(GlobalHotkeys, EmptyNullOrBrokenTextsGiveTheDefaults)
{
    // Covers an empty text, a JSON null, a text cut off in the middle, an array, a number in place
    // of a key and a text that is not JSON. With the number, StopAll reads Escape and not "12".
    for (const char* text : {"", "null", "{\"StopAll\":", "[\"F12\"]", "{\"StopAll\":12}", "F12"}) {
        SCOPED_TRACE(text);
        store.SaveSetting("GlobalHotkeysJson", text);
        EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), kDefaults);
        EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), kDefaults);
    }
}

TEST_F(GlobalHotkeys, UnknownActionsStayInTheMapButGetNoRow)
{
    store.SaveSetting("GlobalHotkeysJson", R"({"Custom":"X","StopAll":"F12"})");
    const Pairs current = PairsOf(HotkeysViewModel::GetCurrentMappings(store));
    // Fifteen is the fourteen defaults plus Custom. The assertion stops the test here if entries
    // are missing, before the indexing below.
    ASSERT_EQ(current.size(), 15u);
    EXPECT_EQ(current[0], (std::pair<std::string, std::string>{"Custom", "X"}));
    EXPECT_EQ(current[1], (std::pair<std::string, std::string>{"StopAll", "F12"}));
    // Custom and StopAll came from the store, so the third entry is the first default not stored,
    // PlayPause.
    EXPECT_EQ(current[2], kDefaults[0]);
    EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), DefaultsWith({{"StopAll", "F12"}}));
}

TEST_F(GlobalHotkeys, AMemberStoredAsNullIsUnbound)
{
    store.SaveSetting("GlobalHotkeysJson", R"({"StopAll":null})");
    // A stored null counts as a choice: the row shows "None", and the default Escape is not filled
    // in.
    EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), DefaultsWith({{"StopAll", "None"}}));
}

TEST_F(GlobalHotkeys, RestoreStoresTheDefaultsAtOnceSoCancelKeepsThem)
{
    store.SaveSetting("GlobalHotkeysJson", R"({"StopAll":"F12","Restart":"None"})");
    {
        HotkeysViewModel vm(loc, store);
        // An unsaved edit, to show that restoring also discards what was typed in the rows.
        vm.Items().at(0)->SetKey(QStringLiteral("X"));
        kv::RelayCommand* restore = vm.RestoreDefaultsCommand();
        // Repeated calls return the same command object, so a caller can hold on to it.
        EXPECT_EQ(vm.RestoreDefaultsCommand(), restore);
        restore->execute();
        EXPECT_EQ(Rows(vm), kDefaults);
        // Cancel: the window closes without saving.
    }
    // The view model is gone and SaveMappings was never called, so the defaults found here were
    // written by the restore command itself.
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), kDefaults);
    EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), kDefaults);
}

// A combination two holders share is said on the row that has it, naming the others; nothing is
// refused, and the text goes as soon as the row's key is changed.
TEST_F(GlobalHotkeys, ARowSaysWhoElseHasItsCombination)
{
    HotkeysViewModel vm(loc, store);
    // Cells come in as title and key. F is also the default of Toggle Rapid Fire, while no global
    // action has Q, so only Fanfare leads to a conflict. A cell title appears in quotes in the
    // text, an action name without them.
    vm.SetCellKeys({{QStringLiteral("Fanfare"), QStringLiteral("F")}, {QStringLiteral("Bed"), QStringLiteral("Q")}});
    kv::HotkeyMappingItem* playPause = vm.Items().at(0);
    kv::HotkeyMappingItem* playlist = vm.Items().at(6);
    kv::HotkeyMappingItem* rapidFire = vm.Items().at(8);
    EXPECT_EQ(playPause->ConflictText(), QString());
    EXPECT_EQ(rapidFire->ConflictText(), QStringLiteral("Also used by: \u201CFanfare\u201D"));

    playPause->SetKey(QStringLiteral("p")); // case does not matter
    EXPECT_EQ(playPause->ConflictText(), QStringLiteral("Also used by: Toggle Playlist Mode"));
    EXPECT_EQ(playlist->ConflictText(), QStringLiteral("Also used by: Play / Pause"));
    vm.SaveMappings(); // kept when the operator keeps it
    // The key is stored as typed, a lower-case "p", although the comparison with the playlist's
    // "P" ignores case.
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), DefaultsWith({{"PlayPause", "p"}}));

    playPause->SetKey(QStringLiteral("Ctrl+P"));
    EXPECT_EQ(playPause->ConflictText(), QString());
    // The playlist row was not touched, yet its text goes too: changing one row's key updates the
    // rows it clashed with.
    EXPECT_EQ(playlist->ConflictText(), QString());
    playPause->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
    vm.Items().at(1)->SetKey(QString::fromLatin1(HotkeysViewModel::Unbound));
    EXPECT_EQ(playPause->ConflictText(), QString()) << "two unbound rows share nothing";
}

TEST(HotkeyMapRead, TheFirstActionBoundToACombinationTakesIt)
{
    HotkeyMap map = HotkeysViewModel::DefaultMappings();
    // TogglePlaylist now shares M with ToggleMultiPlay, which stands earlier in the map and so
    // wins. Restart has no value at all, so R finds nothing.
    map.Set("TogglePlaylist", std::string("M"));
    map.Set("Restart", std::nullopt);
    struct Case {
        const char* combination;
        const char* action;
    };
    // The whole combination has to match, apart from case: "m" finds ToggleMultiPlay but "Ctrl+M"
    // does not. "None" and an empty text give no action.
    for (const Case& c : {Case{"M", "ToggleMultiPlay"}, Case{"m", "ToggleMultiPlay"}, Case{"Ctrl+M", ""},
                          Case{"R", ""}, Case{"Space", "PlayPause"}, Case{"None", ""}, Case{"", ""}, Case{"Q", ""}}) {
        SCOPED_TRACE(c.combination);
        EXPECT_EQ(HotkeysViewModel::ActionOfCombination(map, QString::fromLatin1(c.combination)), c.action);
    }
}

TEST(HotkeyMapRead, AFailedReadKeepsTheMapLastRead)
{
    kvtest::MemorySettingsStore store;
    kv::LocalizationService loc;
    store.values["GlobalHotkeysJson"] = R"({"StopAll":"F12","PlayPause":"P"})";
    // This successful read is what the failing reads below fall back on, including its order with
    // StopAll first.
    const Pairs stored = PairsOf(HotkeysViewModel::GetCurrentMappings(store));
    ASSERT_EQ(stored[0], (std::pair<std::string, std::string>{"StopAll", "F12"}));

    store.failReads = true;
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), stored);
    // A view model built while reads fail gets the remembered map as well, so the memory does not
    // belong to one view model.
    EXPECT_EQ(Rows(HotkeysViewModel(loc, store)), DefaultsWith({{"StopAll", "F12"}, {"PlayPause", "P"}}));

    // A map saved while the store could not be read is the one kept.
    store.failReads = false;
    // Reads work while this view model is built and saved. Nothing reads the map between the save
    // and the next failure, so F11 can only be remembered if SaveMappings updates the kept map
    // itself. The order is now that of the rows, with PlayPause first.
    HotkeysViewModel vm(loc, store);
    vm.Items().at(1)->SetKey(QStringLiteral("F11"));
    vm.SaveMappings();
    store.failReads = true;
    EXPECT_EQ(PairsOf(HotkeysViewModel::GetCurrentMappings(store)), DefaultsWith({{"StopAll", "F11"}, {"PlayPause", "P"}}));
}
