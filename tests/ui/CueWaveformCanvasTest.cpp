// The cue editor's waveform canvas drawn into images: the waveform in its centred box, the dim overlays
// only with custom trim, the fade fill under the envelope line, and texts that do not parse.
#include "controls/CueWaveformCanvas.h"
#include "controls/WaveformTimeline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kv;

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 128;

const QRgb kBackground = qRgb(200, 200, 200);

QImage Draw(const CueWaveformState& state)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    DrawCueWaveform(painter, state, QSizeF(kWidth, kHeight));
    return image;
}

// A full-width block of the waveform box: 10 to 110 of its 120.
CueWaveformState WithWaveform()
{
    CueWaveformState s;
    s.waveform = ParseWaveformPath(QStringLiteral("M 0,10 L 560,10 L 560,110 L 0,110 Z"));
    return s;
}

bool IsWaveformBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 100; }
bool Darker(QRgb p, QRgb than) { return qGray(p) + 20 < qGray(than); }

} // namespace

TEST(CueWaveformCanvas, WaveformSitsInAHundredTwentyHighBoxCentredInTheCanvas)
{
    const QImage image = Draw(WithWaveform());
    // Box top at (128 - 120) / 2 = 4: the block covers canvas rows 14 to 114.
    EXPECT_EQ(image.pixel(280, 12), kBackground);
    EXPECT_TRUE(IsWaveformBlue(image.pixel(280, 20)));
    EXPECT_TRUE(IsWaveformBlue(image.pixel(280, 110)));
    EXPECT_EQ(image.pixel(280, 118), kBackground);
}

TEST(CueWaveformCanvas, DimOverlaysShowOnlyWithCustomTrim)
{
    struct Case {
        bool customTrim;
        bool dimmed;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.customTrim);
        CueWaveformState s = WithWaveform();
        s.unselectedLeftWidth = 100;
        s.unselectedRightWidth = 60;
        s.customTrim = c.customTrim;
        const QImage plain = Draw(WithWaveform());
        const QImage image = Draw(s);
        for (int x : {5, 95, 505, 555}) {
            SCOPED_TRACE(x);
            EXPECT_EQ(Darker(image.pixel(x, 60), plain.pixel(x, 60)), c.dimmed);
            EXPECT_EQ(Darker(image.pixel(x, 2), plain.pixel(x, 2)), c.dimmed); // the overlays span the height
        }
        // Inside the cue window nothing is dimmed.
        EXPECT_EQ(image.pixel(105, 60), plain.pixel(105, 60));
        EXPECT_EQ(image.pixel(495, 60), plain.pixel(495, 60));
    }
}

TEST(CueWaveformCanvas, FadeFillLiesUnderTheEnvelopeLine)
{
    CueWaveformState s;
    const QString points = QStringLiteral("M 0.0,120.0 L 56.0,10.0 L 504.0,10.0 L 560.0,120.0");
    s.envelope = ParseWaveformPath(points);
    s.envelopeFill = ParseWaveformPath(points + QStringLiteral(" L 560.0,120.0 L 0.0,120.0 Z"));
    const QImage image = Draw(s);
    // The line at the top band, amber.
    const QRgb line = image.pixel(280, 10);
    EXPECT_GT(qRed(line), 200);
    EXPECT_GT(qGreen(line), 120);
    EXPECT_LT(qBlue(line), 100);
    // Under it a faint amber tint; above it and outside the fades nothing.
    const QRgb fill = image.pixel(280, 60);
    EXPECT_NE(fill, kBackground);
    EXPECT_GT(qRed(fill), qBlue(fill));
    EXPECT_EQ(image.pixel(280, 4), kBackground);
    EXPECT_EQ(image.pixel(5, 30), kBackground); // left of the rising fade-in line
}

TEST(CueWaveformCanvas, PaintOrderPutsTheEnvelopeOverTheOverlayOverTheWaveform)
{
    CueWaveformState s = WithWaveform();
    s.customTrim = true;
    s.unselectedLeftWidth = 300;
    s.envelope = ParseWaveformPath(QStringLiteral("M 0.0,60.0 L 560.0,60.0"));
    const QImage image = Draw(s);
    const QRgb line = image.pixel(100, 60);
    EXPECT_GT(qRed(line), 200); // the amber line is drawn last, undimmed
    const QRgb dimmedWave = image.pixel(100, 40);
    const QRgb wave = image.pixel(400, 40);
    EXPECT_TRUE(Darker(dimmedWave, wave));
}

TEST(CueWaveformCanvas, TextsThatDoNotParseOrAreEmptyDrawNothing)
{
    CueWaveformCanvas canvas;
    canvas.setWaveformPathData(QStringLiteral("M 0,0 L banana"));
    canvas.setFadeEnvelopePathData(QString());
    canvas.setFadeEnvelopeFillData(QStringLiteral(""));
    const QImage image = Draw(canvas.State());
    for (int x : {0, 280, 559})
        for (int y : {0, 64, 127}) EXPECT_EQ(image.pixel(x, y), kBackground);
}
