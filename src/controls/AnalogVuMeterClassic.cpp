// The classic dial: a cream or amber backlit face behind glass in a thin metal frame, a printed dB scale,
// the PEAK lamp (the backlight switch), the channel name, a calibration screw and a red needle.
#include "controls/AnalogVuMeterLooks.h"
#include "controls/PaintSupport.h"
#include "controls/VuLayerCache.h"
#include "controls/VuMeterMath.h"
#include "core/util/ReproducibleRandom.h"

#include <QPainter>
#include <QPolygonF>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

using namespace paint;

namespace {

// The measures the drawing steps share, in pixels, worked out once per paint from the item's size.
// Angles around (cx, cy) are in degrees with 0 straight up and positive to the right; that point
// is both the needle's pivot and the middle of the scale arcs. R is the scale's radius, L the
// needle's reach, k the corner radius of the frame, (lx, ly) the middle of the lamp and u the
// radius of its lens.
struct Geometry {
    double w, h, cx, cy, R, L, k, lx, ly, u;
};

// Three nested outlines make the frame: the theme's brush or a brass fallback, a dark line inside
// it, and a diagonal highlight that fades out towards the lower right. The corner radius shrinks
// along with the inset, so the curves stay roughly parallel.
void DrawThinMetalFrame(QPainter& p, const Geometry& g, const std::optional<QBrush>& border)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(MakePen(border ? *border : QBrush(Rgb(0x9A8254)), 1.2));
    p.drawRoundedRect(QRectF(0.5, 0.5, g.w - 1, g.h - 1), g.k, g.k);
    p.setPen(MakePen(Rgb(0x0C0E11), 1));
    p.drawRoundedRect(QRectF(1.75, 1.75, g.w - 3.5, g.h - 3.5), g.k - 1.5, g.k - 1.5);
    const QRectF highlight(1, 1, g.w - 2, g.h - 2);
    p.setPen(MakePen(LinearBrush(highlight, {0, 0}, {1, 1}, {{0, Argb(0x78FFFFFF)}, {0.5, Argb(0x1EFFFFFF)}, {1, Argb(0x00FFFFFF)}}), 0.6));
    p.drawRoundedRect(highlight, g.k - 1, g.k - 1);
}

void DrawDialFace(QPainter& p, const Geometry& g, bool lit)
{
    const QRectF face(2.5, 2.5, g.w - 5, g.h - 5);
    // Both gradients run from the bottom edge (stop 0) to the top, so the palest colour lies low,
    // near the pivot, and the lit face looks lit from below.
    const QBrush fill = lit ? LinearBrush(face, {0.5, 1}, {0.5, 0}, {{0, Rgb(0xFFE8A0)}, {0.35, Rgb(0xFFC245)}, {0.7, Rgb(0xFA9C18)}, {1, Rgb(0xD46B00)}})
                            : LinearBrush(face, {0.5, 1}, {0.5, 0}, {{0, Rgb(0xFAF8F0)}, {0.45, Rgb(0xF2ECE0)}, {1, Rgb(0xE3DAD0)}});
    p.setBrush(fill);
    p.setPen(MakePen(Rgb(0x1A1813), 0.8));
    p.drawRoundedRect(face, g.k - 2, g.k - 2);

    // Paper texture, the same on every frame.
    util::ReproducibleRandom random(42);
    QVector<QLineF> strokes;
    strokes.reserve(120);
    for (int i = 0; i < 120; ++i) {
        // Four draws in a fixed order make one stroke. Separate initialisers run from left to
        // right, while draws placed in the arguments of a single call could run in another order
        // and change the pattern.
        const double fx = random.NextDouble(), fy = random.NextDouble(), fl = random.NextDouble(), fa = random.NextDouble();
        const QPointF start(fx * (g.w - 5) + 2.5, fy * (g.h - 5) + 2.5);
        // Lengths run from 0.5 to 3 px. Half a turn is enough for the angle, because a stroke
        // looks the same in both directions.
        const double length = fl * 2.5 + 0.5, angle = fa * std::numbers::pi;
        strokes.append(QLineF(start, start + length * QPointF(std::cos(angle), std::sin(angle))));
    }
    p.setPen(MakePen(Argb(0x14503C23), 0.4));
    p.drawLines(strokes);
}

// Two shades give the face depth: a band under the top edge, then a darkening towards the rim that
// leaves the area around the pivot clear up to stop 0.55. The band is 28% of the face height but
// at most 20 px: a 60 px high meter gets 15.4 px, a 100 px one gets 20 instead of 26.6.
void DrawDialShadow(QPainter& p, const Geometry& g, bool lit)
{
    const QRectF band(2.5, 2.5, g.w - 5, std::min(20.0, 0.28 * (g.h - 5)));
    FillPath(p, RoundedRectPath(band, 3.5),
             lit ? LinearBrush(band, {0.5, 0}, {0.5, 1}, {{0, Argb(0xBE0A0500)}, {0.5, Argb(0x5A0A0500)}, {1, Argb(kClear)}})
                 : LinearBrush(band, {0.5, 0}, {0.5, 1}, {{0, Argb(0x78141414)}, {0.5, Argb(0x3C141414)}, {1, Argb(kClear)}}));
    const QRectF face(2.5, 2.5, g.w - 5, g.h - 5);
    FillPath(p, RoundedRectPath(face, 3.5),
             RadialBrush(face, {0.5, 0.9}, 0.85, 0.85, {0.5, 0.9}, {{0.55, Argb(kClear)}, {1, Argb(lit ? 0x64140500 : 0x461E1E1E)}}));
}

// Drawn over the shadows and under the scale. The glow is opaque at its centre, so it hides the
// paper strokes there, and anything printed before it would be washed out as well.
void DrawBacklightGlow(QPainter& p, const Geometry& g)
{
    const QRectF face(2.5, 2.5, g.w - 5, g.h - 5);
    FillPath(p, RoundedRectPath(face, 3.5),
             RadialBrush(face, {0.5, 0.88}, 0.85, 0.85, {0.5, 0.88},
                         {{0, Argb(0xFFFFF8CD)}, {0.15, Argb(0xEBFFC32D)}, {0.45, Argb(0xAAFF8200)}, {0.75, Argb(0x5AC84600)}, {1, Argb(0x00641400)}}));
}

// Exact comparison works here because whole numbers are stored exactly in a double. A dB value
// that came out of a calculation could miss by a rounding error and lose its label.
bool IsLabelled(double db) { return db == -20 || db == -10 || db == -5 || db == 0 || db == 3; }

// The cast drops any fraction, which is harmless for the whole values IsLabelled lets through.
// Only positive values need a sign added: -20 gives "-20", 0 gives "0" and 3 gives "+3".
QString LabelText(double db)
{
    const QString number = QString::number(static_cast<int>(db));
    return db > 0 ? QStringLiteral("+") + number : number;
}

// The text is measured for the device being painted on, so the centring fits the font size that
// device really uses.
void DrawCentredText(QPainter& p, const QFont& font, const QColor& colour, const QString& text, QPointF centre)
{
    const QSizeF size = TextSize(font, text, p.device());
    DrawTextAt(p, font, colour, text, centre - QPointF(size.width() / 2, size.height() / 2));
}

void DrawScaleAndTicks(QPainter& p, const Geometry& g)
{
    const double cx = g.cx, cy = g.cy, R = g.R, h = g.h, z = vu::kZeroDbAngle;
    QPolygonF outer, outerWide, red, innerRed;
    // The limit is 60.1 because adding 0.2 six hundred times gathers rounding errors; with a limit
    // of 60 the last point could be lost and the arc would end short.
    for (double a = -60; a <= 60.1; a += 0.2) {
        if (a <= z) {
            outer.append(AnglePoint(cx, cy, R, a));
            outerWide.append(AnglePoint(cx, cy, R + 3, a));
        } else {
            // The 0.2 degree steps need not land on the 0 dB angle, so the red arc gets that angle
            // as its first point. With a 3 px pen on radius R + 1.5 it fills the space from R to R
            // + 3, where the two thin dark arcs leave off.
            if (red.isEmpty()) red.append(AnglePoint(cx, cy, R + 1.5, z));
            red.append(AnglePoint(cx, cy, R + 1.5, a));
        }
    }
    for (double a = z; a <= 60.1; a += 0.2) innerRed.append(AnglePoint(cx, cy, R - 2, a));
    p.setBrush(Qt::NoBrush);
    p.setPen(MakePen(Rgb(0x2A2418), 0.75));
    p.drawPolyline(outer);
    p.drawPolyline(outerWide);
    p.setPen(MakePen(Rgb(0xA5201A), 3));
    p.drawPolyline(red);
    p.setPen(MakePen(Argb(0xB4A5201C), 0.7));
    p.drawPolyline(innerRed);

    QVector<QLineF> minor;
    for (const vu::DbAngle& tick : vu::MinorTickPoints)
        minor.append(QLineF(AnglePoint(cx, cy, R, tick.Angle), AnglePoint(cx, cy, R + 0.082 * h, tick.Angle)));
    p.setPen(MakePen(Argb(0xA01A160F), 0.5));
    p.drawLines(minor);

    for (const vu::DbAngle& tick : vu::DbAnglePoints) {
        // Ticks grow outwards from the arc. At a height of 100 the arc has radius 72, minor ticks
        // end at 80.2, plain dB ticks at 81.5 and labelled ones at 84.5; the labels sit inside the
        // arc at radius 64.
        const double length = IsLabelled(tick.Db) ? 0.125 * h : 0.095 * h;
        const QPen pen = tick.Db > 0 ? MakePen(Rgb(0xA5201A), 0.85) : MakePen(Rgb(0x1A160F), 0.75);
        DrawLine(p, AnglePoint(cx, cy, R, tick.Angle), AnglePoint(cx, cy, R + length, tick.Angle), pen);
    }
    // The lower limit of 7.2 takes over on meters less than 80 px high, where 9% of the height
    // would be too small to read.
    const QFont labelFont = UiFont(p.device(), std::max(7.2, 0.09 * h), 700);
    for (const vu::DbAngle& tick : vu::DbAnglePoints) {
        if (!IsLabelled(tick.Db)) continue;
        DrawCentredText(p, labelFont, tick.Db > 0 ? Rgb(0xA5201A) : Rgb(0x1A160F), LabelText(tick.Db),
                        AnglePoint(cx, cy, R - 0.08 * h, tick.Angle));
    }
    DrawCentredText(p, UiFont(p.device(), std::max(6.0, 0.072 * h), 400, true), Argb(0xA01A160F), QStringLiteral("dB"),
                    QPointF(cx, cy - (R - 0.14 * h)));
}

// Builds the lamp from the back to the front: hover halo, metal bezel, dark ring, lens and glint.
// The lens shows the peak flag, not the backlight, although the lamp is the backlight's switch.
// The red halo is drawn before the lens so that it tints the bezel without dulling the lens.
void DrawPeakLed(QPainter& p, const Geometry& g, bool hovered, bool peakOn)
{
    const QPointF lamp(g.lx, g.ly);
    const double u = g.u;
    const auto disc = [&p](QPointF centre, double r, const QBrush& brush) { FillPath(p, EllipsePath(centre, r, r), brush); };
    if (hovered) {
        const QRectF box = CircleRect(lamp, 2.2 * u);
        disc(lamp, 2.2 * u, RadialBrush(box, {0.5, 0.5}, 1.8, 1.8, {0.5, 0.5}, {{0, Argb(0x5AFFD278)}, {0.5, Argb(0x28FFD278)}, {1, Argb(0x00FFD278)}}));
    }
    disc(lamp, 1.35 * u,
         LinearBrush(CircleRect(lamp, 1.35 * u), {0, 0}, {1, 1},
                     {{0, Rgb(0xFFFFFF)}, {0.2, Rgb(0xCCCCCC)}, {0.65, Rgb(0x7A7A7A)}, {0.8, Rgb(0xB5B5B5)}, {1, Rgb(0x444444)}}));
    disc(lamp, 1.1 * u, Rgb(0x1A1A1A));
    const QRectF lens = CircleRect(lamp, u);
    if (peakOn) {
        disc(lamp, 1.8 * u, RadialBrush(CircleRect(lamp, 1.8 * u), {0.5, 0.5}, 1.6, 1.6, {0.5, 0.5}, {{0, Argb(0x82FF3C28)}, {1, Argb(0x00FF3C28)}}));
        disc(lamp, u, RadialBrush(lens, {0.35, 0.35}, 0.85, 0.85, {0.35, 0.35}, {{0, Rgb(0xFFE6DB)}, {0.4, Rgb(0xFF4A29)}, {0.85, Rgb(0xC81005)}, {1, Rgb(0x7D0500)}}));
    } else {
        disc(lamp, u, RadialBrush(lens, {0.35, 0.35}, 0.85, 0.85, {0.35, 0.35}, {{0, Rgb(0x7E2F20)}, {0.5, Rgb(0x4C160B)}, {0.85, Rgb(0x2C0A04)}, {1, Rgb(0x140401)}}));
    }
    // The glint lies up and to the left of the middle. Its far edge is about 0.73 u from the
    // centre, so it stays inside the lens.
    const QPointF glint = lamp - QPointF(0.2 * u, 0.2 * u);
    disc(glint, 0.45 * u, RadialBrush(CircleRect(glint, 0.45 * u), {0.3, 0.3}, 0.6, 0.6, {0.3, 0.3}, {{0, Argb(0xF0FFFFFF)}, {0.4, Argb(0x78FFFFFF)}, {1, Argb(0x00FFFFFF)}}));

    const QFont font = UiFont(p.device(), std::max(5.0, 0.048 * g.h), 700);
    const QString caption = QStringLiteral("PEAK");
    const QSizeF size = TextSize(font, caption, p.device());
    // The text starts 1.5 u below the lamp's middle, just clear of the bezel, which ends at 1.35
    // u.
    DrawTextAt(p, font, Argb(0xAA2D281E), caption, QPointF(g.lx - size.width() / 2, g.ly + 1.5 * u));
}

// The name as printed, already in capitals.
void DrawChannelLabel(QPainter& p, const Geometry& g, const QString& name)
{
    const QFont font = UiFont(p.device(), std::max(8.5, 0.095 * g.h), 700);
    const QSizeF size = TextSize(font, name, p.device());
    // The name's top edge lands at 52% of the height and the VU legend's at 70%, both between the
    // scale and the centre cap. The name is not shortened, so a long one simply grows to both
    // sides.
    const double ty = g.cy - 0.4 * g.h;
    DrawTextAt(p, font, Rgb(0x2C1D11), name, QPointF(g.cx - size.width() / 2, ty));
    const double underline = ty + size.height() + 2;
    DrawLine(p, QPointF(g.cx - 0.4 * size.width(), underline), QPointF(g.cx + 0.4 * size.width(), underline), MakePen(Argb(0x642C1D11), 1.2));

    const QFont legendFont = UiFont(p.device(), std::max(10.0, 0.12 * g.h), 700);
    const QString legend = QStringLiteral("VU");
    const QSizeF legendSize = TextSize(legendFont, legend, p.device());
    DrawTextAt(p, legendFont, Rgb(0x2C1D11), legend, QPointF(g.cx - legendSize.width() / 2, g.cy - 0.22 * g.h));
}

// The screw sits at 80% of the height, just above the centre cap, whose top is at 87%. It belongs
// to the cached layer, so the needle passes over it.
void DrawCalibrationScrew(QPainter& p, const Geometry& g)
{
    const double s = 0.02 * g.h;
    const QPointF screw(g.cx, g.cy - 0.12 * g.h);
    FillPath(p, EllipsePath(screw + QPointF(0.3, 0.5), s, s), Argb(0x50000000));
    p.setBrush(RadialBrush(CircleRect(screw, s), {0.35, 0.35}, 0.8, 0.8, {0.35, 0.35},
                           {{0, Rgb(0xD4C8A0)}, {0.4, Rgb(0x9A8C65)}, {0.85, Rgb(0x5A4E30)}, {1, Rgb(0x2A2210)}}));
    p.setPen(MakePen(Rgb(0x1A1608), 0.4));
    p.drawEllipse(screw, s, s);
    DrawLine(p, screw - QPointF(0.55 * s, 0), screw + QPointF(0.55 * s, 0), MakePen(Rgb(0x1A1608), 0.8));
}

void DrawNeedle(QPainter& p, const Geometry& g, double angle)
{
    const double h = g.h, L = g.L;
    const double a = angle * std::numbers::pi / 180.0;
    // d points along the needle and q across it. At 0 degrees d is (0, -1), straight up, and q is
    // (1, 0); at 90 degrees d points right and q down. The outlines below are given as distance
    // along and offset to the side, so they turn with the angle by themselves.
    const QPointF pivot(g.cx, g.cy), d(std::sin(a), -std::cos(a)), q(std::cos(a), std::sin(a));
    const auto at = [&](double t, double side) { return pivot + t * d + side * q; };
    // b is negative: the tail reaches 8% of the height behind the pivot. m is the distance where
    // the slim tip begins, 0.64 h for a needle of 0.8 h.
    const double w1 = 0.012 * h, w2 = 0.004 * h, gTail = 0.6 * 0.018 * h, b = -0.08 * h, m = L - 0.16 * h;

    QPolygonF shadow{at(b, -gTail), at(b, gTail), at(0.3 * L, w1), at(L, 0), at(0.3 * L, -w1)};
    // Shifted in screen pixels after the shape has been turned, so the shadow falls to the lower
    // right whatever the needle's angle.
    shadow.translate(2, 3);
    QPainterPath shadowPath;
    shadowPath.addPolygon(shadow);
    shadowPath.closeSubpath();
    FillPath(p, shadowPath, Argb(0x411E140A));

    // The shading runs across the needle's box and turns with it about the pivot.
    const auto needleBrush = [&](const QRectF& box) {
        QBrush brush = LinearBrush(box, {0, 0}, {1, 0}, {{0, Rgb(0xC03028)}, {0.4, Rgb(0xE04030)}, {0.6, Rgb(0xF05040)}, {1, Rgb(0x901810)}});
        QTransform turn;
        turn.translate(pivot.x(), pivot.y());
        turn.rotate(angle);
        turn.translate(-pivot.x(), -pivot.y());
        // In Qt the left factor of a product is applied first, so the brush keeps its own mapping
        // and is then turned about the pivot. Swapping the factors would turn first and shift the
        // shading off the needle.
        brush.setTransform(brush.transform() * turn);
        return brush;
    };
    QPainterPath body;
    body.addPolygon(QPolygonF{at(b, -gTail), at(b, gTail), at(0.25 * L, w1), at(m - 2, 1.5 * w2), at(L, 0), at(m - 2, -1.5 * w2), at(0.25 * L, -w1)});
    body.closeSubpath();
    FillPath(p, body, needleBrush(body.boundingRect()));
    // The tip is painted again with a brush fitted to its own narrower box; under the body's brush
    // it would show just a slice of the shading.
    QPainterPath tip;
    tip.addPolygon(QPolygonF{at(m - 1, 1.3 * w2), at(L, 0), at(m - 1, -1.3 * w2)});
    tip.closeSubpath();
    FillPath(p, tip, needleBrush(tip.boundingRect()));
    DrawLine(p, at(0.2 * L, -0.2 * w1), at(0.9 * L, -0.2 * w2), MakePen(Argb(0x3CFFFFFF), 0.5));
}

// Drawn after the needle to cover the pivot. The tail is longer than the cap's radius (0.08 h
// against 0.05 h), so its end still shows on the far side.
void DrawCenterCap(QPainter& p, const Geometry& g)
{
    const double h = g.h, e = 0.05 * h;
    const QPointF pivot(g.cx, g.cy);
    FillPath(p, EllipsePath(pivot + QPointF(0.8, 1.8), e, e), Argb(0x8C000000));
    FillPath(p, EllipsePath(pivot, e, e), RadialBrush(CircleRect(pivot, e), {0.5, 0.5}, {{0, Rgb(0x6A6F78)}, {0.5, Rgb(0x3A3D44)}, {1, Rgb(0x1A1C20)}}));
    QVector<QLineF> knurls;
    // Twenty marks 18 degrees apart make the full circle. Their lengths are in fixed pixels, so on
    // low dials the inner cap drawn next covers most of them: at a height of 100 they run from
    // radius 4 to 2.5 under a cap of 3.8.
    for (int i = 0; i < 20; ++i) knurls.append(QLineF(AnglePoint(g.cx, g.cy, e - 1, 18.0 * i), AnglePoint(g.cx, g.cy, e - 2.5, 18.0 * i)));
    p.setPen(MakePen(Argb(0x649696A0), 0.4));
    p.drawLines(knurls);
    const double capR = 0.038 * h;
    p.setBrush(RadialBrush(CircleRect(pivot, capR), {0.3, 0.3}, 0.8, 0.8, {0.3, 0.3},
                           {{0, Rgb(0xE5E7EB)}, {0.3, Rgb(0x9CA3AF)}, {0.75, Rgb(0x4B5563)}, {1, Rgb(0x1F2937)}}));
    p.setPen(MakePen(Rgb(0x0F1216), 0.5));
    p.drawEllipse(pivot, capR, capR);
    const double q = 0.028 * h;
    FillPath(p, EllipsePath(pivot, q, q),
             RadialBrush(CircleRect(pivot, q), {0.35, 0.3}, 0.7, 0.7, {0.35, 0.3}, {{0, Rgb(0xFFFFFF)}, {0.25, Rgb(0xD1D5DB)}, {0.65, Rgb(0x6B7280)}, {1, Rgb(0x374151)}}));
    FillPath(p, EllipsePath(pivot, 0.25 * q, 0.25 * q), Rgb(0x1A1C20));
    FillPath(p, EllipsePath(pivot - QPointF(0.1 * q, 0.1 * q), 0.1 * q, 0.1 * q), Argb(0x64FFFFFF));
}

// The glass lies over the moving needle, so it cannot go into the cached layer and is redrawn with
// each paint.
void DrawGlassDome(QPainter& p, const Geometry& g)
{
    const double w = g.w, h = g.h;
    QPainterPath upper(QPointF(2.5, 2.5));
    upper.lineTo(w - 2.5, 2.5);
    upper.lineTo(w - 2.5, 0.45 * h + 2.5);
    // The control point is higher than both ends, so the lower edge bows upwards. The sheen has
    // already faded out at half the shape's height, which keeps this edge from showing as a line.
    upper.quadTo(QPointF(0.5 * w, 0.35 * h + 2.5), QPointF(2.5, 0.45 * h + 2.5));
    upper.closeSubpath();
    FillPath(p, upper, LinearBrush(upper.boundingRect(), {0, 0}, {0, 1}, {{0, Argb(0x2DFFFFFF)}, {0.45, Argb(0x0CFFFFFF)}, {0.5, Argb(0x00FFFFFF)}}));

    const QRectF glass(2.5, 2.5, w - 5, h - 5);
    const QPainterPath glassPath = RoundedRectPath(glass, 3.5);
    FillPath(p, glassPath,
             LinearBrush(glass, {0, 0}, {1, 1},
                         {{0, Argb(0x00FFFFFF)}, {0.15, Argb(0x00FFFFFF)}, {0.25, Argb(0x1CFFFFFF)}, {0.35, Argb(0x00FFFFFF)}, {1, Argb(0x00FFFFFF)}}));
    p.strokePath(glassPath, MakePen(Argb(0x106EA091), 1.5));

    QPainterPath lower(QPointF(w - 2.5, h - 2.5));
    lower.lineTo(0.5 * w + 2.5, h - 2.5);
    lower.quadTo(QPointF(w - 2.5 - 0.1 * w, h - 2.5 - 0.08 * h), QPointF(w - 2.5, 0.5 * h + 2.5));
    lower.closeSubpath();
    FillPath(p, lower, LinearBrush(lower.boundingRect(), {1, 1}, {0, 0}, {{0, Argb(0x1EFFFFFF)}, {0.4, Argb(0x00FFFFFF)}}));

    // The fixed seed keeps the eight specks in place; a varying one would make the dust flicker as
    // the needle moves.
    util::ReproducibleRandom random(789);
    QVector<QLineF> dust;
    for (int i = 0; i < 8; ++i) {
        const double fx = random.NextDouble(), fy = random.NextDouble();
        const QPointF speck(fx * (w - 5) + 2.5, fy * (h - 5) + 2.5);
        dust.append(QLineF(speck, speck + QPointF(0.5, 0.5)));
    }
    p.setPen(MakePen(Argb(0x0AFFFFFF), 0.35));
    p.drawLines(dust);
}

} // namespace

// Draws in two parts: the still parts of the dial through the layer cache, then the needle, cap
// and glass live on top. That order matters, as the cap has to hide the pivot and the glass has to
// cover both.
void DrawClassicAnalogMeter(QPainter& painter, const AnalogVuMeterInput& input)
{
    const double w = input.Size.width(), h = input.Size.height();
    // Written as a negated test so that a NaN size is turned away too; w <= 0 would let it
    // through.
    if (!(w > 0) || !(h > 0)) return;
    // For a 200 x 100 item the pivot is (100, 92), the scale radius 72, the needle 80 long and the
    // lamp at (185.5, 11.5) with a lens radius of 3.5. vu::IsOnLamp gets only the point and the
    // item's size, so moving the lamp here does not move the area that reacts to a press.
    const Geometry g{w, h, 0.5 * w, 0.92 * h, 0.72 * h, 0.8 * h, w > 150 ? 6.0 : 4.0, 0.94 * w - 2.5, 0.09 * h + 2.5, 0.035 * h};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything below the needle depends only on the size and the flags.
    QString border = QStringLiteral("none");
    if (input.BorderBrush) {
        // Spells the border out for the key: brush style, colour and, for a gradient, the place
        // and colour of each stop. An opaque red solid brush gives "1:ffff0000".
        border = QString::number(input.BorderBrush->style()) + QLatin1Char(':') + QString::number(input.BorderBrush->color().rgba(), 16);
        if (const QGradient* gradient = input.BorderBrush->gradient())
            for (const QGradientStop& stop : gradient->stops()) border += QStringLiteral(",%1=%2").arg(stop.first).arg(stop.second.rgba(), 0, 16);
    }
    const QString label = input.Culture.toUpper(input.ChannelName);
    // A lit dial named VU with no hover, peak or border has the key "classic|100|VU|none". Label
    // and border go in through one arg call, which fills both places in a single pass, so a name
    // containing "%5" is not taken for a placeholder.
    const QString key = QStringLiteral("classic|%1%2%3|%4|%5")
                            .arg(int(input.IsBacklightOn))
                            .arg(int(input.IsButtonHovered))
                            .arg(int(input.PeakOn))
                            .arg(label, border);
    vu::DrawCachedLayer(painter, key, input.Size, 8, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        DrawThinMetalFrame(p, g, input.BorderBrush);
        DrawDialFace(p, g, input.IsBacklightOn);
        DrawDialShadow(p, g, input.IsBacklightOn);
        if (input.IsBacklightOn) DrawBacklightGlow(p, g);
        DrawScaleAndTicks(p, g);
        DrawPeakLed(p, g, input.IsButtonHovered, input.PeakOn);
        DrawChannelLabel(p, g, label);
        DrawCalibrationScrew(p, g);
    });
    DrawNeedle(painter, g, input.CurrentAngle);
    DrawCenterCap(painter, g);
    DrawGlassDome(painter, g);
    painter.restore();
}

// Both style flags may be set at once, and then the mecha look wins. IsCyberHud does not choose a
// look by itself.
void DrawAnalogVuMeter(QPainter& painter, const AnalogVuMeterInput& input)
{
    if (!(input.Size.width() > 0) || !(input.Size.height() > 0)) return;
    if (input.IsMechaDark)
        DrawMechaDarkMeter(painter, input);
    else if (input.IsModernStyle)
        DrawModernRadialHalo(painter, input);
    else
        DrawClassicAnalogMeter(painter, input);
}

} // namespace kv
