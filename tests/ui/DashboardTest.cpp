// The dashboard of the offscreen main window on the real view model: its geometry by theme, what each
// control binds and runs, the console's faces and read-outs, and the seek and wheel gestures.
#include "AudioFixtures.h"
#include "TempDir.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "controls/LevelMeterStrip.h"
#include "controls/WaveformTimeline.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace kv;

namespace {

// Opens the application's main window for one test and gives short access to its items, view model
// and mouse. The three pointers stay null when the window does not open, so a test checks the
// window before it uses anything else.
struct Dashboard {
    kvtest::TestApp t;
    MainWindow* main = nullptr;
    MainWindowViewModel* vm = nullptr;
    QQuickWindow* window = nullptr;

    explicit Dashboard(const QString& theme = QStringLiteral("Default Dark"), const char* culture = "en-US")
    {
        main = t.OpenMainWindow(QString::fromUtf8(culture));
        kvtest::ProcessEvents();
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
        // Returning here leaves the window null, which the tests turn into a failure with their
        // first assertion.
        if (!window) return;
        // A fixed size, because the geometry tests compare exact numbers.
        window->resize(1600, 900);
        main->SelectTheme(theme);
        // The level columns are visible only with this flag on, and several tests measure or read
        // them.
        vm->SetIsVuVisible(true);
        Settle();
    }
    // The language belongs to a process-wide service, so a test that switched it or opened in
    // Chinese must not pass it on.
    ~Dashboard() { LocalizationService::Instance().SetCurrentLanguage("en"); }

    // Brings the layout up to date. The first pass delivers pending events, polish() only
    // schedules work on the content item, and the second pass gives that work the chance to run.
    // Geometry read without it may still be the old one.
    void Settle() const
    {
        kvtest::ProcessEvents();
        if (window) window->contentItem()->polish();
        kvtest::ProcessEvents();
    }
    // By name in the visual tree, which also holds the delegates that repeaters create.
    static QQuickItem* Find(QQuickItem* root, const QString& name)
    {
        if (!root) return nullptr;
        // The root itself counts, and the search goes depth first, so with duplicate names the
        // first one in child order is returned.
        if (root->objectName() == name) return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = Find(child, name)) return found;
        return nullptr;
    }
    // Looks in the visual tree first and then falls back on the lookup by name from the window,
    // which serves items that are not in the tree, such as entries of a closed menu. A miss marks
    // the test as failed without ending it and returns null.
    QQuickItem* Item(const char* name) const
    {
        QQuickItem* item = window ? Find(window->contentItem(), QString::fromLatin1(name)) : nullptr;
        if (!item) item = kvtest::Named<QQuickItem>(window, name);
        EXPECT_TRUE(item) << name;
        return item;
    }
    // Gives an item's box in the coordinates of another item, by default the dashboard. It maps
    // through the items between them, so nested positions can be compared directly. If either is
    // missing the box is empty.
    QRectF Rect(const char* name, const char* relativeTo = "Dashboard") const
    {
        QQuickItem* item = Item(name);
        QQuickItem* base = Item(relativeTo);
        if (!item || !base) return {};
        return item->mapRectToItem(base, QRectF(0, 0, item->width(), item->height()));
    }
    QString Text(const char* name) const { return Item(name) ? Item(name)->property("text").toString() : QString(); }
    // Clicks the centre of a visible item through the window, so the event takes the normal route
    // and an item lying on top would receive it instead. The assertions end only this helper, and
    // the calling test runs on after a failure.
    void Click(const char* name, Qt::MouseButton button = Qt::LeftButton) const
    {
        QQuickItem* item = Item(name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(window, button, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        kvtest::ProcessEvents();
    }
};

} // namespace

TEST(DashboardLayout, HeightsAndBoxesByTheme)
{
    struct Case {
        const char* theme;
        double dashboard;
        double keyHeight;
    };
    // The taller dashboard gives its extra height to the two rows of super keys: 266 - 236 = 30,
    // which is 15 for each row, from 82.5 to 97.5. The area's top at 42 and the remaining 29 stay
    // the same.
    for (const Case c : {Case{"Default Dark", 236, 82.5}, Case{"Black Gold", 266, 97.5}}) {
        SCOPED_TRACE(c.theme);
        Dashboard d(QString::fromLatin1(c.theme));
        ASSERT_TRUE(d.window);
        EXPECT_EQ(d.Item("Dashboard")->height(), c.dashboard);
        EXPECT_EQ(d.Item("MainVolumeBox")->height(), 38);
        EXPECT_EQ(d.Rect("TransportBox").top() - d.Rect("MainVolumeBox").bottom(), 9);
        EXPECT_EQ(d.Item("TransportBox")->height(), 74);
        EXPECT_EQ(d.Item("ModeBox")->height(), 70);
        EXPECT_EQ(d.Item("StopButton")->height(), 64);
        EXPECT_EQ(d.Item("StopButton")->width(), 64);
        EXPECT_EQ(d.Item("TransportColumn")->width(), 230);
        EXPECT_EQ(d.Item("SuperKeysColumn")->width(), 230);
        EXPECT_EQ(d.Rect("SuperKeyArea", "SuperKeysColumn").top(), 42);

        // The super keys in collection order: top left, top right, bottom left, bottom right.
        QRectF keys[4];
        for (int i = 0; i < 4; ++i) {
            // The name is kept in a variable because constData() points into it while Rect
            // searches.
            const QByteArray name = "SuperCellSlot" + QByteArray::number(i);
            keys[i] = d.Rect(name.constData(), "SuperKeysColumn");
            // Two keys of 111 take 222 of the column's 230, which leaves 8 beside them.
            EXPECT_EQ(keys[i].width(), 111) << i;
            EXPECT_EQ(keys[i].height(), c.keyHeight) << i;
        }
        // These comparisons fix the reading order: 0 and 1 share the upper row, 2 and 3 the lower,
        // with 2 under 0 and 3 under 1.
        EXPECT_LT(keys[0].left(), keys[1].left());
        EXPECT_EQ(keys[0].top(), keys[1].top());
        EXPECT_EQ(keys[2].left(), keys[0].left());
        EXPECT_LT(keys[0].top(), keys[2].top());
        EXPECT_EQ(keys[3].top(), keys[2].top());
        EXPECT_EQ(keys[3].left(), keys[1].left());
    }
}

TEST(DashboardLayout, LevelColumnsAndConsoleBands)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    const QRectF output = d.Rect("OutputColumn", "CentreGrid");
    const QRectF input = d.Rect("InputColumn", "CentreGrid");
    const QRectF console = d.Rect("ConsoleDisplay", "CentreGrid");
    EXPECT_EQ(output.left(), 0);
    EXPECT_EQ(output.width(), 100);
    // The console starts at 118: 100 for the column, 8 for its margin and 10 for its own.
    EXPECT_EQ(console.left() - 10, 108); // the OUTPUT column with its margin, then the console's own margin
    EXPECT_EQ(input.width(), 100);
    EXPECT_EQ(input.left() - console.right(), 10); // no margin on the INPUT side but the console's
    EXPECT_EQ(input.right(), d.Item("CentreGrid")->width());

    auto* strip = kvtest::Named<LevelMeterStrip>(d.window, "OutputColumnLeft");
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width(), 35);
    EXPECT_EQ(LevelStripSegmentRect(29, 30, strip->size()).width(), 29);
    EXPECT_EQ(LevelStripPeakLineRect(29, 30, strip->size()).width(), 27);

    EXPECT_EQ(d.Item("ConsoleStrip")->height(), 24);
    EXPECT_EQ(d.Item("WaveformTimeline")->height(), 50);

    // Hidden columns must give up their space too: the console then reaches both ends of the grid,
    // less its own margin of 10. The layout has to settle before that can be measured.
    d.vm->SetIsVuVisible(false);
    d.Settle();
    EXPECT_FALSE(d.Item("OutputColumn")->isVisible());
    EXPECT_FALSE(d.Item("InputColumn")->isVisible());
    EXPECT_EQ(d.Rect("ConsoleDisplay", "CentreGrid").left(), 10);
    EXPECT_EQ(d.Rect("ConsoleDisplay", "CentreGrid").right(), d.Item("CentreGrid")->width() - 10);
}

TEST(DashboardBindings, TogglesWriteTheirFlagBeforeTheCommandRuns)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    struct Case {
        const char* toggle;
        // A pointer to the getter lets one loop read a different flag for each toggle.
        bool (MainWindowViewModel::*flag)() const;
        const char* status; // what the command reports after reading the flag; none: no command
    };
    const Case cases[] = {
        {"PlaylistToggle", &MainWindowViewModel::IsPlaylistMode, "Playlist Mode: ON"},
        {"RapidFireToggle", &MainWindowViewModel::IsRapidFire, "Rapid Fire Mode: ON"},
        {"TalkToggle", &MainWindowViewModel::IsTalkMode, "Talk Mode: ON (Audio Ducked)"},
        {"PauseToggle", &MainWindowViewModel::IsPaused, "\u2016 Paused"},
        {"MultiPlayToggle", &MainWindowViewModel::IsMultiPlay, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggle);
        // A known starting text, so a status left by the previous toggle cannot pass for this one,
        // and a toggle without a command can be seen to leave it alone.
        d.vm->SetNowPlayingText(QStringLiteral("Now Playing: None"));
        QStringList order;
        // Connected after the reset above, so that change is not logged. Only names beginning with
        // "Is" and the status text are kept, in the order in which they are announced.
        auto log = QObject::connect(d.vm, &ObservableObject::propertyChanged, [&](const QString& name) {
            if (name.startsWith(QLatin1String("Is")) || name == QLatin1String("NowPlayingText")) order << name;
        });
        d.Click(c.toggle);
        // The handler writes to a list that ends with this round of the loop, so it must be gone
        // before the next one.
        QObject::disconnect(log);
        EXPECT_TRUE((d.vm->*c.flag)());
        EXPECT_TRUE(d.Item(c.toggle)->property("checked").toBool());
        if (c.status) {
            EXPECT_EQ(d.vm->NowPlayingText(), QString::fromUtf8(c.status));
            ASSERT_GE(order.size(), 2) << order.join(',').toStdString();
            // The command reads the flag to word its status. If it ran before the binding had
            // written the flag, it would report the old state.
            EXPECT_NE(order.first(), QStringLiteral("NowPlayingText")); // the flag first
            EXPECT_EQ(order.last(), QStringLiteral("NowPlayingText"));
        } else {
            EXPECT_EQ(d.vm->NowPlayingText(), QStringLiteral("Now Playing: None"));
        }
    }
}

TEST(DashboardBindings, FlagsChangedElsewhereShowAtOnce)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    // Set on the view model and not by a click, so the checked state can only come through the
    // binding.
    d.vm->SetIsPaused(true);
    d.vm->SetIsTalkMode(true);
    d.Settle();
    EXPECT_TRUE(d.Item("PauseToggle")->property("checked").toBool());
    EXPECT_TRUE(d.Item("TalkToggle")->property("checked").toBool());
    d.vm->SetIsPaused(false);
    // Read without settling first: the binding acts within the setter.
    EXPECT_FALSE(d.Item("PauseToggle")->property("checked").toBool());
}

TEST(DashboardBindings, ButtonsRunTheirCommands)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    // In cue mode a played button is only cued, which shows which one a command chose.
    for (int i : {0, 1, 2}) d.vm->SoundButtons().at(i)->SetFilePath(QStringLiteral("/audio/cue%1.wav").arg(i));
    // Turned on before the clicks, since Next, Previous and Shuffle would otherwise start playback
    // instead of marking their choice.
    d.vm->SetIsCueMode(true);
    // From button 1, Next must reach 2 and Previous must come back to 1.
    d.vm->SetCuedButton(d.vm->SoundButtons().at(1));
    d.Click("NextButton");
    EXPECT_EQ(d.vm->CuedButton(), d.vm->SoundButtons().at(2));
    d.Click("PrevButton");
    EXPECT_EQ(d.vm->CuedButton(), d.vm->SoundButtons().at(1));
    // Cleared so that the button found afterwards is the one Shuffle chose. The choice is random,
    // so the test asks only that there is one.
    d.vm->SetCuedButton(nullptr);
    d.Click("ShuffleButton");
    EXPECT_NE(d.vm->CuedButton(), nullptr);

    QSignalSpy search(d.vm, &MainWindowViewModel::searchRequested);
    d.Click("SearchButton");
    EXPECT_EQ(search.count(), 1);
    // The search window it opened is modal: it goes before the next click.
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->transientParent() == d.window) w->close();
    // Lets the closing finish, because a modal window still open would block the click on Stop.
    kvtest::ProcessEvents();

    SoundButtonViewModel* playing = d.vm->SoundButtons().at(0);
    // The flag is set by hand, so the stop command is tested without any audio.
    playing->SetIsPlaying(true);
    d.Click("StopButton");
    EXPECT_FALSE(playing->IsPlaying());
}

TEST(DashboardBindings, PlaylistOptionsAreTwoWayAndSavedWithPlaylistModeOff)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    ASSERT_FALSE(d.vm->IsPlaylistMode());
    d.Click("PlaylistToggle", Qt::RightButton);
    EXPECT_FALSE(d.vm->IsPlaylistMode()); // the secondary button only opens the options
    auto* menu = kvtest::Named<QObject>(d.window, "PlaylistOptionsMenu");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->property("opened").toBool() || menu->property("visible").toBool());
    // The menu needs time to open and lay out its entries. Click aims at the centre of the item,
    // which means nothing until the item has a width.
    KV_TRY_VERIFY(d.Item("PlaylistStopAtEndItem")->isVisible() && d.Item("PlaylistStopAtEndItem")->width() > 0, 10000);
    d.Click("PlaylistStopAtEndItem");
    EXPECT_TRUE(d.vm->IsPlaylistStopAtEnd());
    // Choosing an option must not switch the mode on, and the option is saved although the mode is
    // off.
    EXPECT_FALSE(d.vm->IsPlaylistMode());
    EXPECT_EQ(SettingsService::GetSetting("IsPlaylistStopAtEnd", ""), "True");

    // The other direction: a change on the view model reaches the check marks, even with the
    // option set outside the menu.
    d.vm->SetIsPlaylistShuffle(true);
    EXPECT_TRUE(d.Item("PlaylistShuffleItem")->property("checked").toBool());
    d.vm->SetIsPlaylistStopAtEnd(false);
    EXPECT_FALSE(d.Item("PlaylistStopAtEndItem")->property("checked").toBool());
}

TEST(DashboardBindings, PercentagesRoundToWholeNumbers)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    struct Case {
        double value;
        const char* text;
    };
    // The halves go up: 37.5 shows as 38 and 99.5 as 100, so full volume can appear slightly
    // before it is reached.
    for (const Case c : {Case{37.5, "38%"}, Case{99.5, "100%"}, Case{0, "0%"}}) {
        d.vm->SetMainButtonsVolume(c.value);
        d.vm->SetSuperKeysVolume(c.value);
        EXPECT_EQ(d.Text("MainButtonsVolumeText"), QString::fromLatin1(c.text));
        EXPECT_EQ(d.Text("SuperKeysVolumeText"), QString::fromLatin1(c.text));
    }
    d.vm->SetBroadcastVolume(37.5);
    // This read-out has a space before the percent sign, unlike the two above.
    EXPECT_EQ(d.Text("BroadcastVolumeText"), QStringLiteral("38 %"));
    d.vm->SetBroadcastVolume(100);
    EXPECT_EQ(d.Text("BroadcastVolumeText"), QStringLiteral("100 %"));
}

TEST(DashboardBindings, IdleSegmentsFollowTheThemeVariant)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    auto* strip = kvtest::Named<LevelMeterStrip>(d.window, "InputColumnRight");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->lightVariant());
    // Only the theme changes and no level arrives, so the strip must take the new variant from the
    // switch itself.
    d.main->SelectTheme(QStringLiteral("Silver Hi-Fi"));
    EXPECT_TRUE(strip->lightVariant());
    d.main->SelectTheme(QStringLiteral("Ice Cube"));
    EXPECT_FALSE(strip->lightVariant());
}

TEST(DashboardConsole, FacesScrewsAndClocksFollowTheSkin)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    struct Case {
        bool retro;
        bool compact;
    };
    // The four combinations run on one window, so each change must also undo what the one before
    // it showed.
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "retro " << c.retro << " compact " << c.compact);
        d.vm->SetIsRetroSkin(c.retro);
        d.vm->SetIsCompactDashboard(c.compact);
        d.Settle();
        EXPECT_EQ(d.Item("ModernFace")->isVisible(), !c.retro);
        EXPECT_EQ(d.Item("RetroFace")->isVisible(), c.retro);
        EXPECT_EQ(d.Item("ConsoleScrews")->isVisible(), c.retro);
        EXPECT_EQ(d.Item("ModernClock")->isVisible(), !c.retro);
        // The compact form drops the clock from the retro skin only. The modern clock depends on
        // the skin alone.
        EXPECT_EQ(d.Item("RetroClock")->isVisible(), c.retro && !c.compact);
        EXPECT_TRUE(d.Item("Master")->isVisible() || !c.retro); // the master meter always stands in the retro face
        // A disabled item takes no mouse input in Qt Quick, so these decorations let clicks
        // through to the controls beneath.
        EXPECT_FALSE(d.Item("ConsoleScrews")->isEnabled());
        EXPECT_FALSE(d.Item("HudOverlay")->isEnabled());
    }
    // The master frame keeps the proportions of its 136 x 68 and is never larger; the row scales to its place.
    EXPECT_LE(d.Item("MasterVuFrame")->width(), 136);
    // 136 / 68 = 2, compared with a small tolerance because scaling gives fractional sizes.
    EXPECT_NEAR(d.Item("MasterVuFrame")->width() / d.Item("MasterVuFrame")->height(), 2.0, 1e-9);
}

TEST(DashboardConsole, TitleShowsTheStatusLineWithoutItsPrefix)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    struct Case {
        const char* status;
        const char* title;
    };
    // Only known prefixes are removed. "Loop Mode: ON" has a colon as well but stays whole.
    for (const Case c : {Case{"Now Playing: None", "None"}, Case{"Cued: Overture", "Overture"},
                         Case{"Loop Mode: ON", "Loop Mode: ON"}}) {
        d.vm->SetNowPlayingText(QString::fromUtf8(c.status));
        EXPECT_EQ(d.Text("NowPlayingTitleText"), QString::fromUtf8(c.title));
    }
    d.vm->SetNowPlayingText(QStringLiteral("Now Playing: None"));
    // The status text is not set again, so the new title shows that the binding follows the
    // language as well as the text.
    LocalizationService::Instance().SetCurrentLanguage("zh-CN");
    EXPECT_EQ(d.Text("NowPlayingTitleText"), QStringLiteral("无"));
}

TEST(DashboardConsole, TitlePressSelectsThePlayingCuesPage)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    const QString shown = d.vm->SelectedPage();
    d.Click("NowPlayingTitle"); // idle: nothing happens
    EXPECT_EQ(d.vm->SelectedPage(), shown);

    // Adding a page also selects it, which gives the test a second page to return to.
    d.vm->AddPageCommand()->execute();
    kvtest::ProcessEvents();
    const QString other = d.vm->SelectedPage();
    ASSERT_NE(other, shown);
    // Taken while the new page is selected, because SoundButtons() follows the selection. This cue
    // therefore belongs to the other page.
    SoundButtonViewModel* playing = d.vm->SoundButtons().at(3);
    playing->SetFilePath(QStringLiteral("/audio/anthem.wav"));
    playing->SetIsPlaying(true);
    // Back on the first page, so the press on the title has a page change to make.
    d.vm->SetSelectedPage(shown);
    kvtest::ProcessEvents();
    d.Click("NowPlayingTitle");
    EXPECT_EQ(d.vm->SelectedPage(), other);
    EXPECT_EQ(d.Item("NowPlayingTitle")->cursor().shape(), Qt::ArrowCursor); // the hand is on its hover handler
}

TEST(DashboardConsole, WheelOverTheMasterFaderStepsByNotches)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    QQuickItem* fader = d.Item("BroadcastFader");
    ASSERT_TRUE(fader);
    const QPointF at = fader->mapToScene(QPointF(fader->width() / 2, fader->height() / 2));
    auto wheel = [&](QPoint delta) {
        // Built by hand to set the angle exactly. Qt counts 120 units for one notch of a common
        // wheel, and the pixel delta is left empty.
        QWheelEvent event(at, d.window->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(d.window, &event);
    };
    d.vm->SetBroadcastVolume(50);
    wheel({0, 120});
    // One notch is worth 2 points, upwards and downwards alike.
    EXPECT_EQ(d.vm->BroadcastVolume(), 52);
    wheel({0, -120});
    EXPECT_EQ(d.vm->BroadcastVolume(), 50);
    // A sideways turn has no vertical part and must leave the volume alone.
    wheel({120, 0});
    EXPECT_EQ(d.vm->BroadcastVolume(), 50);
    // A full step would give 101, so the result must stop at 100.
    d.vm->SetBroadcastVolume(99);
    wheel({0, 120});
    EXPECT_EQ(d.vm->BroadcastVolume(), 100);
}

TEST(DashboardConsole, RemainingTimeCarriesOneClassAtATime)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    QQuickItem* remaining = d.Item("RemainingTime");
    EXPECT_EQ(remaining->property("styleClass").toString(), QStringLiteral("breathing")); // idle
    d.vm->SetIsTimeRunningOut(true); // 59 s left
    EXPECT_EQ(remaining->property("styleClass").toString(), QStringLiteral("blinking"));
    d.Settle();
    // Uses Find directly, so only an item really in the visual tree counts. Item would also accept
    // one found by its second lookup.
    EXPECT_TRUE(Dashboard::Find(d.window->contentItem(), QStringLiteral("RemainingTimeBlinking")));
    // The breathing text still exists while the blinking one shows. It is hidden, not destroyed,
    // and comes back when the flag clears.
    EXPECT_FALSE(d.Item("RemainingTimeBreathing")->isVisible());
    d.vm->SetIsTimeRunningOut(false); // 0.1 s left or stopped
    EXPECT_EQ(remaining->property("styleClass").toString(), QStringLiteral("breathing"));
    EXPECT_TRUE(d.Item("RemainingTimeBreathing")->isVisible());
}

TEST(DashboardConsole, SourceSwitchShowsWhileBothKindsPlayAndSwapsFaces)
{
    // Opened in Chinese so that the translated switch and the captions that stay in English can be
    // told apart.
    Dashboard d(QStringLiteral("Default Dark"), "zh-CN");
    ASSERT_TRUE(d.window);
    EXPECT_FALSE(d.Item("WaveformSourceSwitch")->isVisible());
    // Both kinds really play, so that every status tick agrees that they do.
    kvtest::TempDir audio;
    const auto tone = audio / "tone.wav";
    kvtest::writeWav(tone, kvtest::sine(22050, 1, 30.0, 440, 0.2));
    // Needed before the first cue starts, as the two kinds have to sound together for the switch
    // to appear.
    d.vm->SetIsMultiPlay(true);
    for (SoundButtonViewModel* cue : {d.vm->SoundButtons().at(0), d.vm->SuperButtons().at(0)}) {
        cue->SetFilePath(QString::fromStdString(tone.string()));
        d.vm->PlayButton(cue);
    }
    // Playback starts asynchronously, so the state is polled for up to 5 s. The tone lasts 30 s
    // and will not end meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.vm->IsBothPlaying(); }, 5000));
    d.Settle();
    EXPECT_TRUE(d.Item("AudioBlockFace")->isVisible());
    EXPECT_FALSE(d.Item("SuperKeyFace")->isVisible());
    // Collects the children's texts in order, which checks their sequence as well as their
    // translation.
    QStringList texts;
    for (QQuickItem* child : d.Item("AudioBlockFace")->childItems()) texts << child->property("text").toString();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("\u25CF"), QStringLiteral("音频块"), QStringLiteral(" / "), QStringLiteral("超级键")}));
    d.Click("WaveformSourceSwitch");
    EXPECT_TRUE(d.vm->PreferSuperKeyWaveform());
    d.Settle();
    // The switch changes which waveform is shown and must not stop either cue.
    EXPECT_TRUE(d.vm->IsBothPlaying());
    EXPECT_FALSE(d.Item("AudioBlockFace")->isVisible());
    EXPECT_TRUE(d.Item("SuperKeyFace")->isVisible());
    // The captions stay in English.
    EXPECT_EQ(d.Text("ModernClockElapsedCaption"), QStringLiteral("ELAPSED"));
    // Stops playback before the temporary folder with the tone is removed at the end of the test.
    d.vm->StopAll();
}

TEST(DashboardTimeline, BandDrawsTheCueOnAirAndAPressSeeks)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    auto* band = kvtest::Named<WaveformTimeline>(d.window, "WaveformGrid");
    ASSERT_TRUE(band);
    EXPECT_EQ(band->height(), 34);
    EXPECT_TRUE(band->hasWaveform()); // the flat default line
    d.vm->SetGlobalPlayProgress(50);
    // A progress of 50 is a percentage, so the played part is half the band's width.
    EXPECT_DOUBLE_EQ(band->playedWidth(), band->width() / 2);
    // A path that does not parse clears the band. The earlier line must not stay, as it would no
    // longer match the data.
    d.vm->SetWaveformPathData(QStringLiteral("M 0,0 L nonsense"));
    EXPECT_FALSE(band->hasWaveform());
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "TimelineLabel" + QByteArray::number(i);
        EXPECT_EQ(d.Text(name.constData()), QStringLiteral("00:00"));
    }
    // Label 4 is the last of the five, numbered from 0.
    d.vm->SetTimelineLabel4(QStringLiteral("03:20"));
    EXPECT_EQ(d.Text("TimelineLabel4"), QStringLiteral("03:20"));
}

TEST(DashboardTimeline, APressAtTheMiddleSeeksHalfTheCue)
{
    Dashboard d;
    ASSERT_TRUE(d.window);
    kvtest::TempDir audio;
    const auto file = audio / "tone.wav";
    kvtest::writeWav(file, kvtest::sine(44100, 2, 10.0, 440, 0.5));
    SoundButtonViewModel* cue = d.vm->SoundButtons().at(0);
    cue->SetFilePath(QString::fromStdString(file.string()));
    QQuickItem* band = d.Item("WaveformTimeline");
    // Three pixels above the lower edge of the 50 high timeline is below its 34 high waveform, so
    // this shows that the labels take the press too.
    const QPointF middle = band->mapToScene(QPointF(band->width() / 2, band->height() - 3)); // on the time labels
    QTest::mouseClick(d.window, Qt::LeftButton, {}, middle.toPoint());
    // The cue has a file but has not been started, so the press must leave the progress at 0.
    EXPECT_EQ(d.vm->GlobalPlayProgress(), 0); // nothing on air: nothing to seek

    ASSERT_TRUE(kvtest::FireAndWaitForStart(*d.vm, cue));
    // Paused, so the position cannot run on between the press and the check; a paused cue seeks too.
    d.vm->SetIsPaused(true);
    d.vm->PauseCommand()->execute();
    QTest::mouseClick(d.window, Qt::LeftButton, {}, middle.toPoint());
    // Half of the 10 s tone is 50 percent. The tolerance is there because the click lands on a
    // whole pixel.
    EXPECT_NEAR(d.vm->GlobalPlayProgress(), 50, 0.5); // a pixel either side of the middle
    EXPECT_EQ(d.vm->TotalTimeText(), QStringLiteral("00:10"));
    // The cue is only paused, so it is stopped before its file goes away with the temporary
    // folder.
    d.vm->StopAllCommand()->execute();
}
