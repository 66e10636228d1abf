// The master equaliser's curve display: its axes, the spectrum's bins and ballistics, the curve through the
// nodes of each mode, what a frame paints, the engine state it reads and its timer's life with its window.
// The engine's headers come before Qt's, whose keyword macros they would trip over.
#include "EngineTestSupport.h"

#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "UiTestSupport.h"
#include "controls/EqualizerVisualizer.h"
#include "viewmodels/seams/AudioEngineAdapter.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

using namespace kv;

namespace {

// At this size the plot runs from x = 40 to 920 and from y = 20 to 170, 880 by 150 pixels, with 0
// dB at y = 95. The pixel positions in the tests below rest on these numbers.
constexpr int kWidth = 940;
constexpr int kHeight = 200;
const QSizeF kSize(kWidth, kHeight);

// Draws one frame with no kept grid layer, on a transparent image, so the result depends on the
// input and size alone.
QImage Draw(const EqualizerDisplayInput& input, QSize size = QSize(kWidth, kHeight))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawEqualizerDisplay(painter, input, QSizeF(size));
    return image;
}

// Forces full alpha so that a comparison with an opaque constant is about colour.
QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

// Compares channel by channel, the tolerance included, and leaves alpha out.
bool Near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// QRect's bottom() and right() are the last row and column inside it, hence the <=. The area must
// lie within the image. Tests on text count pixels this way because glyph shapes and their
// smoothing depend on the font.
int CountNear(const QImage& image, const QRect& area, QRgb colour, int tolerance)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += Near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return n;
}

// A frame of the FFT with one value in every bin.
void FillRaw(EqualizerSpectrum& spectrum, float value)
{
    // raw has to be a view into the spectrum: the fill below goes through it, and a copy would
    // leave the spectrum unchanged.
    auto raw = spectrum.Raw();
    std::fill(raw.begin(), raw.end(), value);
}

} // namespace

TEST(EqualizerDisplayGeometry, AxesSpanThePlotAreaInsideThePadding)
{
    const EqualizerPlot plot = EqualizerPlot::For(kSize);
    struct Case {
        double value, expected;
        bool gain;
    };
    // The gain axis has 150 pixels for 24 dB, 6.25 per dB, so +6 dB lies at 95 - 37.5 = 57.5. The
    // frequency axis is logarithmic: 632.46 Hz is the square root of 20 x 20000 and falls in the
    // middle, at (40 + 920) / 2 = 480.
    const Case cases[] = {
        {0, 95, true}, {12, 20, true}, {-12, 170, true}, {6, 57.5, true},
        {20, 40, false}, {20000, 920, false}, {632.4555320336759, 480, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(c.gain ? plot.GainToY(c.value) : plot.FrequencyToX(c.value), c.expected, 1e-9);
    }
}

TEST(EqualizerDisplayGeometry, TextsOfTheGridAndTheFilterCorners)
{
    // The corner is rounded to the nearest whole hertz, a half going up.
    EXPECT_EQ(EqualizerFilterLabel(QStringLiteral("HPF"), 80.5f), QStringLiteral("HPF 81Hz"));
    EXPECT_EQ(EqualizerFilterLabel(QStringLiteral("HPF"), 80.4f), QStringLiteral("HPF 80Hz"));
    EXPECT_EQ(EqualizerFilterLabel(QStringLiteral("LPF"), 16000.0f), QStringLiteral("LPF 16000Hz"));
    // Positive gains get an explicit plus; zero has no sign.
    const std::pair<int, const char*> gains[] = {{12, "+12dB"}, {6, "+6dB"}, {0, "0dB"}, {-6, "-6dB"}, {-12, "-12dB"}};
    for (const auto& [g, text] : gains) EXPECT_EQ(EqualizerGainLabel(g), QString::fromLatin1(text));
}

TEST(EqualizerSpectrumSmoothing, EachPointReadsTheBinOfItsLogSpacedFrequency)
{
    // The 128 points run from 20 Hz to 20 kHz in equal ratios, and the expected bins fit a bin
    // width of about 43.07 Hz, rounded down: 20000 / 43.07 = 464.4 gives 464. For 20 Hz that would
    // be bin 0, the constant part of the signal, so the lowest point is held at 1.
    const std::pair<int, int> cases[] = {
        {0, 1},     // 20 Hz lies in bin 0, kept at 1
        {72, 23},   // 1003.6 Hz
        {71, 22},   // 950.7 Hz
        {127, 464}, // 20 kHz
    };
    for (const auto& [point, bin] : cases) EXPECT_EQ(EqualizerSpectrum::BinOf(point), bin) << point;
}

TEST(EqualizerSpectrumSmoothing, RisesFastLiftsTheHighsAndClampsAtFullScale)
{
    EqualizerSpectrum spectrum;
    FillRaw(spectrum, 0.1f);
    spectrum.Step(true);
    // Targets: 0.25 at the lowest point, three times that at the highest; the first step covers 0.8.
    EXPECT_FLOAT_EQ(spectrum.Smooth()[0], 0.2f);
    // Three times the lowest target is 0.75, and 0.8 of that is 0.6.
    EXPECT_FLOAT_EQ(spectrum.Smooth()[127], 0.6f);
    spectrum.Step(true);
    // A rising step keeps 0.2 of the old value and adds 0.8 of the target: 0.04 + 0.2 = 0.24.
    EXPECT_FLOAT_EQ(spectrum.Smooth()[0], 0.2f * 0.2f + 0.8f * 0.25f);

    // A hundred times the earlier input would put the targets far above 1. Thirty steps leave next
    // to nothing of the start value, so the points must rest at the limit.
    FillRaw(spectrum, 10.0f);
    for (int i = 0; i < 30; ++i) spectrum.Step(true);
    for (float s : spectrum.Smooth()) EXPECT_LE(s, 1.0f);
    // The lower bound shows that a too loud input ends at full scale and isn't dropped.
    EXPECT_GT(spectrum.Smooth()[0], 0.99f);
}

TEST(EqualizerSpectrumSmoothing, FallsLinearlyToFlatWithinThirteenTicks)
{
    EqualizerSpectrum spectrum;
    FillRaw(spectrum, 10.0f);
    for (int i = 0; i < 40; ++i) spectrum.Step(true);
    // Taken from the settled spectrum, so the first fall is measured from the value really
    // reached.
    const float full = spectrum.Smooth()[64];
    FillRaw(spectrum, 0.0f);
    spectrum.Step(true); // a silent frame: the fall starts as with no frame
    // The fall is a fixed 0.08 per tick. The rising rule with a target of 0 would have cut the
    // value to a fifth in one tick.
    EXPECT_FLOAT_EQ(spectrum.Smooth()[64], full - 0.08f);
    // The silent frame above was tick 1, so these eleven steps make twelve. From full scale 1 - 12
    // x 0.08 = 0.04 is left.
    for (int tick = 2; tick <= 12; ++tick) spectrum.Step(false);
    EXPECT_GT(*std::max_element(spectrum.Smooth().begin(), spectrum.Smooth().end()), 0.0f) << "after 12 ticks";
    spectrum.Step(false);
    // The thirteenth tick would pass below zero, so the value is cut off there; the check can be
    // exact because nothing fades out slowly.
    for (float s : spectrum.Smooth()) EXPECT_EQ(s, 0.0f);
}

TEST(EqualizerDisplayCurve, CatmullRomRunsFromTheSecondToTheThirdPoint)
{
    const QPointF p0(0, 0), p1(10, 10), p2(20, 0), p3(30, 10);
    // The outer points p0 and p3 shape the tangents; the curve itself starts at p1 and ends at p2,
    // which is what lets neighbouring spans join.
    EXPECT_EQ(CatmullRomPoint(p0, p1, p2, p3, 0), p1);
    EXPECT_EQ(CatmullRomPoint(p0, p1, p2, p3, 1), p2);
    // Halfway: 0.5 (2 p1 + 0.5 (p2 - p0) + 0.25 (2 p0 - 5 p1 + 4 p2 - p3) + 0.125 (-p0 + 3 p1 - 3 p2 + p3)).
    const QPointF mid = CatmullRomPoint(p0, p1, p2, p3, 0.5);
    EXPECT_DOUBLE_EQ(mid.x(), 15);
    // The sum is 0.5 x (20 + 0 - 15 + 5) = 5, halfway between the heights 10 and 0.
    EXPECT_DOUBLE_EQ(mid.y(), 0.5 * (20 + 0 + 0.25 * (-50 - 10) + 0.125 * (30 + 10)));
}

TEST(EqualizerDisplayCurve, PassesThroughEveryNodeInFifteenSegmentsPerSpan)
{
    EqualizerDisplayInput in;
    in.gains10 = {3, -4, 12, -12, 0, 5, 5, -1, 8, 2};
    const std::vector<QPointF> nodes = EqualizerCurveNodes(in, kSize);
    ASSERT_EQ(nodes.size(), 10u);
    const QPainterPath path = EqualizerCurvePath(nodes);
    // One move to the first node, then the line segments of nine spans between ten nodes: 1 + 9 x
    // 15 = 136 elements.
    ASSERT_EQ(path.elementCount(), 1 + 9 * kEqualizerCurveSegments);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // Each span ends on a node, so node i is element 15 i, and the last node is element 135.
        const QPainterPath::Element e = path.elementAt(static_cast<int>(i) * kEqualizerCurveSegments);
        EXPECT_NEAR(e.x, nodes[i].x(), 1e-9) << i;
        EXPECT_NEAR(e.y, nodes[i].y(), 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(nodes[2].y(), 20) << "+12 dB on the top edge";
    EXPECT_DOUBLE_EQ(nodes[3].y(), 170) << "-12 dB on the bottom edge";
}

TEST(EqualizerDisplayCurve, NodesOfEachModeLieEvenlyOrOnTheLogAxis)
{
    const EqualizerPlot plot = EqualizerPlot::For(kSize);
    struct Case {
        const char* mode;
        std::size_t count;
    };
    // A mode name that isn't known gets the ten-band nodes.
    for (const Case c : {Case{"10Band", 10}, Case{"15Band", 15}, Case{"anything else", 10}}) {
        SCOPED_TRACE(c.mode);
        EqualizerDisplayInput in;
        in.eqMode = QString::fromLatin1(c.mode);
        const std::vector<QPointF> nodes = EqualizerCurveNodes(in, kSize);
        ASSERT_EQ(nodes.size(), c.count);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // The first and last nodes sit on the plot's edges, so the spacing divides by count -
            // 1: 880 / 9 = 97.8 pixels for ten bands, 880 / 14 = 62.9 for fifteen.
            EXPECT_NEAR(nodes[i].x(), 40 + static_cast<double>(i) * 880 / static_cast<double>(c.count - 1), 1e-9);
            EXPECT_DOUBLE_EQ(nodes[i].y(), 95) << "flat curve on the 0 dB line";
        }
    }

    // Parametric bands in any order are joined left to right between two anchors at the plot's edges.
    EqualizerDisplayInput peq;
    peq.eqMode = QStringLiteral("PEQ");
    // Out of order on purpose. A gain has to travel with its frequency when the bands are sorted:
    // 80 Hz brings -6 and 12000 Hz brings 9.
    peq.peqFrequencies = {4000, 80, 12000, 250, 1000};
    peq.peqGains = {4, -6, 9, 0, 2};
    const std::vector<QPointF> nodes = EqualizerCurveNodes(peq, kSize);
    ASSERT_EQ(nodes.size(), 7u);
    const double hz[] = {80, 250, 1000, 4000, 12000};
    const double gain[] = {-6, 0, 2, 4, 9};
    for (std::size_t i = 0; i < 5; ++i) {
        // Index 0 is the left anchor, so band i of the sorted list is node i + 1.
        EXPECT_NEAR(nodes[i + 1].x(), plot.FrequencyToX(hz[i]), 1e-3) << i;
        EXPECT_DOUBLE_EQ(nodes[i + 1].y(), plot.GainToY(gain[i])) << i;
    }
    // An anchor takes the gain of the band nearest to its edge, which keeps the curve level from
    // there to the edge of the plot.
    EXPECT_EQ(nodes.front(), QPointF(40, plot.GainToY(-6)));
    EXPECT_EQ(nodes.back(), QPointF(920, plot.GainToY(9)));
    // Seven nodes make six spans: 1 + 6 x 15 = 91.
    EXPECT_EQ(EqualizerCurvePath(nodes).elementCount(), 1 + 6 * kEqualizerCurveSegments);
}

TEST(EqualizerDisplayPaint, FlatActiveCurveLiesOnTheZeroLine)
{
    // A default input has flat gains, no bypass and no theme brushes, so the built-in colours are
    // what shows.
    const QImage image = Draw(EqualizerDisplayInput{});
    // Between two nodes, away from the labels: the curve's colour on y = 95, the glow just outside its pen.
    for (int x : {60, 300, 700}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Near(image.pixel(x, 95), 0xFF38BDF8, 2)) << std::hex << image.pixel(x, 95);
        // Four pixels above the line the full curve colour must be gone, which bounds the pen's
        // width.
        EXPECT_FALSE(Near(image.pixel(x, 91), 0xFF38BDF8, 20));
        EXPECT_FALSE(Near(image.pixel(x, 60), 0xFF38BDF8, 20));
    }
    // A node: fill inside, the darker outline on its rim.
    EXPECT_TRUE(Near(image.pixel(40 + 97, 95), 0xFF38BDF8, 2));
    // The same area and tolerance as in the bypass test, so the banner found there can't be
    // something a normal frame also paints.
    EXPECT_EQ(CountNear(image, QRect(kWidth - 260, 22, 240, 20), 0xFFEF4444, 40), 0) << "no banner";
}

TEST(EqualizerDisplayPaint, BypassShowsGreyNodesTheBannerAndNoGlow)
{
    EqualizerDisplayInput in;
    in.bypassed = true;
    const QImage image = Draw(in);
    // Node 4 of the ten, at x = 431.1, where the flat curve also lies at y = 95.
    const double nodeX = 40 + 880.0 / 9 * 4;
    EXPECT_TRUE(Near(image.pixel(static_cast<int>(nodeX), 95), 0xFF475569, 4)) << std::hex << image.pixel(int(nodeX), 95);
    // The area covers x from 680 to 919 and y from 22 to 41, ending at the plot's right edge.
    EXPECT_GT(CountNear(image, QRect(kWidth - 260, 22, 240, 20), 0xFFEF4444, 40), 20) << "banner, right of the plot";
    EXPECT_EQ(CountNear(image, QRect(40, 20, 400, 20), 0xFFEF4444, 40), 0);
    // No glow around the curve: just above the thin grey pen the background shows.
    EXPECT_TRUE(Near(image.pixel(300, 92), 0xFF090D16, 3)) << std::hex << image.pixel(300, 92);
    // The same pixel in an active frame differs from the background, so the check above does look
    // at a place the glow would reach.
    EXPECT_FALSE(Near(Draw(EqualizerDisplayInput{}).pixel(300, 92), 0xFF090D16, 3)) << "the active curve glows";
}

TEST(EqualizerDisplayPaint, HighPassShadesTheBandLeftOfItsCorner)
{
    EqualizerDisplayInput in;
    in.hpfEnabled = true;
    in.hpfFrequency = 80;
    const QImage shaded = Draw(in);
    const QImage plain = Draw(EqualizerDisplayInput{});
    // log10(80 / 20) / 3 = 0.2007 of the width, so the corner is at x = 216.6, and the samples lie
    // at 196 and 246.
    const double corner = EqualizerPlot::For(kSize).FrequencyToX(80);
    const int inside = static_cast<int>(corner) - 20;
    const int outside = static_cast<int>(corner) + 30;
    // y = 130 is well below the flat curve and its glow.
    const QRgb bg = plain.pixel(inside, 130);
    const QRgb tinted = shaded.pixel(inside, 130);
    EXPECT_GT(qRed(tinted), qRed(bg)) << "red shade over the background";
    // Exact equality: right of the corner the shade must not change the pixel at all.
    EXPECT_EQ(shaded.pixel(outside, 130), plain.pixel(outside, 130));
    // The label is looked for in the 70 pixels right of the corner, outside the shaded band.
    EXPECT_GT(CountNear(shaded, QRect(static_cast<int>(corner), 20, 70, 20), 0xFFF97316, 60), 5) << "HPF label";
}

TEST(EqualizerDisplayPaint, ThemeBrushesReplaceTheBuiltInColours)
{
    const QImage builtIn = Draw(EqualizerDisplayInput{});
    // A point above the plot, away from the curve and labels, where the background shows alone.
    EXPECT_EQ(Opaque(builtIn.pixel(470, 8)), 0xFF090D16u);
    EqualizerDisplayInput themed;
    themed.displayBackground = QBrush(QColor(0x0F, 0x17, 0x2A));
    themed.foreground = QBrush(QColor(Qt::white));
    const QImage image = Draw(themed);
    EXPECT_EQ(Opaque(image.pixel(470, 8)), 0xFF0F172Au);
    // Labels take the foreground when the theme has no muted brush: the "+12dB" label's strokes are white.
    EXPECT_GT(CountNear(image, QRect(4, 14, 32, 12), 0xFFFFFFFF, 60), 3);
    // The built-in label colour isn't white, so the white strokes counted above do come from the
    // foreground brush.
    EXPECT_EQ(CountNear(builtIn, QRect(4, 14, 32, 12), 0xFFFFFFFF, 60), 0);
    // The white foreground stays set; the muted brush has to win over it for the labels.
    themed.displayMuted = QBrush(QColor(Qt::red));
    EXPECT_EQ(CountNear(Draw(themed), QRect(4, 14, 32, 12), 0xFFFFFFFF, 60), 0);
}

TEST(EqualizerDisplayPaint, SpectrumRisesFromTheBottomOfThePlot)
{
    EqualizerDisplayInput in;
    // The gains stay flat in both frames, so the spectrum is the one difference between them.
    in.spectrum.fill(1.0f);
    const QImage full = Draw(in);
    const QImage empty = Draw(EqualizerDisplayInput{});
    // Full scale reaches three quarters of the plot: y = 170 - 112.5 = 57.5.
    EXPECT_NE(full.pixel(300, 140), empty.pixel(300, 140));
    // y = 60 is just inside the top of the spectrum at 57.5 and y = 50 just above it, so the two
    // checks pin its height.
    EXPECT_NE(full.pixel(300, 60), empty.pixel(300, 60));
    EXPECT_EQ(full.pixel(300, 50), empty.pixel(300, 50));
}

// One grid layer kept across frames, as the item keeps it: every frame, whatever changed since the one
// before, has exactly the pixels of a frame drawn without it.
TEST(EqualizerDisplayPaint, AKeptGridLayerFollowsSizeModeThemeAndPixelRatio)
{
    struct Frame {
        const char* what;
        QSize size;
        qreal dpr;
        EqualizerDisplayInput input;
    };
    // The inputs are copied from one another, so a colour set in one stays set in those built from
    // it.
    EqualizerDisplayInput plain;
    plain.gains10[2] = 6;
    plain.spectrum.fill(0.4f);
    EqualizerDisplayInput fifteen = plain;
    fifteen.eqMode = QStringLiteral("15Band");
    EqualizerDisplayInput peq = plain;
    peq.eqMode = QStringLiteral("PEQ");
    EqualizerDisplayInput themed = plain;
    themed.displayBackground = QBrush(QColor(0x0F, 0x17, 0x2A));
    EqualizerDisplayInput gridded = themed;
    gridded.gridLine = QBrush(QColor(0xFF, 0x40, 0x40));
    EqualizerDisplayInput labelled = gridded;
    labelled.displayMuted = QBrush(QColor(Qt::white));
    EqualizerDisplayInput moved = labelled;
    moved.gains10[2] = -9; // the curve alone moves: the grid stays
    // The order matters, since the layer enters a frame as the one before left it. The second
    // frame repeats the first to try plain reuse; the later ones change something a stale layer
    // would show wrongly.
    const Frame frames[] = {
        {"first", QSize(kWidth, kHeight), 1, plain},
        {"again", QSize(kWidth, kHeight), 1, plain},
        {"size", QSize(600, 180), 1, plain},
        {"fifteen bands", QSize(600, 180), 1, fifteen},
        {"parametric", QSize(600, 180), 1, peq},
        {"background", QSize(600, 180), 1, themed},
        {"grid line", QSize(600, 180), 1, gridded},
        {"labels", QSize(600, 180), 1, labelled},
        {"curve", QSize(600, 180), 1, moved},
        {"pixel ratio", QSize(600, 180), 2, moved},
    };
    // Declared outside the lambda so that it lives through all the frames.
    EqualizerGridLayer layer;
    const auto draw = [](const Frame& f, EqualizerGridLayer* kept) {
        // The image is sized in device pixels and the drawing in logical ones: at ratio 2, 600 x
        // 180 becomes 1200 x 360 while the display is still told 600 x 180.
        QImage image(f.size * f.dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(f.dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DrawEqualizerDisplay(painter, f.input, QSizeF(f.size), kept);
        return image;
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        // No tolerance here. The frame without a layer is the reference and doesn't touch the kept
        // one.
        EXPECT_TRUE(draw(f, &layer) == draw(f, nullptr));
    }
}

TEST(EqualizerDisplayPaint, NothingAtAZeroSize)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // One side at a time is zero or negative, so either alone has to stop the drawing.
    DrawEqualizerDisplay(painter, EqualizerDisplayInput{}, QSizeF(0, 200));
    DrawEqualizerDisplay(painter, EqualizerDisplayInput{}, QSizeF(940, -1));
    painter.end();
    // ASSERT ends the test at the first painted pixel instead of reporting up to a hundred.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(image.pixel(x, y), 0u);
}

TEST(EqualizerVisualizerItem, ReadsTheEngineAndTheChosenCurve)
{
    kvtest::FakeAudioEngine engine;
    engine.SetLinkActive(false);
    // Values go into the monitor curve alone; the broadcast curve stays flat, so a reading shows
    // which of the two was taken.
    engine.monitorCurve.eq[3] = 6.0f;
    engine.monitorCurve.eq15[7] = -4.0f;
    engine.monitorCurve.peqFreqs[2] = 1500.0f;
    engine.SetEqMode("15Band");
    engine.UpdateHpfState(true, 120.0f);
    engine.UpdateLpfState(true, 9000.0f);
    engine.SetEqBypassed(true);

    kvtest::FakeUiServices fakes;
    EqualizerVisualizer display;
    // The item is made without QML here, so it is handed its services directly.
    display.SetServices(fakes.On(engine, kv::ViewModelRuntime::System()));
    display.setSize(QSizeF(940, 200));
    EqualizerDisplayInput in = display.Input();
    EXPECT_EQ(in.eqMode, QStringLiteral("15Band"));
    // The gains of the other modes are filled in too, whatever mode is set: the engine is in
    // 15-band mode here.
    EXPECT_EQ(in.gains10[3], 0.0f) << "broadcast curve by default";
    EXPECT_EQ(in.gains15[7], 0.0f);
    EXPECT_TRUE(in.hpfEnabled);
    EXPECT_EQ(in.hpfFrequency, 120.0f);
    EXPECT_TRUE(in.lpfEnabled);
    EXPECT_EQ(in.lpfFrequency, 9000.0f);
    EXPECT_TRUE(in.bypassed);
    // An unset brush stays empty, which lets the drawing fall back to its built-in colour.
    EXPECT_FALSE(in.displayBackground.has_value());

    display.SetMonitorEditMode(true);
    in = display.Input();
    EXPECT_EQ(in.gains10[3], 6.0f);
    EXPECT_EQ(in.gains15[7], -4.0f);
    EXPECT_EQ(in.peqFrequencies[2], 1500.0f);

    // Painted: the monitor curve's +6 dB node of band 3 (x = 40 + 3 x 880 / 9, y = 57.5) in the 10-band grid.
    engine.SetEqMode("10Band");
    // Bypass would paint the nodes grey. Both changes must reach the next paint without an
    // UpdateFft() in between.
    engine.SetEqBypassed(false);
    QImage image(940, 200, QImage::Format_ARGB32_Premultiplied);
    // Clears the image first, so nothing of the previous paint can pass for the new one.
    auto paint = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        display.paint(&painter);
    };
    paint();
    EXPECT_TRUE(Near(image.pixel(333, 57), 0xFF38BDF8, 2)) << std::hex << image.pixel(333, 57);
    display.SetMonitorEditMode(false);
    paint();
    EXPECT_FALSE(Near(image.pixel(333, 57), 0xFF38BDF8, 20)) << "the broadcast curve is flat";
    // The node of band 3 is back at 0 dB, in the same column.
    EXPECT_TRUE(Near(image.pixel(333, 95), 0xFF38BDF8, 2));

    // The brush is given as text, as QML may do; the first two hex digits are alpha.
    display.setDisplayBackgroundBrush(QStringLiteral("#FF0F172A"));
    in = display.Input();
    ASSERT_TRUE(in.displayBackground.has_value());
    EXPECT_EQ(in.displayBackground->color(), QColor(0x0F, 0x17, 0x2A));
}

TEST(EqualizerVisualizerItem, TimerRunsOnlyWhileItsWindowShows)
{
    kvtest::FakeAudioEngine engine;
    engine.fft.assign(512, 0.5f);
    kvtest::FakeUiServices fakes;
    QQuickWindow window;
    window.resize(940, 200);
    // As QML builds it: made first, then put into the window's tree.
    auto* display = new EqualizerVisualizer;
    display->SetServices(fakes.On(engine, kv::ViewModelRuntime::System()));
    // This sets the visual parent and doesn't hand over ownership, so the test deletes the item
    // itself.
    display->setParentItem(window.contentItem());
    display->setSize(QSizeF(940, 200));
    EXPECT_FALSE(display->HasTimer()) << "not shown yet";
    window.show();
    EXPECT_TRUE(display->HasTimer());
    window.close();
    EXPECT_FALSE(display->HasTimer()) << "no timer after close";
    // The buffers keep their last values; pulling by hand still works.
    display->UpdateFft();
    // The engine's constant 0.5 has to arrive through the manual pull, with no timer running.
    EXPECT_GT(display->Spectrum().Smooth()[0], 0.0f);
    // The timer must come back when a closed window is shown again.
    window.show();
    EXPECT_TRUE(display->HasTimer());
    // The window is still open here, so leaving its item tree must be enough to stop the timer.
    display->setParentItem(nullptr);
    EXPECT_FALSE(display->HasTimer()) << "out of the window";
    delete display;
}

// Adds nothing to EngineFixture; it gives the test below a suite name of its own.
class EqualizerVisualizerOnTheSilentDevice : public kvtest::EngineFixture {};

TEST_F(EqualizerVisualizerOnTheSilentDevice, AToneShowsAtItsFrequencyAndSinksAfterStop)
{
    AudioEngineAdapter adapter;
    kvtest::FakeUiServices fakes;
    OpenDevices();
    const int h = AudioEngine::CreateStream(Tone(1000, 2.0, 0.02, "tone.wav"), nullptr, kBroadcast);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(AudioEngine::Play(h));

    EqualizerVisualizer display;
    display.SetServices(fakes.On(adapter, kv::ViewModelRuntime::System()));
    for (int tick = 0; tick < 5; ++tick) {
        // The stream moves on by what is rendered here, so a block comes before each pull, as long
        // as one tick of the display.
        Render(kBroadcast, 1455); // 33 ms
        display.UpdateFft();
    }
    const auto& smooth = display.Spectrum().Smooth();
    const auto peak = std::max_element(smooth.begin(), smooth.end()) - smooth.begin();
    // 1000 Hz falls in bin 23 at 43.07 Hz per bin, which point 72 reads; one point either way
    // allows for the tone's spread into neighbouring bins.
    EXPECT_NEAR(static_cast<double>(peak), 72, 1);
    EXPECT_GT(smooth[static_cast<std::size_t>(peak)], 0.05f);
    EXPECT_LT(smooth[static_cast<std::size_t>(peak)], 1.0f) << "a quiet tone stays below full scale";
    // Point 20 stands for about 59 Hz, far from the tone, and must stay under a quarter of the
    // peak.
    EXPECT_LT(smooth[20], smooth[static_cast<std::size_t>(peak)] / 4);

    ASSERT_TRUE(AudioEngine::Stop(h));
    // Thirteen ticks empty even a full-scale point, 13 x 0.08 = 1.04, so the tone's lower peak is
    // gone as well.
    for (int tick = 0; tick < 13; ++tick) display.UpdateFft();
    for (float s : display.Spectrum().Smooth()) EXPECT_EQ(s, 0.0f);
}
