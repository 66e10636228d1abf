/*
 * Translates between Qt key codes and stored key names by scanning one list of entries that is
 * built on first use. Reading a name goes through FindByName, which accepts aliases too, while
 * writing one goes through NameOf or CanonicalEntry, which prefer the entry that is not an alias.
 * FromQtKey settles modifier sides from the X keysym before it consults the list, and
 * CombinationText builds on it. The searches return the first match, so the order of the entries
 * matters where two of them share a key.
 */
#include "viewmodels/main/KeyNames.h"

#include <QList>
#include <QStringList>

#include <array>

namespace kv::KeyNames {

namespace {

// One spelling of one key. Several entries may share a key, either as aliases or, like LeftShift
// and RightShift, as separate names that Qt reports under one code.
struct Entry {
    QString name;
    QtKey key;
    // An older spelling: read, never written.
    bool alias = false;
};

// X keysyms of the right-hand modifier keys.
constexpr quint32 kShiftR = 0xffe2;
constexpr quint32 kControlR = 0xffe4;
constexpr quint32 kMetaR = 0xffe8;
constexpr quint32 kAltR = 0xffea;
constexpr quint32 kSuperR = 0xffec;

QList<Entry> BuildTable()
{
    QList<Entry> t;
    // The keypad flag is part of the key's identity: D1 and NumPad1 both hold Qt::Key_1 and differ
    // only in it.
    auto add = [&t](const char* name, int key, bool keypad = false) {
        t.append({QString::fromLatin1(name), {key, keypad}, false});
    };
    auto alias = [&t](const char* name, int key, bool keypad = false) {
        t.append({QString::fromLatin1(name), {key, keypad}, true});
    };

    // These loops rely on Qt numbering its letters, digits and function keys consecutively. Each
    // temporary QByteArray lives until the call ends, so the pointer stays valid while add copies
    // the text.
    for (int i = 0; i < 26; ++i) add(QByteArray(1, static_cast<char>('A' + i)).constData(), Qt::Key_A + i);
    for (int i = 0; i < 10; ++i) add(("D" + QByteArray::number(i)).constData(), Qt::Key_0 + i);
    for (int i = 0; i < 10; ++i) add(("NumPad" + QByteArray::number(i)).constData(), Qt::Key_0 + i, true);
    for (int i = 0; i < 24; ++i) add(("F" + QByteArray::number(i + 1)).constData(), Qt::Key_F1 + i);

    add("Space", Qt::Key_Space);
    add("Escape", Qt::Key_Escape);
    // Enter stands for the main Return key; FromQtKey maps the separate Qt::Key_Enter to the same
    // name, so ToQtKey leads back to Key_Return for both.
    add("Enter", Qt::Key_Return);
    alias("Return", Qt::Key_Return);
    add("Tab", Qt::Key_Tab);
    add("Back", Qt::Key_Backspace);
    add("Delete", Qt::Key_Delete);
    add("Insert", Qt::Key_Insert);
    add("Home", Qt::Key_Home);
    add("End", Qt::Key_End);
    add("PageUp", Qt::Key_PageUp);
    alias("Prior", Qt::Key_PageUp);
    add("PageDown", Qt::Key_PageDown);
    alias("Next", Qt::Key_PageDown);
    add("Left", Qt::Key_Left);
    add("Up", Qt::Key_Up);
    add("Right", Qt::Key_Right);
    add("Down", Qt::Key_Down);
    add("Pause", Qt::Key_Pause);
    add("CapsLock", Qt::Key_CapsLock);
    alias("Capital", Qt::Key_CapsLock);
    add("NumLock", Qt::Key_NumLock);
    add("Scroll", Qt::Key_ScrollLock);
    add("PrintScreen", Qt::Key_Print);
    alias("Snapshot", Qt::Key_Print);
    add("Apps", Qt::Key_Menu);
    add("Help", Qt::Key_Help);
    add("Clear", Qt::Key_Clear);
    add("Sleep", Qt::Key_Sleep);

    add("Multiply", Qt::Key_Asterisk, true);
    add("Add", Qt::Key_Plus, true);
    add("Subtract", Qt::Key_Minus, true);
    add("Decimal", Qt::Key_Period, true);
    add("Divide", Qt::Key_Slash, true);

    add("OemSemicolon", Qt::Key_Semicolon);
    alias("Oem1", Qt::Key_Semicolon);
    // Named for the key, not the symbol: a plain Key_Plus has no entry of its own and gets here
    // through UnshiftedKey, which turns it into Key_Equal.
    add("OemPlus", Qt::Key_Equal);
    add("OemComma", Qt::Key_Comma);
    add("OemMinus", Qt::Key_Minus);
    add("OemPeriod", Qt::Key_Period);
    add("OemQuestion", Qt::Key_Slash);
    alias("Oem2", Qt::Key_Slash);
    add("OemTilde", Qt::Key_QuoteLeft);
    alias("Oem3", Qt::Key_QuoteLeft);
    add("OemOpenBrackets", Qt::Key_BracketLeft);
    alias("Oem4", Qt::Key_BracketLeft);
    add("OemPipe", Qt::Key_Backslash);
    alias("Oem5", Qt::Key_Backslash);
    add("OemCloseBrackets", Qt::Key_BracketRight);
    alias("Oem6", Qt::Key_BracketRight);
    add("OemQuotes", Qt::Key_Apostrophe);
    alias("Oem7", Qt::Key_Apostrophe);

    // Both sides share one Qt code, so NameOf could only find the left one. FromQtKey therefore
    // picks the side itself, and ToQtKey loses it.
    add("LeftShift", Qt::Key_Shift);
    add("RightShift", Qt::Key_Shift);
    add("LeftCtrl", Qt::Key_Control);
    add("RightCtrl", Qt::Key_Control);
    add("LeftAlt", Qt::Key_Alt);
    add("RightAlt", Qt::Key_Alt);
    add("LWin", Qt::Key_Meta);
    add("RWin", Qt::Key_Meta);

    add("VolumeMute", Qt::Key_VolumeMute);
    add("VolumeDown", Qt::Key_VolumeDown);
    add("VolumeUp", Qt::Key_VolumeUp);
    add("MediaNextTrack", Qt::Key_MediaNext);
    add("MediaPreviousTrack", Qt::Key_MediaPrevious);
    add("MediaStop", Qt::Key_MediaStop);
    add("MediaPlayPause", Qt::Key_MediaTogglePlayPause);
    return t;
}

const QList<Entry>& Table()
{
    // Built once and never changed afterwards, so pointers to its entries stay valid and SameKey
    // can compare them as identities.
    static const QList<Entry> table = BuildTable();
    return table;
}

const Entry* FindByName(QStringView name)
{
    for (const Entry& e : Table())
        if (QStringView(e.name).compare(name, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// The written spelling of the entry's key (an alias leads to the entry it stands for).
const Entry* CanonicalEntry(const Entry* e)
{
    // An entry that is not an alias is returned as it is rather than looked up by key; otherwise
    // RightShift would turn into LeftShift, the first entry with that code.
    if (!e || !e->alias) return e;
    for (const Entry& c : Table())
        if (!c.alias && c.key == e->key) return &c;
    // Fallback for an alias without a written spelling; each alias in the table has one at
    // present.
    return e;
}

QString NameOf(QtKey key)
{
    for (const Entry& e : Table())
        if (!e.alias && e.key == key) return e.name;
    return {};
}

// Keys that Qt reports by the symbol Shift gives them (US layout), back to their key.
int UnshiftedKey(int key)
{
    // Backtab is what Qt reports for Shift+Tab, so it belongs here although it is not a symbol.
    static const std::array<std::pair<int, int>, 22> shifted{{
        {Qt::Key_Exclam, Qt::Key_1},          {Qt::Key_At, Qt::Key_2},
        {Qt::Key_NumberSign, Qt::Key_3},      {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Percent, Qt::Key_5},         {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},       {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_ParenLeft, Qt::Key_9},       {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Underscore, Qt::Key_Minus},  {Qt::Key_Plus, Qt::Key_Equal},
        {Qt::Key_Colon, Qt::Key_Semicolon},   {Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
        {Qt::Key_Less, Qt::Key_Comma},        {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash},    {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
        {Qt::Key_BraceLeft, Qt::Key_BracketLeft}, {Qt::Key_BraceRight, Qt::Key_BracketRight},
        {Qt::Key_Bar, Qt::Key_Backslash},     {Qt::Key_Backtab, Qt::Key_Tab},
    }};
    for (const auto& [from, to] : shifted)
        if (from == key) return to;
    return key;
}

} // namespace

bool IsModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// Tries the special cases first, then the keypad entry, the plain entry and finally the key
// without Shift. The first name found wins.
QString FromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return QString::fromLatin1(nativeVirtualKey == kShiftR ? "RightShift" : "LeftShift");
    case Qt::Key_Control:
        return QString::fromLatin1(nativeVirtualKey == kControlR ? "RightCtrl" : "LeftCtrl");
    case Qt::Key_Alt:
        return QString::fromLatin1(nativeVirtualKey == kAltR ? "RightAlt" : "LeftAlt");
    case Qt::Key_AltGr:
        return QStringLiteral("RightAlt");
    case Qt::Key_Meta:
        return QString::fromLatin1(nativeVirtualKey == kMetaR || nativeVirtualKey == kSuperR ? "RWin" : "LWin");
    case Qt::Key_Super_L:
        return QStringLiteral("LWin");
    case Qt::Key_Super_R:
        return QStringLiteral("RWin");
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    // Separate play and pause keys share the name of the toggle key, so ToQtKey gives the toggle
    // code for them.
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        return QStringLiteral("MediaPlayPause");
    default:
        break;
    }

    // The keypad lookup has to come before unshifting: a keypad "*" is Multiply here, but would
    // end as D8 below. A keypad key without a keypad entry, such as Home, falls through to its
    // plain name.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        // The keypad's decimal key gives a comma on some layouts.
        int key = qtKey == Qt::Key_Comma ? Qt::Key_Period : qtKey;
        QString name = NameOf({key, true});
        if (!name.isEmpty()) return name;
    }
    QString name = NameOf({qtKey, false});
    if (!name.isEmpty()) return name;
    // Key_Exclam has no entry, becomes Key_1 and gives "D1". A key that is in neither table gives
    // an empty name.
    return NameOf({UnshiftedKey(qtKey), false});
}

std::optional<QtKey> ToQtKey(QStringView name)
{
    const Entry* e = FindByName(name);
    if (!e) return std::nullopt;
    return e->key;
}

QString Canonical(QStringView name)
{
    const Entry* e = CanonicalEntry(FindByName(name));
    return e ? e->name : name.toString();
}

bool SameKey(QStringView a, QStringView b)
{
    // Lets two equal names match even when the table knows neither of them.
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    const Entry* ea = CanonicalEntry(FindByName(a));
    const Entry* eb = CanonicalEntry(FindByName(b));
    // The null test matters: two different unknown names both give null and would otherwise count
    // as the same key.
    return ea && ea == eb;
}

// With Ctrl and Shift held, Key_Exclam gives "Ctrl+Shift+D1": Shift appears as a modifier and the
// key keeps its unshifted name.
QString CombinationText(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey)
{
    QStringList parts;
    if (modifiers.testFlag(Qt::ControlModifier)) parts << QStringLiteral("Ctrl");
    if (modifiers.testFlag(Qt::ShiftModifier)) parts << QStringLiteral("Shift");
    if (modifiers.testFlag(Qt::AltModifier)) parts << QStringLiteral("Alt");
    // A pressed modifier already shows through its flag; naming it too would give
    // "Shift+LeftShift".
    if (!IsModifierKey(qtKey)) {
        const QString name = FromQtKey(qtKey, modifiers, nativeVirtualKey);
        if (!name.isEmpty()) parts << name;
    }
    return parts.join(QLatin1Char('+'));
}

bool SameCombination(QStringView a, QStringView b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0) return true;
    // Without a "+" the index is -1, so the modifier part below is empty and the key part is the
    // whole text. "Ctrl+Return" splits into "Ctrl+" and "Return".
    const qsizetype lastA = a.lastIndexOf(QLatin1Char('+'));
    const qsizetype lastB = b.lastIndexOf(QLatin1Char('+'));
    // The modifiers must match as they stand; only the key itself may be spelt two ways.
    if (a.left(lastA + 1).compare(b.left(lastB + 1), Qt::CaseInsensitive) != 0) return false;
    return SameKey(a.mid(lastA + 1), b.mid(lastB + 1));
}

} // namespace kv::KeyNames
