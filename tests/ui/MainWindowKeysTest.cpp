// The operator's keys on the offscreen main window, on the engine fake and a manual clock: what the
// window takes before its controls, what only unclaimed keys do, and the text-input rule.
#include "MainWindowFixture.h"
#include "UiTestSupport.h"

#include "app/MainWindow.h"
#include "app/MainWindowKeys.h"
#include "core/settings/SettingsService.h"

#include <QKeyEvent>
#include <QQmlComponent>
#include <QTest>

using namespace std::chrono_literals;
using namespace kv;

namespace {

// Sends keys to a real main window and reads the effect from the view model and the focused
// control. KeyedShow builds the window on the harness's view model, fake engine and manual clock,
// and waits until it is active before a test sends anything. A test then sets up cues, a key map
// or a focused QML control, sends complete clicks or single press and release events, and advances
// the clock where a held key should step. The harness needs the app, so the app is declared first;
// the window is deleted before either.
struct KeyedShow {
    kvtest::TestApp t;
    kvtest::MainWindowHarness h{true, t.app};
    MainWindow* main = nullptr;
    QQuickWindow* window = nullptr;

    KeyedShow()
    {
        SettingsService::Initialize();
        h.engine.Initialize(2, 3, 44100, 0);
        // The starting point for the volume figures in the tests: one step up gives 51.
        h.vm->SetBroadcastVolume(50);
        // The harness owns the view model.
        main = new MainWindow(t.app, std::shared_ptr<MainWindowViewModel>(h.vm.get(), [](MainWindowViewModel*) {}),
                              h.runtime.Runtime().Timers);
        window = main->Window();
        window->show();
        window->requestActivate();
        // The key tests depend on activation, since losing it stops a held key.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    ~KeyedShow()
    {
        // The shared pointer given to the window has an empty deleter and keeps nothing alive. The
        // window must therefore go while the harness still holds the view model, and events it has
        // posted are run before the members are destroyed.
        delete main;
        kvtest::ProcessEvents();
    }

    // An item of the given QML placed over the window's content, with the keyboard focus.
    QQuickItem* Put(const QByteArray& qml)
    {
        QQmlComponent component(&t.app.Engine());
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\n" + qml, QUrl(QStringLiteral("qrc:/kvtest/Put.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_TRUE(item) << component.errorString().toStdString();
        // Faulty QML is reported with its error text and gives null, so callers assert on the
        // result before using it.
        if (!item) return nullptr;
        item->setParentItem(window->contentItem());
        item->setZ(1000);
        item->forceActiveFocus();
        return item;
    }

    // Tests save the map after the window is built, so the key handling has to take it up later
    // than its own construction.
    void Map(const char* json) const { SettingsService::SaveSetting("GlobalHotkeysJson", json); }
    void Click(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const { QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers); }
    // A key event as the X server sends it, repeats included.
    void Send(QEvent::Type type, int key, bool autoRepeat) const
    {
        QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(window, &e);
    }
    double Volume() const { return h.vm->BroadcastVolume(); }
};

} // namespace

TEST(MainWindowKeys, SpacePlaysTheCuedCueThenStopsEverythingAndActsOnceWhenHeld)
{
    KeyedShow s;
    auto* cue = s.h.Cue(0);
    s.h.vm->SetCuedButton(cue);
    s.Send(QEvent::KeyPress, Qt::Key_Space, false);
    EXPECT_TRUE(cue->IsPlaying());
    // A repeat pair while Space is held. Taken as a second press, it would stop the cue just
    // started.
    s.Send(QEvent::KeyRelease, Qt::Key_Space, true);
    s.Send(QEvent::KeyPress, Qt::Key_Space, true);
    EXPECT_TRUE(cue->IsPlaying());
    // Only this release, without the repeat flag, ends the hold; the next click is then a new
    // press and stops the cue.
    s.Send(QEvent::KeyRelease, Qt::Key_Space, false);
    s.Click(Qt::Key_Space);
    EXPECT_FALSE(cue->IsPlaying());
}

TEST(MainWindowKeys, WithDoubleClickToPlaySpaceDoesNothingAndNoControlGetsIt)
{
    KeyedShow s;
    auto* cue = s.h.Cue(0);
    s.h.vm->SetCuedButton(cue);
    s.h.vm->SetIsDoubleClickToPlay(true);
    // A focused Button normally clicks itself on Space. The count shows that the key is swallowed
    // as well as ignored.
    QQuickItem* button = s.Put("Button { property int clicks: 0; text: \"x\"; onClicked: clicks++ }");
    ASSERT_TRUE(button && button->hasActiveFocus());
    s.Click(Qt::Key_Space);
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_EQ(button->property("clicks").toInt(), 0);
}

TEST(MainWindowKeys, KeysTypedInATextFieldFireNothing)
{
    KeyedShow s;
    auto* cue = s.h.Cue(0);
    s.h.vm->SetCuedButton(cue);
    auto* r = s.h.Cue(1, "r");
    r->SetHotkey(QStringLiteral("Q"));
    QQuickItem* field = s.Put("TextField { width: 200 }");
    ASSERT_TRUE(field);
    // Outside a text field Space would play the cue, Up would raise the volume and Q would fire
    // the second button. Here the field gets them: Space, Q and M become " qm", while Up and
    // Escape add no text.
    for (int key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Q, Qt::Key_M, Qt::Key_Escape}) s.Click(key);
    // A volume timer started by Up would show itself within this second.
    s.h.runtime.Advance(1s);
    EXPECT_FALSE(cue->IsPlaying());
    EXPECT_FALSE(r->IsPlaying());
    EXPECT_FALSE(s.h.vm->IsMultiPlay());
    EXPECT_EQ(s.Volume(), 50);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral(" qm"));
}

TEST(MainWindowKeys, AHeldVolumeKeyStepsEveryFiftyMillisecondsAlsoWithX11RepeatPairs)
{
    KeyedShow s;
    s.Send(QEvent::KeyPress, Qt::Key_Up, false);
    // The first step comes with the press itself, before any time has passed.
    EXPECT_EQ(s.Volume(), 51);
    // Six rounds of 25 ms make 150 ms, so three steps of 50 ms take 51 to 54. The pairs fall
    // between the steps and must neither restart the timer nor add steps.
    for (int i = 0; i < 6; ++i) {
        s.h.runtime.Advance(25ms);
        s.Send(QEvent::KeyRelease, Qt::Key_Up, true);
        s.Send(QEvent::KeyPress, Qt::Key_Up, true);
    }
    EXPECT_EQ(s.Volume(), 54);
    s.Send(QEvent::KeyRelease, Qt::Key_Up, false);
    s.h.runtime.Advance(1s);
    EXPECT_EQ(s.Volume(), 54);
    // From 98 the press gives 99, and a second holds far more steps than the one still free, so
    // the volume must stop at 100.
    s.h.vm->SetBroadcastVolume(98);
    s.Send(QEvent::KeyPress, Qt::Key_Up, false);
    s.h.runtime.Advance(1s);
    EXPECT_EQ(s.Volume(), 100);
}

TEST(MainWindowKeys, BothVolumeKeysOrALostActivationStopTheSteps)
{
    KeyedShow s;
    s.Send(QEvent::KeyPress, Qt::Key_Up, false);
    // With both keys down the volume rests at 51: Down adds no step of its own and ends those of
    // Up.
    s.Send(QEvent::KeyPress, Qt::Key_Down, false);
    s.h.runtime.Advance(1s);
    EXPECT_EQ(s.Volume(), 51);
    s.Send(QEvent::KeyRelease, Qt::Key_Down, false);
    s.Send(QEvent::KeyRelease, Qt::Key_Up, false);

    // Down steps from 51 to 50 at once. Then another window takes the activation while the key is
    // still held; without a stop there, the steps would run on with no release to end them.
    s.Send(QEvent::KeyPress, Qt::Key_Down, false);
    QWindow other;
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(s.main->Keys()->Keyboard().IsVolumeTimerRunning());
    s.h.runtime.Advance(1s);
    EXPECT_EQ(s.Volume(), 50);
}

TEST(MainWindowKeys, GlobalActionsRunFromTheirOwnKeysInMapOrder)
{
    KeyedShow s;
    // P toggles the playlist when nothing is mapped, as a later test shows, so that action is set
    // to "None" to leave P to PlayPause. Two entries name Ctrl+K, in different case; ToggleTalk is
    // written first and is the one that runs.
    s.Map(R"({"PlayPause":"P","TogglePlaylist":"None","ToggleTalk":"Ctrl+K","ToggleMultiPlay":"ctrl+k"})");
    s.h.vm->PlayButton(s.h.Cue(0));
    s.Click(Qt::Key_P);
    EXPECT_TRUE(s.h.vm->IsPaused());
    s.Click(Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(s.h.vm->IsTalkMode());
    EXPECT_FALSE(s.h.vm->IsMultiPlay());
}

TEST(MainWindowKeys, PlayPauseOnSpaceNeverRuns)
{
    KeyedShow s;
    s.h.vm->PlayButton(s.h.Cue(0));
    // While a cue plays, Space stops everything and goes no further, so the pause action never
    // sees it.
    s.Click(Qt::Key_Space);
    EXPECT_FALSE(s.h.vm->IsPaused());
}

TEST(MainWindowKeys, TogglePlaylistFlipsTheModeAndAnnouncesIt)
{
    KeyedShow s;
    s.Click(Qt::Key_P);
    EXPECT_TRUE(s.h.vm->IsPlaylistMode());
    // The expected text comes from the harness's own localisation, so a reworded translation
    // doesn't break the test.
    EXPECT_EQ(s.h.vm->NowPlayingText(), QString::fromStdString(s.h.loc.Item("status_playlist_on")));
}

TEST(MainWindowKeys, ButtonKeysFireOnceAndCtrlRFiresTheRButton)
{
    KeyedShow s;
    auto* r = s.h.Cue(3, "r");
    r->SetHotkey(QStringLiteral("R"));
    auto* q = s.h.Cue(4, "q");
    q->SetHotkey(QStringLiteral("q"));
    // Ctrl is held, yet the button on R fires. Ctrl+K in the last test leaves the button on K
    // silent.
    s.Click(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(r->IsPlaying());
    s.Send(QEvent::KeyPress, Qt::Key_Q, false);
    EXPECT_TRUE(q->IsPlaying());
    // Multi-play is off: the repeat would have stopped it again.
    for (int i = 0; i < 3; ++i) {
        s.Send(QEvent::KeyRelease, Qt::Key_Q, true);
        s.Send(QEvent::KeyPress, Qt::Key_Q, true);
    }
    EXPECT_TRUE(q->IsPlaying());
}

TEST(MainWindowKeys, AFocusedListKeepsItsArrowsWhileSpaceAndVolumeKeysWork)
{
    KeyedShow s;
    // Right is mapped to a global action on purpose. The focused list must still get it first,
    // moving from item 0 to 1 without starting a cue.
    s.Map(R"({"NextCue":"Right"})");
    auto* a = s.h.Cue(0, "a");
    s.h.Cue(1, "b");
    s.h.vm->SetCuedButton(a);
    QQuickItem* list = s.Put("ListView { width: 300; height: 40; orientation: ListView.Horizontal; model: 5;"
                             " delegate: Rectangle { width: 40; height: 40 } }");
    ASSERT_TRUE(list && list->hasActiveFocus());
    s.Click(Qt::Key_Right);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    EXPECT_FALSE(a->IsPlaying());
    // Space and Up are taken before the list sees them: the cue plays, the volume goes to 51 and
    // the list stays on item 1.
    s.Click(Qt::Key_Space);
    EXPECT_TRUE(a->IsPlaying());
    s.Click(Qt::Key_Up);
    EXPECT_EQ(s.Volume(), 51);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
}

TEST(MainWindowKeys, APressNoControlTakesUnfocusesATextField)
{
    KeyedShow s;
    QQuickItem* field = s.Put("TextField { x: 300; y: 300; width: 200 }");
    ASSERT_TRUE(field && field->hasActiveFocus());
    QQuickItem* dashboard = kvtest::Named<QQuickItem>(s.window, "Dashboard");
    ASSERT_TRUE(dashboard);
    // A point close to the dashboard's corner, where no control takes the press. Only with the
    // field unfocused can the Space below reach the cue instead of being typed.
    QTest::mouseClick(s.window, Qt::LeftButton, {}, dashboard->mapToScene({3, 3}).toPoint());
    EXPECT_FALSE(field->hasActiveFocus());
    auto* cue = s.h.Cue(0);
    s.h.vm->SetCuedButton(cue);
    s.Click(Qt::Key_Space);
    EXPECT_TRUE(cue->IsPlaying());
}

TEST(MainWindowKeys, WindowShortcutsPassUntouched)
{
    KeyedShow s;
    // The window's own menu shortcuts take Ctrl+S and the like; a shortcut of its kind on a free
    // combination shows that the key handling lets them through.
    auto* sButton = s.h.Cue(2, "k");
    sButton->SetHotkey(QStringLiteral("K"));
    QQuickItem* holder = s.Put("Item { id: holder; property int fired: 0;"
                               " Shortcut { sequences: [\"Ctrl+K\", \"Ctrl+Shift+K\"]; onActivated: holder.fired++ } }");
    ASSERT_TRUE(holder);
    s.Click(Qt::Key_K, Qt::ControlModifier);
    s.Click(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // Both combinations reach the Shortcut, one count each, and the button on K stays silent.
    EXPECT_EQ(holder->property("fired").toInt(), 2);
    EXPECT_FALSE(sButton->IsPlaying());
}
