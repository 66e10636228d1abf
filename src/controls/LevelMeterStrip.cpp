#include "controls/LevelMeterStrip.h"

#include "controls/BrushRectangle.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

constexpr double kFrameBorder = 1;
constexpr double kFrameRadius = 2;
constexpr double kPadX = 2, kPadY = 3;
constexpr double kSegmentGap = 0.3; // above and below each segment
constexpr double kSegmentBorder = 1;
constexpr double kSegmentRadius = 1;
constexpr double kPeakLineHeight = 1.2;

// PLACEHOLDER until the shared level converters land: segment brush and peak line.
QBrush SegmentBrush(float level, int index, int count, bool light, QRectF rect)
{
    const float t = static_cast<float>(index) / static_cast<float>(count);
    const bool lit = level > t;
    struct Zone {
        QColor lit[3];
        QColor dark, pale;
    };
    static const Zone red{{QColor(0xFCA5A5), QColor(0xEF4444), QColor(0xB91C1C)}, QColor(0x2D0A0A), QColor(0xFEE2E2)};
    static const Zone amber{{QColor(0xFDE047), QColor(0xFBBF24), QColor(0xD97706)}, QColor(0x26200B), QColor(0xFEF9C3)};
    static const Zone green{{QColor(0x34D399), QColor(0x10B981), QColor(0x047857)}, QColor(0x0D261C), QColor(0xD1FAE5)};
    const Zone& z = t >= 0.8f ? red : t >= 0.6f ? amber : green;
    if (!lit) return light ? z.pale : z.dark;
    QLinearGradient g(rect.left(), 0, rect.right(), 0);
    g.setColorAt(0, z.lit[0]);
    g.setColorAt(0.5, z.lit[1]);
    g.setColorAt(1, z.lit[2]);
    return g;
}

bool ShowsPeak(float peak, int index, int count)
{
    if (!(peak > 0.01f)) return false;
    const float lo = static_cast<float>(index) / static_cast<float>(count);
    const float hi = static_cast<float>(index + 1) / static_cast<float>(count);
    return index == count - 1 ? lo <= peak && peak <= hi : lo <= peak && peak < hi;
}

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
    for (int i = 0; i < state.segmentCount; ++i) {
        const QRectF r = LevelStripSegmentRect(i, state.segmentCount, strip);
        painter.setPen(edgePen);
        painter.setBrush(SegmentBrush(state.level, i, state.segmentCount, state.lightVariant, r));
        painter.drawRoundedRect(r.adjusted(half, half, -half, -half), kSegmentRadius, kSegmentRadius);
        if (ShowsPeak(state.peak, i, state.segmentCount))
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
