// The hotkeys window and the hotkey appearance window, offscreen, driven with keys and clicks as
// the operator would; and the main window's entries that open them.
#include "MainWindowFixture.h"
#include "UiTestSupport.h"

#include "app/HotkeyAppearanceWindow.h"
#include "app/HotkeysWindow.h"
#include "app/MainWindow.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/tools/hotkeyappearance/HotkeyAppearanceViewModel.h"
#include "viewmodels/tools/hotkeys/HotkeysViewModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

using namespace kv;

namespace {

// Delegates of views are not QObject children of the window: search the visual tree.
QQuickItem* VisualChild(QQuickItem* parent, const QString& name)
{
    // The search is depth-first and returns the first match: a child is compared, then its whole
    // subtree, then the next sibling. The starting item itself is not compared, and a null start
    // gives null.
    if (!parent) return nullptr;
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = VisualChild(child, name)) return found;
    }
    return nullptr;
}

// Closed, or closed and already gone.
bool Closed(const QPointer<QQuickWindow>& window) { return window.isNull() || !window->isVisible(); }

// The text is looked up at the time of the call, so it matches whatever language the open window
// uses.
QString Recording() { return QString::fromStdString(LocalizationService::Instance().Item("hotkey_recording")); }

void Show(QQuickWindow* window)
{
    window->show();
    // Simulated keys need an active window, and activation is asynchronous, so the function waits
    // for it.
    window->requestActivate();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void ClickItem(QQuickWindow* window, QQuickItem* item)
{
    // A failed assertion leaves just this function. The calling test goes on, and its next check
    // then reports what the missed click left undone.
    ASSERT_TRUE(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

// A key as the X server reports it, with its keysym.
void SendKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keysym)
{
    // The keysym travels as the native virtual key, with scan code and native modifiers at 0.
    // Qt::Key_Shift alone cannot tell the left key from the right one, but the keysym can.
    QKeyEvent e(type, key, modifiers, 0, keysym, 0);
    QCoreApplication::sendEvent(window, &e);
}

struct HotkeysOpen {
    kvtest::TestApp t;
    QPointer<HotkeysWindow> controller;
    QPointer<QQuickWindow> window;

    explicit HotkeysOpen(const char* language = "en", const char* stored = nullptr)
    {
        // The order matters: settings are initialised, then the stored JSON is saved, then the
        // window is built and reads it. A null text leaves the settings as initialised.
        SettingsService::Initialize();
        if (stored) SettingsService::SaveSetting("GlobalHotkeysJson", stored);
        LocalizationService::Instance().SetCurrentLanguage(language);
        controller = new HotkeysWindow(t.app.Engine(), LocalizationService::Instance(), SettingsStore(), {});
        window = controller->Window();
        Show(window);
    }
    ~HotkeysOpen()
    {
        // A test may have closed the window already, which leaves the pointer null. Events are
        // processed so that the deferred deletion happens while the application still exists.
        if (controller) controller->Close();
        kvtest::ProcessEvents();
        LocalizationService::Instance().SetCurrentLanguage("en");
    }
    // This is the row in the model, while Item finds what is drawn for it; tests click the one and
    // read the other.
    HotkeyMappingItem* Row(int i) const { return controller->Model()->Items().at(i); }
    QQuickItem* Item(const QString& name) const { return VisualChild(window->contentItem(), name); }
    // A click on a row's key button starts recording, so the row waits for a key when this
    // returns.
    void Bind(int row) const { ClickItem(window, Item(QStringLiteral("KeyButton%1").arg(row))); }
    // The row shows the text and no row waits any more.
    void ExpectDone(int row, const char* key) const
    {
        EXPECT_EQ(Row(row)->Key(), QString::fromLatin1(key));
        EXPECT_EQ(controller->CurrentlyRecordingItem(), nullptr);
    }
};

} // namespace

TEST(HotkeysWindow, LoadsFixedWithFourteenRowsAndAVerticalScrollBar)
{
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        HotkeysOpen w(language);
        EXPECT_EQ(w.window->size(), QSize(500, 500));
        EXPECT_EQ(w.window->minimumSize(), QSize(500, 500));
        EXPECT_EQ(w.window->maximumSize(), QSize(500, 500));
        EXPECT_EQ(w.window->title(), QString::fromStdString(LocalizationService::Instance().Item("hotkey_window_title")));
        EXPECT_EQ(w.controller->Model()->Items().count(), 14);
        QQuickItem* bar = w.Item(QStringLiteral("HotkeyListScrollBar"));
        ASSERT_TRUE(bar);
        EXPECT_TRUE(bar->isVisible());
        // The size is the visible share of the list. Above 0 and below 1 means that the rows do
        // not all fit and the bar has something to scroll.
        EXPECT_GT(bar->property("size").toDouble(), 0.0);
        EXPECT_LT(bar->property("size").toDouble(), 1.0);
        EXPECT_EQ(w.Item(QStringLiteral("KeyButton0"))->width(), 130);
        EXPECT_EQ(w.Item(QStringLiteral("ClearButton0"))->width(), 55);
    }
}

TEST(HotkeysWindow, ASecondBindLeavesTheFirstRowUnbound)
{
    HotkeysOpen w;
    w.Bind(0);
    EXPECT_EQ(w.Row(0)->Key(), Recording());
    // Row 0 is still waiting when row 1 is clicked. The first wait ends as "None", so two rows
    // never wait together here.
    w.Bind(1);
    EXPECT_EQ(w.Row(0)->Key(), QStringLiteral("None"));
    EXPECT_EQ(w.Row(1)->Key(), Recording());
    EXPECT_EQ(w.controller->CurrentlyRecordingItem(), w.Row(1));
}

TEST(HotkeysWindow, EscapeUnbindsAndModifiersAloneKeepWaiting)
{
    HotkeysOpen w;
    w.Bind(2);
    // Shift is pressed and held, not clicked. A modifier alone could still be the start of a
    // combination, so the row keeps waiting.
    QTest::keyPress(w.window, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_EQ(w.Row(2)->Key(), Recording());
    QTest::keyPress(w.window, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(w.window, Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
    // The text puts Ctrl before Shift although Shift was pressed first, so the same combination
    // reads the same in either order.
    w.ExpectDone(2, "Ctrl+Shift+F5");
    // The held keys are let go one by one, with the modifiers that remain, so that the next row
    // starts with none down.
    QTest::keyRelease(w.window, Qt::Key_Control, Qt::ShiftModifier);
    QTest::keyRelease(w.window, Qt::Key_Shift, {});

    w.Bind(3);
    // While a row waits, Escape means "no key" and is not recorded as one.
    QTest::keyClick(w.window, Qt::Key_Escape);
    w.ExpectDone(3, "None");
}

TEST(HotkeysWindow, SpaceAndEnterAreRecordedWithoutClickingTheFocusedButton)
{
    HotkeysOpen w;
    w.Bind(4);
    // The button keeps focus after the click, and Space would normally press it again. The check
    // makes sure the test really covers that conflict.
    ASSERT_TRUE(w.Item(QStringLiteral("KeyButton4"))->hasActiveFocus());
    QTest::keyClick(w.window, Qt::Key_Space);
    w.ExpectDone(4, "Space");
    w.Bind(4);
    QTest::keyClick(w.window, Qt::Key_Return);
    w.ExpectDone(4, "Enter");
}

TEST(HotkeysWindow, ClearEndsAWait)
{
    HotkeysOpen w;
    w.Bind(5);
    ClickItem(w.window, w.Item(QStringLiteral("ClearButton5")));
    w.ExpectDone(5, "None");
    // The wait is over, so a key pressed now must not reach the cleared row.
    QTest::keyClick(w.window, Qt::Key_F7);
    EXPECT_EQ(w.Row(5)->Key(), QStringLiteral("None"));
}

TEST(HotkeysWindow, SaveStoresAWaitingRowUnboundAndCloses)
{
    HotkeysOpen w;
    w.Bind(1);
    QTest::keyClick(w.window, Qt::Key_F12);
    // Row 6 is left waiting on purpose, so that Save meets a row with no key yet. It is stored as
    // "None" and not as the recording text.
    w.Bind(6);
    ClickItem(w.window, w.Item(QStringLiteral("SaveButton")));
    EXPECT_TRUE(Closed(w.window));
    // The mappings are read back through a fresh store, so the check sees what was saved and not
    // what the window held.
    const HotkeyMap stored = HotkeysViewModel::GetCurrentMappings(SettingsStore());
    EXPECT_EQ(*stored.Find("StopAll"), std::optional<std::string>("F12"));
    EXPECT_EQ(*stored.Find("TogglePlaylist"), std::optional<std::string>("None"));
}

TEST(HotkeysWindow, CancelStoresNothingButARestoreStays)
{
    // The stored JSON names one action, and the window still opens with the other rows in place.
    HotkeysOpen again("en", R"({"StopAll":"F12"})");
    EXPECT_EQ(again.Row(1)->Key(), QStringLiteral("F12"));
    again.Bind(0);
    QTest::keyClick(again.window, Qt::Key_F9);
    // Restore discards the F9 just recorded and brings back the defaults, where StopAll is on
    // Escape.
    ClickItem(again.window, again.Item(QStringLiteral("RestoreButton")));
    EXPECT_EQ(again.Row(1)->Key(), QStringLiteral("Escape"));
    // This key is recorded after the restore and then cancelled. The stored result below has the
    // restored defaults without F8, so Restore saves at once while a recorded key waits for Save.
    again.Bind(2);
    QTest::keyClick(again.window, Qt::Key_F8);
    ClickItem(again.window, again.Item(QStringLiteral("CancelButton")));
    EXPECT_TRUE(Closed(again.window));
    const HotkeyMap stored = HotkeysViewModel::GetCurrentMappings(SettingsStore());
    EXPECT_EQ(*stored.Find("StopAll"), std::optional<std::string>("Escape"));
    EXPECT_EQ(*stored.Find("PrevCue"), std::optional<std::string>("PageUp"));
}

namespace {

// The members' order matters: the button reads its theme from the application, so it is declared
// after it and destroyed before it. The destructor closes the window before the button goes.
struct AppearanceOpen {
    kvtest::TestApp t;
    SoundButtonViewModel button{2};
    QPointer<HotkeyAppearanceWindow> controller;
    QPointer<QQuickWindow> window;

    explicit AppearanceOpen(const char* language = "en")
    {
        LocalizationService::Instance().SetCurrentLanguage(language);
        // A button of the show, which reads its colours from the program's theme.
        button.SetTheme(&t.app.Resources());
        button.SetFilePath(QStringLiteral("/audio/walk-on.wav"));
        button.SetTitle(QStringLiteral("Walk-on"));
        button.SetHotkey(QStringLiteral("W"));
        controller = new HotkeyAppearanceWindow(t.app.Engine(), button, {});
        window = controller->Window();
        Show(window);
    }
    ~AppearanceOpen()
    {
        if (controller) controller->Close();
        kvtest::ProcessEvents();
        LocalizationService::Instance().SetCurrentLanguage("en");
    }
    QQuickItem* Item(const char* name) const { return VisualChild(window->contentItem(), QString::fromLatin1(name)); }
    // The item must exist in the window, since its pointer is used without a check.
    QString Text(const char* name) const { return Item(name)->property("text").toString(); }
    HotkeyAppearanceViewModel* Model() const { return controller->Model(); }
    void FocusHotkeyBox() const { ClickItem(window, Item("HotkeyBox")); }
};

} // namespace

TEST(HotkeyAppearanceWindow, LoadsFixedWithTheButtonsValues)
{
    for (const char* language : {"en", "zh-CN"}) {
        SCOPED_TRACE(language);
        AppearanceOpen w(language);
        EXPECT_EQ(w.window->size(), QSize(420, 360));
        EXPECT_EQ(w.window->maximumSize(), QSize(420, 360));
        EXPECT_EQ(w.Text("TitleBox"), QStringLiteral("Walk-on"));
        EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("W"));
        // The button has no colour of its own, so the box starts with the default cell colour.
        EXPECT_EQ(w.Text("HexBox"), w.button.GetDefaultCellColor());
        EXPECT_EQ(w.controller->Swatches().size(), 7);
    }
}

TEST(HotkeyAppearanceWindow, ASwatchPutsItsColourIntoTheHexBox)
{
    AppearanceOpen w;
    ClickItem(w.window, w.Item("Swatch_#CC3333"));
    EXPECT_EQ(w.Text("HexBox"), QStringLiteral("#CC3333"));
    ClickItem(w.window, w.Item("Swatch_#FBBF24"));
    // The first swatch is checked in the box and this one in the view model, so both ends of the
    // link are covered.
    EXPECT_EQ(w.Model()->ColorHex(), QStringLiteral("#FBBF24"));
}

TEST(HotkeyAppearanceWindow, TheHotkeyBoxTakesKeyNamesAndNoText)
{
    AppearanceOpen w;
    w.FocusHotkeyBox();
    ASSERT_TRUE(w.Item("HotkeyBox")->hasActiveFocus());
    QTest::keyClick(w.window, Qt::Key_F5);
    EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("F5"));
    QTest::keyPress(w.window, Qt::Key_Control, Qt::ControlModifier);
    // Unlike the hotkeys window, this box accepts a modifier alone as a key.
    EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("LeftCtrl"));
    QTest::keyClick(w.window, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyRelease(w.window, Qt::Key_Control, {});
    // Ctrl is dropped from the combination, and letting it go does not replace F5.
    EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("F5"));
    // 0xffe1 is the X keysym of the left Shift key, which is how the box arrives at "LeftShift".
    SendKey(w.window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 0xffe1);
    SendKey(w.window, QEvent::KeyRelease, Qt::Key_Shift, {}, 0xffe1);
    EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("LeftShift"));
    for (int key : {Qt::Key_A, Qt::Key_Left, Qt::Key_Home}) QTest::keyClick(w.window, static_cast<Qt::Key>(key));
    // Ctrl+V would paste in an ordinary text field. Here it is just the key V, which replaces the
    // name before it.
    QTest::keyClick(w.window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.Text("HotkeyBox"), QStringLiteral("V"));
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape}) {
        // G fills the box first, so the empty text afterwards shows that the key cleared it and
        // was not entered by its own name.
        QTest::keyClick(w.window, Qt::Key_G);
        QTest::keyClick(w.window, static_cast<Qt::Key>(key));
        EXPECT_EQ(w.Text("HotkeyBox"), QString()) << key;
    }
    EXPECT_EQ(w.Model()->Hotkey(), QString());
    EXPECT_FALSE(w.Item("HotkeyBox")->property("placeholderText").toString().isEmpty());
}

// The three blocks make the same edits and leave by Cancel, by closing the window and by Save.
// Each has its own fixture, so one outcome cannot affect the next.
TEST(HotkeyAppearanceWindow, SaveWritesTheButtonAndCancelNothing)
{
    {
        AppearanceOpen w;
        w.Model()->SetTitle(QStringLiteral("Fanfare"));
        ClickItem(w.window, w.Item("Swatch_#7C3AED"));
        ClickItem(w.window, w.Item("CancelButton"));
        EXPECT_TRUE(Closed(w.window));
        EXPECT_EQ(w.button.Title(), QStringLiteral("Walk-on"));
        // An empty text means that the button still has no colour of its own.
        EXPECT_EQ(w.button.Model().ColorHex, "");
    }
    {
        AppearanceOpen w;
        w.Model()->SetTitle(QStringLiteral("Fanfare"));
        ClickItem(w.window, w.Item("Swatch_#7C3AED"));
        // Closing the window directly goes past the Cancel button and must discard the edits just
        // the same.
        w.window->close();
        EXPECT_EQ(w.button.Title(), QStringLiteral("Walk-on"));
    }
    {
        AppearanceOpen w;
        w.Model()->SetTitle(QStringLiteral("Fanfare"));
        ClickItem(w.window, w.Item("Swatch_#7C3AED"));
        ClickItem(w.window, w.Item("SaveButton"));
        EXPECT_TRUE(Closed(w.window));
        EXPECT_EQ(w.button.Title(), QStringLiteral("Fanfare"));
        EXPECT_EQ(w.button.ColorHex(), QStringLiteral("#7C3AED"));
    }
}

TEST(HotkeyAppearanceWindow, AHexTextThatIsNoColourShowsARedEdgeAndIsNotSaved)
{
    AppearanceOpen w;
    // The button gets a valid colour after the window has opened. It is the value that must
    // survive the attempt to save at the end.
    w.button.SetColorHex(QStringLiteral("#16A34A"));
    ClickItem(w.window, w.Item("HexBox"));
    // Ctrl+A selects the old text, so the typed letters replace it instead of being added to it.
    QTest::keyClick(w.window, Qt::Key_A, Qt::ControlModifier);
    for (char c : {'n', 'o', 'p', 'e'}) QTest::keyClick(w.window, c);
    // The view model takes the text even when it is no colour; validity is a separate property
    // that drives the red edge.
    EXPECT_EQ(w.Model()->ColorHex(), QStringLiteral("nope"));
    EXPECT_FALSE(w.Item("HexBox")->property("valid").toBool());
    EXPECT_TRUE(w.Item("HexBoxInvalidEdge")->isVisible());
    // A swatch still replaces a typed text.
    ClickItem(w.window, w.Item("Swatch_#D97706"));
    EXPECT_EQ(w.Text("HexBox"), QStringLiteral("#D97706"));
    EXPECT_TRUE(w.Item("HexBox")->property("valid").toBool());
    EXPECT_FALSE(w.Item("HexBoxInvalidEdge")->isVisible());
    ClickItem(w.window, w.Item("HexBox"));
    // Backspace takes one of the seven characters of "#D97706", and what remains is no colour.
    QTest::keyClick(w.window, Qt::Key_Backspace);
    EXPECT_FALSE(w.Model()->IsColorHexValid());
    // The handler is called directly, so the result does not depend on whether the Save button can
    // be clicked. The button keeps #16A34A.
    w.controller->OnSaveClick();
    EXPECT_EQ(w.button.ColorHex(), QStringLiteral("#16A34A"));
}

TEST(HotkeyWindowOpeners, EachEntryOpensItsWindowModalToTheMainWindow)
{
    kvtest::TestApp t;
    kvtest::MainWindowHarness h{true, t.app};
    SettingsService::Initialize();
    // The harness owns the view model, so the shared pointer gets a deleter that does nothing.
    // With the usual deleter it would be deleted twice.
    auto* main = new MainWindow(t.app, std::shared_ptr<MainWindowViewModel>(h.vm.get(), [](MainWindowViewModel*) {}),
                                h.runtime.Runtime().Timers);
    main->Window()->show();

    QPointer<HotkeysWindow> hotkeys = main->OnHotkeysSettingsClick();
    ASSERT_TRUE(hotkeys);
    EXPECT_TRUE(hotkeys->Window()->isVisible());
    EXPECT_EQ(hotkeys->Window()->transientParent(), main->Window());
    EXPECT_EQ(hotkeys->Window()->modality(), Qt::WindowModal);
    // Close does not delete at once. Both pointers are checked for null after events have run
    // further down.
    hotkeys->Close();

    // Without a sound button there is nothing to edit, so no window is opened.
    EXPECT_EQ(main->OnHotkeyAppearanceClick(nullptr), nullptr);
    QPointer<HotkeyAppearanceWindow> appearance = main->OnHotkeyAppearanceClick(h.Cue(0));
    ASSERT_TRUE(appearance);
    EXPECT_TRUE(appearance->Window()->isVisible());
    EXPECT_EQ(appearance->Window()->transientParent(), main->Window());
    EXPECT_EQ(appearance->Window()->modality(), Qt::WindowModal);
    appearance->Close();
    kvtest::ProcessEvents();
    EXPECT_TRUE(hotkeys.isNull());
    EXPECT_TRUE(appearance.isNull());

    // The Setup menu's entry.
    QObject* entry = kvtest::Named(main->Window(), "HotkeysSettingsItem");
    ASSERT_TRUE(entry);
    // The signal returns no controller, so the window it opens has to be found by its title.
    QMetaObject::invokeMethod(entry, "triggered");
    const QString title = QString::fromStdString(LocalizationService::Instance().Item("hotkey_window_title"));
    QWindow* opened = nullptr;
    // The hotkeys window opened earlier was deleted above, so a visible window with this title is
    // the one from the menu.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->title() == title) opened = w;
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->transientParent(), main->Window());
    opened->close();
    kvtest::ProcessEvents();
    // The main window goes while the harness and the application it uses still exist. The events
    // after it let remaining deletions finish before those are destroyed.
    delete main;
    kvtest::ProcessEvents();
}
