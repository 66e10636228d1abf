// One LED channel strip drawn into images: which segments light, their zone colours in both theme variants,
// and where the peak line shows.
#include "controls/LevelMeterStrip.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The zone bounds in Expected (18 and 24) and the segment numbers in the test cases are worked out
// for 30 segments, so they have to change with this count.
constexpr int kCount = 30;
// A pitch of exactly 8 pixels puts every segment at the same offset within its pixel rows, so one
// sampling offset serves them all.
const QSizeF kStrip(35, 248); // inner 29 x 240: segments of 8

QImage Draw(float level, float peak, bool light = false)
{
    LevelMeterStripState s;
    s.level = level;
    s.peak = peak;
    s.lightVariant = light;
    QImage image(kStrip.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawLevelMeterStrip(painter, s, kStrip);
    return image;
}

// The segment's own colour, sampled in its middle column away from the peak line.
QRgb SegmentColour(const QImage& image, int index)
{
    const QRectF r = LevelStripSegmentRect(index, kCount, kStrip);
    // Two pixels below the segment's top stays clear of the centred peak line: segment 15 starts
    // at y 116.3, so row 118 is read, while the line covers rows 119 and 120.
    return image.pixel(static_cast<int>(r.center().x()), static_cast<int>(r.top() + 2));
}

// A white line over a dark unlit segment, in either pixel row it covers.
bool HasPeakLine(const QImage& image, int index)
{
    const QRectF r = LevelStripPeakLineRect(index, kCount, kStrip);
    for (int y : {static_cast<int>(r.top()), static_cast<int>(r.bottom() - 0.01)}) {
        const QRgb p = image.pixel(static_cast<int>(r.center().x()), y);
        // Unlit dark segments have no channel above 45 (0x2D), so 120 tells the line from them
        // even where it covers only part of a pixel row. Asking for all three channels also rules
        // out the lit zone colours, which each have one below 120.
        if (qRed(p) > 120 && qGreen(p) > 120 && qBlue(p) > 120) return true;
    }
    return false;
}

QString Name(QRgb c) { return QColor(c).name().toUpper(); }

const QString kLitGreen = QStringLiteral("#10B981"), kLitAmber = QStringLiteral("#FBBF24"),
              kLitRed = QStringLiteral("#EF4444");

QString Expected(int index, bool lit, bool light)
{
    // The red zone starts at 24 of 30 (80 %) and the amber zone at 18 (60 %). Lit colours are the
    // same in both variants; only the unlit ones differ.
    if (index >= 24) return lit ? kLitRed : light ? QStringLiteral("#FEE2E2") : QStringLiteral("#2D0A0A");
    if (index >= 18) return lit ? kLitAmber : light ? QStringLiteral("#FEF9C3") : QStringLiteral("#26200B");
    return lit ? kLitGreen : light ? QStringLiteral("#D1FAE5") : QStringLiteral("#0D261C");
}

} // namespace

TEST(LevelMeterStrip, GeometryOfAColumnStrip)
{
    const QSizeF strip(35, 140);
    const QRectF top = LevelStripSegmentRect(29, kCount, strip);
    const QRectF bottom = LevelStripSegmentRect(0, kCount, strip);
    EXPECT_DOUBLE_EQ(top.width(), 29);
    EXPECT_LT(top.top(), bottom.top()); // index 29 on top
    // 140 less 4 at each end leaves 132, or 4.4 per segment. Half of the 0.6 gap is taken off each
    // side, so the top edge is 4 + 0.3.
    EXPECT_NEAR(top.top(), 4.3, 1e-9);
    EXPECT_NEAR(bottom.bottom(), 140 - 4.3, 1e-9);
    EXPECT_NEAR(LevelStripSegmentRect(14, kCount, strip).top() - LevelStripSegmentRect(15, kCount, strip).bottom(), 0.6, 1e-9);
    const QRectF peak = LevelStripPeakLineRect(15, kCount, strip);
    EXPECT_DOUBLE_EQ(peak.width(), 27);
    EXPECT_DOUBLE_EQ(peak.height(), 1.2);
    EXPECT_NEAR(peak.center().y(), LevelStripSegmentRect(15, kCount, strip).center().y(), 1e-9);
}

TEST(LevelMeterStrip, SegmentsLightStrictlyAboveTheirThresholdInZoneColours)
{
    struct Case {
        float level;
        int litBelow; // segments 0 .. litBelow-1 lit
    };
    // Segment i lights when the level is above i / 30. At 0.5 segment 15 sits exactly on its
    // threshold and stays dark, leaving 0 to 14; 0.61 * 30 is 18.3, so segment 18, the first amber
    // one, lights too.
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 15}, Case{1.0f, 30}, Case{0.61f, 19}}) {
        for (bool light : {false, true}) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << (light ? " light" : " dark"));
            const QImage image = Draw(c.level, 0, light);
            for (int i = 0; i < kCount; ++i) EXPECT_EQ(Name(SegmentColour(image, i)), Expected(i, i < c.litBelow, light)) << i;
        }
    }
}

TEST(LevelMeterStrip, PeakLineShowsInTheOneSegmentHoldingThePeak)
{
    struct Case {
        float peak;
        int segment; // -1: none
    };
    // The segment is the whole part of peak * 30, so 0.02 gives 0. The ends are special: 0.01 is
    // too small to show, 1.0 would give 30 but is held at 29, and 1.2 shows no line.
    for (const Case c : {Case{0.5f, 15}, Case{0.01f, -1}, Case{0.0f, -1}, Case{1.0f, 29}, Case{1.2f, -1}, Case{0.02f, 0}}) {
        SCOPED_TRACE(c.peak);
        const QImage image = Draw(0, c.peak);
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(HasPeakLine(image, i), i == c.segment) << i;
    }
}

TEST(LevelMeterStrip, VariantSwitchRepaintsIdleSegments)
{
    LevelMeterStrip strip;
    QSignalSpy changed(&strip, &LevelMeterStrip::appearanceChanged);
    strip.setLightVariant(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(strip.State().lightVariant);
    // Level 0 keeps segment 0 unlit in both images; a lit one would have the same colour in either
    // variant.
    EXPECT_NE(SegmentColour(Draw(0, 0, false), 0), SegmentColour(Draw(0, 0, true), 0));
}
