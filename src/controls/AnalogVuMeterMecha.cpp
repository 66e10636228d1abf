// The dark mecha look: a dark instrument plate set into a machined steel frame, amber arcs ending in a red
// zone, hatch ticks, a needle projected from a glowing hub (the master shows a light dot and a small bar
// display), a readout and the channel name. Hot levels make the lights throb.
#include "controls/AnalogVuMeterLooks.h"
#include "controls/PaintSupport.h"
#include "controls/VuLayerCache.h"
#include "controls/VuMeterMath.h"
#include "core/util/ReproducibleRandom.h"

#include <QPainter>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

using namespace paint;

namespace {

// Used for the main arcs and the red zone alike, so with the backlight off the scale has one dull
// colour and no visible danger zone.
const QRgb kUnlitScale = 0xFF4A3C32;

// The lit brush runs from amber to red across the box it is given, so the caller's box decides
// where the colours fall. The unlit one ignores the box.
QBrush MechaScaleBrush(bool lit, const QRectF& box)
{
    if (!lit) return QBrush(Argb(kUnlitScale));
    return LinearBrush(box, {0, 0.5}, {1, 0.5}, {{0, Argb(0xFFFFAA00)}, {0.75, Argb(0xFFFF5500)}, {1, Argb(0xFFFF2200)}});
}

void StrokeArc(QPainter& p, double cx, double cy, double r, double from, double to, const QBrush& brush, double width)
{
    DrawArc(p, cx, cy, r, from, to, MakePen(brush, width));
}

// The gradient is fitted to the bounding box of this very arc, so it reaches its last red at the
// arc's right end. That is the colour the lit red zone starts with, so the two join without a
// step.
void StrokeScaleArc(QPainter& p, bool lit, double cx, double cy, double r, double from, double to, double width)
{
    StrokeArc(p, cx, cy, r, from, to, MechaScaleBrush(lit, ArcPath(cx, cy, r, from, to).boundingRect()), width);
}

void FillDisc(QPainter& p, QPointF centre, double r, const QBrush& brush) { FillPath(p, EllipsePath(centre, r, r), brush); }

// A radial gradient whose origin stays at the middle of the disc.
QBrush DiscGlow(QPointF centre, double r, QPointF fraction, std::initializer_list<Stop> stops)
{
    return RadialBrush(CircleRect(centre, r), fraction, 0.5, 0.5, {0.5, 0.5}, stops);
}

// Puts one fastener 4 px in from each corner: a glowing stud with cross hairs for the cyber
// variant, otherwise a slotted screw. The larger discs and rings reach past the frame's edge, as a
// 10 px halo 4 px from the edge sticks out by 6.
void DrawFasteners(QPainter& p, double w, double h, bool cyber)
{
    const QPointF corners[] = {{4, 4}, {w - 4, 4}, {4, h - 4}, {w - 4, h - 4}};
    for (const QPointF& c : corners) {
        const double X = c.x(), Y = c.y();
        // drawEllipse fills with the current brush, so it is cleared here to keep the rings as
        // outlines.
        p.setBrush(Qt::NoBrush);
        if (cyber) {
            FillDisc(p, c, 10, DiscGlow(c, 10, {0.5, 0.5}, {{0, Argb(0x5A00F0FF)}, {1, Argb(0x0000F0FF)}}));
            p.setPen(MakePen(Argb(0xC800F0FF), 0.8));
            p.drawEllipse(c, 5.5, 5.5);
            FillDisc(p, c, 2.5, DiscGlow(c, 2.5, {0.3, 0.3}, {{0, Argb(0xFFFFFFFF)}, {0.5, Argb(0xFFA0F0FF)}, {1, Argb(0x0000F0FF)}}));
            const QPen hair = MakePen(Argb(0xB400F0FF), 0.6);
            DrawLine(p, {X, Y - 8}, {X, Y - 3.5}, hair);
            DrawLine(p, {X, Y + 3.5}, {X, Y + 8}, hair);
            DrawLine(p, {X - 8, Y}, {X - 3.5, Y}, hair);
            DrawLine(p, {X + 3.5, Y}, {X + 8, Y}, hair);
        } else {
            p.setPen(MakePen(Argb(0xFF080C14), 0.6));
            p.drawEllipse(c, 6.6, 6.6);
            FillDisc(p, c, 5,
                     DiscGlow(c, 5, {0.3, 0.3}, {{0, Argb(0xFFFFFFFF)}, {0.2, Argb(0xFFE0E0E0)}, {0.4, Argb(0xFFA0A0A0)}, {0.7, Argb(0xFF606060)}, {1, Argb(0xFF303030)}}));
            FillDisc(p, c, 3.5, Argb(0xFF0F1218));
            // The slot's angle comes from the screw's position alone, so it stays the same from
            // paint to paint at a given size.
            const double a = vu::ScrewSlotAngle(X, Y) * std::numbers::pi / 180.0;
            const QPointF half(2.25 * std::cos(a), 2.25 * std::sin(a));
            DrawLine(p, c - half, c + half, MakePen(Argb(0xFF030508), 1.2));
            // A faint light line, moved 0.3 px to the lower left of the dark slot, makes the slot
            // look cut into the metal.
            const QPointF shift(-0.3, 0.3);
            DrawLine(p, c - half + shift, c + half + shift, MakePen(Argb(0x5AFFFFFF), 0.6));
            FillDisc(p, c - QPointF(2, 2), 0.8, Argb(0xFFFFFFFF));
            FillDisc(p, c, 5, DiscGlow(c, 5, {0.7, 0.7}, {{0, Argb(0x96FFFFFF)}, {1, Argb(0x00FFFFFF)}}));
            p.setBrush(Qt::NoBrush);
            p.setPen(MakePen(Argb(0x64C8C8C8), 0.8));
            p.drawEllipse(c, 5, 5);
        }
    }
}

} // namespace

// Paints the frame from the back to the front, and the numbered steps rely on that order. The
// inner plate of step 6 is opaque, so of the outer plate and bevels below it only about the outer
// 2 px remain in view; texture, screws and glow have to come after it. The painter's state is
// saved and restored, so callers keep their own pen, brush and hints.
void DrawEnhancedMechaBorder(QPainter& p, double w, double h, bool cyberHud, bool backlightOn)
{
    if (!(w > 0) || !(h > 0)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // 1. Outer plate, with its top light and bottom shade (4, 5) after the bevels.
    const QRectF outerRect(0, 0, w, h);
    const QPainterPath outer = RoundedRectPath(outerRect, 8);
    FillPath(p, outer,
             LinearBrush(outerRect, {0, 0}, {0, 1},
                         {{0, Argb(0xFFC8D5E0)}, {0.15, Argb(0xFFA0B8C8)}, {0.3, Argb(0xFF7A8A9A)}, {0.45, Argb(0xFF5A6B7A)}, {0.6, Argb(0xFF3A4B5A)}, {0.75, Argb(0xFF2A3B4A)}, {0.9, Argb(0xFF1E2B3A)}, {1, Argb(0xFF3A4B5A)}}));

    // 2-3. Bevel bands.
    QPainterPath left(QPointF(0.5, 8));
    ArcTo(left, {8, 0.5}, 8, true);
    left.lineTo(12, 12);
    left.lineTo(12, h - 12);
    left.lineTo(8, h - 0.5);
    ArcTo(left, {0.5, h - 8}, 8, true);
    left.closeSubpath();
    FillPath(p, left, LinearBrush(left.boundingRect(), {0, 0.5}, {1, 0.5}, {{0, Argb(0xFF1A2B3A)}, {0.35, Argb(0xFF7A8A9A)}, {0.7, Argb(0xFF4A5B6A)}, {1, Argb(0xFF2A3B4A)}}));
    // The mirror image of the left band. The arcs therefore turn the other way (false), and the
    // gradient runs from the right edge inwards.
    QPainterPath right(QPointF(w - 0.5, 8));
    ArcTo(right, {w - 8, 0.5}, 8, false);
    right.lineTo(w - 12, 12);
    right.lineTo(w - 12, h - 12);
    right.lineTo(w - 8, h - 0.5);
    ArcTo(right, {w - 0.5, h - 8}, 8, false);
    right.closeSubpath();
    FillPath(p, right, LinearBrush(right.boundingRect(), {1, 0.5}, {0, 0.5}, {{0, Argb(0xFF1A2B3A)}, {0.35, Argb(0xFF7A8A9A)}, {0.7, Argb(0xFF4A5B6A)}, {1, Argb(0xFF2A3B4A)}}));

    FillPath(p, outer, LinearBrush(outerRect, {0.5, 0}, {0.5, 1}, {{0, Argb(0xC8F0F5FA)}, {0.5, Argb(0x50DCE6F0)}, {1, Argb(0x00DCE6F0)}}));
    FillPath(p, outer, LinearBrush(outerRect, {0.5, 0}, {0.5, 1}, {{0, Argb(kClear)}, {0.5, Argb(0x78000000)}, {1, Argb(0xC8000000)}}));

    // 6-8. Inner plate with its shade and gloss.
    const QRectF innerRect(3, 3, w - 6, h - 6);
    const QPainterPath inner = RoundedRectPath(innerRect, 6);
    FillPath(p, inner,
             LinearBrush(innerRect, {0, 0}, {1, 1},
                         {{0, Argb(0xFF030815)}, {0.2, Argb(0xFF0D1525)}, {0.35, Argb(0xFF1A2A3A)}, {0.5, Argb(0xFF0D1525)}, {0.65, Argb(0xFF030815)}, {1, Argb(0xFF050A10)}}));
    p.strokePath(inner, MakePen(Argb(0xFF050A10), 2));
    FillPath(p, inner, LinearBrush(innerRect, {0, 0}, {0, 1}, {{0, Argb(kClear)}, {0.5, Argb(0x78000000)}, {1, Argb(0xC8000000)}}));
    FillPath(p, inner, LinearBrush(innerRect, {0, 0}, {0, 1}, {{0, Argb(kClear)}, {0.4, Argb(0x3CFFFFFF)}, {1, Argb(kClear)}}));

    // 9. Brushed metal in the outer 12 px, the same on every frame; about one stroke in eight is bright.
    util::ReproducibleRandom random(42);
    QVector<QLineF> baseLines, brightLines;
    // Picks the list for one line: 12 of 100 values go to the bright strokes. Two lists let all
    // strokes of one colour be drawn with a single call.
    const auto pick = [&]() -> QVector<QLineF>& { return random.NextInt(0, 100) < 12 ? brightLines : baseLines; };
    const auto jitter = [&]() { return 0.6 * random.NextDouble() - 0.3; };
    for (double F = 1; F < h - 1; F += 1.5) {
        // The pick is made before the position is tested, so lines in the middle that draw nothing
        // still use up a random number. Moving it into the branches would change the pattern of
        // all that follows, the scratches included.
        QVector<QLineF>& lines = pick();
        if (F < 12) {
            const double g = jitter();
            // A stroke is shortened at both ends by its own distance from the edge, so rows and
            // columns meet along a 45 degree mitre. In a 200 px wide frame the row at 4 runs from
            // 4 to 196, give or take 0.3. The test drops strokes whose ends would cross in a very
            // narrow frame.
            if (F < w - F) lines.append(QLineF(F + g, F, w - F + g, F));
        } else if (F > h - 12) {
            const double g = jitter();
            const double e = h - F;
            if (e < w - e) lines.append(QLineF(e + g, F, w - e + g, F));
        }
    }
    for (double F = 1; F < w - 1; F += 1.5) {
        QVector<QLineF>& lines = pick();
        if (F < 12) {
            const double g = jitter();
            if (F < h - F) lines.append(QLineF(F, F + g, F, h - F + g));
        } else if (F > w - 12) {
            const double g = jitter();
            const double e = w - F;
            if (e < h - e) lines.append(QLineF(F, e + g, F, h - e + g));
        }
    }
    p.setPen(MakePen(Argb(0x28BEC8D2), 0.35));
    p.drawLines(baseLines);
    p.setPen(MakePen(Argb(0x41FFFFFF), 0.35));
    p.drawLines(brightLines);

    // 10. Scratches, continuing the same sequence; they may run past the edge.
    if (!cyberHud) {
        for (int i = 0; i < 45; ++i) {
            // Scratches go round the sides in turn: 0 top, 1 bottom, 2 left, 3 right. With 45 of
            // them the top gets 12 and the others 11 each.
            const int side = i % 4;
            // The order of the draws is part of the pattern: four fractions, the opacity, then the
            // fraction for the width. Swapping any of them gives different scratches.
            const double u1 = random.NextDouble(), u2 = random.NextDouble(), u3 = random.NextDouble(), u4 = random.NextDouble();
            const int alpha = random.NextInt(60, 130);
            const double u5 = random.NextDouble();
            double x = 0, y = 0;
            switch (side) {
            case 0: x = 1.5 + (w - 3) * u2; y = 1.5 + 9 * u1; break;
            case 1: x = 1.5 + (w - 3) * u2; y = (h - 12) + 1.5 + 9 * u1; break;
            case 2: x = 1.5 + 9 * u1; y = 1.5 + (h - 3) * u2; break;
            default: x = (w - 12) + 1.5 + 9 * u1; y = 1.5 + (h - 3) * u2; break;
            }
            const double length = 12 + 35 * u3;
            // Tilts the scratch by up to 0.1 radian, about 6 degrees, from the direction of its
            // side; the left and right sides add a quarter turn.
            const double a = (u4 - 0.5) * 0.2 + (side >= 2 ? std::numbers::pi / 2 : 0.0);
            DrawLine(p, {x, y}, {x + length * std::cos(a), y + length * std::sin(a)}, MakePen(QColor(190, 200, 210, alpha), 0.6 + 0.4 * u5));
        }
    }

    // 11. Corner studs or screws.
    DrawFasteners(p, w, h, cyberHud);

    // 12. Glow ring.
    const QPainterPath ring = RoundedRectPath(QRectF(12, 12, w - 24, h - 24), 6);
    // The ring is a stack of strokes on one path. The widest, 6 px and half transparent, comes
    // last so that it spreads over the sharper lines and softens them. The band below it is the
    // light falling on the bottom rail.
    if (backlightOn) {
        p.strokePath(ring, MakePen(Argb(0xC8FF4500), 3));
        p.strokePath(ring, MakePen(Argb(0x96FF7800), 1.5));
        p.strokePath(ring, MakePen(Argb(0xFAFFC864), 1));
        p.strokePath(ring, MakePen(Argb(0x8CFF4500), 6));
        const QRectF band(3, h - 12, w - 6, 9);
        p.fillRect(band, LinearBrush(band, {0.5, 0}, {0.5, 1}, {{0, Argb(0x5FFF5000)}, {0.55, Argb(0x19FF6E00)}, {1, Argb(kClear)}}));
    } else {
        p.strokePath(ring, MakePen(Argb(0xFF1A222C), 2.5));
    }

    // 13. Outer edge light and shadow.
    QPainterPath light(QPointF(0.5, h - 8));
    light.lineTo(0.5, 8);
    ArcTo(light, {8, 0.5}, 8, true);
    light.lineTo(w - 8, 0.5);
    ArcTo(light, {w - 0.5, 8}, 8, true);
    p.strokePath(light, MakePen(Argb(0xA0FFFFFF), 0.8));
    QPainterPath shadow(QPointF(w - 0.5, 8));
    shadow.lineTo(w - 0.5, h - 8);
    ArcTo(shadow, {w - 8, h - 0.5}, 8, true);
    shadow.lineTo(8, h - 0.5);
    ArcTo(shadow, {0.5, h - 8}, 8, true);
    p.strokePath(shadow, MakePen(Argb(0x8C0A0F19), 1));

    // 14. Corner notches.
    const QPen dark = MakePen(Argb(0xFF080D15), 1), bright = MakePen(Argb(0x64FFFFFF), 0.6);
    DrawLine(p, {3, 3}, {11, 11}, dark);
    DrawLine(p, {3.6, 2.4}, {11.6, 10.4}, bright);
    DrawLine(p, {w - 3, 3}, {w - 11, 11}, dark);
    DrawLine(p, {w - 3.6, 2.4}, {w - 11.6, 10.4}, bright);
    DrawLine(p, {3, h - 3}, {11, h - 11}, dark);
    DrawLine(p, {3.6, h - 2.4}, {11.6, h - 10.4}, bright);
    DrawLine(p, {w - 3, h - 3}, {w - 11, h - 11}, dark);
    DrawLine(p, {w - 3.6, h - 2.4}, {w - 11.6, h - 10.4}, bright);

    // 15. Inner edge lines.
    QPainterPath innerDark(QPointF(12, h - 18));
    innerDark.lineTo(12, 18);
    ArcTo(innerDark, {18, 12}, 6, true);
    innerDark.lineTo(w - 18, 12);
    p.strokePath(innerDark, MakePen(Argb(0x8C05080F), 0.8));
    QPainterPath innerLight(QPointF(w - 12, 18));
    innerLight.lineTo(w - 12, h - 18);
    ArcTo(innerLight, {w - 18, h - 12}, 6, true);
    innerLight.lineTo(18, h - 12);
    p.strokePath(innerLight, MakePen(Argb(0x5FFFFFFF), 0.6));

    // 16. Bottom lip.
    const QRectF lip(0, h - 8, w, 8);
    FillPath(p, RoundedRectPath(lip, 8), LinearBrush(lip, {0, 0}, {0, 1}, {{0, Argb(0x28FFFFFF)}, {1, Argb(0x00FFFFFF)}}));
    p.restore();
}

// Draws the frame, plate and scale through the layer cache, then whatever follows the level or the
// clock on top. A channel name containing "master" switches to a different layout with a wider
// arc, a dot instead of a needle and a bar display instead of the hub.
void DrawMechaDarkMeter(QPainter& painter, const AnalogVuMeterInput& input)
{
    const double w = input.Size.width(), h = input.Size.height();
    if (!(w > 0) || !(h > 0)) return;
    QPainter& p = painter;
    const bool master = vu::NameContains(input.ChannelName, QStringLiteral("master"), input.Culture);
    const bool lit = input.IsBacklightOn;
    // For a height of 100 the master's arc has its centre at 88 and radius 66, so its top is at
    // 22. Other channels use a centre at 126, below the item, and radius 108, which gives a
    // flatter arc with its top at 18.
    const double cx = 0.5 * w, cy = master ? 0.88 * h : 1.26 * h, R = master ? 0.66 * h : 1.08 * h;
    // Z is where the red zone begins, 70% along the sweep: 20.8 degrees for the master and 14.4
    // for the others.
    const double start = master ? -52 : -36, end = -start, Z = start + 0.7 * (end - start);
    // The hub lies just below the lower edge, a quarter of the height above the arc's centre on
    // other channels. A needle from here is not a radius of the scale, so its tip has to be
    // projected onto the arc.
    const QPointF P(cx, 1.01 * h);

    const QRectF plateRect(10, 10, w - 20, h - 20);
    const QPainterPath plate = RoundedRectPath(plateRect, 4);
    // The frame, the plate and the printed scale depend only on the size and the flags.
    const QString key = QStringLiteral("mecha|%1%2%3").arg(int(master)).arg(int(lit)).arg(int(input.IsCyberHud));
    // The lambda's p hides the outer one, so everything in here goes to the painter the cache
    // hands over.
    vu::DrawCachedLayer(p, key, input.Size, 48, [&](QPainter& p) {
        DrawEnhancedMechaBorder(p, w, h, input.IsCyberHud, lit);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);

        // 3-7. Plate, scan lines, vignettes, wash.
        FillPath(p, plate, Argb(0xFF08080C));
        QVector<QLineF> darkLines, tintLines;
        // Dark lines lie 3 px apart with a faint tint line halfway between. On an item 20 px high
        // or less the loop does not run and the plate stays plain.
        for (double y = 10; y < h - 10; y += 3) {
            darkLines.append(QLineF(10, y, w - 10, y));
            tintLines.append(QLineF(10, y + 1.5, w - 10, y + 1.5));
        }
        p.setPen(MakePen(Argb(0x10000000), 1.5));
        p.drawLines(darkLines);
        p.setPen(MakePen(Argb(0x02FF7800), 0.5));
        p.drawLines(tintLines);
        FillPath(p, plate, LinearBrush(plateRect, {0, 0}, {0, 0.4}, {{0, Argb(0x82000000)}, {1, Argb(kClear)}}));
        FillPath(p, plate, LinearBrush(plateRect, {0, 0}, {0.2, 0}, {{0, Argb(0x50000000)}, {1, Argb(kClear)}}));
        if (lit) FillPath(p, plate, RadialBrush(plateRect, {0.5, 1}, 0.7, 0.8, {0.5, 0.5}, {{0, Argb(0x2AFF5000)}, {0.55, Argb(0x0AFF7800)}, {1, Argb(kClear)}}));

        // 8. Scale arcs.
        const QBrush red(Argb(lit ? 0xFFFF2200 : kUnlitScale));
        // The master has one arc at R - 3; the others have two, 9.5 px apart, with hatch ticks
        // between. When lit, the red zone gets a second, wider and mostly transparent stroke that
        // acts as its glow.
        if (master) {
            StrokeScaleArc(p, lit, cx, cy, R - 3, start, Z, 1.6);
            StrokeArc(p, cx, cy, R - 3, Z, end, red, 2.4);
            if (lit) StrokeArc(p, cx, cy, R - 3, Z, end, Argb(0x5AFF2200), 5);
        } else {
            StrokeScaleArc(p, lit, cx, cy, R, start, Z, 1.2);
            StrokeScaleArc(p, lit, cx, cy, R - 9.5, start, Z, 0.8);
            StrokeArc(p, cx, cy, R, Z, end, red, 2);
            StrokeArc(p, cx, cy, R - 9.5, Z, end, red, 1.4);
            if (lit) StrokeArc(p, cx, cy, R, Z, end, Argb(0x46FF2200), 4);
        }

        // 9. Hatch ticks.
        if (!master) {
            const int k = lit ? 220 : 50;
            // Thirteen ticks, 6 degrees apart from -36 to 36. The red zone starts at 14.4, so the
            // tick at 12 is still orange and those from 18 on are red.
            for (int i = 0; i <= 12; ++i) {
                const double a = start + i * (end - start) / 12;
                // Makes the tick lengths uneven without random numbers, so they stay the same at
                // each redraw. For i = 0, j is 0.8 and the tick runs from R - 7.5 to R - 1.52.
                const double j = 1.6 * std::sin(1.7 * i) + 0.8 * std::cos(3.1 * i);
                const QPen pen = a >= Z ? MakePen(WithAlpha(Rgb(0xFF2200), k), 1.4) : MakePen(WithAlpha(Rgb(0xFF8200), k), 1);
                DrawLine(p, AnglePoint(cx, cy, (R - 9.5) + 1.2 + j, a), AnglePoint(cx, cy, R - 1.2 - 0.4 * j, a), pen);
            }
        }

        p.restore();
    });
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // 10. Level indicator.
    const bool hot = vu::IsHot(input.Value);
    const double t = input.UtcSeconds;
    QPointF tip;
    bool hasTip = false;
    double f = 0;
    if (master) {
        // Clamped to the printed arc, so a needle that overshoots does not carry the dot off its
        // end. f is then the share of the sweep: 0 at -52 degrees, 0.5 at the middle and 1 at 52.
        const double theta = std::clamp(input.CurrentAngle, -52.0, 52.0);
        tip = AnglePoint(cx, cy, R - 3, theta);
        hasTip = true;
        f = (theta + 52) / 104;
    } else {
        // The absolute value keeps the lower clamp bound from exceeding the upper one, which
        // std::clamp does not allow.
        const double thetaMax = std::abs(vu::MechaThetaMax(h));
        const double theta = std::clamp(input.CurrentAngle, -thetaMax, thetaMax);
        // The distance passed here is 0.25 h, from the hub down to the arc's centre, and the
        // target is the inner arc. When no tip is found, both the needle and its glow are left
        // out.
        hasTip = vu::ProjectedNeedleTip(P, R - 9.5, cy - 1.01 * h, theta, &tip);
        // A largest angle of 0 would divide by zero, so the needle then counts as being in the
        // middle.
        f = thetaMax > 0 ? (theta + thetaMax) / (2 * thetaMax) : 0.5;
        if (hasTip) {
            if (lit) {
                const double pulse = vu::MechaPulse(hot, t);
                const double base = 0.18 * h;
                FillDisc(p, P, base, DiscGlow(P, base, {0.5, 0.5}, {{0, WithAlpha(Rgb(0xFF5A00), 40 * pulse)}, {1, Argb(kClear)}}));
                const QColor needle = hot ? Rgb(0xFF2200) : Rgb(0xFFAA00);
                // Two wide, mostly transparent strokes form the halo and carry the pulse; the 1.2
                // px core stays opaque, so the needle remains readable while the halo throbs.
                DrawLine(p, P, tip, MakePen(WithAlpha(needle, 22 * pulse), 10));
                DrawLine(p, P, tip, MakePen(WithAlpha(needle, 80 * pulse), 3.5));
                DrawLine(p, P, tip, MakePen(Argb(hot ? 0xFFFF2200 : 0xFFFFFFFF), 1.2));
            } else {
                DrawLine(p, P, tip, MakePen(Argb(0xFF475569), 1.2));
            }
        }
    }

    // 11. Tip glow.
    if (lit && hasTip) {
        const double pulse = vu::MechaPulse(hot, t);
        // Below the hot level the glow moves from amber to orange with the tip's place on the
        // scale; a hot level overrides that with one fixed red.
        const QColor colour = hot ? Argb(0xFFFF1100) : InterpolateColor(Argb(0xFFFFAA00), Argb(0xFFFF4400), f);
        const double g = master ? 12 : 8.5, dot = master ? 3.5 : 2.2;
        FillDisc(p, tip, 1.8 * g, DiscGlow(tip, 1.8 * g, {0.5, 0.5}, {{0, WithAlpha(colour, 50 * pulse)}, {1, WithAlpha(colour, 0)}}));
        FillDisc(p, tip, g, DiscGlow(tip, g, {0.5, 0.5}, {{0, WithAlpha(colour, 220 * pulse)}, {1, WithAlpha(colour, 0)}}));
        FillDisc(p, tip, dot, Argb(hot ? 0xFFFF8888 : 0xFFFFFFFF));
    }

    // 12. Hub, or the master's bar display.
    if (!master) {
        // Drawn after the needle so that the disc hides its root. At a height of 100 the hub is
        // centred at 101 with radius 8, so only its upper part lies inside the item.
        const double H = 0.08 * h;
        if (lit) {
            const QRectF square(cx - 6 * H, 1.01 * h - 6 * H, 12 * H, 12 * H);
            p.fillRect(square, RadialBrush(square, {0.5, 0.5}, {{0, Argb(0x14FF7800)}, {1, Argb(kClear)}}));
        }
        p.setBrush(Argb(0xFF1A1A22));
        p.setPen(lit ? MakePen(Argb(0xFFFF7700), 1.4) : MakePen(Argb(0xFF334155), 1));
        p.drawEllipse(P, H, H);
        if (lit) {
            const double e = 0.015 * h;
            FillDisc(p, P, 3 * e, DiscGlow(P, 3 * e, {0.5, 0.5}, {{0, Argb(0xC8FFAA00)}, {1, Argb(0x00FF7800)}}));
            FillDisc(p, P, e, Argb(0xFFFFFFFF));
        }
    } else {
        for (int i = 0; i < 7; ++i) {
            // Seven bars, 6 px wide and 10 px apart, take 66 px in all, from cx - 33 to cx + 33.
            const double x = cx - 33 + 10 * i;
            const double n = vu::MechaBarLevel(input.Value, lit, t, i);
            // Segment j lights once the level reaches 5 * j, with at most four in a bar. A level
            // of 12 lights three (0, 5 and 10), a level of 0 still lights the lowest, and a
            // negative one lights none.
            for (int j = 0; j <= 3 && 5 * j <= n; ++j) {
                const QRgb colour = j == 3 ? 0xFFFF3300 : (j == 2 ? 0xFFFFAA00 : 0xFF00FFCC);
                p.fillRect(QRectF(x, 0.82 * h - 5 * j, 6, 3.2), Argb(colour));
            }
        }
    }

    // 13. Readout, then the name.
    const QColor textColour = Argb(lit ? 0xFFFF9900 : 0xFF4A4A5A);
    // Worked out from the level, so the number does not wait for the needle. Only channels the
    // test accepts get the compensated reading.
    const QString readout = vu::ReadoutText(vu::GetCompensatedDb(input.Value, vu::IsCompensatedChannel(input.ChannelName, input.Culture)), input.Culture);
    const QFont readoutFont = UiFont(p.device(), 0.12 * h, 600);
    const QSizeF readoutSize = TextSize(readoutFont, readout, p.device());
    // The offsets are measured from the arc's centre, which differs by layout. Other channels have
    // the name's top at 54% of the height and the readout's at 77%; the master has them at 45% and
    // 65%.
    DrawTextAt(p, readoutFont, textColour, readout, QPointF(cx - readoutSize.width() / 2, cy - (master ? 0.23 : 0.49) * h));
    const QFont nameFont = UiFont(p.device(), (master ? 0.13 : 0.155) * h, 700);
    const QSizeF nameSize = TextSize(nameFont, input.ChannelName, p.device());
    // The name is printed as given here, while the classic dial turns it into capitals first.
    DrawTextAt(p, nameFont, textColour, input.ChannelName, QPointF(cx - nameSize.width() / 2, cy - (master ? 0.43 : 0.72) * h));

    // 14. Glass sheen.
    FillPath(p, plate, LinearBrush(plateRect, {0, 0}, {1, 1}, {{0, Argb(0x00FFFFFF)}, {0.35, Argb(0x0CFF7800)}, {0.45, Argb(0x089600FF)}, {0.55, Argb(0x00FFFFFF)}}));
    p.restore();
}

} // namespace kv
