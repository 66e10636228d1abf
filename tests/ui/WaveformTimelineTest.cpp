// The console's waveform band drawn into images: the played split, the playhead, the path scaled into its
// band, and texts that do not parse.
#include "controls/WaveformTimeline.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace kv;

namespace {

// Draws the waveform band into a transparent image and reads the pixels back. State builds the
// input from a path text and a progress in percent, Draw paints it at a fixed height, and the
// tests then judge colour and alpha at chosen columns and rows. A brush left unset keeps its part
// out of the picture, so one part can be measured without the others. The split width and the path
// transform are also called directly, where exact numbers matter more than pixels, and the last
// test goes through the item itself.
constexpr int kWidth = 400;
constexpr int kHeight = 34; // the band's 50 less border, grid margins and the label row

// Pure primaries, so one colour channel is enough to tell which brush painted a pixel.
const QColor kBase(0, 0, 255);
const QColor kPlayed(255, 0, 0);
const QColor kLine(0, 255, 0);

// Only the brushes a test looks at are set; the others draw nothing.
WaveformTimelineState State(const QString& path, double progress)
{
    WaveformTimelineState s;
    s.path = ParseWaveformPath(path);
    s.progress = progress;
    s.baseFillBrush = kBase;
    s.playedFillBrush = kPlayed;
    return s;
}

QImage Draw(const WaveformTimelineState& state, int width = kWidth)
{
    // Starting from full transparency lets a pixel's alpha be read as the share of it that was
    // painted.
    QImage image(width, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawWaveformTimeline(painter, state, QSizeF(width, kHeight));
    return image;
}

// The limits leave room for blending with whatever else is drawn over the wave. The unplayed blue
// fails on red alone.
bool IsPlayed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 100; }

int PlayedColumns(const QImage& image, int y)
{
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += IsPlayed(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// A closed 10 by 10 square that fills its own bounds. Scaled to the band it covers the full width,
// so the played columns in a row equal the split position: 50 percent of 400 gives 200.
const QString kBlock = QStringLiteral("M 0,0 L 10,0 L 10,10 L 0,10 Z");

} // namespace

TEST(WaveformTimeline, PlayedPartFollowsTheProgressSplit)
{
    struct Case {
        double progress;
        int played;
    };
    for (const Case c : {Case{0, 0}, Case{50, 200}, Case{100, 400}}) {
        SCOPED_TRACE(c.progress);
        const QImage image = Draw(State(kBlock, c.progress));
        // One column of tolerance covers a partly painted pixel at the split.
        EXPECT_NEAR(PlayedColumns(image, 28), c.played, 1);
    }
}

TEST(WaveformTimeline, PlayedWidthNeverLetsTheRestCollapse)
{
    EXPECT_DOUBLE_EQ(WaveformPlayedWidth(400, 0), 0);
    EXPECT_DOUBLE_EQ(WaveformPlayedWidth(400, 50), 200);
    // The divisor is slightly over 100, so at full progress the played part is about 399.996 of
    // 400 and the rest keeps a width above zero.
    EXPECT_DOUBLE_EQ(WaveformPlayedWidth(400, 100), 400 * 100 / 100.001);
    // Progress beyond either end is held in range: 120 still stays below the full width and -3
    // gives 0.
    EXPECT_LT(WaveformPlayedWidth(400, 120), 400);
    EXPECT_DOUBLE_EQ(WaveformPlayedWidth(400, -3), 0);
}

TEST(WaveformTimeline, PlayheadLineIsCentredOnThePlayPosition)
{
    WaveformTimelineState s = State(QString(), 50);
    s.playheadLineBrush = kLine;
    const QImage image = Draw(s);
    const int y = 4; // above the marker
    auto coverage = [&](int x) { return qAlpha(image.pixel(x, y)) / 255.0; };
    EXPECT_EQ(coverage(197), 0);
    // Column 198 reaches from 198 to 199 and the line enters it at 198.9, which leaves a tenth
    // covered. Column 201 mirrors it on the other side.
    EXPECT_NEAR(coverage(198), 0.1, 0.03); // the line spans 198.9 to 201.1
    EXPECT_NEAR(coverage(199), 1, 0.01);
    EXPECT_NEAR(coverage(200), 1, 0.01);
    EXPECT_NEAR(coverage(201), 0.1, 0.03);
    EXPECT_EQ(coverage(202), 0);
    EXPECT_GT(qGreen(image.pixel(200, y)), 240);
}

TEST(WaveformTimeline, MarkerStandsRightOfThePlayheadAndIsCutAtTheEnd)
{
    auto whitePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 1; y < image.height(); ++y) // row 0 is the top highlight
            for (int x = 0; x < image.width(); ++x)
                n += (qAlpha(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) > 200)
                    ? 1 : 0;
        return n;
    };
    const QImage middle = Draw(State(QString(), 50));
    EXPECT_GT(whitePixels(middle), 20);
    // On the middle row the marker is opaque at column 204, while column 201, just right of the
    // play position at 200, stays empty.
    EXPECT_GT(qAlpha(middle.pixel(204, kHeight / 2)), 200);
    EXPECT_EQ(qAlpha(middle.pixel(201, kHeight / 2)), 0);
    // At full progress the play position is the right edge, so a marker standing to the right of
    // it falls outside the image.
    EXPECT_EQ(whitePixels(Draw(State(QString(), 100))), 0);
}

TEST(WaveformTimeline, PlayedCopiesAreFullWidthAndOnlyClipped)
{
    // The ramp's height depends on x, which makes a squeezed copy visible. In path units the edge
    // at x = 100 is at y = 24; squeezed into the left half it would be at 16, far outside the
    // tolerance of 1 used below.
    const QString ramp = QStringLiteral("M 0,32 L 400,0 L 400,32 Z");
    const QImage half = Draw(State(ramp, 50));
    const QImage full = Draw(State(ramp, 100));
    const QImage none = Draw(State(ramp, 0));
    int differentFromIdle = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < 190; ++x) {
            // The columns stop at 190, short of the split at 200, so the playhead and the cut edge
            // of the half-played image stay out of the comparison.
            ASSERT_EQ(half.pixel(x, y), full.pixel(x, y)) << x << "," << y;
            differentFromIdle += half.pixel(x, y) != none.pixel(x, y) ? 1 : 0;
        }
    EXPECT_GT(differentFromIdle, 1000);
    // The bright ramp's top edge at x = 100 lies where the dim ramp's does, not where a squashed one would.
    auto top = [](const QImage& image, int x) {
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 100 && y > 0) return y;
        return -1;
    };
    EXPECT_NEAR(top(half, 100), top(none, 100), 1);
}

TEST(WaveformTimeline, FlatDefaultPathDrawsACentredLine)
{
    // A horizontal line has bounds of zero height, so a plain division by that height would give
    // no finite scale. The transform has to place it on the middle of the band instead, here y =
    // 17.
    WaveformTimelineState s = State(QStringLiteral("M 0,18 L 300,18"), 0);
    ASSERT_FALSE(s.path.isEmpty());
    // A line encloses no area to fill, so the stroke brush is what makes it visible.
    s.baseFillBrush = {};
    s.baseStrokeBrush = kBase;
    const QTransform t = WaveformPathTransform(s.path.boundingRect(), QSizeF(kWidth, kHeight));
    const QPointF mid = t.map(QPointF(150, 18));
    EXPECT_TRUE(std::isfinite(mid.x()) && std::isfinite(mid.y()));
    EXPECT_DOUBLE_EQ(mid.y(), kHeight / 2.0);
    const QImage image = Draw(s);
    for (int y = 1; y < kHeight; ++y) {
        SCOPED_TRACE(y);
        // A thin line centred on y = 17 lies on the border between two pixel rows and touches both
        // 16 and 17.
        const bool onLine = y == 16 || y == 17;
        EXPECT_EQ(qBlue(image.pixel(100, y)) > 0, onLine);
    }
}

TEST(WaveformTimeline, TextThatDoesNotParseDrawsNoWaveform)
{
    for (const QString& text : {QStringLiteral("M 0,18 L zz"), QStringLiteral("hello"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        WaveformTimelineState s = State(text, 40);
        EXPECT_TRUE(s.path.isEmpty());
        const QImage image = Draw(s);
        // Both wave colours have unequal red and blue, while white and grey parts such as the
        // marker have equal ones. Equality therefore shows that no wave was drawn without banning
        // the rest of the band.
        for (int y = 1; y < kHeight - 1; ++y)
            for (int x = 0; x < kWidth; ++x) ASSERT_EQ(qBlue(image.pixel(x, y)), qRed(image.pixel(x, y))) << x << "," << y;
    }
}

TEST(WaveformTimeline, ItemParsesOnlyWhenTheTextChanges)
{
    WaveformTimeline item;
    item.setPathData(kBlock);
    const QPainterPath first = item.State().path;
    EXPECT_TRUE(item.hasWaveform());
    item.setPathData(kBlock);
    EXPECT_TRUE(item.State().path == first);
    // Text that fails to parse also clears the earlier path, so the old waveform does not linger.
    item.setPathData(QStringLiteral("bad"));
    EXPECT_FALSE(item.hasWaveform());
}
