#pragma once
// Drawing conventions shared by the custom-drawn meters and visualisers. UI thread (render pass) only;
// every function is pure and never fails: degenerate sizes give empty brushes or draw nothing.
//
// - Angles are degrees, 0 pointing straight up from the pivot, positive clockwise, y growing downwards.
// - Gradient points are fractions of the box of the shape being filled: (0, 0) top left, (1, 1) bottom right.
// - A radial gradient has a centre, separate radii on both axes and an origin (where offset 0 lies).
// - Colours blend component-wise, not premultiplied: a blend towards "clear" (transparent black) darkens
//   on its way out, as the looks are designed for.
// - Pens have flat ends and mitred joins.
// - Texts use "Segoe UI" where installed, else Inter.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGradient>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace kv::paint {

// Transparent black: a gradient towards it fades and darkens.
inline constexpr QRgb kClear = 0x00000000;

// #AARRGGBB.
inline QColor Argb(std::uint32_t argb) { return QColor::fromRgba(argb); }
// #RRGGBB, opaque.
inline QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb | 0xFF000000u)); }

// An alpha computed from a fraction is cut towards zero (165 x 0.999 gives 164), then kept to 0..255.
inline int TruncatedAlpha(double value)
{
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<int>(value);
}

// The red, green and blue of a colour with another alpha.
inline QColor WithAlpha(const QColor& colour, double alpha)
{
    QColor c = colour;
    c.setAlpha(TruncatedAlpha(alpha));
    return c;
}

// Per-channel blend a + (b - a) t, truncated towards zero and kept to its low 8 bits; always opaque, the
// alphas of a and b play no part.
inline QColor InterpolateColor(const QColor& a, const QColor& b, double t)
{
    const auto channel = [t](int from, int to) {
        const double v = from + (to - from) * t;
        if (!std::isfinite(v)) return 0;
        return static_cast<int>(static_cast<long long>(v) & 0xFF);
    };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()), 255);
}

// The point at angle `degrees` and radius r about the pivot (cx, cy).
inline QPointF AnglePoint(double cx, double cy, double r, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {cx + r * std::sin(a), cy - r * std::cos(a)};
}

// A circle (or ellipse) of radius r about a centre, as the rectangle it is inscribed in.
inline QRectF CircleRect(QPointF centre, double r) { return {centre.x() - r, centre.y() - r, 2 * r, 2 * r}; }
inline QRectF EllipseRect(QPointF centre, double rx, double ry) { return {centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry}; }

// A point given as fractions of a box, in the box's coordinates.
inline QPointF InBox(const QRectF& box, QPointF fraction)
{
    return {box.x() + fraction.x() * box.width(), box.y() + fraction.y() * box.height()};
}

using Stop = std::pair<double, QColor>;

inline void SetStops(QGradient& gradient, std::initializer_list<Stop> stops)
{
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setSpread(QGradient::PadSpread);
    QGradientStops list;
    list.reserve(static_cast<qsizetype>(stops.size()));
    for (const Stop& stop : stops) list.append(QGradientStop(stop.first, stop.second));
    gradient.setStops(list);
}

// A linear gradient from `from` to `to`, both fractions of `box`.
inline QBrush LinearBrush(const QRectF& box, QPointF from, QPointF to, std::initializer_list<Stop> stops)
{
    QLinearGradient gradient(InBox(box, from), InBox(box, to));
    SetStops(gradient, stops);
    return QBrush(gradient);
}

// A radial gradient over `box`: centre and origin as fractions of the box, radii as fractions of its width
// and height (0.5 is half the box). Offset 0 lies at the origin, offset 1 on the ellipse of the radii about
// the centre. A flat box or zero radius gives no brush.
inline QBrush RadialBrush(const QRectF& box, QPointF centre, double radiusX, double radiusY, QPointF origin,
                          std::initializer_list<Stop> stops)
{
    const double rx = radiusX * box.width(), ry = radiusY * box.height();
    if (!(rx > 0) || !(ry > 0)) return QBrush(Qt::NoBrush);
    const QPointF c = InBox(box, centre), o = InBox(box, origin);
    // Drawn as a unit circle stretched onto the ellipse.
    QRadialGradient gradient(QPointF(0, 0), 1.0, QPointF((o.x() - c.x()) / rx, (o.y() - c.y()) / ry));
    SetStops(gradient, stops);
    QBrush brush(gradient);
    QTransform transform;
    transform.translate(c.x(), c.y());
    transform.scale(rx, ry);
    brush.setTransform(transform);
    return brush;
}

// Centre and origin in one place, radii half the box unless given.
inline QBrush RadialBrush(const QRectF& box, QPointF centre, std::initializer_list<Stop> stops)
{
    return RadialBrush(box, centre, 0.5, 0.5, centre, stops);
}

// A pen with flat ends and mitred joins (a miter of ten half-widths, which Qt counts in whole widths).
inline QPen MakePen(const QBrush& brush, double width)
{
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(5);
    return pen;
}
inline QPen MakePen(const QColor& colour, double width) { return MakePen(QBrush(colour), width); }

// The open arc of DrawArc as a path, for pens whose gradient spans the arc's box.
inline QPainterPath ArcPath(double cx, double cy, double radius, double startAngle, double endAngle)
{
    QPainterPath path(AnglePoint(cx, cy, radius, startAngle));
    path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), 90.0 - startAngle, -(endAngle - startAngle));
    return path;
}

// Continues a path with a circular arc of the given radius to `to`, turning clockwise on screen or not,
// the shorter or the longer way round. A radius too small for the chord grows to half of it.
inline void ArcTo(QPainterPath& path, QPointF to, double radius, bool clockwise, bool largeArc = false)
{
    const QPointF from = path.currentPosition();
    const QPointF chord = to - from;
    const double length = std::hypot(chord.x(), chord.y());
    if (!(length > 0) || !(radius > 0)) {
        path.lineTo(to);
        return;
    }
    const double half = length / 2;
    const double r = std::max(radius, half);
    const double reach = std::sqrt(std::max(0.0, r * r - half * half));
    const QPointF unit = chord / length;
    const QPointF normal(-unit.y(), unit.x());
    const QPointF centre = (from + to) / 2 + normal * (clockwise != largeArc ? reach : -reach);
    const auto qtAngle = [&centre](QPointF p) { return std::atan2(-(p.y() - centre.y()), p.x() - centre.x()) * 180.0 / std::numbers::pi; };
    const double start = qtAngle(from);
    double sweep = qtAngle(to) - start;
    if (clockwise)
        while (sweep > 0) sweep -= 360;
    else
        while (sweep < 0) sweep += 360;
    path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start, sweep);
}

// An open circular arc about (cx, cy) from the point at startAngle to the point at endAngle, clockwise when
// endAngle is the greater. Nothing is drawn for a missing pen, brush or width.
inline void DrawArc(QPainter& painter, double cx, double cy, double radius, double startAngle, double endAngle, const QPen& pen)
{
    if (pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush || !(pen.widthF() > 0) || !(radius > 0)) return;
    painter.strokePath(ArcPath(cx, cy, radius, startAngle, endAngle), pen);
}

// Strokes a line only with a real pen (Qt draws a zero-width pen one pixel wide).
inline void DrawLine(QPainter& painter, QPointF from, QPointF to, const QPen& pen)
{
    if (!(pen.widthF() > 0)) return;
    painter.setPen(pen);
    painter.drawLine(from, to);
}

// Fills a shape without outline.
inline void FillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush) return;
    painter.fillPath(path, brush);
}

inline QPainterPath RoundedRectPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(rect, radius, radius);
    else
        path.addRect(rect);
    return path;
}

inline QPainterPath EllipsePath(QPointF centre, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

// The text face at a size in device-independent pixels; weight 400 normal, 600 semi-bold, 700 bold.
inline QFont UiFont(const QPaintDevice* device, double pixelSize, int weight, bool italic = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Inter")});
    const double dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96.0;
    // Below a pixel nothing is legible, and the font matcher searches every installed face for such sizes.
    font.setPointSizeF(std::max(pixelSize, 1.0) * 72.0 / dpi);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(italic);
    return font;
}

// The laid-out size of a text: its advance width and line height. Measuring shapes the text, which a
// meter would do for the same few names and readouts on every frame, so the sizes are remembered (for
// any painting thread) by face, device resolution and text.
inline QSizeF TextSize(const QFont& font, const QString& text, const QPaintDevice* device)
{
    static QMutex lock;
    static QHash<QString, QSizeF> sizes;
    const int dpi = device ? device->logicalDpiY() : 0;
    const QString key = font.key() + QLatin1Char('|') + QString::number(dpi) + QLatin1Char('|') + text;
    {
        QMutexLocker locked(&lock);
        const auto found = sizes.constFind(key);
        if (found != sizes.constEnd()) return *found;
    }
    const QFontMetricsF metrics(font, device);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    QMutexLocker locked(&lock);
    if (sizes.size() >= 512) sizes.clear();
    sizes.insert(key, size);
    return size;
}

// Draws a text with its layout box's top-left corner at `topLeft`.
inline void DrawTextAt(QPainter& painter, const QFont& font, const QBrush& brush, const QString& text, QPointF topLeft)
{
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(QPen(brush, 0));
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

} // namespace kv::paint
