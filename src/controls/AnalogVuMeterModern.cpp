// The modern look: a dark glass dial with a coloured halo, gradient scale arcs, a needle projected from a hub
// at the bottom edge (the master shows a glowing dot on its arc over dancing light bars) and a digital
// readout. Its colours are its own; no theme value takes part.
#include "controls/AnalogVuMeterLooks.h"
#include "controls/PaintSupport.h"
#include "controls/VuLayerCache.h"
#include "controls/VuMeterMath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kv {

using namespace paint;

namespace {

// White is the base for highlights and glints; White() below varies only its alpha.
const QColor kWhite = Rgb(0xFFFFFF);
// Every scale arc and the plain needle fall back to this one solid grey when the backlight is off.
const QColor kGrey = Argb(0xFF475569);

// The measurements and choices that the helpers share, filled once per call before anything is
// drawn. Angles are in degrees with 0 pointing straight up, and end is the negative of start, so
// the scale is symmetrical about cx. The centre (cx, cy) may lie below the control: with h = 100
// an ordinary channel has cy = 120 and R = 108, which puts the top of its arc at y = 12.
struct Look {
    double w, h, cx, cy, R, start, end;
    bool master, lit, cyber;
    QColor cs, ce;
};

QColor White(double alpha) { return WithAlpha(kWhite, alpha); }

QBrush HaloArcBrush(const Look& look, const QRectF& box, double opacity)
{
    // With the backlight off the opacity is ignored and the arc is solid grey, so callers must
    // skip the glow strokes themselves or they would show as thick grey bands.
    if (!look.lit) return QBrush(kGrey);
    // Rounded to a whole alpha, for example 0.55 gives 140. The clamp keeps scaled opacities
    // within a byte.
    const int alpha = std::clamp(static_cast<int>(std::lround(255 * opacity)), 0, 255);
    return LinearBrush(box, {0.15, 0.5}, {0.85, 0.5}, {{0, WithAlpha(look.cs, alpha)}, {1, WithAlpha(look.ce, alpha)}});
}

void StrokeHaloArc(QPainter& p, const Look& look, double radius, double opacity, double width)
{
    // The gradient is laid over the bounds of the arc itself, so arcs of different radii each run
    // from cs to ce across their own width.
    const QRectF box = ArcPath(look.cx, look.cy, radius, look.start, look.end).boundingRect();
    DrawArc(p, look.cx, look.cy, radius, look.start, look.end, MakePen(HaloArcBrush(look, box, opacity), width));
}

void DrawLightBars(QPainter& p, const Look& look, double value, double t)
{
    // NaN has to be replaced before the clamp, because std::clamp passes NaN through and each
    // height and alpha below would become NaN.
    const double v = std::clamp(std::isnan(value) ? 0.0 : value, 0.0, 1.0);
    // Runs from 0.75 at silence to 1.7 at full level. The product with a strength can exceed 1, so
    // barBrush clamps it: the narrow core reaches its full alpha from v of about 0.26.
    const double glowIntensity = 0.95 * v + 0.75;
    for (int i = 0; i < 20; ++i) {
        const double f = i / 19.0;
        // The first bar stands at 0.11 w and the last at 0.89 w.
        const double x = 0.11 * look.w + 0.78 * look.w * f;
        // Two waves of different speed are multiplied, so the bars ripple without a simple repeat;
        // the absolute value keeps the result between 0 and 1.
        const double wave = std::abs(std::sin(4.5 * t - 0.55 * i) * std::cos(0.154 * i + 1.9 * t));
        // A fixed variation by index, independent of time, so that neighbouring bars differ in
        // height but each keeps its own character.
        const double shape = 1.08 + 0.15 * std::sin(2.3 * i) + 0.06 * std::cos(3.7 * i);
        // Before shape is applied, a silent meter moves between 0.35 h and 0.52 h and a full one
        // between 0.35 h and 1.2 h. Bars therefore never vanish, and the tallest may pass the top
        // edge.
        const double height = shape * ((0.8 * v + 0.2) * wave * 0.85 + 0.35) * look.h;
        const QColor barCol = InterpolateColor(look.cs, look.ce, f);
        const QPointF bottom(x, look.h - 2), top(x, look.h - 2 - height);
        // The box has no width, which is enough here because the gradient runs only vertically. It
        // spans this bar's own height, so the fade stretches with the bar and ends clear at its
        // top.
        const QRectF box(top, bottom);
        const auto barBrush = [&](double strength) {
            const double a = std::clamp(strength * glowIntensity, 0.0, 1.0);
            return LinearBrush(box, {0.5, 1}, {0.5, 0}, {{0, WithAlpha(barCol, 165 * a)}, {0.65, WithAlpha(barCol, 70 * a)}, {1, Argb(kClear)}});
        };
        // Widest and faintest first, so that the bright narrow core ends up on top.
        DrawLine(p, bottom, top, MakePen(barBrush(0.35), 24));
        DrawLine(p, bottom, top, MakePen(barBrush(0.65), 11));
        DrawLine(p, bottom, top, MakePen(barBrush(1), 3.2));
    }
}

void StrokeRect(QPainter& p, const QRectF& rect, const QBrush& brush, double width, double radius)
{
    // The brush is cleared so that a fill left by an earlier step doesn't flood the rectangle. The
    // pen and brush stay changed for the caller.
    p.setBrush(Qt::NoBrush);
    p.setPen(MakePen(brush, width));
    if (radius > 0)
        p.drawRoundedRect(rect, radius, radius);
    else
        p.drawRect(rect);
}

// Draws one of three frames: cyber and lit, cyber and unlit, or the plain one, which takes both
// light states through frameBrush. Within the cyber frames the wide faint strokes come first and
// the sharp line over them.
void DrawFrame(QPainter& p, const Look& look)
{
    const double w = look.w, h = look.h;
    const QColor cs = look.cs;
    const auto frameBrush = [&](const QRectF& box) {
        return look.lit ? LinearBrush(box, {0, 0.5}, {1, 0.5}, {{0, WithAlpha(cs, 235)}, {0.5, White(160)}, {1, WithAlpha(look.ce, 235)}})
                        : QBrush(Argb(0xFF1A2638));
    };
    if (look.cyber && look.lit) {
        // Strokes are centred on their rectangle, so this one covers from 6 outside the edge to 2
        // inside it.
        StrokeRect(p, QRectF(-2, -2, w + 4, h + 4), WithAlpha(cs, 18), 8, 3);
        StrokeRect(p, QRectF(-0.5, -0.5, w + 1, h + 1), WithAlpha(cs, 35), 4, 3);
        StrokeRect(p, QRectF(0, 0, w, h), WithAlpha(cs, 55), 2.5, 3);
        const QRectF main(0.8, 0.8, w - 1.6, h - 1.6);
        StrokeRect(p, main, frameBrush(main), 1.6, 2.5);
        StrokeRect(p, QRectF(2.5, 2.5, w - 5, h - 5), WithAlpha(cs, 80), 0.8, 2);
        // Arm length of the corner brackets, 16 % of the shorter side. At 200 by 100 it is 16, so
        // the top left bracket runs from (4.5, 4.5) to (20.5, 4.5) and to (4.5, 20.5).
        const double L = 0.16 * std::min(w, h);
        const QPen pen = MakePen(WithAlpha(cs, 220), 1.4);
        const double i = 4.5;
        DrawLine(p, {i, i}, {i + L, i}, pen);
        DrawLine(p, {i, i}, {i, i + L}, pen);
        DrawLine(p, {w - i, i}, {w - i - L, i}, pen);
        DrawLine(p, {w - i, i}, {w - i, i + L}, pen);
        DrawLine(p, {i, h - i}, {i + L, h - i}, pen);
        DrawLine(p, {i, h - i}, {i, h - i - L}, pen);
        DrawLine(p, {w - i, h - i}, {w - i - L, h - i}, pen);
        DrawLine(p, {w - i, h - i}, {w - i, h - i - L}, pen);
    } else if (look.cyber) {
        const QRectF outer(0.5, 0.5, w - 1, h - 1);
        StrokeRect(p, outer, WithAlpha(cs, 18), 5, 3);
        StrokeRect(p, outer, LinearBrush(outer, {0, 0.5}, {1, 0.5}, {{0, WithAlpha(cs, 90)}, {0.5, White(60)}, {1, WithAlpha(look.ce, 90)}}), 1.2, 2.5);
        StrokeRect(p, QRectF(2, 2, w - 4, h - 4), WithAlpha(cs, 30), 0.6, 2);
    } else {
        const QRectF outer(1, 1, w - 2, h - 2);
        StrokeRect(p, outer, frameBrush(outer), 0.9, 0);
        StrokeRect(p, QRectF(2.2, 2.2, w - 4.4, h - 4.4), Argb(0xFF080A10), 0.8, 0);
        StrokeRect(p, QRectF(3.2, 3.2, w - 6.4, h - 6.4), White(look.lit ? 28 : 60), 0.6, 0);
    }
}

void DrawGlowDisc(QPainter& p, QPointF centre, double radius, const QColor& colour, double alpha)
{
    // The alpha falls to 0 at the rim, so the disc blends into what lies beneath without an edge.
    FillPath(p, EllipsePath(centre, radius, radius), RadialBrush(CircleRect(centre, radius), {0.5, 0.5}, {{0, WithAlpha(colour, alpha)}, {1, WithAlpha(colour, 0)}}));
}

} // namespace

// Paints back to front in the control's own coordinates. The parts that stay the same between
// calls come from cached layers; the bars, needle or dot, hub and texts are drawn anew each time,
// and the sheen goes over them all.
void DrawModernRadialHalo(QPainter& painter, const AnalogVuMeterInput& input)
{
    const double w = input.Size.width(), h = input.Size.height();
    // Written as negations so that a NaN size is refused too. It returns before save(), which
    // keeps save and restore paired.
    if (!(w > 0) || !(h > 0)) return;
    QPainter& p = painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    Look look{};
    look.w = w;
    look.h = h;
    // Geometry and colours are chosen separately: a name holding both "master" and "main" gets the
    // master's dial in the colours of main.
    look.master = vu::NameContains(input.ChannelName, QStringLiteral("master"), input.Culture);
    look.lit = input.IsBacklightOn;
    look.cyber = input.IsCyberHud;
    // The order decides for names that match twice: "main" wins over "super".
    if (vu::NameContains(input.ChannelName, QStringLiteral("main"), input.Culture)) {
        look.cs = Argb(0xFF60A5FA);
        look.ce = Argb(0xFFEC4899);
    } else if (vu::NameContains(input.ChannelName, QStringLiteral("super"), input.Culture)) {
        look.cs = Argb(0xFFA855F7);
        look.ce = Argb(0xFFEC4899);
    } else {
        look.cs = Argb(0xFF60A5FA);
        look.ce = Argb(0xFFC084FC);
    }
    look.cx = 0.5 * w;
    // With h = 100 the master has its centre at y = 88 and R = 66, so its whole dial sits higher
    // and smaller than an ordinary channel's.
    look.cy = look.master ? 0.88 * h : 1.2 * h;
    look.R = look.master ? 0.66 * h : 1.08 * h;
    look.start = look.master ? -52 : -46;
    look.end = -look.start;
    const bool lit = look.lit, cyber = look.cyber;
    const QColor cs = look.cs, ce = look.ce;
    const double cx = look.cx, cy = look.cy, R = look.R;
    // The needle turns about this point, just below the bottom edge, and not about the centre of
    // the scale at 1.2 h. That offset is why the tip needs a projection below.
    const QPointF P(cx, 1.01 * h);
    const QRectF full(0, 0, w, h);

    // Everything but the light bars, the needle, the hub and the texts depends only on the size and the
    // flags; the master's bars lie between the two layers.
    const auto under = [&](QPainter& p) {
        // The parameter hides the outer p: a layer must be drawn through the painter it is handed,
        // and the hint is set again for that painter.
        p.setRenderHint(QPainter::Antialiasing);
        // 1-2. Plate and scan lines.
        p.fillRect(full, Argb(cyber ? 0xFF020408 : 0xFF060713));
        if (cyber) {
            // A dark line covers y - 0.75 to y + 0.75 and its tint y + 1.25 to y + 1.75, while the
            // next dark line starts at y + 2.25. Wider pens or a smaller step would make the order
            // of the two passes matter.
            const QPen dark = MakePen(Argb(0x16000000), 1.5), tint = MakePen(WithAlpha(cs, 4), 0.5);
            QVector<QLineF> darkLines, tintLines;
            for (double y = 2; y < h - 2; y += 3) {
                darkLines.append(QLineF(2, y, w - 2, y));
                tintLines.append(QLineF(2, y + 1.5, w - 2, y + 1.5));
            }
            // Each dark line comes before its tint; the tints never overlap a later dark line, so two passes
            // give the same pixels.
            p.setPen(dark);
            p.drawLines(darkLines);
            p.setPen(tint);
            p.drawLines(tintLines);
        }

        // 3. Backlight wash.
        if (lit) {
            if (look.master) {
                p.fillRect(full, LinearBrush(full, {0.5, 1}, {0.5, 0}, {{0, WithAlpha(cs, 25)}, {0.5, WithAlpha(ce, 10)}, {1, Argb(kClear)}}));
            } else {
                // The 1.01 is the height of P as a fraction, so the wash spreads from the hub;
                // move the two together.
                p.fillRect(full, RadialBrush(full, {0.5, 1.01}, 0.95, 0.95, {0.5, 1.01},
                                             {{0, WithAlpha(cs, 170)}, {0.4, WithAlpha(cs, 85)}, {0.75, WithAlpha(cs, 20)}, {1, Argb(kClear)}}));
                // The beam is a wedge from P between -38 and 38 degrees, closed by a curve. With h
                // = 100 its sides end near y = 21 and the curve, pulled towards a control point
                // above the control, peaks near y = 8.
                const double reach = 1.01 * h;
                QPainterPath beam(P);
                beam.lineTo(AnglePoint(P.x(), P.y(), reach, -38));
                beam.quadTo(QPointF(cx, 1.01 * h - 1.05 * reach), AnglePoint(P.x(), P.y(), reach, 38));
                beam.closeSubpath();
                FillPath(p, beam, LinearBrush(beam.boundingRect(), {0.5, 1}, {0.5, 0},
                                              {{0, WithAlpha(cs, 120)}, {0.4, WithAlpha(cs, 60)}, {0.75, WithAlpha(cs, 20)}, {1, Argb(kClear)}}));
            }
        }

    };
    const auto over = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // 4. Vignette.
        p.fillRect(full, RadialBrush(full, {0.5, 0.5}, 0.85, 0.85, {0.5, 0.5}, {{0.6, Argb(kClear)}, {0.85, Argb(0x2802030A)}, {1, Argb(0x8702030A)}}));

        // 5. Side glows and the top hotspot; they reach beyond the control.
        if (lit) {
            // The side glows are centred on the edges of this wider rectangle, 25 outside the
            // control, so only their inner part falls on the dial.
            const QRectF wide(-25, -25, w + 50, h + 50);
            p.fillRect(wide, RadialBrush(wide, {0, 0.5}, 0.55, 0.95, {0, 0.5}, {{0, WithAlpha(cs, 105)}, {0.4, WithAlpha(cs, 40)}, {1, Argb(kClear)}}));
            p.fillRect(wide, RadialBrush(wide, {1, 0.5}, 0.55, 0.95, {1, 0.5}, {{0, WithAlpha(ce, 105)}, {0.4, WithAlpha(ce, 40)}, {1, Argb(kClear)}}));
            // Centred on y = 1, so that it straddles the top edge: with h = 100 it covers y from
            // -8 to 10.
            const QRectF hotspot(0.15 * w, 1 - 0.09 * h, 0.7 * w, 0.18 * h);
            p.fillRect(hotspot, RadialBrush(hotspot, {0.5, 0.5}, {{0, White(210)}, {0.3, WithAlpha(cs, 145)}, {0.65, WithAlpha(cs, 50)}, {1, Argb(kClear)}}));
        }

        // 6-7. Frame.
        DrawFrame(p, look);

        // 8. Scale arcs, glows thickest first.
        if (look.master) {
            // The level dot below uses the same R - 3; both must change together or the dot leaves
            // its arc.
            const double r = R - 3;
            if (lit) {
                if (cyber) {
                    StrokeHaloArc(p, look, r, 0.55, 5.5);
                    StrokeHaloArc(p, look, r, 0.85, 2.5);
                } else {
                    StrokeHaloArc(p, look, r, 0.2, 8);
                    StrokeHaloArc(p, look, r, 0.6, 4);
                }
            }
            // The sharp line comes last, over its glows. Unlit, it is the only arc the master
            // shows.
            StrokeHaloArc(p, look, r, 1, cyber ? 1.1 : 1.6);
            if (cyber && lit) DrawArc(p, cx, cy, r, look.start, look.end, MakePen(White(220), 0.6));
        } else {
            // Strengthens opacity and width alike for the cyber glows: 0.55 becomes 0.77 and 2.8
            // becomes 3.92.
            const double k = cyber ? 1.4 : 1;
            if (lit) {
                if (cyber) StrokeHaloArc(p, look, R, 0.1, 10);
                StrokeHaloArc(p, look, R, 0.18 * k, 5.5 * k);
                StrokeHaloArc(p, look, R, 0.55, 2.8 * k);
            }
            StrokeHaloArc(p, look, R, 1, cyber ? 1.6 : 1.3);
            if (lit) {
                if (cyber) StrokeHaloArc(p, look, R - 9.5, 0.08, 8);
                StrokeHaloArc(p, look, R - 9.5, 0.15 * k, 4 * k);
                StrokeHaloArc(p, look, R - 9.5, 0.5, 2 * k);
            }
            // The second arc, 9.5 inside the first. The ticks fill the band between them, and the
            // needle is aimed at this radius.
            StrokeHaloArc(p, look, R - 9.5, 1, cyber ? 1.3 : 1);
        }

        // 9. Ticks.
        if (!look.master) {
            const QPen pen = MakePen(WithAlpha(cs, !lit ? 50 : (cyber ? 240 : 210)), cyber ? 1.2 : 1);
            for (int i = 0; i <= 12; ++i) {
                // Thirteen ticks, 92 / 12 or about 7.67 degrees apart, with i = 6 upright.
                const double a = look.start + i * (look.end - look.start) / 12;
                // Uneven tick lengths come from the index and not from chance, so each rendering
                // of the layer is identical. A tick is 7.1 - 1.4 j long: at i = 0, j is 0.8 and
                // the length 5.98.
                const double j = 1.6 * std::sin(1.7 * i) + 0.8 * std::cos(3.1 * i);
                DrawLine(p, AnglePoint(cx, cy, (R - 9.5) + 1.2 + j, a), AnglePoint(cx, cy, R - 1.2 - 0.4 * j, a), pen);
            }
        }

    };
    // The key must name everything, apart from the size passed beside it, that the layers read; a
    // new dependency left out would bring back a stale picture. An unlit cyber master in the
    // default colours gives "modern|101|ff60a5fa|ffc084fc".
    const QString key = QStringLiteral("modern|%1%2%3|%4|%5")
                            .arg(int(look.master))
                            .arg(int(lit))
                            .arg(int(cyber))
                            .arg(cs.rgba(), 0, 16)
                            .arg(ce.rgba(), 0, 16);
    // Only a lit master has bars, so only it needs two layers, told apart by their suffixes.
    // Elsewhere one layer holds both halves.
    if (look.master && lit) {
        vu::DrawCachedLayer(p, key + QStringLiteral("|under"), input.Size, 32, under);
        DrawLightBars(p, look, input.Value, input.UtcSeconds);
        vu::DrawCachedLayer(p, key + QStringLiteral("|over"), input.Size, 32, over);
    } else {
        vu::DrawCachedLayer(p, key, input.Size, 32, [&](QPainter& layer) {
            under(layer);
            over(layer);
        });
    }

    // 10. Level indicator.
    QPointF tip;
    bool hasTip = false;
    double t = 0;
    if (look.master) {
        // The limits repeat the master's start and end angles. An angle of 26 gives t = 0.75,
        // three quarters of the way from cs to ce.
        const double theta = std::clamp(input.CurrentAngle, -52.0, 52.0);
        tip = AnglePoint(cx, cy, R - 3, theta);
        hasTip = true;
        t = (theta + 52) / 104;
    } else {
        const double thetaMax = vu::ModernThetaMax(h);
        // std::clamp needs its lower bound not above the upper one, which the absolute values
        // ensure whatever the sign of thetaMax.
        const double theta = std::clamp(input.CurrentAngle, -std::abs(thetaMax), std::abs(thetaMax));
        // 0.19 h is the distance from P at 1.01 h to the scale's centre at 1.2 h, so moving either
        // means changing it. When no tip is found, the needle and its glow are left out but the
        // hub is still drawn.
        hasTip = vu::ProjectedNeedleTip(P, R - 9.5, 0.19 * h, theta, &tip);
        // With thetaMax = 40 and theta = 20, t is 60 / 80 = 0.75. The middle colour stands in when
        // the range is zero, avoiding a division by zero.
        t = thetaMax != 0 ? (theta + thetaMax) / (2 * thetaMax) : 0.5;
        if (hasTip) {
            if (lit) {
                const QColor colour = InterpolateColor(cs, ce, t);
                if (cyber) DrawLine(p, P, tip, MakePen(WithAlpha(colour, 12), 16));
                DrawLine(p, P, tip, MakePen(WithAlpha(colour, 25), cyber ? 12 : 9));
                DrawLine(p, P, tip, MakePen(WithAlpha(colour, 80), cyber ? 5 : 4));
                DrawLine(p, P, tip, MakePen(Argb(0xFFFFFFFF), cyber ? 1.8 : 1.5));
            } else {
                DrawLine(p, P, tip, MakePen(kGrey, 1.5));
            }
        }
    }

    // 11. Tip glow.
    if (lit && hasTip) {
        const QColor colour = InterpolateColor(cs, ce, t);
        const double g = look.master ? (cyber ? 15 : 11.5) : (cyber ? 10 : 7.5);
        const double core = look.master ? (cyber ? 4.5 : 3.5) : (cyber ? 2.8 : 2);
        // The cyber look puts a fainter disc of twice the radius beneath the main glow.
        if (cyber) DrawGlowDisc(p, tip, 2 * g, colour, 60);
        DrawGlowDisc(p, tip, g, colour, 220);
        FillPath(p, EllipsePath(tip, core, core), kWhite);
    }

    // 12. Hub.
    if (!look.master) {
        // With h = 100 the radius is 13 around y = 101, so little more than the upper half of the
        // hub shows inside the control.
        const double H = 0.13 * h;
        if (lit) {
            const double G = (cyber ? 8 : 6.5) * H;
            const QRectF square(P.x() - G, P.y() - G, 2 * G, 2 * G);
            p.fillRect(square, RadialBrush(square, {0.5, 0.5},
                                           {{0, White(255)}, {0.154, White(255)}, {0.32, WithAlpha(cs, 170)}, {0.6, WithAlpha(cs, 80)}, {0.8, WithAlpha(cs, 20)}, {1, Argb(kClear)}}));
        }
        // This opaque disc covers the middle of the glow, so the glow has to be drawn first.
        p.setBrush(Argb(0xFF080D1A));
        p.setPen(lit ? MakePen(kWhite, 1.4) : MakePen(Argb(0xFF334155), 1));
        p.drawEllipse(P, H, H);
        if (lit) {
            const double inner = 0.65 * H;
            FillPath(p, EllipsePath(P, inner, inner), RadialBrush(CircleRect(P, inner), {0.5, 0.5}, {{0, Argb(0xFFFFFFFF)}, {0.45, WithAlpha(cs, 200)}, {1, Argb(kClear)}}));
        }
    }

    // 13. Name and readout.
    const QColor textColour = Argb(0xFFFFFEFE);
    const QFont nameFont = UiFont(p.device(), 0.16 * h, 700);
    const QSizeF nameSize = TextSize(nameFont, input.ChannelName, p.device());
    // The measured width centres the text on cx. With h = 100 the name is placed at y = 44 on the
    // master and y = 50 elsewhere; the readout follows 21 lower.
    DrawTextAt(p, nameFont, textColour, input.ChannelName, QPointF(cx - nameSize.width() / 2, cy - (look.master ? 0.44 : 0.7) * h));
    // The number comes from Value, whereas the needle and dot follow CurrentAngle, so the two can
    // differ at a given moment.
    const QString readout = vu::ReadoutText(vu::GetCompensatedDb(input.Value, vu::IsCompensatedChannel(input.ChannelName, input.Culture)), input.Culture);
    const QFont readoutFont = UiFont(p.device(), 0.13 * h, 600);
    const QSizeF readoutSize = TextSize(readoutFont, readout, p.device());
    DrawTextAt(p, readoutFont, textColour, readout, QPointF(cx - readoutSize.width() / 2, cy - (look.master ? 0.23 : 0.49) * h));

    // 14. Glass sheen.
    p.fillRect(full, cyber ? LinearBrush(full, {0, 0}, {1, 1}, {{0, White(0)}, {0.3, WithAlpha(cs, 18)}, {0.38, White(30)}, {0.46, WithAlpha(cs, 18)}, {0.55, White(0)}})
                           : LinearBrush(full, {0, 0}, {1, 1}, {{0, White(0)}, {0.35, White(12)}, {0.4, White(18)}, {0.45, White(0)}}));
    p.restore();
}

} // namespace kv
