/*
 * Fills a rounded rectangle with a brush that is derived afresh at each paint. The setters and the
 * size signals only store a value and ask for a repaint; paint() then hands the stored variant and
 * the present size to ToBrush. The size is needed because gradient points may be given as
 * fractions of the item. Input that yields no brush leaves the item empty.
 */
#include "controls/BrushRectangle.h"

#include "viewmodels/themes/ThemeValue.h"

#include <QColor>
#include <QJSValue>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantMap>

namespace kv {

BrushRectangle::BrushRectangle(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    // Relative gradient points are resolved against the size, so a resize has to build the brush
    // again.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void BrushRectangle::setBrush(const QVariant& brush)
{
    if (brush == brush_) return;
    brush_ = brush;
    update();
    emit brushChanged();
}

void BrushRectangle::setRadius(qreal radius)
{
    // The comparison is relative, so against a stored 0 only another exact 0 counts as unchanged.
    if (qFuzzyCompare(radius, radius_)) return;
    radius_ = radius;
    update();
    emit radiusChanged();
}

QBrush BrushRectangle::ToBrush(const QVariant& input, QSizeF size)
{
    // A map assigned in QML arrives as a script value.
    const QVariant value = input.metaType() == QMetaType::fromType<QJSValue>() ? input.value<QJSValue>().toVariant() : input;
    if (value.metaType().id() == QMetaType::QColor) return QBrush(value.value<QColor>());
    if (value.metaType().id() == QMetaType::QString) {
        const QColor color = QColor::fromString(value.toString());
        // Text that names no colour gives no brush, which makes paint() return before it draws.
        return color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush);
    }
    if (value.metaType().id() != QMetaType::QVariantMap) return Qt::NoBrush;
    const QVariantMap g = value.toMap();
    QPointF start = g.value(QStringLiteral("start")).toPointF();
    QPointF end = g.value(QStringLiteral("end")).toPointF();
    // A map without this key counts as relative: an end of (1, 0) in an area 200 wide and 50 high
    // becomes (200, 0).
    if (!g.value(QStringLiteral("absolute")).toBool()) {
        start = QPointF(start.x() * size.width(), start.y() * size.height());
        end = QPointF(end.x() * size.width(), end.y() * size.height());
    }
    QLinearGradient gradient(start, end);
    gradient.setSpread(QGradient::PadSpread);
    for (const QVariant& s : g.value(QStringLiteral("stops")).toList()) {
        const QVariantMap stop = s.toMap();
        // QGradient ignores a stop whose position lies outside 0 to 1.
        gradient.setColorAt(stop.value(QStringLiteral("position")).toDouble(),
                            stop.value(QStringLiteral("color")).value<QColor>());
    }
    return QBrush(gradient);
}

QBrush BrushRectangle::ToBrush(const ThemeValue& value, QSizeF size)
{
    switch (value.Kind) {
    case ThemeKind::SolidColorBrush:
    case ThemeKind::Color: return QBrush(QColor::fromRgba(value.Color));
    case ThemeKind::LinearGradientBrush: {
        const ThemeGradient& g = value.Gradient;
        QPointF start(g.StartX, g.StartY), end(g.EndX, g.EndY);
        if (!g.IsAbsolute) {
            start = QPointF(start.x() * size.width(), start.y() * size.height());
            end = QPointF(end.x() * size.width(), end.y() * size.height());
        }
        QLinearGradient gradient(start, end);
        gradient.setSpread(QGradient::PadSpread);
        for (const ThemeGradientStop& stop : g.Stops) gradient.setColorAt(stop.Offset, QColor::fromRgba(stop.Color));
        return QBrush(gradient);
    }
    default: return Qt::NoBrush;
    }
}

void BrushRectangle::paint(QPainter* painter)
{
    const QBrush b = ToBrush(brush_, size());
    if (b.style() == Qt::NoBrush) return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(b);
    painter->drawRoundedRect(boundingRect(), radius_, radius_);
}

} // namespace kv
