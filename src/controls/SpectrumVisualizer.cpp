/*
 * Turns a channel's frequency magnitudes into bands with levels and slowly falling peaks, and
 * draws them in the chosen look. UpdateSpectrum reads the engine, steps bands_, asks for a repaint
 * only if the picture would differ, and rests the ticker once nothing plays and the bands are
 * empty. Painting works from the snapshot taken by Frame(), so the drawing functions need neither
 * the item nor the engine. A new handle or play state wakes the ticker, while a change of look
 * only repaints.
 */
#include "controls/SpectrumVisualizer.h"

#include "controls/PaintSupport.h"
#include "viewmodels/seams/AudioEngineFacade.h"
#include "viewmodels/seams/Runtime.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kv {

// The largest bin of the band, both ends included, sets the target, with a gain that grows with
// the band number. Band 10 with a largest magnitude of 0.1 gives (1.5 + 1.2) x 0.1 x 2 = 0.54.
float SpectrumBandTarget(int band, const float* magnitudes)
{
    float m = 0.0f;
    for (int bin = BandStartBins[band]; bin <= BandEndBins[band] && bin < kSpectrumBinCount; ++bin)
        m = std::max(m, magnitudes[bin]);
    return std::clamp((static_cast<float>(band) * 0.15f + 1.2f) * m * 2.0f, 0.0f, 1.0f);
}

// Null magnitudes mean silence: every target is 0 and the bands fall.
void StepSpectrumBands(SpectrumBands& bands, const float* magnitudes)
{
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const float target = magnitudes ? SpectrumBandTarget(i, magnitudes) : 0.0f;
        float& level = bands.Levels[i];
        // Rises fast and falls evenly: towards a target of 1 an empty band goes 0.8, 0.96, 0.992.
        // A fall does not stop at the target: 0.55 with target 0.5 becomes 0.47 and climbs again
        // on the next step. The floor yields an exact 0, which SpectrumBandsAtRest relies on.
        level = target > level ? target * 0.8f + level * 0.2f : std::max(0.0f, level - 0.08f);

        float& peak = bands.Peaks[i];
        int& hold = bands.PeakHoldFrames[i];
        // A level at or above the peak carries it along and rearms the hold. Once the level drops
        // below, the peak stays for 12 steps and sinks by 0.04 from the 13th.
        if (level >= peak) {
            peak = level;
            hold = 12;
        } else if (hold < 1) {
            peak = std::max(0.0f, peak - 0.04f);
        } else {
            --hold;
        }
    }
}

// Hue is in turns and wraps in both directions: 1.25 gives i = 7 and f = 0.5, hence sector 1, and
// -0.25 gives i = -2, hence sector 4. Saturation and value must lie in 0..1 for valid channels.
QColor HsvToRgb(double hue, double saturation, double value)
{
    const int i = static_cast<int>(std::floor(hue * 6));
    const double f = hue * 6 - i;
    const double p = value * (1 - saturation);
    const double q = value * (1 - f * saturation);
    const double t = value * (1 - (1 - f) * saturation);
    double r = 0, g = 0, b = 0;
    switch (((i % 6) + 6) % 6) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
    }
    return QColor(static_cast<int>(255 * r), static_cast<int>(255 * g), static_cast<int>(255 * b));
}

namespace {

using paint::Argb;

// Green, amber and red from the bottom of the shape to its top.
QBrush LevelBrush(const QRectF& box)
{
    return paint::LinearBrush(box, {0, 1}, {0, 0}, {{0, Argb(0xFF10B981)}, {0.6, Argb(0xFFF59E0B)}, {1, Argb(0xFFEF4444)}});
}

void DrawBars(QPainter& p, const SpectrumFrame& f, double W, double H)
{
    // Sixteen bars and fifteen gaps of 2 fill the width: 190 gives bars of 10, the last from 180
    // to 190.
    const double bw = (W - 30) / 16;
    if (bw <= 0) return;
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const int b = f.IsReversed ? 15 - i : i;
        const double L = f.Levels[b], P = f.Peaks[b];
        const double x = (bw + 2) * i;
        if (f.Style == 2) {
            // Blocks are 2 high on a pitch of 3, and only whole ones are drawn: height 60 at level
            // 0.5 gives 20 x 0.5 = 10. Each block carries the full gradient within itself.
            const int blocks = static_cast<int>(std::floor(H / 3) * L);
            for (int j = 1; j <= blocks; ++j) {
                const QRectF block(x, H - 3 * j, bw, 2);
                p.fillRect(block, LevelBrush(block));
            }
        } else {
            const double bh = L * H;
            if (bh > 1) {
                const QRectF bar(x, H - bh, bw, bh);
                paint::FillPath(p, paint::RoundedRectPath(bar, 1), LevelBrush(bar));
            }
        }
        // The peak line hangs down from the peak's height, and is left out where it would reach
        // the bottom edge.
        const double y = (1 - P) * H;
        if (P > 0 && y < H - 2) p.fillRect(QRectF(x, y, bw, 2), Argb(0xFFFCA5A5));
    }
}

void DrawAreaAndLine(QPainter& p, const SpectrumFrame& f, double W, double H)
{
    // Fifteen intervals put the first and last of the sixteen points exactly on the side edges.
    const double s = W / 15;
    QPolygonF tops;
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const int b = f.IsReversed ? 15 - i : i;
        tops << QPointF(i * s, (1 - f.Levels[b]) * H);
    }
    QPainterPath area;
    area.moveTo(0, H);
    for (const QPointF& point : tops) area.lineTo(point);
    area.lineTo(W, H);
    area.closeSubpath();
    // The gradient spans the filled shape, not the item, so red lies at the tallest band even when
    // that band is low.
    paint::FillPath(p, area, LevelBrush(area.boundingRect()));
    QPainterPath line;
    line.addPolygon(tops);
    p.strokePath(line, paint::MakePen(Argb(0xFF38BDF8), 1.5));
}

void DrawGlowBars(QPainter& p, const SpectrumFrame& f, double W, double H)
{
    // Fifteen gaps of 3 take 45 of the width.
    const double bw = (W - 45) / 16;
    if (bw <= 0) return;
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const int b = f.IsReversed ? 15 - i : i;
        const double L = f.Levels[b], P = f.Peaks[b];
        const double x = (bw + 3) * i;
        const double bh = L * H;
        if (bh > 1) {
            // The glow goes down first so that the bar covers its middle. It reaches 2 beyond the
            // slot on each side, more than half the gap, so neighbouring glows overlap by 1. At
            // full level its alpha is 76.
            p.fillRect(QRectF(x - 2, H - bh - 2, bw + 4, bh + 4), paint::WithAlpha(Argb(0xFF06B6D4), 255 * 0.3 * L));
            const QRectF bar(x + 1, H - bh, bw - 2, bh);
            p.fillRect(bar, paint::LinearBrush(bar, {0.5, 1}, {0.5, 0},
                                               {{0, Argb(0xFF06B6D4)}, {0.5, Argb(0xFF8B5CF6)}, {1, Argb(0xFFEC4899)}}));
            const QRectF highlight(x + 1, H - bh, bw - 2, 0.3 * bh);
            // The gradient's end is a fraction of the highlight, not of the bar: on a bar 100 high
            // the highlight is 30 and the white is gone after 9.
            p.fillRect(highlight, paint::LinearBrush(highlight, {0.5, 0}, {0.5, 0.3},
                                                     {{0, Argb(0xFFFFFFFF)}, {1, Argb(paint::kClear)}}));
        }
        const double y = (1 - P) * H;
        if (P > 0 && y < H - 3) {
            const QRectF peak(x, y, bw, 3);
            p.fillRect(peak, paint::LinearBrush(peak, {0, 0}, {1, 0},
                                                {{0, Argb(paint::kClear)}, {0.5, Argb(0xFFFFFFFF)}, {1, Argb(paint::kClear)}}));
        }
    }
}

void DrawSegments(QPainter& p, const SpectrumFrame& f, double W, double H)
{
    const double sw = (W - 60) / 16;
    if (sw <= 0) return;
    const int pitchCount = static_cast<int>(std::floor(H / 6));
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const int b = f.IsReversed ? 15 - i : i;
        const double L = f.Levels[b], P = f.Peaks[b];
        const double x = (sw + 4) * i;
        // Only whole segments light up: height 60 gives 10 pitches, and level 0.55 lights 5 of
        // them.
        const int lit = static_cast<int>(L * pitchCount);
        for (int j = 0; j < lit; ++j) {
            const int o = j % 2;
            // Odd segments are inset by one more on each side, which gives the column its notched
            // edge.
            const QRectF segment(x + 1 + o, H - 6 * (j + 1) + 0.5, sw - 2 - 2 * o, 3);
            paint::FillPath(p, paint::RoundedRectPath(segment, 1),
                            paint::LinearBrush(segment, {0, 0}, {1, 1},
                                               {{0, Argb(0xFF94A3B8)}, {0.5, Argb(0xFF475569)}, {1, Argb(0xFF334155)}}));
            p.fillRect(segment, paint::LinearBrush(segment, {0, 0}, {0, 1}, {{0, Argb(0x20FFFFFF)}, {1, Argb(0x20000000)}}));
        }
        const double y = (1 - P) * H;
        if (P > 0 && y < H - 4) {
            p.fillRect(QRectF(x, y, sw, 2), Argb(0xFFFBBF24));
            p.fillRect(QRectF(x + 1, y + 0.5, sw - 2, 1), Argb(0x60FFFFFF));
        }
    }
}

// A colour at an opacity from 0 to 1.
void FillEllipse(QPainter& p, QPointF centre, double rx, double ry, const QColor& colour, double opacity)
{
    paint::FillPath(p, paint::EllipsePath(centre, rx, ry), paint::WithAlpha(colour, 255 * opacity));
}

void DrawSparks(QPainter& p, const SpectrumFrame& f, double W, double H)
{
    const double s = W / 15;
    for (int i = 0; i < kSpectrumBandCount; ++i) {
        const int b = f.IsReversed ? 15 - i : i;
        const double L = f.Levels[b];
        const double cx = i * s;
        // At least one spark per band; in an empty band its opacity works out at 0, so it does not
        // show.
        const int k = static_cast<int>(L * 8) + 1;
        for (int j = 0; j < k; ++j) {
            // Each spark lives for one second of the clock, t running from 0 to 1, and sparks of a
            // band are staggered by 337 ms: at millisecond 0 the first four stand at 0, 0.337,
            // 0.674 and 0.011.
            const double t = ((j * 337 + f.LocalMillisecond) % 1000) / 1000.0;
            // Sparks start away from the middle line and drift onto it, below it for levels over
            // 0.5 and above it for lower ones. Height 100 at level 1 starts at 90 and ends at 50.
            const double y = (L - 0.5) * H * 0.8 * (1 - t) + H / 2;
            const double r = (1 - 0.7 * t) * (3 * L + 1);
            const double a = (1 - t) * L;
            // The hue follows the column on screen, not the band, so reversing the order leaves
            // the colours in place.
            const QColor colour = HsvToRgb(((20 * i + 40 * j) % 360) / 360.0, 0.8, 0.9);
            FillEllipse(p, QPointF(cx, y), r, r, colour, a);
            if (t > 0.3) FillEllipse(p, QPointF(cx, y + (t - 0.3) * H * 0.3), r / 2, r / 2, colour, 0.4 * a);
        }
        if (L > 0.6) FillEllipse(p, QPointF(cx, H / 2), 6 * L, 2 * L, Qt::white, (L - 0.6) * 0.5);
    }
    paint::DrawLine(p, QPointF(0, H / 2), QPointF(W, H / 2), paint::MakePen(Argb(0x10FFFFFF), 1));
}

} // namespace

void DrawSpectrum(QPainter& painter, const SpectrumFrame& frame)
{
    const double W = frame.Size.width(), H = frame.Size.height();
    if (W <= 0 || H <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Styles 0 and 2, and any value without a look of its own, go to DrawBars, which tells 2 apart
    // itself.
    switch (frame.Style) {
    case 1: DrawAreaAndLine(painter, frame, W, H); break;
    case 3: DrawGlowBars(painter, frame, W, H); break;
    case 4: DrawSegments(painter, frame, W, H); break;
    case 5: DrawSparks(painter, frame, W, H); break;
    default: DrawBars(painter, frame, W, H); break;
    }
    painter.restore();
}

SpectrumVisualizer::SpectrumVisualizer(QQuickItem* parent) : PaintedControl(parent)
{
    // An item accepts no mouse buttons by default, and mousePressEvent would not be called.
    setAcceptedMouseButtons(Qt::AllButtons);
    setCursor(QCursor(Qt::PointingHandCursor));
}

SpectrumVisualizer::~SpectrumVisualizer() = default;

void SpectrumVisualizer::SetAudioHandle(int handle)
{
    if (handle == audioHandle_) return;
    audioHandle_ = handle;
    // The ticker may have come to rest in silence, and only a wake lets UpdateSpectrum's ticks
    // resume.
    ticker_.Wake();
    emit audioHandleChanged();
}

void SpectrumVisualizer::SetIsPlaying(bool playing)
{
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    ticker_.Wake();
    emit isPlayingChanged();
}

void SpectrumVisualizer::SetIsReversed(bool reversed)
{
    if (reversed == isReversed_) return;
    isReversed_ = reversed;
    // No wake is needed: a resting ticker means empty bands, which one repaint shows correctly.
    update();
    emit isReversedChanged();
}

void SpectrumVisualizer::SetVisualizerStyle(int style)
{
    if (style == visualizerStyle_) return;
    visualizerStyle_ = style;
    update();
    emit visualizerStyleChanged();
}

bool SpectrumBandsAtRest(const SpectrumBands& bands)
{
    for (int i = 0; i < kSpectrumBandCount; ++i)
        if (bands.Levels[i] > 0 || bands.Peaks[i] > 0) return false;
    return true;
}

bool SpectrumFrameMoves(const SpectrumBands& before, const SpectrumBands& after, int style)
{
    // Hold counters are left out because they are not drawn; a peak that merely waits needs no
    // repaint.
    if (before.Levels != after.Levels || before.Peaks != after.Peaks) return true;
    // The sparks of a lit band move with the clock.
    return style == 5 && !SpectrumBandsAtRest(after);
}

void SpectrumVisualizer::UpdateSpectrum()
{
    std::array<float, kSpectrumBinCount> buffer{};
    // The engine is asked only for a playing, non-zero handle. A negative result counts as
    // silence, so the bands fall, but the ticker keeps running and later reads can succeed.
    const bool valid = isPlaying_ && audioHandle_ != 0 && Engine().ChannelGetFft256(audioHandle_, buffer.data()) >= 0;
    const SpectrumBands before = bands_;
    StepSpectrumBands(bands_, valid ? buffer.data() : nullptr);
    if (SpectrumFrameMoves(before, bands_, visualizerStyle_)) update();
    // Nothing plays and every band has fallen: nothing moves until a stream plays again.
    if (!(isPlaying_ && audioHandle_ != 0) && SpectrumBandsAtRest(bands_)) ticker_.Rest();
}

bool SpectrumVisualizer::IsTicking() const { return ticker_.IsRunning(); }

SpectrumFrame SpectrumVisualizer::Frame() const
{
    SpectrumFrame frame;
    frame.Size = size();
    frame.Style = visualizerStyle_;
    frame.IsReversed = isReversed_;
    frame.Levels = bands_.Levels;
    frame.Peaks = bands_.Peaks;
    // Read at paint time, so sparks stand where the clock puts them however late the frame comes.
    frame.LocalMillisecond = Clock().LocalTimeOfDay().msec();
    return frame;
}

void SpectrumVisualizer::paint(QPainter* painter) { DrawSpectrum(*painter, Frame()); }

int SpectrumVisualizer::TimerInterval() const { return ticker_.Interval(); }

// The tick runs only while the item is shown in a window; the bands keep their levels meanwhile.
void SpectrumVisualizer::itemChange(ItemChange change, const ItemChangeData& data)
{
    PaintedControl::itemChange(change, data);
    // A new ticker is already awake, so Wake() alone would not start it; this call creates the
    // timer when the item enters a window.
    ticker_.ItemChanged(change, data);
}

void SpectrumVisualizer::mousePressEvent(QMouseEvent* event)
{
    // Going through the setter brings the repaint and the signal; after the last style the count
    // wraps to 0.
    SetVisualizerStyle((visualizerStyle_ + 1) % kSpectrumStyleCount);
    event->accept();
}

} // namespace kv
