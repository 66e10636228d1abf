// The master equaliser window on the fake engine: it loads without and with its view model in every
// theme, shows one band editor per mode, draws its faders by the window's look, formats its read-outs,
// takes only in-range node values, follows the language, and writes only on the operator's signals.
#include "Console.h"
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "ScreenshotSupport.h"
#include "UiTestSupport.h"
#include "ViewModelFakes.h"
#include "app/EqualizerWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/seams/Culture.h"
#include "viewmodels/seams/SettingWriteQueue.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/tools/equalizer/EqualizerViewModel.h"

#include <QPointer>
#include <QTest>

#include <cmath>

using namespace kv;

namespace {

// The constructor prepares the services and Open builds the window, so a test can set engine
// values in between. The destructor body runs before the members go, so the window is closed while
// the engine, settings and culture it uses still exist.
struct OpenEqualizer {
    kvtest::TestApp t;
    kvtest::FakeAudioEngine engine;
    kvtest::MemorySettingsStore settings;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    // These pointers own nothing. They turn null when their object is deleted, which tells the
    // destructor that a test has closed the window already.
    QPointer<EqualizerWindow> controller;
    QPointer<EqualizerViewModel> vm;
    QPointer<QQuickWindow> window;

    // The window and what QML creates in it run on the test's engine, settings and culture.
    OpenEqualizer()
    {
        kv::UiServices services = kvtest::WithFakes(t.app.Services(), engine, t.app.Services().Runtime, culture);
        // The memory store goes into the local copy before SetServices receives it, because Open
        // builds the window from t.app.Services().
        services.Settings = &settings;
        t.app.SetServices(services);
        // The tests compare read-outs as text, such as "3.5 dB", so the decimal sign must not
        // depend on the machine's locale.
        InstallUiCulture(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void Open(QWindow* owner = nullptr)
    {
        // The controller deletes itself once it is closed and events have run, so nothing here
        // deletes it. Without an owner the window gets a null owner pointer.
        controller = new EqualizerWindow(t.app.Engine(), t.app.Services(), {owner});
        window = controller->Window();
        vm = qobject_cast<EqualizerViewModel*>(controller->ViewModel());
        controller->Show();
        kvtest::ProcessEvents();
    }
    ~OpenEqualizer()
    {
        // The order matters: Close asks for the end, ProcessEvents lets the deferred deletion
        // happen, and Drain then carries out queued writes while the memory store is still alive.
        if (controller) controller->Close();
        kvtest::ProcessEvents();
        SettingWrites().Drain();
        // The language lives in a singleton and the culture is installed outside this struct, so
        // both would leak into the following test if they were not put back.
        InstallUiCulture(std::nullopt);
        LocalizationService::Instance().SetCurrentLanguage("en");
    }
    QObject* Control(const char* name) const { return kvtest::Named(window.data(), name); }
    QString Text(QObject* o) const { return o->property("text").toString(); }
    QString Text(const char* name) const { return Text(Control(name)); }
    // Items of the window with the object name, in tree order.
    std::vector<QQuickItem*> All(const char* name) const
    {
        std::vector<QQuickItem*> out;
        // The walk is breadth-first: an item is compared when it leaves the front of the queue and
        // its children join the end. It follows childItems, so it also reaches delegates and items
        // in hidden editors.
        QList<QQuickItem*> queue{window->contentItem()};
        while (!queue.isEmpty()) {
            QQuickItem* item = queue.takeFirst();
            if (item->objectName() == QLatin1String(name)) out.push_back(item);
            queue += item->childItems();
        }
        return out;
    }
    // The fader (an EqFader) whose cap is `thumb`.
    static QQuickItem* FaderOf(QQuickItem* thumb) { return thumb->parentItem(); }
    // The fader of a graphic band, by its read-out's name.
    QQuickItem* BandFader(const char* readout) const
    {
        // This depends on the QML layout: the read-out and its fader share a parent, and the fader
        // is that parent's second child. Reordering the column breaks the lookup.
        auto* column = kvtest::Named<QQuickItem>(window.data(), readout)->parentItem();
        return column->childItems().at(1);
    }
    // For an item, Qt reports the effective visibility here, so the result is also false when an
    // ancestor is hidden.
    static bool Visible(QObject* o) { return o->property("visible").toBool(); }
    // Moves the pointer onto a band fader's cap, as the operator would; returns where it is.
    QPoint Hover(QQuickItem* thumb) const
    {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // The mouse functions take whole pixels in window coordinates. A cap of 22 by 20 has its
        // centre at (11, 10) in its own coordinates, which mapToScene then moves to its place in
        // the window.
        const QPoint centre = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2)).toPoint();
        QTest::mouseMove(window, QPoint(1, 1)); // an earlier window may have left the pointer there
        QTest::mouseMove(window, centre);
        kvtest::ProcessEvents();
        return centre;
    }
};

// A property the object lacks gives an invalid QColor and no error, so the name must match the QML
// exactly.
QColor Colour(QObject* o, const char* property) { return o->property(property).value<QColor>(); }

} // namespace

TEST(EqualizerWindow, LoadsWithoutAViewModelThenWithOneBeforeAnyThemeAndInEach)
{
    kvtest::TestApp t;
    // Both properties are null while the QML loads, so the bindings are first evaluated with no
    // view model behind them.
    auto bare = CreateAppWindow(t.app.Engine(), QStringLiteral("EqualizerWindow.qml"),
                                {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(nullptr)},
                                 {QStringLiteral("controller"), QVariant::fromValue<QObject*>(nullptr)}});
    ASSERT_TRUE(bare);
    kvtest::FakeAudioEngine engine;
    EqualizerViewModel model(kvtest::WithFakes(t.app.Services(), engine, t.app.Services().Runtime, *t.app.Services().Culture));
    // Setting the property on the loaded window makes its bindings run again, and the title below
    // shows that they picked up the model.
    bare->setProperty("viewModel", QVariant::fromValue<QObject*>(&model));
    EXPECT_EQ(bare->title().toStdString(), LocalizationService::Instance().Item("eq_title_10band"));
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        SCOPED_TRACE(theme.FileName.toStdString());
        // The themes are applied one after another to the same live window, so its bindings go
        // through a theme change and not just a first load.
        ThemeService::Apply(theme.DisplayName, &t.app, nullptr);
        kvtest::ProcessEvents();
    }
    // Locals are destroyed in reverse order, which would end the model and engine before the
    // window. Resetting here takes the window down while its model still exists.
    bare.reset();
}

TEST(EqualizerWindow, FixedSizeCentredOverItsOwnerAndModal)
{
    OpenEqualizer s;
    QWindow owner;
    owner.setGeometry(100, 80, 1400, 900);
    s.Open(&owner);
    EXPECT_EQ(s.window->size(), QSize(980, 720));
    // Equal minimum and maximum sizes are what keep the operator from resizing the window.
    EXPECT_EQ(s.window->minimumSize(), s.window->maximumSize());
    // The sums give 100 + 210 = 310 and 80 + 90 = 170, so the top left corner lies at (310, 170).
    EXPECT_EQ(s.window->position(), QPoint(100 + (1400 - 980) / 2, 80 + (900 - 720) / 2));
    EXPECT_EQ(s.window->transientParent(), &owner);
    EXPECT_EQ(s.window->modality(), Qt::WindowModal);
    EXPECT_FALSE(s.window->icon().isNull());
    auto* place = qobject_cast<QQuickItem*>(s.Control("EqualizerVisualizer"));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->height(), 200);
    // The visualizer is 40 pixels narrower than the window, which makes it 940 wide.
    EXPECT_EQ(place->width(), 980 - 40);
}

TEST(EqualizerWindow, OpeningChangesNoEngineValueAndSavesNothing)
{
    OpenEqualizer s;
    // The gain is in the engine before the window exists, so the read-out below must come from the
    // engine. Clearing the log then leaves just the calls that opening makes.
    s.engine.SetEqGain(2, 3.5f, false);
    s.engine.ClearCalls();
    s.Open();
    EXPECT_TRUE(s.engine.calls.empty());
    // Setting writes are queued. Without draining, an empty list could merely mean that a write
    // was still waiting.
    SettingWrites().Drain();
    EXPECT_TRUE(s.settings.writes.empty());
    EXPECT_EQ(s.Text("BandReadout2"), QStringLiteral("3.5 dB"));
    // A curve that matches no preset names none.
    EXPECT_EQ(s.Control("PresetSelector")->property("displayText").toString(), QString());
}

TEST(EqualizerWindow, OneEditorPerModeAndThirtyThreeFaders)
{
    OpenEqualizer s;
    s.Open();
    const struct {
        // The window opens in ten-band mode, so that mode comes last and every step of the loop is
        // a real change.
        const char* key;
        const char* visible;
    } modes[] = {{"eq_mode_15band", "FifteenBandGrid"}, {"eq_mode_parametric", "ParametricGrid"}, {"eq_mode_10band", "TenBandGrid"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.key);
        // Invoking the signal stands in for a choice in the list. The index is looked up by key,
        // so the test does not depend on the order of the modes.
        QMetaObject::invokeMethod(s.Control("ModeSelector"), "activated", Q_ARG(int, static_cast<int>(s.vm->EqModes().indexOf(m.key))));
        EXPECT_EQ(s.vm->SelectedEqMode(), m.key);
        // The three grids are checked for every mode, which catches an old editor that stays
        // visible beside the new one.
        for (const char* grid : {"TenBandGrid", "FifteenBandGrid", "ParametricGrid"})
            EXPECT_EQ(OpenEqualizer::Visible(s.Control(grid)), std::string(grid) == m.visible) << grid;
    }
    // The search includes hidden items, so the caps of all three editors are counted although one
    // editor shows.
    const auto thumbs = s.All("Thumb");
    ASSERT_EQ(thumbs.size(), 33u);
    int vertical = 0;
    for (QQuickItem* thumb : thumbs) {
        const bool v = OpenEqualizer::FaderOf(thumb)->property("orientation").toInt() == Qt::Vertical;
        // The bool adds 1 for an upright fader and 0 for a horizontal one. The cap is turned with
        // its fader: 22 by 20 when upright, 20 by 22 when horizontal.
        vertical += v;
        EXPECT_EQ(thumb->size(), v ? QSizeF(22, 20) : QSizeF(20, 22));
    }
    EXPECT_EQ(vertical, 30);
}

TEST(EqualizerWindow, FilterSliderStaysAtItsFrequencyDimmedWhileOff)
{
    OpenEqualizer s;
    // The filter is off but has a frequency before the window opens, so the slider has a stored
    // value to show while it is disabled.
    s.engine.UpdateHpfState(false, 80.4f);
    s.Open();
    QObject* hpf = s.Control("HpfGroup");
    auto* slider = qobject_cast<QQuickItem*>(kvtest::Named(hpf, "FrequencySlider"));
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->isEnabled());
    // The frequency is a float widened to double, and 80.4 has no exact binary form, hence the
    // tolerance. The slider keeps the fraction while the read-out rounds to whole hertz.
    EXPECT_NEAR(slider->property("value").toDouble(), 80.4, 1e-4);
    EXPECT_EQ(s.Text(kvtest::Named(hpf, "FrequencyReadout")), QStringLiteral("80 Hz"));
    auto* thumb = kvtest::Named<QQuickItem>(slider, "Thumb");
    auto* track = kvtest::Named<QQuickItem>(slider, "PART_DecreaseButton");
    EXPECT_DOUBLE_EQ(thumb->opacity(), 0.35);
    // The dimming sits on the parent of this track part, so it applies to everything inside that
    // parent.
    EXPECT_DOUBLE_EQ(track->parentItem()->opacity(), 0.3);
    // Property bindings update during the call, so the checks can follow without processing
    // events.
    s.vm->SetIsHpfActive(true);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_DOUBLE_EQ(thumb->opacity(), 1.0);
    EXPECT_NEAR(slider->property("value").toDouble(), 80.4, 1e-4);
}

TEST(EqualizerWindow, ThumbLooksFollowTheStyleTable)
{
    // Cyber HUD has no hover border of its own: its cap keeps the resting border under the pointer.
    for (const char* themeName : {"Default Dark", "Cyber HUD"}) {
        SCOPED_TRACE(themeName);
        const bool ownHoverBorder = std::string(themeName) != "Cyber HUD";
        OpenEqualizer s;
        s.Open();
        // The theme is applied to the open window before any colour is read, so the resting
        // colours below belong to this theme.
        ThemeService::Apply(QString::fromLatin1(themeName), &s.t.app, nullptr);
        QQuickItem* fader = s.BandFader("BandReadout4");
        auto* thumb = fader->property("handle").value<QQuickItem*>();
        // The expected colours come from the fader's own properties, so the test holds no colour
        // values that a theme change would make stale.
        const QColor rest = Colour(fader, "thumbColor");
        const QColor restEdge = Colour(fader, "thumbBorderColor");
        EXPECT_EQ(Colour(thumb, "fill"), rest);
        EXPECT_EQ(Colour(thumb, "edge"), restEdge);
        const QPoint centre = s.Hover(thumb);
        ASSERT_TRUE(thumb->property("hovered").toBool());
        EXPECT_NE(Colour(thumb, "fill"), rest);
        // For Cyber HUD the flag is false and the edge must equal the resting one; for Default
        // Dark it is true and the edge must differ.
        EXPECT_EQ(Colour(thumb, "edge") == restEdge, !ownHoverBorder);
        // The button goes down where the pointer already hovers, so both states hold at once and
        // the checks show which one wins.
        QTest::mousePress(s.window, Qt::LeftButton, Qt::NoModifier, centre);
        // Pressed beats hover: the resting face with the indicator colour as its border.
        EXPECT_EQ(Colour(thumb, "fill"), rest);
        EXPECT_EQ(Colour(thumb, "edge"), Colour(fader, "indicatorColor"));
        // The release ends the press before the window closes, so no held button carries over to
        // the next theme.
        QTest::mouseRelease(s.window, Qt::LeftButton, Qt::NoModifier, centre);
    }
}

TEST(EqualizerWindow, TargetSelectorOnlyWhileTheCurvesAreApart)
{
    OpenEqualizer s;
    s.Open();
    QObject* selector = s.Control("TargetSelector");
    // The curves start linked, and while they are there is no second curve to choose.
    EXPECT_FALSE(OpenEqualizer::Visible(selector));
    QObject* link = s.Control("CurveLinkBox");
    // Setting checked from code does not emit toggled, which Qt keeps for user input. The test
    // therefore sets the new state first and then emits the signal, as a click would.
    link->setProperty("checked", false);
    QMetaObject::invokeMethod(link, "toggled");
    EXPECT_FALSE(s.engine.IsLinkActive());
    EXPECT_TRUE(OpenEqualizer::Visible(selector));
    // Broadcast is the curve being edited right after the link is broken.
    EXPECT_TRUE(s.Control("BroadcastButton")->property("checked").toBool());
    QObject* monitor = s.Control("MonitorButton");
    monitor->setProperty("checked", true);
    QMetaObject::invokeMethod(monitor, "toggled");
    EXPECT_TRUE(s.vm->IsMonitorEditMode());
    // The Broadcast button was not touched: it goes off because the view model is now in monitor
    // mode.
    EXPECT_FALSE(s.Control("BroadcastButton")->property("checked").toBool());
}

TEST(EqualizerWindow, ReadOutsAreFormattedInTheCulture)
{
    OpenEqualizer s;
    s.Open();
    const struct {
        float gain;
        const char* text;
    } gains[] = {{1.5f, "+1.5 dB"}, {-0.04f, "0.0 dB"}, {-12.0f, "-12.0 dB"}};
    for (const auto& g : gains) {
        s.vm->SetOutputGain(g.gain);
        EXPECT_EQ(s.Text("OutputGainReadout"), QString::fromLatin1(g.text));
    }
    s.vm->SetBand15_3(6.0f);
    // The fifteen-band read-out leaves out the unit that the ten-band one shows.
    EXPECT_EQ(s.Text("Band15Readout3"), QStringLiteral("6.0"));
    s.vm->SetBand8(-12.0f);
    EXPECT_EQ(s.Text("BandReadout8"), QStringLiteral("-12.0 dB"));
    // Band 8 has just been moved to -12 dB and is set in weight 700, while its untouched neighbour
    // stays at 600.
    EXPECT_EQ(s.Control("BandReadout8")->property("font").value<QFont>().weight(), 700);
    EXPECT_EQ(s.Control("BandReadout7")->property("font").value<QFont>().weight(), 600);
    s.vm->SetLpfFreqValue(15999.6f);
    // 15999.6 rounds up to 16000, written without a thousands separator although the culture is US
    // English.
    EXPECT_EQ(s.Text(kvtest::Named(s.Control("LpfGroup"), "FrequencyReadout")), QStringLiteral("16000 Hz"));
}

TEST(EqualizerWindow, NodeBoxesCommitOnlyNumbersWithinTheirRange)
{
    OpenEqualizer s;
    s.Open();
    s.vm->SetSelectedEqMode("eq_mode_parametric");
    // The cards use the same names for their boxes, so a box is looked up inside its own card.
    QObject* lf = kvtest::Named(s.Control("NodeCard0"), "FrequencyBox");
    QObject* mf = kvtest::Named(s.Control("NodeCard2"), "FrequencyBox");
    QObject* q = kvtest::Named(s.Control("NodeCard0"), "QBox");
    EXPECT_EQ(s.Text(lf), QStringLiteral("80"));
    EXPECT_EQ(s.Text(q), QStringLiteral("1.0"));
    const struct {
        QObject* box;
        const char* typed;
        int node;
        float expected;
        // The rows run in order and build on each other. Node 0 refuses 10 and returns to 80, then
        // accepts 500, so the unreadable "many" later falls back to 500 and not to 80.
        const char* shown;
    } cases[] = {{lf, "10", 0, 80.0f, "80"},
                 {lf, "500", 0, 500.0f, "500"},
                 {mf, "500", 2, 500.0f, "500"},
                 {lf, "many", 0, 500.0f, "500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setProperty("text", QString::fromLatin1(c.typed));
        // Changing the text alone commits nothing; the signal that ends editing makes the box
        // check and write its value.
        QMetaObject::invokeMethod(c.box, "editingFinished");
        EXPECT_EQ(s.vm->CurveValue(EqualizerViewModel::Curve::PeqFreq, c.node), c.expected);
        EXPECT_EQ(s.Text(c.box), QString::fromLatin1(c.shown));
    }
    q->setProperty("text", QStringLiteral("2.5"));
    QMetaObject::invokeMethod(q, "editingFinished");
    EXPECT_EQ(s.vm->PeqQ0(), 2.5f);
    // 10.5 is a valid number but out of range for this box, so both the view model and the text go
    // back to 2.5.
    q->setProperty("text", QStringLiteral("10.5"));
    QMetaObject::invokeMethod(q, "editingFinished");
    EXPECT_EQ(s.vm->PeqQ0(), 2.5f);
    EXPECT_EQ(s.Text(q), QStringLiteral("2.5"));
}

TEST(EqualizerWindow, WritesOnlyOnTheOperatorsSignals)
{
    OpenEqualizer s;
    s.Open();
    s.engine.ClearCalls();
    s.vm->SetBand0(3.0f); // the fader follows without writing back
    // The whole log is compared: a fader that wrote back after following the model would add a
    // second entry.
    EXPECT_EQ(s.engine.calls, (std::vector<std::string>{"Eq 0 3"}));
    QQuickItem* fader = s.BandFader("BandReadout0");
    EXPECT_DOUBLE_EQ(fader->property("value").toDouble(), 3.0);
    s.engine.ClearCalls();
    // The value is placed first and moved is emitted after it, because Qt sends moved for user
    // input and not for a value set from code.
    fader->setProperty("value", -2.5);
    QMetaObject::invokeMethod(fader, "moved");
    EXPECT_EQ(s.engine.calls, (std::vector<std::string>{"Eq 0 -2.5"}));
    // The engine gets the gain at once but the setting goes through the queue, so it is drained
    // before the store is read.
    SettingWrites().Drain();
    EXPECT_EQ(s.settings.values["EqGain_0"], "-2.5");
    QObject* bypass = s.Control("BypassToggle");
    bypass->setProperty("checked", true);
    QMetaObject::invokeMethod(bypass, "toggled");
    EXPECT_TRUE(s.engine.IsEqBypassed());
    QMetaObject::invokeMethod(s.Control("PresetSelector"), "activated", Q_ARG(int, 1));
    EXPECT_EQ(s.vm->SelectedPreset(), QStringLiteral("eq_preset_pop"));
    // Band 9 serves as the witness that the chosen preset reached the engine.
    EXPECT_EQ(s.engine.GetEqGain(9, false), 2.5f);
    QMetaObject::invokeMethod(s.Control("SlotBButton"), "clicked");
    EXPECT_TRUE(s.vm->IsSlotBActive());
    EXPECT_TRUE(s.Control("SlotBButton")->property("active").toBool());
    EXPECT_FALSE(s.Control("SlotAButton")->property("active").toBool());
    QMetaObject::invokeMethod(s.Control("ResetButton"), "clicked");
    EXPECT_EQ(s.engine.GetEqGain(9, false), 0.0f);
    QMetaObject::invokeMethod(s.Control("CloseButton"), "clicked");
    // The controller is deleted when events run after Close, and the null pointer below proves it.
    kvtest::ProcessEvents();
    EXPECT_TRUE(s.controller.isNull());
}

TEST(EqualizerWindow, FollowsTheLanguageLive)
{
    OpenEqualizer s;
    s.Open();
    auto& loc = LocalizationService::Instance();
    loc.SetCurrentLanguage("zh-CN");
    // The expected texts are read from the localisation service, so a reworded translation does
    // not break the test. The checks follow at once, because the bindings update with the
    // language.
    EXPECT_EQ(s.window->title().toStdString(), loc.Item("eq_title_10band"));
    EXPECT_EQ(s.Control("PresetSelector")->property("displayText").toString().toStdString(), loc.Item("eq_preset_flat"));
    EXPECT_EQ(s.Control("ModeSelector")->property("displayText").toString().toStdString(), loc.Item("eq_mode_10band"));
    // This label is the same in Chinese, unlike the ones around it.
    EXPECT_EQ(s.Text("SlotAButton"), QStringLiteral("Slot A"));
    EXPECT_EQ(s.Text("ResetButton").toStdString(), loc.Item("eq_reset_flat"));
    loc.SetCurrentLanguage("en");
    EXPECT_EQ(s.Text("ResetButton"), QStringLiteral("Reset to Flat"));
}

TEST(EqualizerWindow, TheMainWindowOpensANewOneEachTime)
{
    std::unique_ptr<kvtest::OpenShow> opened;
    // The pointer is declared outside the lambda so that the show outlives the Console call that
    // wraps its creation.
    kvtest::Console([&] { opened = std::make_unique<kvtest::OpenShow>(); });
    kvtest::OpenShow& show = *opened;
    ASSERT_TRUE(show.main);
    kvtest::FakeAudioEngine engine;
    QPointer<EqualizerWindow> first = show.main->OnEqualizerClick();
    // The second click comes while the first window is still open, so a reused window would show
    // up as the same pointer.
    QPointer<EqualizerWindow> second = show.main->OnEqualizerClick();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.data(), second.data());
    EXPECT_EQ(first->Window()->transientParent(), show.window.data());
    EXPECT_EQ(first->Window()->modality(), Qt::WindowModal);
    EXPECT_TRUE(first->Window()->isVisible());
    first->Close();
    second->Close();
    kvtest::ProcessEvents();
    EXPECT_TRUE(first.isNull() && second.isNull());
}

TEST(Screenshots, EqualizerWindow)
{
    KV_SKIP_WITHOUT_SCREENSHOT_DIR();
    for (const ThemeInfo& theme : ThemeTable::Themes()) {
        OpenEqualizer s;
        // A quiet 1 kHz tone over a low floor, as the engine's spectrum shows it.
        s.engine.fft.assign(512, 0.002f);
        // The peak is at bin 23 with 0.06. It falls to 0.03 at bins 22 and 24 and to 0.06 / 4 =
        // 0.015 at bins 20 and 26, all well above the floor of 0.002.
        for (int bin = 20; bin <= 26; ++bin) s.engine.fft[static_cast<std::size_t>(bin)] = 0.06f / (1.0f + std::abs(static_cast<float>(bin - 23)));
        s.Open();
        ThemeService::Apply(theme.DisplayName, &s.t.app, nullptr);
        s.vm->SetSelectedPreset(QStringLiteral("eq_preset_pop"));
        s.vm->SetIsHpfActive(true);
        s.vm->SetHpfFreqValue(120.0f);
        QTest::qWait(400); // the display's smoothing settles on the tone
        kvtest::SaveScreenshot(s.window, QStringLiteral("equalizer-%1.png").arg(theme.FileName));
        // The other modes and states are pictured in one theme, which keeps the number of images
        // down.
        if (theme.FileName != QLatin1String("DefaultDarkTheme")) continue;
        s.vm->SetSelectedEqMode(QStringLiteral("eq_mode_15band"));
        kvtest::SaveScreenshot(s.window, QStringLiteral("equalizer-15band.png"));
        s.vm->SetSelectedEqMode(QStringLiteral("eq_mode_parametric"));
        kvtest::SaveScreenshot(s.window, QStringLiteral("equalizer-parametric.png"));
        // The previous picture left the window in parametric mode, so it returns to ten bands
        // first. The link is then broken before monitor mode is chosen, because the target
        // selector is hidden while the curves are linked.
        s.vm->SetSelectedEqMode(QStringLiteral("eq_mode_10band"));
        s.vm->SetIsBypassed(true);
        s.vm->SetIsLinkActive(false);
        s.vm->SetIsMonitorEditMode(true);
        kvtest::SaveScreenshot(s.window, QStringLiteral("equalizer-bypass-monitor.png"));
    }
}
