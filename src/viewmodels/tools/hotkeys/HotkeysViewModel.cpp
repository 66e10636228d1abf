/*
 * Turns the table of actions into default bindings, window rows and the map that key presses are
 * looked up in. Reading merges the stored JSON with the defaults and remembers the result for the
 * whole process, so that a store that cannot be read falls back on it. The rows are edited in
 * place; each key change recomputes the conflict texts of all rows, while storing happens only in
 * SaveMappings.
 */
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include "core/projectfile/HotkeysSerializationContext.h"
#include "core/projectfile/JsonError.h"
#include "viewmodels/KeyNames.h"
#include "viewmodels/seams/SettingsStore.h"

#include <QStringList>

#include <array>
#include <utility>

namespace kv {

namespace {

// One action: the id used in the stored map, the key it starts with, and the localisation key of
// its name.
struct Action {
    const char* id;
    const char* defaultKey;
    const char* nameKey;
};

// The order here is the order of the window's rows and of the default map, and so decides which
// action wins when two defaults share a key.
constexpr std::array<Action, 14> kActions{{
    {"PlayPause", "Space", "hotkey_action_playpause"},
    {"StopAll", "Escape", "hotkey_action_stopall"},
    {"PrevCue", "PageUp", "hotkey_action_prevcue"},
    {"NextCue", "PageDown", "hotkey_action_nextcue"},
    {"Restart", "R", "hotkey_action_restart"},
    {"ToggleMultiPlay", "M", "hotkey_action_toggle_multiplay"},
    {"TogglePlaylist", "P", "hotkey_action_toggle_playlist"},
    {"ToggleShuffle", "S", "hotkey_action_toggle_shuffle"},
    {"ToggleRapidFire", "F", "hotkey_action_toggle_rapidfire"},
    {"ToggleTalk", "T", "hotkey_action_toggle_talk"},
    {"OpenSearch", "F3", "hotkey_action_opensearch"},
    {"OpenLibrary", "L", "hotkey_action_openlibrary"},
    {"VolumeUp", "Up", "hotkey_action_volume_up"},
    {"VolumeDown", "Down", "hotkey_action_volume_down"},
}};

// The map last read or saved in this process; the defaults until then.
HotkeyMap& LastMap()
{
    // Starts as a copy of the defaults and is handed out by reference, so callers replace it by
    // assigning to the result.
    static HotkeyMap map = HotkeysViewModel::DefaultMappings();
    return map;
}

} // namespace

HotkeyMappingItem::HotkeyMappingItem(QString actionId, QString displayName, QString key, QObject* parent)
    : ObservableObject(parent), actionId_(std::move(actionId)), displayName_(std::move(displayName))
{
    m_Key = std::move(key);
}

HotkeysViewModel::HotkeysViewModel(LocalizationService& localization, ISettingsStore& settings, QObject* parent)
    : ViewModelBase(parent), loc_(localization), settings_(settings), items_(new ObjectList<HotkeyMappingItem>(this))
{
    LoadMappings();
}

RelayCommand* HotkeysViewModel::RestoreDefaultsCommand()
{
    if (!restoreDefaultsCommand_) restoreDefaultsCommand_ = RelayCommand::Create(this, [this] { RestoreDefaults(); });
    return restoreDefaultsCommand_;
}

const HotkeyMap& HotkeysViewModel::DefaultMappings()
{
    static const HotkeyMap defaults = [] {
        HotkeyMap map;
        for (const Action& a : kActions) map.Set(a.id, std::string(a.defaultKey));
        return map;
    }();
    return defaults;
}

const char* HotkeysViewModel::DisplayNameKey(const std::string& actionId)
{
    for (const Action& a : kActions)
        if (actionId == a.id) return a.nameKey;
    return "";
}


HotkeyMap HotkeysViewModel::GetCurrentMappings(ISettingsStore& settings)
{
    const SettingsService::Lookup stored = settings.TryGetSetting(SettingKey);
    // A failed read is not the same as a missing value: it must neither reset the keys nor
    // overwrite the remembered map.
    if (stored.Failed) return LastMap();
    std::optional<HotkeyMap> map;
    if (stored.Value && !stored.Value->empty()) {
        try {
            map = HotkeysSerializationContext::Deserialize(*stored.Value);
        } catch (const JsonError&) {
            // Not a map: every action keeps its default.
        }
    }
    if (map) {
        // Only absent ids are filled in. A stored map holding just PlayPause as "F5" comes out
        // with fourteen entries: F5 first, then the other thirteen defaults.
        for (const auto& [id, key] : DefaultMappings())
            if (!map->Contains(id)) map->Set(id, key);
    } else {
        map = DefaultMappings();
    }
    LastMap() = *map;
    return *map;
}

void HotkeysViewModel::LoadMappings()
{
    // The rows are copied out before the list is cleared, and deleted later so that code still
    // handling one of them can finish.
    const QList<HotkeyMappingItem*> old = items_->toList();
    items_->clear();
    for (HotkeyMappingItem* item : old) item->deleteLater();
    const HotkeyMap map = GetCurrentMappings(settings_);
    for (const Action& a : kActions) {
        // Two levels of absence: a null pointer means the map has no such id and gives the
        // default, an empty optional means unbound.
        const std::optional<std::string>* value = map.Find(a.id);
        // A member stored as null is unbound.
        const std::string key = !value ? a.defaultKey : value->value_or(Unbound);
        auto* item = new HotkeyMappingItem(QString::fromLatin1(a.id), QString::fromStdString(loc_.Item(a.nameKey)),
                                           QString::fromStdString(key), this);
        // A new key can create or end a conflict in other rows too, so every row is worked out
        // again.
        connect(item, &HotkeyMappingItem::keyChanged, this, [this] { UpdateConflicts(); });
        items_->append(item);
    }
    // The starting keys were set before the connections existed, so the first conflict texts need
    // this call.
    UpdateConflicts();
}

void HotkeysViewModel::SetCellKeys(QList<QPair<QString, QString>> titlesAndKeys)
{
    cellKeys_ = std::move(titlesAndKeys);
    UpdateConflicts();
}

std::string HotkeysViewModel::ActionOfCombination(const HotkeyMap& map, const QString& combination)
{
    // Without this test, an unbound combination could match the first unbound action.
    if (combination.isEmpty() || combination == QLatin1String(Unbound)) return {};
    for (const auto& [id, key] : map)
        if (key && !id.empty() && KeyNames::SameCombination(combination, QString::fromStdString(*key))) return id;
    return {};
}

void HotkeysViewModel::UpdateConflicts()
{
    const QList<HotkeyMappingItem*> rows = items_->toList();
    for (HotkeyMappingItem* row : rows) {
        QStringList holders;
        const QString key = row->Key();
        if (!key.isEmpty() && key != QLatin1String(Unbound)) {
            for (HotkeyMappingItem* other : rows)
                if (other != row && KeyNames::SameCombination(key, other->Key())) holders << other->DisplayName();
            // Cell titles stand in curly quotes to tell them from action names, and both kinds
            // share one comma-separated list.
            for (const auto& [title, cellKey] : cellKeys_)
                if (KeyNames::SameCombination(key, cellKey)) holders << QStringLiteral("\u201C") + title + QStringLiteral("\u201D");
        }
        row->SetConflictText(holders.isEmpty() ? QString()
                                               : QString::fromStdString(FormatText(loc_.Item("hotkey_conflict"),
                                                                                   holders.join(QStringLiteral(", ")).toStdString())));
    }
}

void HotkeysViewModel::SaveMappings()
{
    HotkeyMap map;
    // An unbound row is written as the text "None", not as null.
    for (HotkeyMappingItem* item : items_->toList()) map.Set(item->ActionId().toStdString(), item->Key().toStdString());
    settings_.SaveSetting(SettingKey, HotkeysSerializationContext::Serialize(map));
    // Keeps a later failed read from bringing back the keys from before this save.
    LastMap() = map;
}

void HotkeysViewModel::RestoreDefaults()
{
    const HotkeyMap& defaults = DefaultMappings();
    for (HotkeyMappingItem* item : items_->toList()) {
        // Each changed key refreshes the conflicts through its row's signal; the store is written
        // once, after the loop.
        if (const std::optional<std::string>* key = defaults.Find(item->ActionId().toStdString()))
            item->SetKey(QString::fromStdString(key->value_or(Unbound)));
    }
    SaveMappings();
}

} // namespace kv
