#include "controls/LevelMeterStrip.h"

#include "app/ThemeObject.h"
#include "controls/BrushRectangle.h"
#include "viewmodels/converters/ValueConverters.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <optional>

namespace kv {

namespace {

constexpr double kFrameBorder = 1;
constexpr double kFrameRadius = 2;
constexpr double kPadX = 2, kPadY = 3;
constexpr double kSegmentGap = 0.3; // above and below each segment
constexpr double kSegmentBorder = 1;
constexpr double kSegmentRadius = 1;
constexpr double kPeakLineHeight = 1.2;

QRectF Inner(QSizeF strip)
{
    return QRectF(kFrameBorder + kPadX, kFrameBorder + kPadY, strip.width() - 2 * (kFrameBorder + kPadX),
                  strip.height() - 2 * (kFrameBorder + kPadY));
}

} // namespace

QRectF LevelStripSegmentRect(int index, int count, QSizeF strip)
{
    if (count <= 0) return {};
    const QRectF inner = Inner(strip);
    const double cell = inner.height() / count;
    const int row = count - 1 - index; // rows fill from the top, index 0 is the bottom one
    return QRectF(inner.left(), inner.top() + row * cell + kSegmentGap, inner.width(), cell - 2 * kSegmentGap);
}

QRectF LevelStripPeakLineRect(int index, int count, QSizeF strip)
{
    const QRectF segment = LevelStripSegmentRect(index, count, strip);
    const QRectF inside = segment.adjusted(kSegmentBorder, kSegmentBorder, -kSegmentBorder, -kSegmentBorder);
    return QRectF(inside.left(), inside.center().y() - kPeakLineHeight / 2, inside.width(), kPeakLineHeight);
}

void DrawLevelMeterStrip(QPainter& painter, const LevelMeterStripState& state, QSizeF strip)
{
    if (strip.width() <= 0 || strip.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF outer(QPointF(0, 0), strip);
    const QBrush frame = BrushRectangle::ToBrush(state.frameBrush, strip);
    painter.setPen(frame.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(frame, kFrameBorder));
    painter.setBrush(BrushRectangle::ToBrush(state.backgroundBrush, strip));
    const double half = kFrameBorder / 2;
    painter.drawRoundedRect(outer.adjusted(half, half, -half, -half), kFrameRadius, kFrameRadius);

    const QBrush segmentEdge = BrushRectangle::ToBrush(state.segmentBorderBrush, strip);
    const QPen edgePen = segmentEdge.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(segmentEdge, kSegmentBorder);
    const ThemeVariant variant = state.lightVariant ? ThemeVariant::Light : ThemeVariant::Dark;
    // The shared segment brushes at this strip's segment size, each converted once per frame.
    constexpr int kBrushes = static_cast<int>(SegmentBrush::RedDimLight) + 1;
    std::array<std::optional<QBrush>, kBrushes> brushes;
    for (int i = 0; i < state.segmentCount; ++i) {
        const SegmentSlot slot{i, state.segmentCount};
        const QRectF r = LevelStripSegmentRect(i, state.segmentCount, strip);
        const SegmentBrush which = LevelSegmentColorConverter(state.level, slot, variant);
        std::optional<QBrush>& shared = brushes[static_cast<std::size_t>(which)];
        if (!shared) shared = BrushRectangle::ToBrush(ThemeObject::ToQml(SegmentBrushValue(which)), r.size());
        QBrush fill = *shared;
        if (fill.style() != Qt::SolidPattern) fill.setTransform(QTransform::fromTranslate(r.left(), r.top()));
        painter.setPen(edgePen);
        painter.setBrush(fill);
        painter.drawRoundedRect(r.adjusted(half, half, -half, -half), kSegmentRadius, kSegmentRadius);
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

void LevelMeterStrip::Changed()
{
    update();
    emit appearanceChanged();
}

void LevelMeterStrip::paint(QPainter* painter) { DrawLevelMeterStrip(*painter, state_, size()); }

} // namespace kv
