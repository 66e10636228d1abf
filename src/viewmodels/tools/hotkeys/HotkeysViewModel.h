#pragma once
// The global hotkey map: fourteen actions, each bound to one key-combination text ("None" when
// unbound), stored as compact JSON in the setting "GlobalHotkeysJson". The view model backs the
// hotkeys window; GetCurrentMappings serves the main window's keys. UI thread only.
#include "core/localisation/LocalizationService.h"
#include "core/projectfile/HotkeyMap.h"
#include "viewmodels/ObjectListModel.h"
#include "viewmodels/PropertyMacros.h"
#include "viewmodels/RelayCommand.h"
#include "viewmodels/ViewModelBase.h"

#include <QString>

namespace kv {

class ISettingsStore;

// One row of the hotkeys window.
class HotkeyMappingItem : public ObservableObject {
    Q_OBJECT
    Q_PROPERTY(QString ActionId READ ActionId CONSTANT)
    Q_PROPERTY(QString DisplayName READ DisplayName CONSTANT)
    KV_SIMPLE_PROPERTY(QString, Key, keyChanged, );
    // Who else has this row's combination (other actions, cells of the show), said in the row; empty
    // when no one. The operator keeps it or changes it: nothing is refused.
    KV_SIMPLE_PROPERTY(QString, ConflictText, conflictTextChanged, );

public:
    HotkeyMappingItem(QString actionId, QString displayName, QString key, QObject* parent = nullptr);

    QString ActionId() const { return actionId_; }
    QString DisplayName() const { return displayName_; }

private:
    QString actionId_;
    QString displayName_;
};

class HotkeysViewModel : public ViewModelBase {
    Q_OBJECT
    Q_PROPERTY(kv::ObjectListModel* Items READ ItemsModel CONSTANT)
    Q_PROPERTY(kv::RelayCommand* RestoreDefaultsCommand READ RestoreDefaultsCommand CONSTANT)

public:
    static constexpr const char* SettingKey = "GlobalHotkeysJson";
    static constexpr const char* Unbound = "None";

    // Reads the stored map at once (LoadMappings).
    HotkeysViewModel(LocalizationService& localization, ISettingsStore& settings, QObject* parent = nullptr);

    ObjectList<HotkeyMappingItem>& Items() const { return *items_; }
    ObjectListModel* ItemsModel() const { return items_; }
    RelayCommand* RestoreDefaultsCommand();

    // The cells of the open show that have a key: their titles and keys, named when a row takes
    // one of those keys (a global action's key wins over a cell's).
    void SetCellKeys(QList<QPair<QString, QString>> titlesAndKeys);

    void LoadMappings();
    // Stores every row, in row order.
    void SaveMappings();
    // Every row back to its default, stored at once.
    void RestoreDefaults();

    // The fourteen actions with their default combinations, in their fixed order.
    static const HotkeyMap& DefaultMappings();
    // Localisation key of an action's name; empty for an id the table does not know.
    static const char* DisplayNameKey(const std::string& actionId);

    // The map the main window acts on, read from the store at each call: the stored members in
    // stored order (unknown ids kept), then the defaults the store lacks in table order; all
    // defaults for an empty, null or unreadable text. When the store cannot be read at all (a
    // locked database), the map last read or saved: the defaults would give the operator's keys
    // other meanings in the middle of a show.
    static HotkeyMap GetCurrentMappings(ISettingsStore& settings);
    // The action the main window runs for a combination (the first bound to it in map order), or
    // empty: a cell's key that an action takes never reaches the cell.
    static std::string ActionOfCombination(const HotkeyMap& map, const QString& combination);

private:
    void UpdateConflicts();

    LocalizationService& loc_;
    ISettingsStore& settings_;
    QList<QPair<QString, QString>> cellKeys_;
    ObjectList<HotkeyMappingItem>* items_;
    RelayCommand* restoreDefaultsCommand_ = nullptr;
};

} // namespace kv
