/*
 * Draws a vertical level meter as a framed stack of segments, each coloured from the level, with a
 * white line where the peak falls. The geometry functions place segments from the strip's size and
 * the segment count, and the drawing function combines them with a prepared set of brushes. The
 * item keeps that set between frames: level and peak changes only repaint, while appearance
 * changes go through Changed, which marks the set stale, and paint rebuilds it when it is stale or
 * the size differs.
 */
#include "controls/LevelMeterStrip.h"

#include "controls/BrushRectangle.h"
#include "viewmodels/converters/ValueConverters.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kv {

namespace {

constexpr double kFrameBorder = 1;
constexpr double kFrameRadius = 2;
constexpr double kPadX = 2, kPadY = 3;
constexpr double kSegmentGap = 0.3; // above and below each segment
constexpr double kSegmentBorder = 1;
constexpr double kSegmentRadius = 1;
constexpr double kPeakLineHeight = 1.2;

// The area left for segments inside frame and padding: 3 off each side and 4 off top and bottom,
// so a 20 by 108 strip leaves 14 by 100 at (3, 4).
QRectF Inner(QSizeF strip)
{
    return QRectF(kFrameBorder + kPadX, kFrameBorder + kPadY, strip.width() - 2 * (kFrameBorder + kPadX),
                  strip.height() - 2 * (kFrameBorder + kPadY));
}

} // namespace

QRectF LevelStripSegmentRect(int index, int count, QSizeF strip)
{
    // Keeps the division below from meeting a zero count; callers get an empty rectangle.
    if (count <= 0) return {};
    const QRectF inner = Inner(strip);
    const double cell = inner.height() / count;
    const int row = count - 1 - index; // rows fill from the top, index 0 is the bottom one
    // With 20 segments in a 20 by 108 strip a cell is 5 high and a segment 4.4: index 0 is row 19
    // and starts at 4 + 95 + 0.3 = 99.3, index 19 is row 0 and starts at 4.3.
    return QRectF(inner.left(), inner.top() + row * cell + kSegmentGap, inner.width(), cell - 2 * kSegmentGap);
}

QRectF LevelStripPeakLineRect(int index, int count, QSizeF strip)
{
    const QRectF segment = LevelStripSegmentRect(index, count, strip);
    // The equal inset keeps the line clear of the segment's left and right edges and leaves the
    // vertical centre where it was. For a segment from 99.3 to 103.7 the centre is 101.5, so the
    // line spans 100.9 to 102.1.
    const QRectF inside = segment.adjusted(kSegmentBorder, kSegmentBorder, -kSegmentBorder, -kSegmentBorder);
    return QRectF(inside.left(), inside.center().y() - kPeakLineHeight / 2, inside.width(), kPeakLineHeight);
}

// Resolves all the brushes a frame needs for one strip size. Neither level nor peak is read, which
// is what lets the result outlive their changes. A segment count below 1 is treated as 1 here, so
// the segment brushes are still made for a real segment size.
LevelStripBrushes MakeLevelStripBrushes(const LevelMeterStripState& state, QSizeF strip)
{
    LevelStripBrushes b;
    b.Size = strip;
    b.Frame = BrushRectangle::ToBrush(state.frameBrush, strip);
    b.Background = BrushRectangle::ToBrush(state.backgroundBrush, strip);
    b.SegmentEdge = BrushRectangle::ToBrush(state.segmentBorderBrush, strip);
    // Every segment has the same size; a gradient is placed on its segment when drawn.
    const QSizeF segment = LevelStripSegmentRect(0, std::max(state.segmentCount, 1), strip).size();
    // Brushes are stored at their enum value, the same index the drawing loop gets from the colour
    // converter.
    for (std::size_t i = 0; i < kSegmentBrushCount; ++i)
        b.Segments[i] = BrushRectangle::ToBrush(SegmentBrushValue(static_cast<SegmentBrush>(i)), segment);
    b.Valid = true;
    return b;
}

// For drawing without a kept brush set: the brushes are made anew on each call.
void DrawLevelMeterStrip(QPainter& painter, const LevelMeterStripState& state, QSizeF strip)
{
    DrawLevelMeterStrip(painter, state, strip, MakeLevelStripBrushes(state, strip));
}

void DrawLevelMeterStrip(QPainter& painter, const LevelMeterStripState& state, QSizeF strip, const LevelStripBrushes& brushes)
{
    if (strip.width() <= 0 || strip.height() <= 0) return;
    // Pen, brush and render hint are changed below; the matching restore gives the painter back as
    // it came.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF outer(QPointF(0, 0), strip);
    painter.setPen(brushes.Frame.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(brushes.Frame, kFrameBorder));
    painter.setBrush(brushes.Background);
    // A pen is centred on its outline, so moving the outline in by half the pen width keeps the
    // whole border inside the rectangle. The segments below reuse this value, which fits them
    // because their border is 1 wide as well.
    const double half = kFrameBorder / 2;
    painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), kFrameRadius, kFrameRadius);

    const QPen edgePen =
        brushes.SegmentEdge.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(brushes.SegmentEdge, kSegmentBorder);
    const ThemeVariant variant = state.lightVariant ? ThemeVariant::Light : ThemeVariant::Dark;
    painter.setPen(edgePen);
    for (int i = 0; i < state.segmentCount; ++i) {
        const SegmentSlot slot{i, state.segmentCount};
        const QRectF r = LevelStripSegmentRect(i, state.segmentCount, strip);
        // A copy, so the transform set next does not stick to the kept brush and carry over to
        // another segment or frame.
        QBrush fill = brushes.Segments[static_cast<std::size_t>(LevelSegmentColorConverter(state.level, slot, variant))];
        // The brush was made for a segment at the origin; without the shift a gradient would be
        // laid from the strip's corner instead of the segment's. A solid colour looks the same
        // anywhere and skips this.
        if (fill.style() != Qt::SolidPattern) fill.setTransform(QTransform::fromTranslate(r.left(), r.top()));
        painter.setBrush(fill);
        painter.drawRoundedRect(r.adjusted(half, half, -half, -half), kSegmentRadius, kSegmentRadius);
        // Drawn after its own segment so that the fill does not cover it.
        if (LevelPeakSegmentConverter(state.peak, slot))
            painter.fillRect(LevelStripPeakLineRect(i, state.segmentCount, strip), Qt::white);
    }
    painter.restore();
}

LevelMeterStrip::LevelMeterStrip(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void LevelMeterStrip::setLevel(float level)
{
    // Level and peak bypass Changed: they select among existing brushes, so a moving meter does
    // not rebuild them.
    if (level == state_.level) return;
    state_.level = level;
    update();
    emit levelChanged();
}

void LevelMeterStrip::setPeak(float peak)
{
    if (peak == state_.peak) return;
    state_.peak = peak;
    update();
    emit peakChanged();
}

void LevelMeterStrip::setSegmentCount(int count)
{
    if (count == state_.segmentCount) return;
    state_.segmentCount = count;
    Changed();
}

void LevelMeterStrip::setLightVariant(bool light)
{
    if (light == state_.lightVariant) return;
    state_.lightVariant = light;
    Changed();
}

void LevelMeterStrip::setFrameBrush(const QVariant& brush)
{
    if (brush == state_.frameBrush) return;
    state_.frameBrush = brush;
    Changed();
}

void LevelMeterStrip::setBackgroundBrush(const QVariant& brush)
{
    if (brush == state_.backgroundBrush) return;
    state_.backgroundBrush = brush;
    Changed();
}

void LevelMeterStrip::setSegmentBorderBrush(const QVariant& brush)
{
    if (brush == state_.segmentBorderBrush) return;
    state_.segmentBorderBrush = brush;
    Changed();
}

// Shared end of the setters whose values shape the look. The set is marked stale before the
// repaint is requested, and the new value is already stored when the signal goes out.
void LevelMeterStrip::Changed()
{
    brushes_.Valid = false;
    update();
    emit appearanceChanged();
}

void LevelMeterStrip::paint(QPainter* painter)
{
    // The size is compared here because the resize handlers only request a repaint and leave Valid
    // set.
    if (!brushes_.Valid || brushes_.Size != size()) brushes_ = MakeLevelStripBrushes(state_, size());
    DrawLevelMeterStrip(*painter, state_, size(), brushes_);
}

} // namespace kv
