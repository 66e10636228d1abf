#include "controls/WaveformTimeline.h"

#include "controls/BrushRectangle.h"
#include "controls/IconPath.h"
#include "core/util/SvgPath.h"
#include "viewmodels/grid/PlayheadWeights.h"

#include <QPainter>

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

// A theme brush laid over a rectangle, as an element of that rectangle's size would paint it, with the
// element's opacity folded into its colours: the raster engine fills far slower under a painter opacity.
QBrush BrushOver(const QVariant& value, const QRectF& rect, double opacity)
{
    QBrush brush = BrushRectangle::ToBrush(value, rect.size());
    if (brush.style() == Qt::SolidPattern) {
        QColor c = brush.color();
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        brush.setColor(c);
    } else if (const QGradient* g = brush.gradient(); g && g->type() == QGradient::LinearGradient) {
        // Placed by its end points rather than a brush transform, which the raster engine fills slowly.
        const auto* linear = static_cast<const QLinearGradient*>(g);
        QLinearGradient placed(linear->start() + rect.topLeft(), linear->finalStop() + rect.topLeft());
        placed.setSpread(linear->spread());
        QGradientStops stops = linear->stops();
        for (auto& stop : stops) stop.second.setAlphaF(static_cast<float>(stop.second.alphaF() * opacity));
        placed.setStops(stops);
        brush = QBrush(placed);
    }
    return brush;
}

void FillRect(QPainter& painter, const QRectF& rect, const QVariant& value, double opacity)
{
    const QBrush brush = BrushOver(value, rect, opacity);
    if (brush.style() != Qt::NoBrush) painter.fillRect(rect, brush);
}

void DrawPath(QPainter& painter, const QPainterPath& path, const QRectF& band, const QVariant& fill,
              const QVariant& stroke, double strokeWidth, double opacity)
{
    const QBrush strokeBrush = BrushOver(stroke, band, opacity);
    painter.setPen(strokeBrush.style() == Qt::NoBrush ? QPen(Qt::NoPen) : QPen(strokeBrush, strokeWidth));
    painter.setBrush(BrushOver(fill, band, opacity));
    painter.drawPath(path);
}

} // namespace

double WaveformPlayedWidth(double areaWidth, double progress)
{
    // Two star columns, played and the rest, which never collapses; a progress below 0 plays nothing.
    const PlayheadWeights weights = PlayheadColumnWeights(std::max(0.0, progress));
    return areaWidth * weights.Played / (weights.Played + weights.Rest);
}

QTransform WaveformPathTransform(const QRectF& pathBounds, QSizeF area)
{
    // Stretched as an icon is, onto the band's width x 32, the band centred in the area.
    return IconPath::StretchTransform(pathBounds, QSizeF(area.width(), kWaveformHeight), IconPath::Fill)
        * QTransform::fromTranslate(0, (area.height() - kWaveformHeight) / 2);
}

QPainterPath ParseWaveformPath(const QString& data)
{
    return IconPath::ToPainterPath(svg::Parse(data.toStdString()));
}

namespace {

QImage NewLayer(QSizeF area, qreal dpr)
{
    QImage image((area * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// One element of the band drawn whole and then laid on at its opacity, as a group: overlapping fill and
// stroke blend once, and the strokes stay on the raster engine's fast opaque path.
template <class Paint>
void PaintElement(QPainter& target, QSizeF area, qreal dpr, double opacity, Paint paint)
{
    if (opacity >= 1) {
        paint(target);
        return;
    }
    QImage scratch = NewLayer(area, dpr);
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    target.setOpacity(opacity);
    target.drawImage(QPointF(0, 0), scratch);
    target.setOpacity(1);
}

} // namespace

WaveformLayers RenderWaveformLayers(const WaveformTimelineState& state, QSizeF area, qreal dpr)
{
    WaveformLayers layers;
    if (state.path.isEmpty() || area.width() <= 0 || area.height() <= 0) return layers;
    const QRectF band(0, (area.height() - kWaveformHeight) / 2, area.width(), kWaveformHeight);
    const QPainterPath mapped = WaveformPathTransform(state.path.boundingRect(), area).map(state.path);

    layers.base = NewLayer(area, dpr);
    QPainter base(&layers.base);
    base.setRenderHint(QPainter::Antialiasing);
    PaintElement(base, area, dpr, kBaseOpacity, [&](QPainter& p) {
        DrawPath(p, mapped, band, state.baseFillBrush, state.baseStrokeBrush, kBaseStroke, 1);
    });
    base.end();

    // The bright copies are as wide as the whole area, so each point lies over the same point of the dimmed
    // waveform; the frame only clips them to the played part. The soft copies are offset as their margins
    // of 1,1 and -1,-1 place them when centred in what is left of the area's height.
    layers.played = NewLayer(area, dpr);
    QPainter played(&layers.played);
    played.setRenderHint(QPainter::Antialiasing);
    for (double offset : {0.5, -0.5}) {
        const QPointF shift(offset * 2, offset);
        PaintElement(played, area, dpr, kSoftCopyOpacity, [&](QPainter& p) {
            DrawPath(p, mapped.translated(shift), band.translated(shift), state.playedFillBrush,
                     state.playedStrokeBrush, kSoftCopyStroke, 1);
        });
    }
    DrawPath(played, mapped, band, state.playedFillBrush, state.playedStrokeBrush, kSharpCopyStroke, 1);
    return layers;
}

void DrawWaveformTimeline(QPainter& painter, const WaveformTimelineState& state, QSizeF area,
                          const WaveformLayers* layers)
{
    const double w = area.width(), h = area.height();
    if (w <= 0 || h <= 0) return;
    const WaveformLayers own =
        layers ? WaveformLayers{} : RenderWaveformLayers(state, area, painter.device()->devicePixelRatioF());
    if (!layers) layers = &own;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    painter.fillRect(QRectF(0, 0, w, kTopHighlightHeight), QColor::fromRgba(0x25FFFFFF));
    painter.fillRect(QRectF(0, h - kLowerShadowLift - kLowerShadowHeight, w, kLowerShadowHeight), QColor::fromRgba(0xAA000000));

    painter.setClipRect(QRectF(0, 0, w, h));
    const double inner = h - 2; // the grid lines' panel stands 1 in from top and bottom
    for (double y : {1 + kGridLineInset, 1 + (inner - 1) / 2, 1 + inner - kGridLineInset - 1})
        FillRect(painter, QRectF(0, y, w, 1), state.gridLineBrush, kGridLineOpacity);

    const double played = WaveformPlayedWidth(w, state.progress);
    if (!layers->base.isNull()) painter.drawImage(QPointF(0, 0), layers->base);
    if (!layers->played.isNull() && played > 0) {
        painter.save();
        painter.setClipRect(QRectF(0, 0, played, h), Qt::IntersectClip);
        painter.drawImage(QPointF(0, 0), layers->played);
        painter.restore();
    }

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
    layersDirty_ = true;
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
    layersDirty_ = true;
    update();
    emit brushesChanged();
}

WaveformTimelineState WaveformTimeline::State() const
{
    return {path_,           progress_,         gridLineBrush_,     baseFillBrush_, baseStrokeBrush_,
            playedFillBrush_, playedStrokeBrush_, playheadGlowBrush_, playheadLineBrush_};
}

void WaveformTimeline::paint(QPainter* painter)
{
    const qreal dpr = painter->device()->devicePixelRatioF();
    if (layersDirty_ || layersSize_ != size() || layersDpr_ != dpr) {
        layers_ = RenderWaveformLayers(State(), size(), dpr);
        layersSize_ = size();
        layersDpr_ = dpr;
        layersDirty_ = false;
    }
    DrawWaveformTimeline(*painter, State(), size(), &layers_);
}

} // namespace kv
