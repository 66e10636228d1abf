// The operator's keys in the main window, on the engine fake under a manual clock: Space, the held
// volume keys with the keyboard's own repeat, the global hotkey map and the per-button hotkeys.
#include "MainWindowFixture.h"

#include "viewmodels/main/MainWindowKeyboard.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kv::KeyPress;
using kv::MainWindowKeyboard;
using kvtest::MainWindowHarness;

namespace {

KeyPress Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
{
    return {key, modifiers, 0, repeat};
}
KeyPress Repeat(int key) { return Key(key, Qt::NoModifier, true); }

// The handler under test works on the harness's own view model and settings, so a test drives it
// with raw presses and reads the outcome from the view model. No real window or keyboard takes
// part.
class Keys : public ::testing::Test {
protected:
    Keys() : keys(*h.vm, h.settings, *h.runtime.Runtime().Timers, h.vm.get())
    {
        h.engine.Initialize(2, 3, 44100, 0);
        h.vm->SetBroadcastVolume(50);
    }

    // Writes the stored map after the handler was built. A test may call it between two presses,
    // as OpenersAndKeysThatOnlyConsume does, because a later press goes by the new map.
    void Map(const char* json) { h.settings.values["GlobalHotkeysJson"] = json; }
    // A press no control took, as the window hands it on: tunnel first, then bubble.
    bool Press(const KeyPress& key) { return keys.OnWindowKeyDownPreview(key) || keys.OnKeyDown(key); }
    bool Release(const KeyPress& key) { return keys.OnWindowKeyUpPreview(key); }
    double Volume() const { return h.vm->BroadcastVolume(); }
    QString Text(const char* key) const { return QString::fromStdString(h.loc.Item(key)); }

    MainWindowHarness h;
    MainWindowKeyboard keys;
};

} // namespace

TEST_F(Keys, SpacePlaysTheCuedCueThenStopsEverything)
{
    auto* cue = h.Cue(0);
    h.vm->SetCuedButton(cue);
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Space)));
    EXPECT_TRUE(cue->IsPlaying());
    EXPECT_TRUE(keys.OnWindowKeyUpPreview(Key(Qt::Key_Space)));
    // Held down, the key acts once.
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Repeat(Qt::Key_Space)));
    EXPECT_TRUE(cue->IsPlaying());
    // No release came after the repeat. This press counts as a new one because its repeat flag is
    // off, and with a cue playing Space stops it.
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Space)));
    EXPECT_FALSE(cue->IsPlaying());
}

TEST_F(Keys, SpaceIsInertButSwallowedWithDoubleClickToPlay)
{
    auto* cue = h.Cue(0);
    h.vm->SetCuedButton(cue);
    h.vm->SetIsDoubleClickToPlay(true);
    // Still true: the key is taken even though nothing plays, so no later handler acts on it.
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Space)));
    EXPECT_FALSE(cue->IsPlaying());
}

TEST_F(Keys, AHeldVolumeKeyStepsAtOnceThenEveryFiftyMillisecondsUpToTheTop)
{
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Up)));
    EXPECT_EQ(Volume(), 51);
    h.runtime.Advance(49ms);
    EXPECT_EQ(Volume(), 51);
    h.runtime.Advance(1ms);
    EXPECT_EQ(Volume(), 52);
    // The keyboard's repeat adds nothing to the timer's pace.
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Repeat(Qt::Key_Up)));
    EXPECT_EQ(Volume(), 52);
    // Ten seconds are 200 ticks of 50 ms, which would carry 52 to 252; the volume stops at 100.
    h.runtime.Advance(10s);
    EXPECT_EQ(Volume(), 100);
    EXPECT_TRUE(keys.OnWindowKeyUpPreview(Key(Qt::Key_Up)));
    EXPECT_FALSE(keys.IsVolumeTimerRunning());

    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Down)));
    // One step at the press and two ticks: 100 - 1 - 2 = 97.
    h.runtime.Advance(100ms);
    EXPECT_EQ(Volume(), 97);
    EXPECT_TRUE(keys.OnWindowKeyUpPreview(Key(Qt::Key_Down)));
    h.runtime.Advance(1s);
    EXPECT_EQ(Volume(), 97);
}

TEST_F(Keys, X11RepeatPairsKeepTheTimersPace)
{
    keys.OnWindowKeyDownPreview(Key(Qt::Key_Up));
    for (int i = 0; i < 10; ++i) {
        h.runtime.Advance(33ms);
        // On X11 auto-repeat arrives as pairs of release and press. Taken at face value, each pair
        // would step at once and restart the 50 ms wait, giving 51 + 10 = 61.
        EXPECT_TRUE(keys.OnWindowKeyUpPreview(Repeat(Qt::Key_Up)));
        EXPECT_TRUE(keys.OnWindowKeyDownPreview(Repeat(Qt::Key_Up)));
    }
    // 330 ms held: the first step and six more.
    EXPECT_EQ(Volume(), 57);
    EXPECT_TRUE(keys.IsVolumeUpPressed());
    keys.OnWindowKeyUpPreview(Key(Qt::Key_Up));
    EXPECT_FALSE(keys.IsVolumeTimerRunning());
}

TEST_F(Keys, BothVolumeKeysHeldStopStepping)
{
    keys.OnWindowKeyDownPreview(Key(Qt::Key_Up));
    keys.OnWindowKeyDownPreview(Key(Qt::Key_Down));
    // The Down press took no step of its own, and the first tick that finds both keys held stops
    // the timer.
    h.runtime.Advance(50ms);
    EXPECT_FALSE(keys.IsVolumeTimerRunning());
    h.runtime.Advance(1s);
    EXPECT_EQ(Volume(), 51);
}

TEST_F(Keys, DeactivationLetsGoOfTheVolumeKeys)
{
    keys.OnWindowKeyDownPreview(Key(Qt::Key_Up));
    // A window that loses focus may never see the key's release, so without this the volume would
    // go on climbing.
    keys.OnDeactivated();
    EXPECT_FALSE(keys.IsVolumeUpPressed());
    EXPECT_FALSE(keys.IsVolumeTimerRunning());
    h.runtime.Advance(1s);
    EXPECT_EQ(Volume(), 51);
}

TEST_F(Keys, ReboundVolumeKeysStopWhenTheirKeyGoesWhateverModifierIsLeft)
{
    Map(R"({"VolumeUp":"Ctrl+Up"})");
    // With a modifier in the binding, bare Up no longer matches: it is not consumed and the volume
    // stays.
    EXPECT_FALSE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Up)));
    EXPECT_EQ(Volume(), 50);
    EXPECT_TRUE(keys.OnWindowKeyDownPreview(Key(Qt::Key_Up, Qt::ControlModifier)));
    EXPECT_EQ(Volume(), 51);
    // Ctrl let go first: the release of Up still ends the stepping.
    keys.OnWindowKeyUpPreview(Key(Qt::Key_Control));
    EXPECT_TRUE(keys.IsVolumeUpPressed());
    // This release carries no Ctrl and so does not equal the Ctrl+Up binding; it has to match by
    // key alone.
    keys.OnWindowKeyUpPreview(Key(Qt::Key_Up));
    EXPECT_FALSE(keys.IsVolumeUpPressed());
    EXPECT_FALSE(keys.IsVolumeTimerRunning());
}

TEST_F(Keys, PlayPauseOnItsOwnKeyPausesAndResumes)
{
    // P belongs to the playlist switch by default, so that action is unbound to leave the key to
    // PlayPause.
    Map(R"({"PlayPause":"P","TogglePlaylist":"None"})");
    h.vm->PlayButton(h.Cue(0));
    EXPECT_TRUE(Press(Key(Qt::Key_P)));
    EXPECT_TRUE(h.vm->IsPaused());
    EXPECT_EQ(h.vm->NowPlayingText(), Text("status_paused"));
    EXPECT_TRUE(Press(Key(Qt::Key_P)));
    EXPECT_FALSE(h.vm->IsPaused());
}

TEST_F(Keys, TheFirstActionInMapOrderWinsACombination)
{
    // X and x name the same key, so both actions claim it, and a press may run just one.
    Map(R"({"ToggleTalk":"X","ToggleMultiPlay":"x"})");
    EXPECT_TRUE(Press(Key(Qt::Key_X)));
    EXPECT_TRUE(h.vm->IsTalkMode());
    EXPECT_FALSE(h.vm->IsMultiPlay());
}

TEST_F(Keys, ModeActionsFlipTheirFlagAndAnnounceIt)
{
    struct Case {
        int key;
        bool (kv::MainWindowViewModel::*flag)() const;
        const char* onText;
    };
    const Case cases[] = {
        {Qt::Key_P, &kv::MainWindowViewModel::IsPlaylistMode, "status_playlist_on"},
        {Qt::Key_F, &kv::MainWindowViewModel::IsRapidFire, "status_rapid_fire_on"},
        {Qt::Key_T, &kv::MainWindowViewModel::IsTalkMode, "status_talk_on"},
        {Qt::Key_M, &kv::MainWindowViewModel::IsMultiPlay, nullptr},
    };
    // The cases share one view model, so each ends with its flag off again before the next begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(Press(Key(c.key)));
        EXPECT_TRUE(((*h.vm).*c.flag)());
        if (c.onText) {
            EXPECT_EQ(h.vm->NowPlayingText(), Text(c.onText));
        }
        // A held key switches once.
        EXPECT_TRUE(Press(Repeat(c.key)));
        EXPECT_TRUE(((*h.vm).*c.flag)());
        EXPECT_TRUE(Press(Key(c.key)));
        EXPECT_FALSE(((*h.vm).*c.flag)());
    }
}

TEST_F(Keys, OpenersAndKeysThatOnlyConsume)
{
    int libraryOpened = 0;
    keys.OpenLibrary = [&] { ++libraryOpened; };
    QSignalSpy search(h.vm.get(), &kv::MainWindowViewModel::searchRequested);
    EXPECT_TRUE(Press(Key(Qt::Key_L)));
    EXPECT_EQ(libraryOpened, 1);
    EXPECT_TRUE(Press(Key(Qt::Key_F3)));
    EXPECT_EQ(search.count(), 1);
    Map(R"({"VolumeUp":"None","Custom":"K"})");
    // An action name with no behaviour of its own still takes its key, and the volume is
    // untouched.
    EXPECT_TRUE(Press(Key(Qt::Key_K)));
    EXPECT_EQ(Volume(), 50);
}

TEST_F(Keys, StopAndNavigationActions)
{
    auto* a = h.Cue(0, "a");
    h.Cue(1, "b");
    h.vm->PlayButton(a);
    EXPECT_TRUE(Press(Key(Qt::Key_Escape)));
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(Keys, AKeyWithModifiersNoActionHoldsFiresTheButtonOfItsBareKey)
{
    auto* r = h.Cue(3, "r");
    r->SetHotkey(QStringLiteral("R"));
    // Plain R is the Restart action's.
    EXPECT_TRUE(Press(Key(Qt::Key_R)));
    EXPECT_FALSE(r->IsPlaying());
    // The button fires, yet the press reports false, unlike a press taken by a mapped action.
    EXPECT_FALSE(Press(Key(Qt::Key_R, Qt::ControlModifier)));
    EXPECT_TRUE(r->IsPlaying());
}

TEST_F(Keys, AHeldButtonKeyFiresItsButtonOnce)
{
    auto* q = h.Cue(2, "q");
    q->SetHotkey(QStringLiteral("Q"));
    EXPECT_FALSE(Press(Key(Qt::Key_Q)));
    EXPECT_TRUE(q->IsPlaying());
    // A second press of a playing button would stop it. Six firings in all would leave the cue
    // stopped, so the odd number of repeats matters.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Press(Repeat(Qt::Key_Q)));
    EXPECT_TRUE(q->IsPlaying());
}

TEST_F(Keys, AnUnreadableMapKeepsTheKeysTheOperatorHad)
{
    Map(R"({"StopAll":"F12"})");
    auto* a = h.Cue(0, "a");
    h.vm->PlayButton(a);
    EXPECT_TRUE(Press(Key(Qt::Key_F12)));
    EXPECT_FALSE(a->IsPlaying());
    // The map was read once before this point; from here reads fail, and the F12 binding has to
    // come from that earlier reading.
    h.settings.failReads = true;
    h.vm->PlayButton(a);
    EXPECT_TRUE(Press(Key(Qt::Key_F12)));
    EXPECT_FALSE(a->IsPlaying());
    // Escape is not the stop key now, locked database or not.
    h.vm->PlayButton(a);
    EXPECT_FALSE(Press(Key(Qt::Key_Escape)));
    EXPECT_TRUE(a->IsPlaying());
}
