// The editor of one button's title, hotkey and colour: its start values, what Save writes and in
// which order, and colour texts that are not colours.
#include "MainWindowFixture.h"

#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <gtest/gtest.h>

using kv::HotkeyAppearanceViewModel;
using kv::SoundButtonViewModel;

namespace {

// A button with a file, a title and a key but no colour of its own, so its stored colour is empty
// until a test sets one. Each test declares it before the editor that writes to it, so it outlives
// that editor.
struct Button {
    SoundButtonViewModel vm{3};
    Button()
    {
        vm.SetFilePath(QStringLiteral("/audio/intro.wav"));
        vm.SetTitle(QStringLiteral("Intro"));
        vm.SetHotkey(QStringLiteral("F5"));
    }
};

} // namespace

TEST(HotkeyAppearance, StartsFromTheButton)
{
    Button b;
    HotkeyAppearanceViewModel plain(b.vm);
    EXPECT_EQ(plain.Title(), QStringLiteral("Intro"));
    EXPECT_EQ(plain.Hotkey(), QStringLiteral("F5"));
    // With no colour of its own the button lends the editor its default, so the colour text starts
    // out valid and not empty.
    EXPECT_EQ(plain.ColorHex(), b.vm.GetDefaultCellColor());
    EXPECT_TRUE(plain.IsColorHexValid());

    // A new editor is built after the button gets its own colour, because the start values are
    // what is being tested.
    b.vm.SetColorHex(QStringLiteral("#7C3AED"));
    HotkeyAppearanceViewModel own(b.vm);
    EXPECT_EQ(own.ColorHex(), QStringLiteral("#7C3AED"));
}

TEST(HotkeyAppearance, SaveWritesTitleHotkeyAndColourInThatOrderThenRefreshes)
{
    Button b;
    HotkeyAppearanceViewModel editor(b.vm);
    editor.SetTitle(QStringLiteral("Walk-on"));
    // An empty key is a real value to save: it takes the button's hotkey away.
    editor.SetHotkey(QString());
    editor.SetColorHex(QStringLiteral("#7C3AED"));
    // Only what the button announces while Save runs is logged; the three edits above happen
    // before that and stay out of the log.
    const QStringList log = kvtest::MainWindowHarness::Announcements(&b.vm, [&] { editor.Save(); });
    const auto at = [&](const char* name) { return log.indexOf(QStringLiteral("changed:") + QLatin1String(name)); };
    // indexOf gives -1 for a missing entry, which would pass the first "less than" below. Once
    // Title is known to be there, the chain Title, Hotkey, ColorHex also proves that the other two
    // were announced.
    ASSERT_GE(at("Title"), 0) << log.join(u' ').toStdString();
    EXPECT_LT(at("Title"), at("Hotkey"));
    EXPECT_LT(at("Hotkey"), at("ColorHex"));
    EXPECT_TRUE(log.endsWith(QStringLiteral("changed:TextColorHex")));
    EXPECT_TRUE(log.contains(QStringLiteral("changed:DisplayTitle")));
    EXPECT_EQ(b.vm.Title(), QStringLiteral("Walk-on"));
    EXPECT_EQ(b.vm.Hotkey(), QString());
    EXPECT_EQ(b.vm.ColorHex(), QStringLiteral("#7C3AED"));
}

TEST(HotkeyAppearance, TheDefaultColourIsStoredEmpty)
{
    Button b;
    HotkeyAppearanceViewModel editor(b.vm);
    // Nothing was edited, so the editor still shows the default colour as text; Save must
    // recognise it and store "" so that the button does not get a fixed copy of the default.
    editor.Save();
    EXPECT_EQ(b.vm.Model().ColorHex, "");

    // This time the button starts with a colour of its own, so the empty value at the end can only
    // come from the save.
    b.vm.SetColorHex(QStringLiteral("#16A34A"));
    HotkeyAppearanceViewModel other(b.vm);
    other.SetColorHex(b.vm.GetDefaultCellColor());
    other.Save();
    EXPECT_EQ(b.vm.Model().ColorHex, "");
}

// The editor keeps the red exactly as given. The button replaces it when saved, and then reads
// like a button that was never given a colour.
TEST(HotkeyAppearance, ASwatchPutsItsTagIntoTheColourText)
{
    Button b;
    HotkeyAppearanceViewModel editor(b.vm);
    editor.SetColorHex(QStringLiteral("#CC3333"));
    EXPECT_EQ(editor.ColorHex(), QStringLiteral("#CC3333"));
    editor.Save();
    // The button's own rule: this red is one of the colours that follow the theme.
    EXPECT_EQ(b.vm.ColorHex(), SoundButtonViewModel(0).ColorHex());
}

TEST(HotkeyAppearance, OnlySixHexDigitsAreSavedAsAColour)
{
    struct Case {
        const char* typed;
        bool valid;
        const char* stored;
    };
    // Valid texts are stored with a leading # and in capitals, so "d97706" becomes "#D97706".
    // "#CC333" has five digits and "#CC33339" seven, and "#GG3333" has the right length but G is
    // no hex digit; the button then keeps "#16A34A".
    const Case cases[] = {
        {"#D97706", true, "#D97706"}, {"d97706", true, "#D97706"}, {"#7c3aed", true, "#7C3AED"},
        {"", false, "#16A34A"},       {"#CC333", false, "#16A34A"}, {"red", false, "#16A34A"},
        {"#CC33339", false, "#16A34A"}, {"#GG3333", false, "#16A34A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Button b;
        // The earlier colour matches none of the typed ones, so a kept colour cannot be taken for
        // a saved one.
        b.vm.SetColorHex(QStringLiteral("#16A34A"));
        HotkeyAppearanceViewModel editor(b.vm);
        editor.SetColorHex(QString::fromLatin1(c.typed));
        EXPECT_EQ(editor.IsColorHexValid(), c.valid);
        // A bad colour holds back only itself; the title is still written by the same Save.
        editor.SetTitle(QStringLiteral("Saved anyway"));
        editor.Save();
        EXPECT_EQ(b.vm.ColorHex(), QString::fromLatin1(c.stored));
        EXPECT_EQ(b.vm.Title(), QStringLiteral("Saved anyway"));
    }
}

TEST(HotkeyAppearance, WithoutSaveTheButtonStaysAsItWas)
{
    Button b;
    {
        // The inner block destroys the editor before the checks, so they also prove that closing
        // it writes nothing.
        HotkeyAppearanceViewModel editor(b.vm);
        editor.SetTitle(QStringLiteral("X"));
        editor.SetHotkey(QStringLiteral("G"));
        editor.SetColorHex(QStringLiteral("#CC3333"));
    }
    EXPECT_EQ(b.vm.Title(), QStringLiteral("Intro"));
    EXPECT_EQ(b.vm.Hotkey(), QStringLiteral("F5"));
    EXPECT_EQ(b.vm.Model().ColorHex, "");
}

TEST(HotkeyAppearance, SettersAnnounceOnlyAChange)
{
    Button b;
    HotkeyAppearanceViewModel editor(b.vm);
    EXPECT_TRUE(kvtest::MainWindowHarness::Announcements(&editor, [&] { editor.SetHotkey(QStringLiteral("F5")); }).isEmpty());
    // "#1" turns a valid text into an invalid one, so IsColorHexValid is announced too. Both
    // "changing" entries come before both "changed" ones.
    EXPECT_EQ(kvtest::MainWindowHarness::Announcements(&editor, [&] { editor.SetColorHex(QStringLiteral("#1")); }),
              (QStringList{QStringLiteral("changing:ColorHex"), QStringLiteral("changing:IsColorHexValid"),
                           QStringLiteral("changed:ColorHex"), QStringLiteral("changed:IsColorHexValid")}));
}

// A key a global action has is said where the cell's key is chosen, and the cell's badge knows
// the key cannot fire it; the main window reads the global map again when told to.
TEST(HotkeyAppearance, AKeyAGlobalActionHasIsSaid)
{
    // The harness is declared before the editor because the editor keeps a function that refers to
    // it.
    kvtest::MainWindowHarness h;
    Button b;
    HotkeyAppearanceViewModel editor(b.vm);
    // Until a conflict lookup is set the text stays empty, so the editor also works without a main
    // window.
    EXPECT_EQ(editor.HotkeyConflictText(), QString());
    editor.SetConflictOf([&](const QString& key) { return h.vm->HotkeyConflictText(key); });
    EXPECT_EQ(editor.HotkeyConflictText(), QString()); // F5 is free
    editor.SetHotkey(QStringLiteral("M"));
    EXPECT_EQ(editor.HotkeyConflictText(),
              QStringLiteral("\u201CToggle Multi-Play\u201D uses this key: it will not fire this button."));
    editor.SetHotkey(QStringLiteral("Q"));
    EXPECT_EQ(editor.HotkeyConflictText(), QString());

    // The operator moves Multi-Play to Ctrl+M: M fires cells again once the map is read again.
    h.settings.SaveSetting(kv::HotkeysViewModel::SettingKey, R"({"ToggleMultiPlay":"Ctrl+M"})");
    // Writing the setting is not enough: the main window still answers from the map it read
    // before, where M belongs to Multi-Play.
    EXPECT_NE(h.vm->HotkeyConflictText(QStringLiteral("M")), QString());
    // The revision goes up by one with the refresh, which gives users of the map a value to watch.
    const int revision = h.vm->GlobalHotkeysRevision();
    h.vm->RefreshGlobalHotkeys();
    EXPECT_EQ(h.vm->GlobalHotkeysRevision(), revision + 1);
    EXPECT_EQ(h.vm->HotkeyConflictText(QStringLiteral("M")), QString());
    // The stored text names one action only, so Play / Pause still has its default Space, and
    // lower-case "space" matches it.
    EXPECT_NE(h.vm->HotkeyConflictText(QStringLiteral("space")), QString());
}
