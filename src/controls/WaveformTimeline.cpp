#include "controls/WaveformTimeline.h"

#include "controls/BrushRectangle.h"

#include <QPainter>

#include "../../tests/support/SvgPath.h"

#include <algorithm>

namespace kv {

namespace {

constexpr double kTopHighlightHeight = 1;
constexpr double kLowerShadowHeight = 2;
constexpr double kLowerShadowLift = 12;
constexpr double kGridLineInset = 6;
constexpr double kGridLineOpacity = 0.3;
constexpr double kBaseOpacity = 0.45;
constexpr double kBaseStroke = 0.8;
constexpr double kSoftCopyStroke = 1.2;
constexpr double kSoftCopyOpacity = 0.3;
constexpr double kSharpCopyStroke = 0.8;
constexpr double kOuterGlowWidth = 12;
constexpr double kOuterGlowOpacity = 0.15;
constexpr double kInnerGlowWidth = 6;
constexpr double kInnerGlowOpacity = 0.35;
constexpr double kLineWidth = 2.2;
constexpr double kMarkerGap = 2;
constexpr double kMarkerWidth = 7;
constexpr double kMarkerHeight = 9;

// A theme brush laid over a rectangle, as an element of that rectangle's size would paint it.
QBrush BrushOver(const QVariant& value, const QRectF& rect)
{
    QBrush brush = BrushRectangle::ToBrush(value, rect.size());
    if (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern)
        brush.setTransform(QTransform::fromTranslate(rect.left(), rect.top()));
    return brush;
}

void FillRect(QPainter& painter, const QRectF& rect, const QVariant& value, double opacity)
{
    const QBrush brush = BrushOver(value, rect);
    if (brush.style() == Qt::NoBrush) return;
    painter.setOpacity(opacity);
    painter.fillRect(rect, brush);
}

void DrawPath(QPainter& painter, const QPainterPath& path, const QRectF& band, const QVariant& fill,
              const QVariant& stroke, double strokeWidth, double opacity)
{
    painter.setOpacity(opacity);
    const QBrush strokeBrush = BrushOver(stroke, band);
    painter.setPen(strokeBrush.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(strokeBrush, strokeWidth));
    painter.setBrush(BrushOver(fill, band));
    painter.drawPath(path);
}

} // namespace

double WaveformPlayedWidth(double areaWidth, double progress)
{
    // Two star columns, played p* and the rest max(0.001, 100 - p)*, so the rest never collapses.
    const double played = std::max(0.0, progress);
    const double rest = std::max(0.001, 100 - progress);
    return areaWidth * played / (played + rest);
}

QTransform WaveformPathTransform(const QRectF& pathBounds, QSizeF area)
{
    const QRectF band(0, (area.height() - kWaveformHeight) / 2, area.width(), kWaveformHeight);
    const double sx = pathBounds.width() > 0 ? band.width() / pathBounds.width() : 0;
    const double sy = pathBounds.height() > 0 ? band.height() / pathBounds.height() : 0;
    const double dx = sx > 0 ? band.left() - pathBounds.left() * sx : band.center().x();
    const double dy = sy > 0 ? band.top() - pathBounds.top() * sy : band.center().y();
    return QTransform(sx, 0, 0, sy, dx, dy);
}

QPainterPath ParseWaveformPath(const QString& data)
{
    const auto parsed = kvtest::svg::Parse(data.toStdString());
    QPainterPath path;
    if (!parsed.ok()) return path;
    for (const auto& s : parsed.steps) {
        switch (s.kind) {
        case kvtest::svg::Step::Move: path.moveTo(s.to.x, s.to.y); break;
        case kvtest::svg::Step::Line: path.lineTo(s.to.x, s.to.y); break;
        case kvtest::svg::Step::Cubic: path.cubicTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
        case kvtest::svg::Step::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

void DrawWaveformTimeline(QPainter& painter, const WaveformTimelineState& state, QSizeF area)
{
    const double w = area.width(), h = area.height();
    if (w <= 0 || h <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    painter.fillRect(QRectF(0, 0, w, kTopHighlightHeight), QColor(0x25FFFFFF));
    painter.fillRect(QRectF(0, h - kLowerShadowLift - kLowerShadowHeight, w, kLowerShadowHeight), QColor(0xAA000000));

    painter.setClipRect(QRectF(0, 0, w, h));
    const double inner = h - 2; // the grid lines' panel stands 1 in from top and bottom
    for (double y : {1 + kGridLineInset, 1 + (inner - 1) / 2, 1 + inner - kGridLineInset - 1})
        FillRect(painter, QRectF(0, y, w, 1), state.gridLineBrush, kGridLineOpacity);

    const double played = WaveformPlayedWidth(w, state.progress);
    if (!state.path.isEmpty()) {
        const QRectF band(0, (h - kWaveformHeight) / 2, w, kWaveformHeight);
        const QPainterPath mapped = WaveformPathTransform(state.path.boundingRect(), area).map(state.path);
        DrawPath(painter, mapped, band, state.baseFillBrush, state.baseStrokeBrush, kBaseStroke, kBaseOpacity);

        // The bright copies are as wide as the whole area and only clipped to the played part, so each point
        // lies over the same point of the dimmed waveform. The soft copies are offset as their margins of
        // 1,1 and -1,-1 place them when centred in what is left of the area's height.
        painter.save();
        painter.setClipRect(QRectF(0, 0, played, h), Qt::IntersectClip);
        for (double offset : {0.5, -0.5}) {
            const QPointF shift(offset * 2, offset);
            DrawPath(painter, mapped.translated(shift), band.translated(shift), state.playedFillBrush,
                     state.playedStrokeBrush, kSoftCopyStroke, kSoftCopyOpacity);
        }
        DrawPath(painter, mapped, band, state.playedFillBrush, state.playedStrokeBrush, kSharpCopyStroke, 1);
        painter.restore();
    }

    painter.setPen(Qt::NoPen);
    FillRect(painter, QRectF(played - kOuterGlowWidth / 2, 0, kOuterGlowWidth, h), state.playheadGlowBrush,
             kOuterGlowOpacity);
    FillRect(painter, QRectF(played - kInnerGlowWidth / 2, 0, kInnerGlowWidth, h), state.playheadGlowBrush,
             kInnerGlowOpacity);
    FillRect(painter, QRectF(played - kLineWidth / 2, 0, kLineWidth, h), state.playheadLineBrush, 1);
    const double mx = played + kMarkerGap, my = (h - kMarkerHeight) / 2;
    QPainterPath marker;
    marker.moveTo(mx, my);
    marker.lineTo(mx + kMarkerWidth, my + kMarkerHeight / 2);
    marker.lineTo(mx, my + kMarkerHeight);
    marker.closeSubpath();
    painter.setOpacity(1);
    painter.fillPath(marker, Qt::white);
    painter.restore();
}

WaveformTimeline::WaveformTimeline(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::widthChanged, this, [this] {
        update();
        emit playedWidthChanged();
    });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void WaveformTimeline::setPathData(const QString& data)
{
    if (data == pathData_) return;
    pathData_ = data;
    path_ = ParseWaveformPath(data);
    update();
    emit pathDataChanged();
}

void WaveformTimeline::setProgress(double progress)
{
    if (progress == progress_) return;
    progress_ = progress;
    update();
    emit progressChanged();
    emit playedWidthChanged();
}

void WaveformTimeline::SetBrush(QVariant& member, const QVariant& value)
{
    if (member == value) return;
    member = value;
    update();
    emit brushesChanged();
}

WaveformTimelineState WaveformTimeline::State() const
{
    return {path_,           progress_,         gridLineBrush_,     baseFillBrush_, baseStrokeBrush_,
            playedFillBrush_, playedStrokeBrush_, playheadGlowBrush_, playheadLineBrush_};
}

void WaveformTimeline::paint(QPainter* painter) { DrawWaveformTimeline(*painter, State(), size()); }

} // namespace kv
