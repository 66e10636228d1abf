// The analog meters in a window: which presses switch the backlight, the hand cursor, the animation timer
// that runs only while a meter is shown and something on it moves, and the console's retro row by theme and window width.
#include "AudioFixtures.h"
#include "ManualRuntime.h"
#include "TempDir.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "controls/AnalogVuMeter.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QQuickWindow>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace std::chrono_literals;

namespace {

struct MeterWindow {
    kvtest::TestApp t;
    std::unique_ptr<QObject> root;
    QQuickWindow* window = nullptr;
    AnalogVuMeter* meter = nullptr;

    // The meter reads the clock of the services attached to the engine that makes it: the program's, or
    // `clock` in their place.
    explicit MeterWindow(const char* properties = "", kv::IClock* clock = nullptr)
    {
        if (clock) {
            kv::UiServices services = t.app.Services();
            services.Runtime.Clock = clock;
            t.app.SetServices(services);
        }
        root = t.Create(QByteArray(R"(
            import QtQuick
            import Korvalinde
            Window {
                width: 220; height: 120; visible: true
                AnalogVuMeter { id: meter; objectName: "meter"; x: 10; y: 10; width: 144; height: 74 }
                Component.onCompleted: { )") + properties + " }\n}");
        window = qobject_cast<QQuickWindow*>(root.get());
        meter = kvtest::Named<AnalogVuMeter>(root.get(), "meter");
        EXPECT_TRUE(window && meter && QTest::qWaitForWindowExposed(window));
    }
    void Press(QPointF inMeter, Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(window, button, {}, (inMeter + QPointF(10, 10)).toPoint());
    }
    void Hover(QPointF inMeter) const { QTest::mouseMove(window, (inMeter + QPointF(10, 10)).toPoint()); }
};

// The lamp of a 144 x 74 meter: centre (132.86, 9.16), radius 6.475.
const QPointF kLamp(133, 9);
const QPointF kDial(72, 40);

} // namespace

TEST(AnalogVuMeterClicks, EveryButtonOnTheLampOrAnywhereOnTheModernLook)
{
    struct Case {
        const char* properties;
        QPointF at;
        Qt::MouseButton button;
        bool toggles;
    };
    const Case cases[] = {
        {"", kLamp, Qt::LeftButton, true},
        {"", kLamp, Qt::RightButton, true},
        {"", kDial, Qt::LeftButton, false},
        {"meter.IsModernStyle = true", kDial, Qt::RightButton, true},
        {"meter.IsModernStyle = true; meter.IsMechaDark = true", kDial, Qt::MiddleButton, true},
        {"meter.IsMechaDark = true", kDial, Qt::LeftButton, false},
        {"meter.IsMechaDark = true", kLamp, Qt::LeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.properties << " at " << c.at.x() << "," << c.at.y() << " button " << c.button);
        MeterWindow w(c.properties);
        ASSERT_TRUE(w.meter);
        w.Press(c.at, c.button);
        EXPECT_EQ(w.meter->IsBacklightOn(), !c.toggles);
    }
}

TEST(AnalogVuMeterClicks, HandAndHaloOverTheLampOnlyUnlessModern)
{
    MeterWindow classic;
    ASSERT_TRUE(classic.meter);
    classic.Hover(kDial);
    EXPECT_FALSE(classic.meter->IsButtonHovered());
    EXPECT_NE(classic.meter->cursor().shape(), Qt::PointingHandCursor);
    classic.Hover(kLamp);
    EXPECT_TRUE(classic.meter->IsButtonHovered());
    EXPECT_EQ(classic.meter->cursor().shape(), Qt::PointingHandCursor);
    classic.Hover(kDial);
    EXPECT_FALSE(classic.meter->IsButtonHovered());
    EXPECT_NE(classic.meter->cursor().shape(), Qt::PointingHandCursor);
    classic.Hover(kLamp);
    QTest::mouseMove(classic.window, QPoint(200, 110)); // off the meter
    EXPECT_FALSE(classic.meter->IsButtonHovered());

    MeterWindow modern("meter.IsModernStyle = true");
    ASSERT_TRUE(modern.meter);
    modern.Hover(kDial);
    EXPECT_EQ(modern.meter->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(modern.meter->IsButtonHovered());
}

TEST(AnalogVuMeterTimer, SixteenMillisecondsOnlyWhileShownInAWindowAndMoving)
{
    AnalogVuMeter loose;
    EXPECT_EQ(loose.Timer(), nullptr);

    MeterWindow w;
    ASSERT_TRUE(w.meter);
    const QTimer* timer = w.meter->Timer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->intervalAsDuration(), 16ms);
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    // A needle resting at its target asks for nothing.
    KV_TRY_VERIFY(!w.meter->IsTicking(), 10000);
    EXPECT_EQ(w.meter->CurrentAngle(), -60);

    // The next level sets it moving until it has settled, exactly on its target.
    w.meter->SetChannelName(QStringLiteral("Main Out"));
    w.meter->SetValue(1.0);
    EXPECT_TRUE(w.meter->IsTicking());
    w.meter->setVisible(false);
    EXPECT_EQ(w.meter->Timer(), nullptr);
    w.meter->setVisible(true);
    ASSERT_TRUE(w.meter->Timer());
    EXPECT_TRUE(w.meter->IsTicking());
    KV_TRY_VERIFY(!w.meter->IsTicking(), 10000);
    EXPECT_EQ(w.meter->CurrentAngle(), 28.6);
    EXPECT_EQ(w.meter->Velocity(), 0);

    // The lit master of the modern look draws its light bars by the clock: it keeps ticking at rest.
    w.meter->SetIsModernStyle(true);
    w.meter->SetChannelName(QStringLiteral("Master"));
    QTest::qWait(3000);
    EXPECT_TRUE(w.meter->IsTicking());
    w.meter->SetIsBacklightOn(false);
    KV_TRY_VERIFY(!w.meter->IsTicking(), 10000);

    // Taken out of the window and put back.
    QQuickItem* parent = w.meter->parentItem();
    w.meter->setParentItem(nullptr);
    EXPECT_EQ(w.meter->Timer(), nullptr);
    w.meter->setParentItem(parent);
    EXPECT_TRUE(w.meter->Timer());
}

TEST(AnalogVuMeterTimer, LooksThatFollowTheClock)
{
    struct Case {
        bool modern, mecha, master, lit;
        double value;
        bool follows;
    };
    const Case cases[] = {
        {false, false, true, true, 1.0, false},  // classic dial: nothing moves by itself
        {true, false, true, true, 0, true},      // modern lit master: light bars
        {true, false, true, false, 0, false},    // unlit: no bars
        {true, false, false, true, 1.0, false},  // modern other channel
        {false, true, true, true, 0, true},      // mecha lit master: bar display
        {false, true, true, false, 0, false},    // unlit bar display stands still
        {false, true, false, true, 0.5, false},  // mecha needle, not hot
        {false, true, false, true, 0.8, true},   // hot: it throbs
        {true, true, false, false, 0.8, false},  // hot but unlit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modern << c.mecha << c.master << c.lit << " " << c.value);
        EXPECT_EQ(vu::LookFollowsClock(c.modern, c.mecha, c.master, c.lit, c.value), c.follows);
    }
    EXPECT_TRUE(vu::NeedleAtRest({-60, 0}, -60));
    EXPECT_FALSE(vu::NeedleAtRest({-59.9, 0}, -60));
    EXPECT_FALSE(vu::NeedleAtRest({-60, 0.5}, -60));
}

TEST(AnalogVuMeterTimer, ShowingAgainResumesFromTheFrozenNeedle)
{
    kvtest::FixedClock clock;
    MeterWindow w("", &clock);
    ASSERT_TRUE(w.meter);
    w.meter->SetChannelName(QStringLiteral("Main Out"));
    w.meter->SetValue(1.0);
    w.meter->setVisible(false);
    clock.steady += 10s; // hidden: nothing moves, and the time is not owed later
    w.meter->setVisible(true);
    w.meter->UpdatePhysics();
    EXPECT_DOUBLE_EQ(w.meter->CurrentAngle(), -60);
    clock.steady += 16ms;
    w.meter->UpdatePhysics();
    EXPECT_NEAR(w.meter->Velocity(), 212.64, 1e-9);
}

namespace {

struct RetroRow {
    kvtest::OpenShow show;

    explicit RetroRow(const char* theme)
    {
        if (!show.window) return;
        show.main->SelectTheme(QString::fromLatin1(theme));
        Resize(1600);
    }
    void Resize(int width) const
    {
        show.window->resize(width, 900);
        kvtest::ProcessEvents();
        show.window->contentItem()->polish();
        kvtest::ProcessEvents();
    }
    QQuickItem* Item(const char* name) const { return kvtest::Named<QQuickItem>(show.window, name); }
    AnalogVuMeter* Meter(const char* name) const { return kvtest::Named<AnalogVuMeter>(show.window, name); }
    bool Shown(const char* name) const { return Item(name) && Item(name)->isVisible(); }
};

const char* const kMeters[] = {"Main Out", "Main In", "Master", "Super Out", "Super In"};

} // namespace

TEST(AnalogMeterRow, MetersGiveWayAsTheWindowNarrows)
{
    RetroRow row("Cyber HUD");
    ASSERT_TRUE(row.show.window);
    struct Case {
        int width;
        bool sides, inputs, clock;
    };
    for (const Case& c : {Case{1600, true, true, true}, Case{1400, true, false, false}, Case{1200, true, false, false}, Case{1199, false, false, false}}) {
        SCOPED_TRACE(c.width);
        row.Resize(c.width);
        EXPECT_TRUE(row.Shown("RetroFace"));
        EXPECT_EQ(row.Shown("Main Out"), c.sides);
        EXPECT_EQ(row.Shown("Super Out"), c.sides);
        EXPECT_EQ(row.Shown("Main In"), c.inputs);
        EXPECT_EQ(row.Shown("Super In"), c.inputs);
        EXPECT_EQ(row.Shown("RetroClock"), c.clock);
        EXPECT_TRUE(row.Shown("Master"));
    }
    // Frames at one scale of their 136 x 68 and 146 x 76, never larger, and the meters inside their borders.
    row.Resize(1600);
    const double fit = row.Item("MasterVuFrame")->width() / 136;
    EXPECT_GT(fit, 0.5);
    EXPECT_LE(fit, 1);
    EXPECT_DOUBLE_EQ(row.Item("MasterVuFrame")->height(), 68 * fit);
    EXPECT_DOUBLE_EQ(row.Item("MainOutVuFrame")->width(), 146 * fit);
    EXPECT_DOUBLE_EQ(row.Item("MainOutVuFrame")->height(), 76 * fit);
    EXPECT_DOUBLE_EQ(row.Meter("Master")->width(), 136 * fit - 2);
    EXPECT_DOUBLE_EQ(row.Meter("Super In")->height(), 76 * fit - 2);
    // Left to right: Main Out, Main In, Master, Super Out, Super In, all standing on one bottom edge.
    QQuickItem* face = row.Item("RetroFace");
    double lastX = -1;
    for (const char* name : kMeters) {
        SCOPED_TRACE(name);
        const QRectF r = row.Meter(name)->mapRectToItem(face, QRectF(QPointF(), row.Meter(name)->size()));
        EXPECT_GT(r.x(), lastX);
        lastX = r.x();
        EXPECT_DOUBLE_EQ(r.bottom(), face->height() - 1);
    }
}

TEST(AnalogMeterRow, LooksAndBacklightsFollowTheRetroThemes)
{
    struct Case {
        const char* theme;
        bool retro, modern, mecha, cyber, lit;
    };
    const Case cases[] = {
        {"Black Gold", true, false, false, false, false}, {"Silver Hi-Fi", true, false, false, false, false},
        {"Cyber HUD", true, true, false, true, true},     {"Dark Mecha", true, true, true, false, true},
        {"Default Dark", false, false, false, false, true}, {"Ice Cube", false, false, false, false, true},
    };
    RetroRow row("Default Dark");
    ASSERT_TRUE(row.show.window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        row.show.main->SelectTheme(QString::fromLatin1(c.theme));
        kvtest::ProcessEvents();
        EXPECT_EQ(row.Shown("RetroFace"), c.retro);
        for (const char* name : kMeters) {
            SCOPED_TRACE(name);
            AnalogVuMeter* meter = row.Meter(name);
            ASSERT_TRUE(meter);
            EXPECT_EQ(meter->ChannelName(), QString::fromLatin1(name));
            EXPECT_EQ(meter->IsModernStyle(), c.modern);
            EXPECT_EQ(meter->IsMechaDark(), c.mecha);
            EXPECT_EQ(meter->IsCyberHud(), c.cyber);
            EXPECT_EQ(meter->IsBacklightOn(), c.lit);
            // A hidden face keeps no timers.
            EXPECT_EQ(meter->Timer() != nullptr, c.retro);
        }
    }
}

// Every analog meter in the main window's item tree, wherever it stands and shown or not, takes the
// backlight of each theme switch, also a switch to the theme in use; until then it keeps the
// operator's clicks.
TEST(AnalogMeterRow, AThemeSwitchReachesEveryMeterOfTheMainWindow)
{
    RetroRow row("Cyber HUD");
    ASSERT_TRUE(row.show.window);
    QList<AnalogVuMeter*> meters;
    QList<QQuickItem*> items{row.show.window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (auto* meter = qobject_cast<AnalogVuMeter*>(item)) meters.append(meter);
        items += item->childItems();
    }
    ASSERT_GE(meters.size(), 5);

    struct Step {
        const char* theme;
        bool lit;
    };
    for (const Step& step : {Step{"Cyber HUD", true}, Step{"Black Gold", false}, Step{"Dark Mecha", true},
                             Step{"Silver Hi-Fi", false}, Step{"Ice Cube", true}, Step{"Default Dark", true}}) {
        SCOPED_TRACE(step.theme);
        // The operator switches every meter the other way; the switch of the master reaches the look.
        for (AnalogVuMeter* meter : meters) meter->SetIsBacklightOn(!step.lit);
        EXPECT_EQ(row.show.vm->IsMasterBacklightOn(), !step.lit);
        row.show.main->SelectTheme(QString::fromLatin1(step.theme));
        kvtest::ProcessEvents();
        for (AnalogVuMeter* meter : meters) EXPECT_EQ(meter->IsBacklightOn(), step.lit) << meter->ChannelName().toStdString();
        EXPECT_EQ(row.show.vm->IsMasterBacklightOn(), step.lit);
    }

    // Between switches each meter keeps its own state.
    row.Meter("Main Out")->SetIsBacklightOn(false);
    EXPECT_TRUE(row.Meter("Master")->IsBacklightOn());
    EXPECT_TRUE(row.Meter("Super Out")->IsBacklightOn());
}

TEST(AnalogMeterRow, LevelsReachTheirMeters)
{
    RetroRow row("Dark Mecha");
    ASSERT_TRUE(row.show.vm);
    MainWindowViewModel& vm = *row.show.vm;
    vm.SetMainOutVolume(0.1);
    vm.SetMainInVolume(0.2);
    vm.SetMasterVolume(0.3);
    vm.SetSuperOutVolume(0.4);
    vm.SetSuperInVolume(0.5);
    const double expected[] = {0.1, 0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(row.Meter(kMeters[i])->Value(), expected[i]) << kMeters[i];
}

TEST(AnalogMeterRow, AQuietToneOnTheSilentDeviceMovesTheMainOutNeedle)
{
    RetroRow row("Black Gold");
    ASSERT_TRUE(row.show.vm);
    kvtest::TempDir audio;
    const auto file = audio / "quiet-1k.wav";
    kvtest::writeWav(file, kvtest::sine(44100, 2, 10.0, 1000, 0.1));
    SoundButtonViewModel* cue = row.show.vm->SoundButtons().at(0);
    cue->SetFilePath(QString::fromStdString(file.string()));
    AnalogVuMeter* mainOut = row.Meter("Main Out");
    ASSERT_TRUE(mainOut && mainOut->Timer());
    EXPECT_DOUBLE_EQ(mainOut->CurrentAngle(), -60);

    row.show.vm->PlayButton(cue);
    ASSERT_TRUE(cue->IsPlaying());
    KV_TRY_VERIFY(mainOut->Value() > 0.01, 10000);
    KV_TRY_VERIFY(mainOut->CurrentAngle() > -55, 10000);
    EXPECT_DOUBLE_EQ(row.Meter("Super Out")->Value(), 0);
    row.show.vm->StopAllCommand()->execute();
}

TEST(AnalogMeterRow, WithOnlyASuperCueTheMasterAndSuperOutNeedlesAgree)
{
    // The default faders: super keys at 100 %, the broadcast output at 38 %.
    RetroRow row("Black Gold");
    ASSERT_TRUE(row.show.vm);
    kvtest::TempDir audio;
    const auto file = audio / "steady-1k.wav";
    kvtest::writeWav(file, kvtest::sine(44100, 2, 10.0, 1000, 0.1));
    SoundButtonViewModel* super = row.show.vm->SuperButtons().at(0);
    super->SetFilePath(QString::fromStdString(file.string()));
    AnalogVuMeter* master = row.Meter("Master");
    AnalogVuMeter* superOut = row.Meter("Super Out");
    ASSERT_TRUE(master && superOut && master->Timer() && superOut->Timer());

    row.show.vm->PlayButton(super);
    ASSERT_TRUE(super->IsPlaying());
    KV_TRY_VERIFY(superOut->Value() > 0.01, 10000);
    EXPECT_DOUBLE_EQ(master->Value(), superOut->Value());
    // Both needles come to rest on the same mark of the printed scale.
    // A needle at rest is slow and on its own target; one slow instant alone can be the turn of a swing,
    // which a loaded machine's long ticks make likely.
    const auto settled = [](const AnalogVuMeter* m) {
        return std::abs(m->Velocity()) < 0.5 && std::abs(m->CurrentAngle() - m->MapDbToAngle(m->GetCompensatedDb())) < 0.25;
    };
    KV_TRY_VERIFY(settled(master) && settled(superOut) && superOut->CurrentAngle() > -55, 10000);
    EXPECT_NEAR(master->CurrentAngle(), superOut->CurrentAngle(), 0.5);
    EXPECT_DOUBLE_EQ(master->Value(), superOut->Value());
    row.show.vm->StopAllCommand()->execute();
}
