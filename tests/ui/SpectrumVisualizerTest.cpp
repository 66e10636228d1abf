// The spectrum display: band targets from the FFT bins, rise, fall and peak hold per tick, what each style
// draws (reference images and probes), the read through the engine, presses and the tick's lifetime.
// The library hooks come before any Qt header, whose keyword macros clash with their names.
#include "audio/lib/TestHooks.h"

#include "AudioFixtures.h"
#include "FakeAudioEngine.h"
#include "FakeUiServices.h"
#include "GoldenImage.h"
#include "ManualRuntime.h"
#include "UiTestSupport.h"
#include "controls/SpectrumVisualizer.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <array>

using namespace kv;

namespace {

// Bins not named stay at zero, so a test hears nothing but the bins it lists. The index goes in
// unchecked and must lie below kSpectrumBinCount.
std::array<float, kSpectrumBinCount> Bins(std::initializer_list<std::pair<int, float>> values)
{
    std::array<float, kSpectrumBinCount> bins{};
    for (const auto& [bin, value] : values) bins[static_cast<std::size_t>(bin)] = value;
    return bins;
}

QImage Draw(const SpectrumFrame& frame)
{
    return kvtest::DrawnImage(frame.Size.toSize(), [&](QPainter& p) { DrawSpectrum(p, frame); });
}

// Only alpha is looked at, so this relies on DrawnImage starting from a transparent image. An
// image with no pixels counts as blank, because the loops never run.
bool IsBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// Levels rising across the bands, peaks a little above them.
SpectrumFrame Sample(int style, bool reversed)
{
    SpectrumFrame frame;
    frame.Size = QSizeF(300, 30);
    frame.Style = style;
    frame.IsReversed = reversed;
    // Levels run from 0.1 in band 0 to 0.1 + 0.055 x 15 = 0.925 in band 15. The peak there would
    // be 1.045 and is limited to 1; band 14 still fits with 0.87 + 0.12 = 0.99.
    for (int b = 0; b < kSpectrumBandCount; ++b) {
        frame.Levels[b] = 0.1f + 0.055f * static_cast<float>(b);
        frame.Peaks[b] = std::min(1.0f, frame.Levels[b] + 0.12f);
    }
    // A fixed clock keeps the picture the same from run to run, since the sparks of style 5 move
    // with the time.
    frame.LocalMillisecond = 250;
    return frame;
}

} // namespace

// Feeds one bin at a time and checks all the bands, so a bin that leaks into a neighbouring band
// fails too. The expected gains grow by 0.3 a band from 2.4: band 4 has 2.4 + 4 x 0.3 = 3.6, so
// 0.1 becomes 0.36. The bins are chosen at band edges, such as 6 and 7 between bands 4 and 5, or
// 85 and 86 between bands 13 and 14.
TEST(SpectrumBands, EachBandTakesItsLoudestBinTimesItsGain)
{
    struct Case {
        int bin;
        float value;
        int band;
        float target;
    };
    const Case cases[] = {
        {1, 0.25f, 0, 0.6f},    // 2.4 x 0.25
        {111, 0.25f, 15, 1.0f}, // 6.9 x 0.25 = 1.725, limited to 1
        {5, 0.1f, 4, 0.36f},    {6, 0.1f, 4, 0.36f},  {7, 0.1f, 5, 0.39f},
        {127, 0.1f, 15, 0.69f}, {86, 0.1f, 14, 0.66f}, {85, 0.1f, 13, 0.63f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bin);
        const auto bins = Bins({{c.bin, c.value}});
        for (int band = 0; band < kSpectrumBandCount; ++band)
            EXPECT_FLOAT_EQ(SpectrumBandTarget(band, bins.data()), band == c.band ? c.target : 0.0f) << band;
    }
    // The constant part belongs to no band; the loudest bin of a band wins.
    const auto dc = Bins({{0, 1.0f}});
    for (int band = 0; band < kSpectrumBandCount; ++band) EXPECT_EQ(SpectrumBandTarget(band, dc.data()), 0.0f);
    // Bins 9 and 11 share band 6, whose gain is 4.2. The louder one alone gives 0.1 x 4.2 = 0.42,
    // where a sum of both would give 0.63.
    const auto two = Bins({{9, 0.05f}, {11, 0.1f}});
    EXPECT_FLOAT_EQ(SpectrumBandTarget(6, two.data()), 0.42f);
}

TEST(SpectrumBands, RiseFastFallLinearAndHoldThePeak)
{
    SpectrumBands bands;
    // Bin 1 at full scale asks for 2.4 in band 0, which is limited to a target of 1. A rise covers
    // 0.8 of the remaining gap: 0 to 0.8, then 0.8 + 0.8 x 0.2 = 0.96.
    const auto full = Bins({{1, 1.0f}});
    StepSpectrumBands(bands, full.data());
    EXPECT_FLOAT_EQ(bands.Levels[0], 0.8f);
    StepSpectrumBands(bands, full.data());
    EXPECT_FLOAT_EQ(bands.Levels[0], 0.96f);
    EXPECT_FLOAT_EQ(bands.Peaks[0], 0.96f);
    // A level that pushes the peak up also starts the hold again at 12 ticks.
    EXPECT_EQ(bands.PeakHoldFrames[0], 12);
    // A target no higher than the level lets it fall, even at full scale.
    bands.Levels[0] = 1.0f;
    StepSpectrumBands(bands, full.data());
    EXPECT_FLOAT_EQ(bands.Levels[0], 0.92f);
    // The steps above left the peak and its hold part way, so both are set by hand to make the
    // count below start from a known state.
    bands.Levels[0] = bands.Peaks[0] = 1.0f;
    bands.PeakHoldFrames[0] = 12;

    // Silence: the level falls by 0.08 a tick and is flat after 13; the peak holds 12 ticks, then falls 0.04.
    for (int tick = 1; tick <= 13; ++tick) {
        StepSpectrumBands(bands, nullptr);
        SCOPED_TRACE(tick);
        // The falls add up rounding errors, hence the tolerance. After 12 ticks 1 - 0.96 = 0.04 is
        // left; the 13th would go below zero and must stop at exactly 0.
        if (tick < 13) EXPECT_NEAR(bands.Levels[0], 1.0f - 0.08f * static_cast<float>(tick), 1e-5);
        else EXPECT_EQ(bands.Levels[0], 0.0f);
        if (tick <= 12) EXPECT_EQ(bands.Peaks[0], 1.0f);
        else EXPECT_FLOAT_EQ(bands.Peaks[0], 0.96f);
    }
    EXPECT_EQ(bands.PeakHoldFrames[0], 0);
    StepSpectrumBands(bands, nullptr);
    EXPECT_FLOAT_EQ(bands.Peaks[0], 0.92f);
    // From 0.92 the peak needs 0.92 / 0.04 = 23 more ticks to reach zero. The remaining ticks of
    // the 30 check that it stays there and does not go negative.
    for (int i = 0; i < 30; ++i) StepSpectrumBands(bands, nullptr);
    EXPECT_EQ(bands.Peaks[0], 0.0f);
}

TEST(SpectrumColours, HsvToRgbTruncatesEachChannel)
{
    struct Case {
        double h, s, v;
        QColor expected;
    };
    // Hue is a fraction of a full turn, so 1.0 comes round to the same red as 0.0. The last three
    // rows tell truncation from rounding: 0.9 x 255 = 229.5 gives 229, and 0.9 x 0.2 x 255 = 45.9
    // gives 45, where rounding would give 46. At 40 degrees green is 0.66 x 255 = 168.3, so 168.
    const Case cases[] = {
        {0.0, 1.0, 1.0, QColor(255, 0, 0)},       {1.0 / 3, 1.0, 1.0, QColor(0, 255, 0)},
        {2.0 / 3, 1.0, 1.0, QColor(0, 0, 255)},   {0.0, 0.8, 0.9, QColor(229, 45, 45)},
        {40.0 / 360, 0.8, 0.9, QColor(229, 168, 45)}, {1.0, 0.8, 0.9, QColor(229, 45, 45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(HsvToRgb(c.h, c.s, c.v), c.expected);
    }
}

TEST(SpectrumDrawing, EveryStyleMatchesItsReferenceImage)
{
    for (int style = 0; style < kSpectrumStyleCount; ++style)
        for (bool reversed : {false, true}) {
            // The name picks the reference image, for example spectrum_style3 and
            // spectrum_style3_reversed. Renumbering the styles would therefore compare a style
            // with the wrong picture.
            const QString name = QStringLiteral("spectrum_style%1%2").arg(style).arg(reversed ? QStringLiteral("_reversed") : QString());
            EXPECT_TRUE(kvtest::MatchesGolden(Draw(Sample(style, reversed)), name));
        }
}

TEST(SpectrumDrawing, TooNarrowBarStylesAndZeroSizesDrawNothing)
{
    struct Case {
        int style;
        QSizeF size;
    };
    // These sizes leave nothing to draw in. For style 4 the gaps take 60 pixels, so at a width of
    // 60 each column gets (60 - 60) / 16 = 0. Styles 1 and 5 are tried with a width or a height of
    // zero instead.
    for (const Case c : {Case{3, {45, 30}}, Case{0, {30, 30}}, Case{2, {30, 30}}, Case{4, {60, 30}}, Case{1, {0, 30}},
                         Case{5, {300, 0}}}) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.size.width());
        SpectrumFrame frame = Sample(c.style, false);
        frame.Size = c.size;
        // With all levels full, a blank picture can come from the size alone and not from silent
        // bands.
        frame.Levels.fill(1.0f);
        // The canvas has its own size here. Draw would take the size of the frame, and for the
        // zero sizes it would give an image without pixels, which IsBlank accepts whatever the
        // drawing did.
        EXPECT_TRUE(IsBlank(kvtest::DrawnImage(QSize(80, 40), [&](QPainter& p) { DrawSpectrum(p, frame); })));
    }
}

TEST(SpectrumDrawing, SegmentsLightByTheSixPixelPitch)
{
    // Half level at a height of 30: two of five segments.
    SpectrumFrame frame;
    // A height of 30 holds 30 / 6 = 5 segments, and 0.5 x 5 = 2.5 lights two of them.
    frame.Size = QSizeF(300, 30);
    frame.Style = 4;
    frame.Levels[0] = 0.5f;
    const QImage image = Draw(frame);
    const int x = 7; // inside the first column ((300 - 60) / 16 = 15 wide)
    // The rows probed lie wholly inside their segments, so soft edges cannot thin their alpha.
    // Segment 2 would cover 12.5..15.5, which is why row 14 must be empty.
    EXPECT_GT(qAlpha(image.pixel(x, 26)), 200); // segment 0 at 24.5..27.5
    EXPECT_GT(qAlpha(image.pixel(x, 20)), 200); // segment 1 at 18.5..21.5
    EXPECT_EQ(qAlpha(image.pixel(x, 14)), 0);   // segment 2 stays dark
}

TEST(SpectrumDrawing, ReversedDrawsTheLowestBandAtTheRightEdge)
{
    for (int style : {0, 2, 3, 4}) {
        SCOPED_TRACE(style);
        SpectrumFrame frame;
        frame.Size = QSizeF(300, 30);
        frame.Style = style;
        // Band 0 alone is lit, so the side that shows any pixel is the side where the lowest band
        // is drawn. Columns 8 and 292 both lie about 8 pixels in from their edges.
        frame.Levels[0] = 1.0f;
        const QImage normal = Draw(frame);
        frame.IsReversed = true;
        const QImage reversed = Draw(frame);
        // Looks down the whole column, because the styles may put their pixels at different
        // heights.
        auto lit = [](const QImage& image, int x) {
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 0) return true;
            return false;
        };
        EXPECT_TRUE(lit(normal, 8));
        EXPECT_FALSE(lit(normal, 292));
        EXPECT_FALSE(lit(reversed, 8));
        EXPECT_TRUE(lit(reversed, 292));
    }
}

TEST(SpectrumDrawing, BarPeaksAreThePeakColourTwoPixelsHigh)
{
    // The style is left at its default. The level of band 0 stays at zero, so there is no bar
    // under the peak and whatever shows in its column is the peak line.
    SpectrumFrame frame;
    frame.Size = QSizeF(300, 30);
    frame.Peaks[0] = 0.5f; // y = 15
    const QImage image = Draw(frame);
    // The alpha is forced to opaque on the left side so that the colour alone is compared. Row 18
    // lies below the two rows of the line and must be empty.
    EXPECT_EQ(image.pixel(8, 15) | 0xFF000000u, QColor(0xFC, 0xA5, 0xA5).rgb());
    EXPECT_EQ(qAlpha(image.pixel(8, 18)), 0);
}

TEST(SpectrumVisualizerItem, ReadsTheStreamOnlyWhilePlayingAndFallsSilentOtherwise)
{
    kvtest::FakeAudioEngine engine;
    // Stream 7 is the one handle given a spectrum, so reading any other handle from this engine
    // fails.
    engine.spectra[7] = std::vector<float>(kSpectrumBinCount, 0.0f);
    engine.spectra[7][5] = 0.2f; // band 4
    kvtest::FakeUiServices fakes;
    SpectrumVisualizer spectrum;
    spectrum.SetServices(fakes.On(engine, kv::ViewModelRuntime::System()));
    spectrum.SetAudioHandle(7);
    // The ticks are called by hand. The item is in no window and so has no timer, which makes the
    // number of steps exact.
    spectrum.UpdateSpectrum();
    EXPECT_TRUE(engine.spectrumReads.empty()); // not playing: no read
    spectrum.SetIsPlaying(true);
    spectrum.UpdateSpectrum();
    ASSERT_EQ(engine.spectrumReads, std::vector<int>{7});
    // Bin 5 at 0.2 gives band 4 a target of 0.2 x 3.6 = 0.72, and the first rise covers 0.8 of it:
    // 0.576.
    EXPECT_FLOAT_EQ(spectrum.Bands().Levels[4], 0.8f * 0.72f);
    EXPECT_EQ(spectrum.Bands().Levels[3], 0.0f);

    // A failed read (no such stream) counts as silence, as does no stream at all.
    spectrum.SetAudioHandle(9);
    spectrum.UpdateSpectrum();
    // One tick of silence takes 0.08 off, from 0.576 to 0.496. The bands fall as usual and are not
    // cleared when the stream changes.
    EXPECT_NEAR(spectrum.Bands().Levels[4], 0.8f * 0.72f - 0.08f, 1e-6);
    spectrum.SetAudioHandle(0);
    spectrum.UpdateSpectrum();
    // The two reads are those of handles 7 and 9. Handle 0 means no stream and must not reach the
    // engine.
    EXPECT_EQ(engine.spectrumReads.size(), 2u);
}

TEST(SpectrumVisualizerItem, AnyButtonAdvancesTheStyleAndBothDisplaysFollow)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.window);
    // The displays need room and a finished layout before the click position is worked out, or the
    // clicks could miss them.
    show.window->resize(1600, 900);
    kvtest::ProcessEvents();
    auto* left = kvtest::Named<SpectrumVisualizer>(show.window, "LeftSpectrum");
    auto* right = kvtest::Named<SpectrumVisualizer>(show.window, "RightSpectrum");
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->IsReversed());
    EXPECT_FALSE(right->IsReversed());
    ASSERT_TRUE(left->isVisible());
    const QPoint centre = left->mapToScene(QPointF(left->width() / 2, left->height() / 2)).toPoint();
    // Six clicks go once round the six styles, so the last one must come back to 0. All of them
    // land on the left display; the right one can follow only through the style kept in the view
    // model.
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::LeftButton, Qt::LeftButton, Qt::LeftButton};
    for (int click = 1; click <= 6; ++click) {
        QTest::mouseClick(show.window, buttons[click - 1], {}, centre);
        SCOPED_TRACE(click);
        EXPECT_EQ(show.vm->SpectrumStyle(), click % 6);
        EXPECT_EQ(left->VisualizerStyle(), click % 6);
        EXPECT_EQ(right->VisualizerStyle(), click % 6);
    }
    EXPECT_EQ(left->cursor().shape(), Qt::PointingHandCursor);
}

TEST(SpectrumVisualizerItem, TicksEvery30MsOnlyWhileShownInAWindow)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        SpectrumVisualizer { width: 200; height: 30 }
    )");
    ASSERT_TRUE(root);
    auto* spectrum = qobject_cast<SpectrumVisualizer*>(root.get());
    EXPECT_EQ(spectrum->TimerInterval(), 0); // no window yet
    QQuickWindow window;
    // This sets the visual parent alone; root still owns the item. No window is shown in this
    // test: being in a window's item tree with every parent visible is enough to start the timer.
    spectrum->setParentItem(window.contentItem());
    EXPECT_EQ(spectrum->TimerInterval(), 30);
    spectrum->setVisible(false);
    EXPECT_EQ(spectrum->TimerInterval(), 0);
    spectrum->setVisible(true);
    EXPECT_EQ(spectrum->TimerInterval(), 30);
    window.contentItem()->setVisible(false); // a hidden parent hides it too
    EXPECT_EQ(spectrum->TimerInterval(), 0);
    window.contentItem()->setVisible(true);
    spectrum->setParentItem(nullptr);
    EXPECT_EQ(spectrum->TimerInterval(), 0);
}

TEST(SpectrumVisualizerItem, RestsWhenNothingPlaysAndEveryBandIsDown)
{
    kvtest::TestApp t;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        SpectrumVisualizer { width: 200; height: 30 }
    )");
    ASSERT_TRUE(root);
    auto* spectrum = qobject_cast<SpectrumVisualizer*>(root.get());
    QQuickWindow window;
    spectrum->setParentItem(window.contentItem());
    // The first tick finds no stream and all bands at zero, and that is where the item stops its
    // own timer.
    spectrum->UpdateSpectrum();
    EXPECT_FALSE(spectrum->IsTicking()) << "nothing plays and nothing falls";
    // A stream on air wakes it; a silent or failed read keeps it reading while it plays.
    spectrum->SetIsPlaying(true);
    // No stream has this handle, so each read fails and the bands stay at zero. The item must keep
    // ticking all the same, as sound may come while it plays.
    spectrum->SetAudioHandle(12345);
    EXPECT_TRUE(spectrum->IsTicking());
    spectrum->UpdateSpectrum();
    EXPECT_TRUE(spectrum->IsTicking());
    spectrum->SetIsPlaying(false);
    // No band ever rose, so a single tick is enough to find everything at rest again.
    spectrum->UpdateSpectrum();
    EXPECT_FALSE(spectrum->IsTicking());
    // Shown again while resting: still nothing to do.
    spectrum->setVisible(false);
    spectrum->setVisible(true);
    EXPECT_FALSE(spectrum->IsTicking());
}

TEST(SpectrumVisualizerItem, AFrameOnlyWhenTheBandsMove)
{
    SpectrumBands still;
    EXPECT_TRUE(SpectrumBandsAtRest(still));
    SpectrumBands falling = still;
    // A peak alone keeps the bands from being at rest, even with all levels at zero. Stopping
    // earlier would freeze the peak line on screen.
    falling.Peaks[3] = 0.2f;
    EXPECT_FALSE(SpectrumBandsAtRest(falling));
    for (int style = 0; style < kSpectrumStyleCount; ++style) {
        SCOPED_TRACE(style);
        // This holds for style 5 as well: without a lit band there are no sparks to move.
        EXPECT_FALSE(SpectrumFrameMoves(still, still, style));
        EXPECT_TRUE(SpectrumFrameMoves(still, falling, style));
        // The sparks of a lit band move with the clock; the other styles stand still with their bands.
        SpectrumBands lit = still;
        lit.Levels[5] = 0.5f;
        EXPECT_EQ(SpectrumFrameMoves(lit, lit, style), style == 5);
    }
}

TEST(SpectrumVisualizerItem, AQuietToneOnAirLightsItsBandMost)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.window);
    show.window->resize(1600, 900);
    kvtest::ProcessEvents();
    kvtest::TempDir audio;
    const auto file = audio / "tone.wav";
    // A quiet tone keeps the band below its limit. At full scale several bands could be limited to
    // 1, and the loudest could no longer be told.
    kvtest::writeWav(file, kvtest::sine(44100, 2, 5.0, 1000, 0.05));
    SoundButtonViewModel* cue = show.vm->SoundButtons().at(0);
    cue->SetFilePath(QString::fromStdString(file.string()));
    // The broadcast device runs under a manual clock, so exactly what the test renders has been heard.
    const int device = show.t.app.Services().Engine->BroadcastDeviceIndex();
    ASSERT_TRUE(audio::testing::setManualClock(device, true));
    ASSERT_TRUE(kvtest::FireAndWaitForStart(*show.vm, cue));
    ASSERT_TRUE(audio::testing::advance(device, 4410));
    // Called directly and not left to a timer, so that the handle has reached the display before
    // it is compared below.
    show.vm->UpdatePlaybackStatus();
    ASSERT_TRUE(show.vm->IsAudioPlaying());
    auto* spectrum = kvtest::Named<SpectrumVisualizer>(show.window, "RightSpectrum");
    ASSERT_TRUE(spectrum);
    ASSERT_EQ(spectrum->AudioHandle(), show.vm->ActiveAudioHandle());
    // Three ticks bring a rising band to 0.8, 0.96 and then 0.992 of a steady target, so the
    // levels are nearly settled when they are compared.
    for (int tick = 0; tick < 3; ++tick) spectrum->UpdateSpectrum();
    const auto& levels = spectrum->Bands().Levels;
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    EXPECT_EQ(loudest, 4); // 1 kHz lies in bins 5 and 6
    EXPECT_GT(levels[4], 0.05f);
    EXPECT_LT(levels[4], 1.0f);
    // The cue is stopped before the device goes back to its own clock, so that no later test finds
    // it still sounding.
    show.vm->StopAllCommand()->execute();
    audio::testing::setManualClock(device, false);
}
