// The cue player on its own: switches, buttons and a display of its own, no main window.
#include "FakeAudioEngine.h"
#include "ManualRuntime.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/session/CuePlayer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using kv::PlaybackMode;
using kv::SoundButtonViewModel;

namespace {

using Calls = std::vector<std::string>;

// Records what the player announces for the dashboard.
struct DisplayLog {
    // All four signals write to one list, so a test can check their order relative to each other
    // as well as their content.
    explicit DisplayLog(kv::CuePlayer& player)
    {
        using P = kv::CuePlayer;
        QObject::connect(&player, &P::cueRequested, &player,
                         [this](SoundButtonViewModel* b) { log.push_back("cue " + b->DisplayTitle().toStdString()); });
        QObject::connect(&player, &P::nowPlaying, &player,
                         [this](const QString& text) { log.push_back("text " + text.toStdString()); });
        QObject::connect(&player, &P::waveformWanted, &player, [this](const QString& path, SoundButtonViewModel*) {
            log.push_back("wave " + path.toStdString());
        });
        QObject::connect(&player, &P::silenced, &player, [this] { log.push_back("silence"); });
    }
    std::vector<std::string> log;
};

// A player wired to plain members instead of a main window. The tests change switches such as
// cueMode and routing after the player is built, and it sees the new values, so these members must
// outlive it.
class CuePlayerAlone : public ::testing::Test {
protected:
    // The body runs after every member, the player included, has been built, so the lists are
    // filled behind the player's back.
    CuePlayerAlone()
    {
        auto* group = new kv::GroupItem(QChar(u'A'), &owner);
        ButtonsOfPage(group);
        groups.append(group);
        for (int i = 0; i < 2; ++i) supers.append(new SoundButtonViewModel(100 + i, &owner));
        engine.Initialize(2, 3, 44100, 0);
        // Drops the calls made by Initialize, so a test can state that a fire reached the engine
        // with nothing at all.
        engine.ClearCalls();
    }

    // The same button objects go into the shown list and the stored page, so a change to one is
    // seen through both.
    void ButtonsOfPage(kv::GroupItem* group)
    {
        kv::ButtonList page;
        for (int i = 0; i < 4; ++i) page.append(new SoundButtonViewModel(i, &owner));
        shown.assign(page);
        group->PageButtons.Set(QStringLiteral("Page 1"), page);
    }

    // Gives a shown button a file and so makes it playable; index runs from 0 to 3. The name
    // matters, as the display text is taken from it: "intro" gives "Now Playing: intro".
    SoundButtonViewModel* Cue(int index, const std::string& name)
    {
        SoundButtonViewModel* b = shown.at(index);
        b->SetFilePath(QString::fromStdString("/audio/" + name + ".wav"));
        return b;
    }

    // The engine calls that open a cue's streams, in order.
    Calls Opening() const
    {
        // Each keyword is matched with a trailing space at the start of the call, so a longer call
        // name that merely begins with the same letters is not picked up.
        Calls out;
        for (const auto& c : engine.calls)
            for (const char* k : {"Create", "LoopWindow", "Pair", "Position"})
                if (c.rfind(std::string(k) + " ", 0) == 0) out.push_back(c);
        return out;
    }

    // Declared first so that it is destroyed last: the buttons and the group are its children, and
    // the lists and the player below still refer to them.
    QObject owner;
    kvtest::ManualRuntime runtime;
    kv::LocalizationService loc;
    kvtest::MemorySettingsStore settings;
    kvtest::FakeAudioEngine engine;
    kv::ObjectList<SoundButtonViewModel> shown{&owner};
    kv::ObjectList<SoundButtonViewModel> supers{&owner};
    kv::ObjectList<kv::GroupItem> groups{&owner};

    kv::PlaybackModeItem both{PlaybackMode::Both, QStringLiteral("Both")};
    kv::PlaybackModeItem* routing = &both;
    double broadcast = 50, monitor = 50, mainButtons = 100, superKeys = 100, ducking = 70;
    double fadeInTime = 1.5, fadeOutTime = 2, autofadeTime = 1, crossfadeTime = 1;
    bool cueMode = false, sortMode = false, rapidFire = false, multiPlay = false, fadeIn = false, fadeOut = false,
         autofade = false, crossfade = false, talk = false;
    QString showPath;

    // CueSwitches is filled by position with long runs of doubles and bools, so swapping two of a
    // kind would compile and quietly connect the wrong switch. Members used here have to be
    // declared above the player, since members are initialised in order of declaration.
    kv::CuePlayer player{kv::CueSwitches{routing, broadcast, monitor, mainButtons, superKeys, ducking, fadeInTime,
                                         fadeOutTime, autofadeTime, crossfadeTime, cueMode, sortMode, rapidFire,
                                         multiPlay, fadeIn, fadeOut, autofade, crossfade, talk,
                                         [this] { return showPath; }},
                         kv::ShowButtons{shown, supers, groups},
                         loc,
                         settings,
                         runtime.Runtime(),
                         [this]() -> kv::IAudioEngineFacade& { return engine; }};
    DisplayLog display{player};
};

} // namespace

TEST_F(CuePlayerAlone, AFireStartsTheCueAndShowsItWithoutAWindow)
{
    SoundButtonViewModel* b = Cue(1, "intro");
    QSignalSpy firing(&player, &kv::CuePlayer::firing);
    QSignalSpy started(&player, &kv::CuePlayer::started);

    // Firing also makes the button the cued one, and the text is announced before the waveform is
    // asked for.
    player.Fire(b);

    EXPECT_TRUE(b->IsPlaying());
    EXPECT_EQ(player.CuedButton(), b);
    EXPECT_TRUE(b->IsCued());
    EXPECT_EQ(display.log, (std::vector<std::string>{"text Now Playing: intro", "wave /audio/intro.wav"}));
    EXPECT_EQ(firing.count(), 1);
    // Asserted because the signal's first argument is read next.
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(0).value<SoundButtonViewModel*>(), b);

    display.log.clear();
    player.StopAll();
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(b->AudioHandle(), 0);
    EXPECT_EQ(display.log, (std::vector<std::string>{"text Now Playing: None", "silence"}));
}

TEST_F(CuePlayerAlone, InCueModeAFireOnlyCues)
{
    cueMode = true;
    SoundButtonViewModel* b = Cue(0, "later");
    QSignalSpy firing(&player, &kv::CuePlayer::firing);
    player.Fire(b);
    EXPECT_FALSE(b->IsPlaying());
    // Cue mode stops short of the engine: no stream is created, and firing is not emitted either.
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(firing.count(), 0);
    EXPECT_EQ(display.log, (std::vector<std::string>{"cue later"}));
}

// The fade-in command and a fire open a cue's streams the same way: trimmed start, loop window
// and monitor partner, for each routing.
TEST_F(CuePlayerAlone, TheFadeInCommandOpensStreamsAsAFireDoes)
{
    for (PlaybackMode mode : {PlaybackMode::SpeakersOnly, PlaybackMode::HeadphonesOnly, PlaybackMode::Both}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The item lives for one pass only, which is why routing is pointed back at both before
        // the pass ends.
        kv::PlaybackModeItem item(mode, QString());
        routing = &item;
        // A trimmed start, an end and a loop together bring the position and loop window calls
        // into the comparison, not just stream creation.
        auto prepare = [&](SoundButtonViewModel* b) {
            b->Model().CustomTrim = true;
            b->Model().CueStart = 3.5;
            b->Model().CueEnd = 20;
            b->Model().IsLoop = true;
        };
        SoundButtonViewModel* fired = Cue(0, "same");
        prepare(fired);
        engine.ClearCalls();
        player.Fire(fired);
        const Calls byFire = Opening();
        player.StopAll();

        // Both buttons use the same file name, so the path cannot make the two call lists differ.
        SoundButtonViewModel* faded = Cue(1, "same");
        // FadeIn takes no button, so the first one loses its file and the second is the only shown
        // button that has one.
        fired->SetFilePath(QString());
        prepare(faded);
        engine.ClearCalls();
        player.FadeIn();
        EXPECT_TRUE(faded->IsPlaying());
        const Calls byFade = Opening();
        player.StopAll();
        // Clears the second button too, so the next routing again starts with a single playable
        // button.
        faded->SetFilePath(QString());

        // Without this, two empty lists would compare equal and the test would pass with nothing
        // opened.
        ASSERT_FALSE(byFire.empty());
        // Stream numbers differ between the two starts; the calls and their order do not.
        auto shape = [](Calls calls) {
            // Masks digit by digit, times included: "3.5" becomes "#.#" and "12" becomes "##". The
            // comparison therefore covers which calls were made, their order and the length of
            // their numbers, but not the values.
            for (auto& c : calls)
                for (char& ch : c)
                    if (ch >= '0' && ch <= '9') ch = '#';
            return calls;
        };
        EXPECT_EQ(shape(byFade), shape(byFire));
        routing = &both;
    }
}
