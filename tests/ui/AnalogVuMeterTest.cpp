// The analog VU meter: its scales, compensation, needle spring and readout as tables; its three looks as
// reference drawings at fixed inputs, with probe pixels where the looks say exactly what shows.
#include "Console.h"
#include "FakeUiServices.h"
#include "GoldenImage.h"
#include "ManualRuntime.h"
#include "controls/AnalogVuMeter.h"
#include "controls/AnalogVuMeterLooks.h"
#include "controls/PaintSupport.h"
#include "controls/VuMeterMath.h"
#include "viewmodels/seams/Culture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kv;
using namespace std::chrono_literals;

namespace {

// Checks the meter at two levels: the pure functions in vu are called directly with tables of
// inputs, and whole meters are driven or drawn. Needle tests go through SteppedMeter, where time
// passes only when Step moves the fixed clock and calls UpdatePhysics, so each expected velocity
// and angle can be worked out by hand. Drawing tests skip the control: Input fills an
// AnalogVuMeterInput with the needle angle and time already set, and Render paints it to an image
// to be probed or compared.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A meter stepped by hand under a clock that stands still between steps.
struct SteppedMeter {
    // Declared before the meter so that it is destroyed after it; the meter is given services
    // built on this clock and on the fakes.
    kvtest::FixedClock clock;
    kvtest::FakeUiServices fakes;
    AnalogVuMeter meter;

    explicit SteppedMeter(const QString& name, double value = 0)
    {
        // Services come first, because UpdatePhysics below must read the fixed clock. That first
        // call moves nothing and leaves the needle at -60, so the next Step is measured from a
        // known time.
        meter.SetServices(fakes.On(NoAudioEngine(), clock));
        meter.SetChannelName(name);
        meter.SetValue(value);
        meter.UpdatePhysics(); // re-bases the time
    }
    void Step(std::chrono::nanoseconds dt)
    {
        clock.steady += dt;
        meter.UpdatePhysics();
    }
    // Steps of 16 ms for `seconds`; the highest angle seen.
    double Run(double seconds)
    {
        double peak = meter.CurrentAngle();
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.016)); ++i) {
            Step(16ms);
            peak = std::max(peak, meter.CurrentAngle());
        }
        return peak;
    }
};

// The image starts transparent, so whatever shows in it was painted by the meter. The size must
// not be empty, or there is no image to paint on.
QImage Render(const AnalogVuMeterInput& input)
{
    QImage image(input.Size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawAnalogVuMeter(painter, input);
    return image;
}

// Value and angle are set separately, with no spring between them, so a drawing can show a needle
// that does not match its level. The time is a constant because the looks that follow the clock
// would otherwise differ from run to run.
AnalogVuMeterInput Input(const QString& name, bool master, double value, double angle)
{
    AnalogVuMeterInput input;
    input.ChannelName = name;
    // The two sizes are the console's 136 x 68 and 146 x 76 frames less 2 in each direction, the
    // room left inside their borders.
    input.Size = master ? QSizeF(134, 66) : QSizeF(144, 74);
    input.Value = value;
    input.CurrentAngle = angle;
    input.UtcSeconds = 45296.25;
    return input;
}

} // namespace

TEST(AnalogVuMeterScale, LevelsMapToTheTablesAngles)
{
    struct Case {
        const char* name;
        double value;
        double angle;
    };
    // At 1.0 the level is 0 dB, which gives 46 on the master scale and 28.6 on the other. The
    // master name matches in any letter case but must be the whole name, so "Master Out" reads
    // 28.6. Zero, negative and NaN levels rest at the scale's low end, -52 for the master and -60
    // elsewhere; 2.0 is about +6 dB and reads 60.
    const Case cases[] = {
        {"Main Out", 0.5, 5.37}, {"Main In", 0.5, -17.27}, {"Master", 0.5, 29.04}, {"Master", 1.0, 46},
        {"Main Out", 0, -60},    {"Master", 0, -52},       {"MASTER", 1.0, 46},    {"Master Out", 1.0, 28.6},
        {"Main In", 2.0, 60},    {"Main In", -1, -60},     {"Main In", kNaN, -60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        const QString name = QString::fromLatin1(c.name);
        const double db = vu::GetCompensatedDb(c.value, vu::IsCompensatedChannel(name, QLocale::c()));
        EXPECT_NEAR(vu::MapDbToAngle(db, vu::IsMasterChannel(name)), c.angle, 0.005);
    }
    // NaN is passed straight to the mapping here, since GetCompensatedDb already turns a NaN level
    // into -60 before the table above can reach this case.
    EXPECT_DOUBLE_EQ(vu::MapDbToAngle(kNaN, false), -60);
    EXPECT_DOUBLE_EQ(vu::MapDbToAngle(kNaN, true), -52);
}

TEST(AnalogVuMeterScale, OutputsAndTheMasterAreLifted)
{
    // The lift shrinks the distance below 0 dB to 0.45 of itself: -6.02 becomes -2.71 and -20
    // becomes -9. A level of 1.0 is 0 dB and so stays put. The uncompensated 0.0001 would be -80
    // dB and stops at the floor of -60.
    EXPECT_NEAR(vu::GetCompensatedDb(0.5, true), -2.71, 0.005);
    EXPECT_NEAR(vu::GetCompensatedDb(0.5, false), -6.02, 0.005);
    EXPECT_NEAR(vu::GetCompensatedDb(0.1, true), -9.0, 0.005);
    EXPECT_DOUBLE_EQ(vu::GetCompensatedDb(0.0001, false), -60);
    EXPECT_DOUBLE_EQ(vu::GetCompensatedDb(kNaN, true), -60);
    struct Case {
        const char* name;
        bool master, compensated;
    };
    // Compensation reaches further than the master scale: "SubMaster" and the two outputs are
    // lifted without being the master channel, while the inputs and an empty name get neither.
    const Case cases[] = {{"Master", true, true},     {"master", true, true},     {"Main Out", false, true}, {"Main In", false, false},
                          {"Super Out", false, true}, {"Super In", false, false}, {"SubMaster", false, true}, {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vu::IsMasterChannel(QString::fromLatin1(c.name)), c.master);
        EXPECT_EQ(vu::IsCompensatedChannel(QString::fromLatin1(c.name), QLocale::c()), c.compensated);
    }
}

TEST(AnalogVuMeterScale, TheMasterTableOnlyWhereItsArcIsDrawn)
{
    struct Case {
        const char* name;
        bool modern, mecha;
        double angle; // settled, at 1.0
    };
    const Case cases[] = {
        {"Master", false, false, 28.6}, {"Master", true, false, 46},    {"Master", false, true, 46},
        {"MASTER", true, true, 46},     {"Super Out", true, false, 28.6}, {"Master Out", false, true, 28.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.modern ? " modern" : "") + (c.mecha ? " mecha" : ""));
        // The expected angle doubles as the expected scale, 46 standing for the master table. The
        // name alone is not enough: a classic "Master" settles at 28.6 like a side meter.
        EXPECT_EQ(vu::UsesMasterScale(QString::fromLatin1(c.name), c.modern || c.mecha), c.angle == 46);
        SteppedMeter m(QString::fromLatin1(c.name), 1.0);
        m.meter.SetIsModernStyle(c.modern);
        m.meter.SetIsMechaDark(c.mecha);
        m.Run(4.0);
        EXPECT_NEAR(m.meter.CurrentAngle(), c.angle, 0.05);
    }
}

TEST(AnalogVuMeterNeedle, FirstStepIntegratesVelocityThenAngle)
{
    SteppedMeter m(QStringLiteral("Main Out"), 1.0);
    m.Step(16ms);
    // The spring pulls with 150 times the distance to the target: 150 x (28.6 + 60) x 0.016 =
    // 212.64. The angle then uses the new velocity, -60 + 212.64 x 0.016 = -56.598; with the old
    // velocity of zero it would not have moved yet.
    EXPECT_NEAR(m.meter.Velocity(), 212.64, 1e-9);
    EXPECT_NEAR(m.meter.CurrentAngle(), -56.598, 0.0005);
}

TEST(AnalogVuMeterNeedle, OvershootsThenRests)
{
    SteppedMeter out(QStringLiteral("Main Out"), 1.0);
    EXPECT_NEAR(out.Run(2.0), 42.06, 0.05);
    EXPECT_NEAR(out.meter.CurrentAngle(), 28.6, 0.05);

    SteppedMeter master(QStringLiteral("Master"), 1.0);
    // Must be set before the run, since the classic look would send this needle to 28.6 instead of
    // 46.
    master.meter.SetIsModernStyle(true);
    EXPECT_DOUBLE_EQ(master.Run(1.0), 68); // the clamp
    master.Run(3.0);
    EXPECT_NEAR(master.meter.CurrentAngle(), 46, 0.05);

    SteppedMeter hot(QStringLiteral("Main In"), 2.0);
    hot.Run(3.0);
    EXPECT_NEAR(hot.meter.CurrentAngle(), 60, 0.05);

    SteppedMeter idle(QStringLiteral("Main In"), 0);
    idle.Run(1.0);
    // Exact equality holds because the needle starts on its target, so there is no pull and no
    // velocity to round.
    EXPECT_DOUBLE_EQ(idle.meter.CurrentAngle(), -60);
}

TEST(AnalogVuMeterNeedle, LongGapsAreCappedAndBackwardClocksSkip)
{
    SteppedMeter capped(QStringLiteral("Main Out"), 1.0);
    capped.Step(5s);
    // A gap of 5 s counts as 0.1 s, giving a velocity of 1329. Without the cap, one step after a
    // long stall would throw the needle far off.
    EXPECT_NEAR(capped.meter.Velocity(), 150 * 88.6 * 0.1, 1e-9);

    SteppedMeter backwards(QStringLiteral("Main Out"), 1.0);
    // A step backwards moves nothing but still becomes the new starting time. If the old time were
    // kept, the next 16 ms would count as 6 ms and give 79.74 instead of 212.64.
    backwards.Step(-10ms);
    EXPECT_DOUBLE_EQ(backwards.meter.CurrentAngle(), -60);
    backwards.Step(16ms); // measured from the re-based time
    EXPECT_NEAR(backwards.meter.Velocity(), 212.64, 1e-9);
}

TEST(AnalogVuMeterNeedle, ClampKeepsTheVelocity)
{
    // The pull is 150 x (60 - 67) - 12 x 500 = -7050, so the velocity falls by 112.8 to 387.2. The
    // angle would reach 67 + 387.2 x 0.016 = 73.2 and is held at 68, while the velocity is neither
    // zeroed nor reversed.
    vu::NeedleState needle{67, 500};
    vu::StepNeedle(needle, 0.016, 60, 150, 12);
    EXPECT_DOUBLE_EQ(needle.Angle, 68);
    EXPECT_DOUBLE_EQ(needle.Velocity, 500 + (150 * (60 - 67) - 12 * 500) * 0.016);
}

TEST(AnalogVuMeterReadout, WholeDecibelsKeepingANegativeZero)
{
    struct Case {
        double db;
        const char* text;
    };
    // The infinity sign is chosen from the unrounded level, at -55 and below. That is why -54.6
    // prints as -55 while -55 itself prints as infinity. Rounding -0.3 gives zero but keeps its
    // minus sign.
    const Case cases[] = {{-60, "\u2014 -\u221E \u2014"}, {-55, "\u2014 -\u221E \u2014"}, {-54.6, "\u2014 -55 \u2014"},
                          {3.2, "\u2014 3 \u2014"},       {-0.3, "\u2014 -0 \u2014"},      {-2.71, "\u2014 -3 \u2014"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_EQ(vu::ReadoutText(c.db, QLocale::c()), QString::fromUtf8(c.text));
    }
}

TEST(AnalogVuMeterGeometry, ProjectedNeedlesStopAtTheInnerArcsEnds)
{
    EXPECT_NEAR(vu::ModernThetaMax(74), 55.47, 0.005);
    EXPECT_NEAR(vu::MechaThetaMax(74), 47.09, 0.005);
    EXPECT_NEAR(vu::MechaThetaMax(120), 46.4, 0.05);
    QPointF tip;
    ASSERT_TRUE(vu::ProjectedNeedleTip({72, 74.74}, 1.08 * 74 - 9.5, 0.19 * 74, 0, &tip));
    EXPECT_NEAR(74.74 - tip.y(), 0.89 * 74 - 10.5, 1e-9); // modern: r - d - 1
    ASSERT_TRUE(vu::ProjectedNeedleTip({72, 74.74}, 1.08 * 74 - 9.5, 0.25 * 74, 0, &tip));
    EXPECT_NEAR(74.74 - tip.y(), 0.83 * 74 - 10.5, 1e-9); // mecha
    // By the same r - d - 1 the length would be 3 - 2.5 - 1 = -0.5, so the function returns false
    // and a caller has no tip to use.
    EXPECT_FALSE(vu::ProjectedNeedleTip({5, 5}, 3, 2.5, 0, &tip)); // too short for a needle
}

TEST(AnalogVuMeterGeometry, HotAboveMinusThreeDecibelsAndTheBarDisplay)
{
    // -3 dB is a level of about 0.70795, so these two values sit just either side of the limit.
    EXPECT_FALSE(vu::IsHot(0.7079));
    EXPECT_TRUE(vu::IsHot(0.708));
    // A meter that is not hot has a steady pulse of 1 whatever the time.
    EXPECT_DOUBLE_EQ(vu::MechaPulse(false, 123.4), 1);
    for (double t : {0.0, 1.3, 4000.7, 86399.9}) {
        for (int i = 0; i < 7; ++i) {
            const double n = vu::MechaBarLevel(0, true, t, i);
            // At level zero the bars still move with time, between 2 and 6.7; the small margin
            // allows for rounding at the top. With the second argument false they stay at exactly
            // 2, even at full level.
            EXPECT_GE(n, 2);
            EXPECT_LE(n, 6.7 + 1e-9);
            EXPECT_DOUBLE_EQ(vu::MechaBarLevel(1.0, false, t, i), 2);
        }
    }
    struct Slot {
        double x, y, angle;
    };
    // The slot angle follows from the position alone, so these four places get four different
    // angles that stay the same from one drawing to the next.
    for (const Slot& s : {Slot{4, 4, 184}, Slot{196, 4, 208}, Slot{4, 116, 192}, Slot{196, 116, 216}})
        EXPECT_DOUBLE_EQ(vu::ScrewSlotAngle(s.x, s.y), s.angle);
}

TEST(AnalogVuMeterGeometry, LampSwitchIsASmallCircleTopRight)
{
    // For this size the centre is (373.5, 20.5) and the radius 17.5, which is 0.0875 of the
    // height. The rim counts as on the lamp, and a tenth of a unit beyond it does not. An empty
    // size has no lamp to hit.
    const QSizeF size(400, 200);
    EXPECT_TRUE(vu::IsOnLamp({0.94 * 400 - 2.5, 0.09 * 200 + 2.5}, size));
    EXPECT_TRUE(vu::IsOnLamp({373.5 + 17.5, 20.5}, size)); // on the rim
    EXPECT_FALSE(vu::IsOnLamp({373.5 + 17.6, 20.5}, size));
    EXPECT_FALSE(vu::IsOnLamp({200, 100}, size));
    EXPECT_FALSE(vu::IsOnLamp({0, 0}, QSizeF(0, 0)));
}

// One sheet per look: lit and unlit, cyber and plain, the master (134 x 66) and a side meter (144 x 74).
TEST(AnalogVuMeterLooks, MatchTheirReferenceDrawings)
{
    struct Look {
        const char* name;
        bool modern, mecha;
    };
    for (const Look& look : {Look{"vu_classic", false, false}, Look{"vu_modern", true, false}, Look{"vu_mecha", true, true}}) {
        SCOPED_TRACE(look.name);
        QImage sheet(4 * 150, 2 * 80, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0x20, 0x20, 0x24));
        QPainter painter(&sheet);
        int column = 0;
        // The nesting order fixes each drawing's cell, so changing it would mismatch the
        // references. Lit drawings fill the upper row and unlit ones the lower; within a row,
        // plain comes before cyber and side before master. Index 5, the unlit plain master, goes
        // to (153, 83).
        for (bool lit : {true, false}) {
            for (bool cyber : {false, true}) {
                for (bool master : {false, true}) {
                    AnalogVuMeterInput input = master ? Input(QStringLiteral("Master"), true, 0.8, 20) : Input(QStringLiteral("Main Out"), false, 0.8, 20);
                    input.IsModernStyle = look.modern;
                    input.IsMechaDark = look.mecha;
                    input.IsCyberHud = cyber;
                    input.IsBacklightOn = lit;
                    const int index = column++;
                    // The offset is counted from the sheet's corner, so it must be undone after
                    // each drawing or the cells would drift. The clip keeps a drawing from
                    // painting into its neighbour's cell.
                    painter.save();
                    painter.translate((index % 4) * 150 + 3, (index / 4) * 80 + 3);
                    painter.setClipRect(QRectF(QPointF(0, 0), input.Size));
                    DrawAnalogVuMeter(painter, input);
                    painter.restore();
                }
            }
        }
        // Painting has to be finished before the sheet is read for the comparison.
        painter.end();
        // The references were drawn without the layer cache: the cached layers must give the same pixels
        // but for the rounding of one more composition.
        EXPECT_TRUE(kvtest::MatchesGolden(sheet, QString::fromLatin1(look.name), 8));
    }
}

TEST(AnalogVuMeterLooks, ClassicFrameDialAndNeedleProbes)
{
    // With the angle at 0 the needle stands upright, well clear of the dial pixel at (12, 60) and
    // the frame pixel at (0, 37) on the left edge.
    AnalogVuMeterInput input = Input(QStringLiteral("Main Out"), false, 0, 0);
    const QImage lit = Render(input);
    // The frame's outer line (under a touch of the highlight line): the built-in colour without a theme,
    // the theme's brush with one.
    const auto near = [](QRgb actual, QRgb expected) {
        return std::abs(qRed(actual) - qRed(expected)) <= 32 && std::abs(qGreen(actual) - qGreen(expected)) <= 32
            && std::abs(qBlue(actual) - qBlue(expected)) <= 32;
    };
    EXPECT_TRUE(near(lit.pixel(0, 37), 0xFF9A8254)) << std::hex << lit.pixel(0, 37);
    input.BorderBrush = QBrush(paint::Rgb(0x00FF00));
    EXPECT_TRUE(near(Render(input).pixel(0, 37), 0xFF00FF00)) << std::hex << Render(input).pixel(0, 37);
    // Back to no theme brush, so the later drawings use the built-in frame colour again.
    input.BorderBrush.reset();

    // Amber when lit, cream when not.
    const QColor amber = QColor::fromRgba(lit.pixel(12, 60));
    EXPECT_GT(amber.red() - amber.blue(), 100);
    input.IsBacklightOn = false;
    const QColor cream = QColor::fromRgba(Render(input).pixel(12, 60));
    EXPECT_LT(cream.red() - cream.blue(), 40);
    // A small gap between red and blue would also fit a dark grey; the high blue value rules that
    // out.
    EXPECT_GT(cream.blue(), 150);

    // The needle's tip lies where its angle points.
    input.IsBacklightOn = true;
    for (double angle : {0.0, 30.0, -40.0}) {
        SCOPED_TRACE(angle);
        input.CurrentAngle = angle;
        // For angle 0 the tip is 53.2 above the pivot at (72, 68.08), so the pixel read is (72,
        // 15).
        const QPointF tip = paint::AnglePoint(72, 0.92 * 74, 0.8 * 74 - 6, angle);
        const QColor c = QColor::fromRgba(Render(input).pixel(tip.toPoint()));
        // Red is judged against green because the lit amber dial is itself strong in red.
        EXPECT_GT(c.red(), c.green() + 60) << std::hex << c.rgba();
        EXPECT_GT(c.red(), 120);
    }
}

TEST(AnalogVuMeterLooks, UnlitMasterShowsNoLevelAndEmptySizesDrawNothing)
{
    for (bool mecha : {false, true}) {
        SCOPED_TRACE(mecha);
        AnalogVuMeterInput input = Input(QStringLiteral("Master"), true, 0.5, -30);
        input.IsModernStyle = true;
        input.IsMechaDark = mecha;
        input.IsBacklightOn = false;
        const QImage low = Render(input);
        input.CurrentAngle = 40;
        // The needle angle goes from -30 to 40 and not one pixel may change. Lighting the same
        // input must change the picture, so two blank images could not pass the test.
        EXPECT_EQ(Render(input), low);
        input.IsBacklightOn = true;
        EXPECT_NE(Render(input), low);
    }
    for (QSizeF size : {QSizeF(0, 74), QSizeF(144, 0), QSizeF(-5, -5)}) {
        AnalogVuMeterInput input;
        input.Size = size;
        // A canvas of its own is needed because Render sizes its image from the input, and these
        // sizes give none.
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawAnalogVuMeter(painter, input);
        painter.end();
        EXPECT_EQ(image.pixel(1, 1), 0u);
    }
    // Short meters in every look draw without failing.
    for (double h : {1.0, 8.0, 11.0, 20.0, 24.0}) {
        for (bool modern : {false, true}) {
            for (bool mecha : {false, true}) {
                AnalogVuMeterInput input = Input(QStringLiteral("Main In"), false, 0.5, 60);
                input.Size = QSizeF(h * 2, h);
                input.IsModernStyle = modern;
                input.IsMechaDark = mecha;
                Render(input);
            }
        }
    }
}

TEST(AnalogVuMeterLooks, MechaTexturesRepeatForOneSizeOnly)
{
    const auto frame = [](double w, double h) {
        QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawEnhancedMechaBorder(painter, w, h, false, true);
        return image;
    };
    EXPECT_EQ(frame(200, 120), frame(200, 120));
    // Images of different sizes are unequal whatever they show, so the same 100 x 60 corner is cut
    // from both. One unit of extra width must already change the pattern there.
    EXPECT_NE(frame(200, 120).copy(0, 0, 100, 60), frame(201, 120).copy(0, 0, 100, 60));
}
