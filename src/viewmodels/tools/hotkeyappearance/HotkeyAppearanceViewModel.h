#pragma once
// Editor of one sound button's title, single-key hotkey and colour. Works on copies; nothing
// reaches the button before Save. UI thread only.
#include "viewmodels/mvvm/PropertyMacros.h"
#include "viewmodels/mvvm/ViewModelBase.h"

#include <QPointer>
#include <functional>
#include <QString>

namespace kv {

class SoundButtonViewModel;

class HotkeyAppearanceViewModel : public ViewModelBase {
    Q_OBJECT
    KV_PROPERTY(QString, Title, titleChanged, );
    KV_PROPERTY(QString, Hotkey, hotkeyChanged, );
    KV_PROPERTY(QString, ColorHex, colorHexChanged, );
    // The colour text is six hex digits, with or without "#": only such a colour is saved.
    KV_DERIVED_PROPERTY(bool, IsColorHexValid, isColorHexValidChanged)
    // What keeps the chosen key from firing the cell (a global action that has it), said where the
    // key is chosen; empty when the key fires the cell. The operator may keep it or change it.
    KV_DERIVED_PROPERTY(QString, HotkeyConflictText, hotkeyConflictTextChanged)

public:
    // The text for a key, from the main window's view of the global map.
    using ConflictOf = std::function<QString(const QString& key)>;
    void SetConflictOf(ConflictOf conflictOf);

    // Title and hotkey from the button's record, the colour from its BaseColorHex (its own colour,
    // else the default cell colour).
    explicit HotkeyAppearanceViewModel(SoundButtonViewModel& button, QObject* parent = nullptr);

    SoundButtonViewModel* Button() const { return button_; }

    // Title, then hotkey, then colour through the button's own setters (the default colour is
    // stored empty), then the cell is refreshed. A colour text that is not six hex digits keeps
    // the button's colour.
    Q_INVOKABLE void Save();

private:
    QPointer<SoundButtonViewModel> button_;
    ConflictOf conflictOf_;
};

} // namespace kv
