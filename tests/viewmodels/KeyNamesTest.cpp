// The shared table between Qt keys and stored key names.
#include "viewmodels/main/KeyNames.h"

#include <gtest/gtest.h>

namespace KeyNames = kv::KeyNames;

namespace {

// One row of the tables below: key, modifiers and native are the three arguments of the tested
// call, and name is the text it must give. An empty name means the call must return an empty
// string.
struct Pressed {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 native;
    const char* name;
};

} // namespace

// FromQtKey names the key, so Shift does not change a letter's name and the shifted symbols go
// back to their key: Key_Underscore gives OemMinus just as Key_Minus does. The keypad flag does
// matter, since Key_1 is D1 without it and NumPad1 with it.
TEST(KeyNames, NamesOfPressedKeys)
{
    // Native is 0 where Qt's key and modifiers are enough. Qt reports one Key_Shift for both
    // sides, so 0xffe1 and 0xffe2 tell LeftShift from RightShift; Alt with native 0 takes the left
    // name.
    const Pressed cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 0, "Space"},
        {Qt::Key_Escape, Qt::NoModifier, 0, "Escape"},
        {Qt::Key_PageUp, Qt::NoModifier, 0, "PageUp"},
        {Qt::Key_PageDown, Qt::NoModifier, 0, "PageDown"},
        {Qt::Key_Up, Qt::NoModifier, 0, "Up"},
        {Qt::Key_Down, Qt::NoModifier, 0, "Down"},
        {Qt::Key_F3, Qt::NoModifier, 0, "F3"},
        {Qt::Key_F24, Qt::NoModifier, 0, "F24"},
        {Qt::Key_R, Qt::NoModifier, 0, "R"},
        {Qt::Key_R, Qt::ShiftModifier, 0, "R"},
        {Qt::Key_1, Qt::NoModifier, 0, "D1"},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, "D1"}, // Shift+1 names the key, not the symbol
        {Qt::Key_1, Qt::KeypadModifier, 0, "NumPad1"},
        {Qt::Key_Plus, Qt::KeypadModifier, 0, "Add"},
        {Qt::Key_Comma, Qt::KeypadModifier, 0, "Decimal"},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, "Enter"},
        {Qt::Key_Return, Qt::NoModifier, 0, "Enter"},
        {Qt::Key_Backspace, Qt::NoModifier, 0, "Back"},
        {Qt::Key_Minus, Qt::NoModifier, 0, "OemMinus"},
        {Qt::Key_Underscore, Qt::ShiftModifier, 0, "OemMinus"},
        {Qt::Key_Shift, Qt::ShiftModifier, 0xffe1, "LeftShift"},
        {Qt::Key_Shift, Qt::ShiftModifier, 0xffe2, "RightShift"},
        {Qt::Key_Control, Qt::ControlModifier, 0xffe4, "RightCtrl"},
        {Qt::Key_Alt, Qt::AltModifier, 0, "LeftAlt"},
        {Qt::Key_AltGr, Qt::NoModifier, 0, "RightAlt"},
        {Qt::Key_Super_L, Qt::NoModifier, 0, "LWin"},
        {Qt::Key_unknown, Qt::NoModifier, 0, ""},
    };
    for (const Pressed& c : cases)
        EXPECT_EQ(KeyNames::FromQtKey(c.key, c.modifiers, c.native), QString::fromLatin1(c.name)) << c.name;
}

// Goes from key to name, back to key, and to the name again, so that a stored name survives being
// loaded and saved.
TEST(KeyNames, EveryWrittenNameReadsBackToItsKey)
{
    // Return and Enter are both written as "Enter", so at most one of them could read back as
    // itself; neither is in this list.
    for (int key : {Qt::Key_Space, Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_A, Qt::Key_Z, Qt::Key_0, Qt::Key_9,
                    Qt::Key_F1, Qt::Key_F12, Qt::Key_Tab, Qt::Key_Delete, Qt::Key_Semicolon, Qt::Key_Apostrophe,
                    Qt::Key_MediaTogglePlayPause}) {
        for (bool keypad : {false, true}) {
            const auto modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
            const QString name = KeyNames::FromQtKey(key, modifiers);
            // The two ASSERTs stop the test here because the lines after them need a real name and
            // dereference the optional.
            ASSERT_FALSE(name.isEmpty()) << key;
            const auto back = KeyNames::ToQtKey(name);
            ASSERT_TRUE(back.has_value()) << name.toStdString();
            EXPECT_EQ(back->key, key) << name.toStdString();
            // The keypad flag is checked through the name. If reading NumPad1 lost the flag,
            // writing it again would give D1, although the key itself compares equal.
            EXPECT_EQ(KeyNames::FromQtKey(back->key, back->keypad ? Qt::KeypadModifier : Qt::NoModifier), name);
        }
    }
}

// ToQtKey reads a single key name. A combination such as Ctrl+R and an empty text both give no
// value instead of a partial match.
TEST(KeyNames, ReadingIgnoresCaseAndAcceptsOlderSpellings)
{
    EXPECT_EQ(KeyNames::ToQtKey(u"f5")->key, Qt::Key_F5);
    EXPECT_EQ(KeyNames::ToQtKey(u"SPACE")->key, Qt::Key_Space);
    EXPECT_EQ(KeyNames::ToQtKey(u"Prior")->key, Qt::Key_PageUp);
    EXPECT_EQ(KeyNames::ToQtKey(u"Return")->key, Qt::Key_Return);
    // The whole QtKey is compared here, because the key alone would be the same for the digit row
    // and the keypad.
    EXPECT_EQ(*KeyNames::ToQtKey(u"numpad7"), (KeyNames::QtKey{Qt::Key_7, true}));
    EXPECT_FALSE(KeyNames::ToQtKey(u"Ctrl+R").has_value());
    EXPECT_FALSE(KeyNames::ToQtKey(u"").has_value());

    // Canonical turns an older name or another case into the spelling that is written, and hands
    // back a name it does not know unchanged, as with Hyper.
    EXPECT_EQ(KeyNames::Canonical(u"next"), "PageDown");
    EXPECT_EQ(KeyNames::Canonical(u"leftshift"), "LeftShift");
    EXPECT_EQ(KeyNames::Canonical(u"Hyper"), "Hyper");
}

// Two spellings match when they mean one key. Left and right Shift stay apart, and so do D1 and
// NumPad1 although both come from Qt::Key_1.
TEST(KeyNames, SameKey)
{
    EXPECT_TRUE(KeyNames::SameKey(u"F5", u"f5"));
    EXPECT_TRUE(KeyNames::SameKey(u"Return", u"Enter"));
    EXPECT_TRUE(KeyNames::SameKey(u"Oem1", u"OemSemicolon"));
    EXPECT_TRUE(KeyNames::SameKey(u"Custom", u"CUSTOM"));
    EXPECT_FALSE(KeyNames::SameKey(u"LeftShift", u"RightShift"));
    EXPECT_FALSE(KeyNames::SameKey(u"D1", u"NumPad1"));
    EXPECT_FALSE(KeyNames::SameKey(u"", u"F5"));
    EXPECT_FALSE(KeyNames::SameKey(u"Ctrl+F5", u"F5"));
}

// Only the key code is passed, without modifiers or native code. CapsLock does not count as a
// modifier key.
TEST(KeyNames, ModifierKeys)
{
    for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_R})
        EXPECT_TRUE(KeyNames::IsModifierKey(key)) << key;
    for (int key : {Qt::Key_Space, Qt::Key_CapsLock, Qt::Key_A}) EXPECT_FALSE(KeyNames::IsModifierKey(key)) << key;
}

// A modifier pressed alone gives its plain name without a side, so 0xffe2 with Ctrl held is
// "Ctrl+Shift" and not "Ctrl+RightShift". Meta is never written: Meta+R gives "R", and Meta alone
// gives nothing.
TEST(KeyNames, CombinationTextOfPressedKeys)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Pressed cases[] = {
        {Qt::Key_F5, ctrlShift, 0, "Ctrl+Shift+F5"},
        // The modifiers are written in one order whatever order they were pressed in.
        {Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier, 0, "Ctrl+Shift+F5"},
        {Qt::Key_F5, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier, 0, "Ctrl+Shift+Alt+F5"},
        {Qt::Key_Shift, Qt::ShiftModifier, 0xffe1, "Shift"},
        {Qt::Key_Shift, ctrlShift, 0xffe2, "Ctrl+Shift"},
        {Qt::Key_Control, Qt::ControlModifier, 0, "Ctrl"},
        {Qt::Key_Meta, Qt::MetaModifier, 0, ""},
        {Qt::Key_Super_L, Qt::NoModifier, 0, ""},
        {Qt::Key_R, Qt::MetaModifier, 0, "R"},
        {Qt::Key_Space, Qt::NoModifier, 0, "Space"},
        {Qt::Key_Escape, Qt::NoModifier, 0, "Escape"},
        {Qt::Key_PageUp, Qt::NoModifier, 0, "PageUp"},
        {Qt::Key_PageDown, Qt::NoModifier, 0, "PageDown"},
        {Qt::Key_Up, Qt::NoModifier, 0, "Up"},
        {Qt::Key_Down, Qt::KeypadModifier, 0, "Down"},
        {Qt::Key_F3, Qt::NoModifier, 0, "F3"},
        {Qt::Key_R, Qt::NoModifier, 0, "R"},
        {Qt::Key_R, Qt::ControlModifier, 0, "Ctrl+R"},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, "Shift+D1"},
        {Qt::Key_1, Qt::KeypadModifier, 0, "NumPad1"},
        {Qt::Key_Return, Qt::NoModifier, 0, "Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, "Enter"},
        {Qt::Key_unknown, Qt::NoModifier, 0, ""},
    };
    for (const Pressed& c : cases)
        EXPECT_EQ(KeyNames::CombinationText(c.key, c.modifiers, c.native), QString::fromLatin1(c.name)) << c.name;
}

// Key spellings and case are levelled, but the order of the modifiers is not: "Ctrl+Shift+S" and
// "Shift+Ctrl+S" differ. CombinationText writes one fixed order, so the texts it makes can be
// compared this way.
TEST(KeyNames, CombinationsCompareWithoutCaseAndThroughKeySpellings)
{
    struct Pair {
        const char* a;
        const char* b;
        bool same;
    };
    const Pair cases[] = {
        {"ctrl+s", "Ctrl+S", true},
        {"Ctrl+Shift+F5", "CTRL+SHIFT+f5", true},
        {"Return", "Enter", true},
        {"Ctrl+Return", "ctrl+enter", true},
        {"Prior", "PageUp", true},
        {"Ctrl+S", "S", false},
        {"Shift+S", "Ctrl+S", false},
        {"Ctrl+Shift+S", "Shift+Ctrl+S", false},
        {"None", "N", false},
        {"Space", "", false},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(KeyNames::SameCombination(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.same);
        // Each pair is also compared the other way round, so the answer may not depend on which
        // text comes first.
        EXPECT_EQ(KeyNames::SameCombination(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.same);
    }
}
