#pragma once
// The one table between Qt keys and the key names that hotkeys are stored under in project
// files and settings ("Space", "Escape", "PageUp", "F3", "R", "D1", "NumPad1", "LeftShift"...).
// Every reader and writer of a key name goes through it, so a name written by one place is the
// name another place compares with.
#include <QString>
#include <QStringView>
#include <Qt>

#include <optional>

namespace kv::KeyNames {

// A key as Qt reports it: the key code and whether it came from the numeric keypad.
struct QtKey {
    int key = 0;
    bool keypad = false;
    friend bool operator==(const QtKey&, const QtKey&) = default;
};

// Name of a pressed key. `nativeVirtualKey` (the X keysym Qt passes on Linux) tells the left and
// right modifier keys apart; 0 means unknown and gives the left one. Shifted symbols give the
// name of their key ("!" is "D1"), so a name never depends on the Shift key. Empty when the key
// has no name.
QString FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint32 nativeVirtualKey = 0);

// The Qt key a stored name stands for, compared without regard to case; the older spellings of
// a few keys ("Return", "Prior", "Next", "Capital", "Snapshot", "Oem1"...) are accepted too.
std::optional<QtKey> ToQtKey(QStringView name);

// The name in its usual spelling ("space" and "Return" give "Space" and "Enter"); the input
// unchanged when the table does not know it.
QString Canonical(QStringView name);

// Two names of one key: equal without regard to case, or two spellings of the same key.
bool SameKey(QStringView a, QStringView b);

// Shift, Ctrl, Alt and the Windows (meta) keys.
bool IsModifierKey(int qtKey);

// Text of a pressed key combination, as the hotkey map stores it: the held modifiers "Ctrl",
// "Shift" and "Alt", always in that order, then the key's name, joined by "+" ("Ctrl+Shift+F5",
// "Space"). A modifier key adds no name of its own, so Shift held alone gives "Shift"; the Windows
// (meta) modifier is never written. Empty when nothing nameable is pressed.
QString CombinationText(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey = 0);

// Two combination texts name the same keys: equal without regard to case, the last part compared
// as a key name ("Ctrl+Return" is "ctrl+enter").
bool SameCombination(QStringView a, QStringView b);

} // namespace kv::KeyNames
