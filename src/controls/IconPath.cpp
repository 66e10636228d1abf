/*
 * Turns SVG path text or an icon name into a painter path and paints it fitted to the item. The
 * two geometry setters go through Rebuild, which parses the text and keeps the path in its own
 * coordinates; the other setters only store a value and ask for a repaint. Fitting and brush
 * creation wait until paint, because both depend on the item's current size.
 */
#include "controls/IconPath.h"

#include "controls/BrushRectangle.h"
#include "core/icons/IconRepository.h"

#include <QPainter>
#include <QPen>

namespace kv {

IconPath::IconPath(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // A new size needs only a repaint: the stored path is independent of the size and Draw fits it
    // again each time.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

QPainterPath IconPath::ToPainterPath(const svg::Parsed& parsed)
{
    QPainterPath path;
    // A failed parse gives an empty path, not the steps read before the error, so Draw then paints
    // nothing.
    if (!parsed.ok()) return path;
    for (const svg::Step& s : parsed.steps) {
        switch (s.kind) {
        case svg::Step::Move: path.moveTo(s.to.x, s.to.y); break;
        case svg::Step::Line: path.lineTo(s.to.x, s.to.y); break;
        case svg::Step::Cubic: path.cubicTo(s.c1.x, s.c1.y, s.c2.x, s.c2.y, s.to.x, s.to.y); break;
        case svg::Step::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

QTransform IconPath::StretchTransform(const QRectF& bounds, QSizeF size, Stretch mode)
{
    // None is the identity, so the geometry is not centred either and keeps its own origin.
    if (mode == None) return {};
    double sx = bounds.width() > 0 ? size.width() / bounds.width() : 1;
    double sy = bounds.height() > 0 ? size.height() / bounds.height() : 1;
    if (mode == Uniform) {
        // Uniform takes the smaller scale so that both sides fit, but a side of zero length has no
        // say: bounds 0 by 10 in a 20 by 20 area scale by 2, from the height alone.
        const bool hasW = bounds.width() > 0, hasH = bounds.height() > 0;
        const double s = hasW && hasH ? std::min(sx, sy) : hasW ? sx : hasH ? sy : 1;
        sx = sy = s;
    }
    // Scaled bounds centred in the area.
    const double dx = (size.width() - bounds.width() * sx) / 2 - bounds.left() * sx;
    // Subtracting the scaled top or left edge cancels the geometry's own offset. Uniform bounds at
    // (2, 4) of 10 by 20 in a 40 by 40 area give scale 2, dx = 10 - 4 = 6 and dy = 0 - 8 = -8, so
    // x runs from 10 to 30 and y from 0 to 40.
    const double dy = (size.height() - bounds.height() * sy) / 2 - bounds.top() * sy;
    return QTransform(sx, 0, 0, sy, dx, dy);
}

void IconPath::Draw(QPainter& painter, const State& state, QSizeF size)
{
    if (state.Path.isEmpty()) return;
    const QTransform t = StretchTransform(state.Path.boundingRect(), size, state.Mode);
    // The path is mapped instead of the painter, so the stroke width is not scaled along with the
    // geometry.
    const QPainterPath path = t.map(state.Path);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state.FillBrush.style() != Qt::NoBrush) painter.fillPath(path, state.FillBrush);
    if (state.StrokeBrush.style() != Qt::NoBrush && state.StrokeWidth > 0) {
        QPen pen(state.StrokeBrush, state.StrokeWidth, Qt::SolidLine, state.Cap, state.Join);
        painter.strokePath(path, pen);
    }
}

void IconPath::Rebuild()
{
    QPainterPath path;
    // Path data wins over the icon name, even when it fails to parse. With neither set, or an icon
    // that is not found, the path becomes empty and the old shape disappears.
    if (!pathData_.isEmpty()) {
        path = ToPainterPath(svg::Parse(pathData_.toStdString()));
    } else if (!icon_.isEmpty()) {
        if (const auto data = IconRepository::Find(icon_.toStdString())) path = ToPainterPath(svg::Parse(*data));
    }
    // Stored before the signal, since hasGeometry reads it and is notified by the same signal.
    state_.Path = path;
    emit geometryTextChanged();
    update();
}

void IconPath::setPathData(const QString& data)
{
    if (data == pathData_) return;
    pathData_ = data;
    Rebuild();
}

void IconPath::setIcon(const QString& name)
{
    if (name == icon_) return;
    icon_ = name;
    Rebuild();
}

void IconPath::setStretch(Stretch mode)
{
    if (mode == state_.Mode) return;
    state_.Mode = mode;
    emit lookChanged();
    update();
}

void IconPath::setFill(const QVariant& fill)
{
    if (fill == fill_) return;
    fill_ = fill;
    emit lookChanged();
    update();
}

void IconPath::setStroke(const QVariant& stroke)
{
    if (stroke == stroke_) return;
    stroke_ = stroke;
    emit lookChanged();
    update();
}

void IconPath::setStrokeWidth(qreal width)
{
    // A relative comparison: tiny rounding differences count as no change, while 0 matches only an
    // exact 0.
    if (qFuzzyCompare(width, state_.StrokeWidth)) return;
    state_.StrokeWidth = width;
    emit lookChanged();
    update();
}

void IconPath::setCapStyle(Qt::PenCapStyle cap)
{
    if (cap == state_.Cap) return;
    state_.Cap = cap;
    emit lookChanged();
    update();
}

void IconPath::setJoinStyle(Qt::PenJoinStyle join)
{
    if (join == state_.Join) return;
    state_.Join = join;
    emit lookChanged();
    update();
}

void IconPath::paint(QPainter* painter)
{
    // Gradients are laid over the item's own area.
    state_.FillBrush = BrushRectangle::ToBrush(fill_, size());
    state_.StrokeBrush = BrushRectangle::ToBrush(stroke_, size());
    Draw(*painter, state_, size());
}

} // namespace kv
