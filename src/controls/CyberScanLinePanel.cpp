/*
 * Draws an animated backdrop of stars, a scan line, circuit lines with moving packets and a frame,
 * in one of two looks. The costly still parts are rendered by a HudLayerJob on an executor into
 * two images, found again by a key; stars, scan line and packets are painted anew between and over
 * them in each frame. Ticks advance the animation clock, and paint() gathers the state into a
 * HudFrame for DrawHudBackdrop. Finished layers reach the panel either through paint(), which
 * takes them from the job, or through a call posted to the application thread, whichever comes
 * first.
 */
#include "controls/CyberScanLinePanel.h"

#include "controls/PaintSupport.h"
#include "controls/WholeFramePainting.h"
#include "core/util/NumberText.h"
#include "viewmodels/seams/Runtime.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

// One star for each 9000 square units, held between 25 and 120: 900 by 400 gives 40, while 600 by
// 300 would give 20 and is raised to 25. The upper bound also limits the links, since
// DrawStarsAndLinks compares each pair, which is 7140 pairs for 120 stars. Clamping before the
// cast keeps a huge area from overflowing the int.
int HudStarCount(double width, double height)
{
    const double n = std::floor(width * height / 9000);
    return static_cast<int>(std::clamp(n, 25.0, 120.0));
}

std::vector<StarParticle> BuildHudStars(util::ReproducibleRandom& rng, double width, double height)
{
    std::vector<StarParticle> stars(static_cast<std::size_t>(HudStarCount(width, height)));
    for (StarParticle& s : stars) {
        // Each star takes six draws in this order. Moving or adding one changes every later star,
        // and the paths built from the same generator afterwards.
        s.X = rng.NextDouble() * width;
        s.Y = rng.NextDouble() * height;
        s.Size = rng.NextDouble() * 1.8 + 0.4;
        s.BaseAlpha = rng.NextDouble() * 0.6 + 0.2;
        s.Phase = rng.NextDouble() * 2 * std::numbers::pi;
        s.TwinkleSpeed = rng.NextDouble() * 2 + 0.5;
    }
    return stars;
}

HudPath CreateHudPath(util::ReproducibleRandom& rng, std::vector<QPointF> points, QColor colour)
{
    HudPath path;
    path.Points = std::move(points);
    path.Color = colour;
    // SegmentLengths[i] belongs to the stretch from point i to point i + 1, so there is one entry
    // fewer than points, and Length is their sum. GetPointOnPath relies on this pairing. With
    // fewer than two points the loop does not run and Length stays as it was.
    for (std::size_t i = 0; i + 1 < path.Points.size(); ++i) {
        const QPointF d = path.Points[i + 1] - path.Points[i];
        path.SegmentLengths.push_back(std::hypot(d.x(), d.y()));
        path.Length += path.SegmentLengths.back();
    }
    // The speed is drawn once for the whole path, so its packets keep their distance from each
    // other; only delay, size and opacity differ between them.
    const double speed = rng.NextDouble() * 0.6 + 0.85;
    const int count = rng.NextInt(3, 7);
    for (int i = 0; i < count; ++i) {
        FlowingPacket packet;
        packet.SpeedScale = speed;
        packet.SizeScale = rng.NextDouble() + 0.5;
        packet.Delay = rng.NextDouble() * 12;
        packet.AlphaScale = rng.NextDouble() * 0.45 + 0.55;
        path.Packets.push_back(packet);
    }
    return path;
}

// Builds the lines for one size and look. The points are absolute, so a new size needs a new call,
// which also draws new packets from the generator. The mecha look ends after the four long lines;
// the other look has eleven paths in all.
std::vector<HudPath> BuildHudPaths(util::ReproducibleRandom& rng, double w, double h, bool isMechaDark, QColor neon)
{
    const QColor left = isMechaDark ? QColor(0xFF, 0x6A, 0x00) : neon;
    const QColor right = isMechaDark ? QColor(0xFF, 0x22, 0x00) : QColor(0xA8, 0x55, 0xF7);
    // Points as fractions of the size.
    auto make = [&](std::initializer_list<std::pair<double, double>> fractions, QColor colour) {
        std::vector<QPointF> points;
        for (const auto& [fx, fy] : fractions) points.emplace_back(fx * w, fy * h);
        return CreateHudPath(rng, std::move(points), colour);
    };
    std::vector<HudPath> paths;
    paths.push_back(make({{0.05, 0.22}, {0.32, 0.22}, {0.34, 0.28}, {0.34, 0.58}, {0.36, 0.64}, {0.40, 0.68}, {0.445, 0.675}}, left));
    paths.push_back(make({{0.04, 0.78}, {0.16, 0.78}, {0.18, 0.72}, {0.36, 0.72}, {0.40, 0.68}, {0.445, 0.675}}, left));
    paths.push_back(make({{0.95, 0.22}, {0.68, 0.22}, {0.66, 0.28}, {0.66, 0.58}, {0.64, 0.64}, {0.60, 0.68}, {0.555, 0.675}}, right));
    paths.push_back(make({{0.96, 0.78}, {0.84, 0.78}, {0.82, 0.72}, {0.64, 0.72}, {0.60, 0.68}, {0.555, 0.675}}, right));
    if (isMechaDark) return paths;
    paths.push_back(make({{0.41, 0.82}, {0.43, 0.86}, {0.57, 0.86}, {0.59, 0.82}}, left));
    // Three pairs of mirrored chevrons, each 4 px lower and further out than the one before.
    for (int k = 0; k < 3; ++k) {
        // The offset is added to x in the first figure and subtracted in the second, which keeps
        // the two mirrored about the middle: with w = 1000 and o = 4 they start at 384 and 616.
        const double o = 4.0 * k;
        paths.push_back(CreateHudPath(rng,
                                      {{0.38 * w + o, 0.48 * h + o}, {0.42 * w + o, 0.48 * h + o},
                                       {0.44 * w + o, 0.54 * h + o}, {0.47 * w + o, 0.54 * h + o}},
                                      right));
        paths.push_back(CreateHudPath(rng,
                                      {{0.62 * w - o, 0.48 * h + o}, {0.58 * w - o, 0.48 * h + o},
                                       {0.56 * w - o, 0.54 * h + o}, {0.53 * w - o, 0.54 * h + o}},
                                      left));
    }
    return paths;
}

// Walks along the segments until the one holding the distance is found, then interpolates in it.
// With segments of 3 and 4, a distance of 5 passes the first and lands (5 - 3) / 4 = 0.5 of the
// way along the second. A distance beyond the end gives the last point, and a path without points
// gives the origin. A negative distance is extrapolated backwards from the first point, so callers
// keep it at 0 or more.
QPointF GetPointOnPath(const HudPath& path, double distance)
{
    double s = 0;
    for (std::size_t i = 0; i < path.SegmentLengths.size(); ++i) {
        const double segment = path.SegmentLengths[i];
        if (distance <= s + segment) {
            // Two equal points make a segment of length 0, which must not be divided by.
            if (segment <= 0) return path.Points[i];
            return path.Points[i] + (distance - s) / segment * (path.Points[i + 1] - path.Points[i]);
        }
        s += segment;
    }
    return path.Points.empty() ? QPointF() : path.Points.back();
}

void StepHudAnimation(HudAnimation& animation, const HudTickInput& input)
{
    double dt = input.Now - animation.LastUpdateTime;
    // The time is stored even when nothing plays, so a call made during a pause does not leave
    // that stretch to be counted later.
    animation.LastUpdateTime = input.Now;
    // The lower bound catches a clock that steps back, as seconds of the day do at midnight. The
    // upper one turns a long gap between ticks into a step of 0.1 s instead of a leap.
    dt = std::clamp(dt, 0.0, 0.1);
    if (!input.IsPlaying) return;
    // The level sets the rate of the clock, from 0.4 at level 0 to 3.2 at level 1. Because the
    // rate is summed up over time, a sudden change of level alters the speed but does not make
    // stars or packets jump.
    animation.AccumulatedTime += (input.AudioLevel * 2.8 + 0.4) * dt;
    if (input.ShowMovingScanLine) {
        animation.ScanLineY += dt * animation.ScanLineSpeed * (input.AudioLevel * 1.4 + 0.6);
        // The line starts again 40 above the top once it is 40 below the bottom. DrawHudBackdrop
        // shows it only within 30 of the panel, so the jump is not seen.
        if (animation.ScanLineY > input.Height + 40) animation.ScanLineY = -40;
    }
}

namespace {

using paint::MakePen;
using paint::WithAlpha;

const QColor kClear = paint::Argb(paint::kClear);

void FillEllipse(QPainter& p, QPointF centre, double radius, const QBrush& brush)
{
    paint::FillPath(p, paint::EllipsePath(centre, radius, radius), brush);
}

void DrawGlows(QPainter& p, const QRectF& box, QColor P, QColor S)
{
    p.fillRect(box, paint::RadialBrush(box, {0, 0.5}, 0.6, 0.9, {0, 0.5}, {{0, WithAlpha(P, 18)}, {1, kClear}}));
    p.fillRect(box, paint::RadialBrush(box, {1, 0.5}, 0.55, 0.85, {1, 0.5}, {{0, WithAlpha(S, 15)}, {1, kClear}}));
}

void DrawStarsAndLinks(QPainter& p, const HudFrame& f, QColor P, QColor S)
{
    const double w = f.Size.width(), h = f.Size.height();
    if (!f.Stars) return;
    const std::vector<StarParticle>& stars = *f.Stars;
    const double t = f.Time;
    for (const StarParticle& s : stars) {
        // The sine is moved into 0 to 1 and scales the star's own opacity, with 255 * 0.7 as the
        // ceiling: a BaseAlpha of 0.5 swings between 0 and 89.
        const int a = static_cast<int>(s.BaseAlpha * (std::sin(s.Phase + s.TwinkleSpeed * t) * 0.5 + 0.5) * 255 * 0.7);
        FillEllipse(p, QPointF(s.X, s.Y), s.Size, WithAlpha(QColor(200, 230, 255), a));
    }
    if (stars.size() < 2) return;
    // Stars are linked up to 28% of the shorter side apart, which is 140 in a panel of 1000 by
    // 500. Comparing squares first spares the root for pairs out of reach.
    const double D = 0.28 * std::min(w, h);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        for (std::size_t j = i + 1; j < stars.size(); ++j) {
            const double dx = stars[i].X - stars[j].X, dy = stars[i].Y - stars[j].Y;
            const double squared = dx * dx + dy * dy;
            if (squared > D * D) continue;
            const double distance = std::sqrt(squared);
            // A link fades with distance and pulses between 0.4 and 1 of its strength, the index
            // sum shifting the phase from pair to pair. At half the reach and a sine of 0 this is
            // 0.7 * 0.5 * 28 = 9.8, cut to 9.
            const int a = static_cast<int>((std::sin(static_cast<double>(i + j) * 0.37 + 0.8 * t) * 0.3 + 0.7) *
                                           (1 - distance / D) * 28);
            // Links this faint are left out, which also saves their line drawing.
            if (a < 3) continue;
            paint::DrawLine(p, QPointF(stars[i].X, stars[i].Y), QPointF(stars[j].X, stars[j].Y),
                            MakePen(WithAlpha((i + j) % 3 != 0 ? P : S, a), 0.6));
        }
    }
}

// Stacks a soft band, a brighter core, a white line and two thin edges around y. The band reaches
// 25 to either side, so y may lie outside the panel while part of it still shows; the 30 allowed
// in DrawHudBackdrop has to stay above that reach.
void DrawScanLine(QPainter& p, double w, double y, QColor P)
{
    const QRectF band(0, y - 25, w, 50), core(0, y - 11, w, 22);
    p.fillRect(band, paint::LinearBrush(band, {0.5, 0}, {0.5, 1},
                                        {{0, WithAlpha(P, 0)}, {0.4, WithAlpha(P, 30)}, {0.5, WithAlpha(P, 60)},
                                         {0.6, WithAlpha(P, 30)}, {1, WithAlpha(P, 0)}}));
    p.fillRect(core, paint::LinearBrush(core, {0.5, 0}, {0.5, 1},
                                        {{0, WithAlpha(P, 0)}, {0.45, WithAlpha(P, 70)}, {0.5, WithAlpha(P, 140)},
                                         {0.55, WithAlpha(P, 70)}, {1, WithAlpha(P, 0)}}));
    paint::DrawLine(p, QPointF(0, y), QPointF(w, y), MakePen(QColor(255, 255, 255, 200), 1.2));
    const QPen edge = MakePen(WithAlpha(P, 180), 0.6);
    paint::DrawLine(p, QPointF(0, y - 0.8), QPointF(w, y - 0.8), edge);
    paint::DrawLine(p, QPointF(0, y + 0.8), QPointF(w, y + 0.8), edge);
}

void StrokeRounded(QPainter& p, const QRectF& rect, double radius, const QPen& pen)
{
    p.strokePath(paint::RoundedRectPath(rect, radius), pen);
}

void DrawCyberFrame(QPainter& p, double w, double h, QColor P, QColor S)
{
    const QColor mix((P.red() + S.red()) / 2, (P.green() + S.green()) / 2, (P.blue() + S.blue()) / 2);
    auto diagonal = [&](const QRectF& box, int a, int m) {
        return paint::LinearBrush(box, {0, 0}, {1, 1}, {{0, WithAlpha(P, a)}, {0.5, WithAlpha(mix, m)}, {1, WithAlpha(S, a)}});
    };
    const QRectF outer(1.5, 1.5, w - 3, h - 3), inner(3.5, 3.5, w - 7, h - 7);
    // The wide faint stroke goes under a narrow strong one on the same outline, which reads as a
    // glow around the line. The corner arms below repeat this with 5 and 1.5.
    StrokeRounded(p, outer, 6, MakePen(diagonal(outer, 40, 20), 6));
    StrokeRounded(p, outer, 6, MakePen(diagonal(outer, 200, 150), 1.8));
    StrokeRounded(p, inner, 4.5, MakePen(diagonal(inner, 60, 40), 0.8));

    // a and b are the right and bottom positions of the corner marks, 5 inside the panel, and c is
    // the arm length: 30 when the shorter side is 500.
    const double a = w - 5, b = h - 5, c = 0.06 * std::min(w, h);
    const QLineF arms[] = {{5, 5, 5 + c, 5}, {5, 5, 5, 5 + c}, {a, 5, a - c, 5}, {a, 5, a, 5 + c},
                           {5, b, 5 + c, b}, {5, b, 5, b - c}, {a, b, a - c, b}, {a, b, a, b - c}};
    for (const QPen& pen : {MakePen(WithAlpha(P, 35), 5), MakePen(WithAlpha(P, 160), 1.5)})
        for (const QLineF& arm : arms) paint::DrawLine(p, arm.p1(), arm.p2(), pen);
}

void DrawRivet(QPainter& p, QPointF centre, bool slot)
{
    const QPen outline = MakePen(QColor(0x2D, 0x2D, 0x3A), 0.6);
    const QPainterPath head = paint::EllipsePath(centre, 2.5, 2.5);
    paint::FillPath(p, head, QColor(0x0D, 0x0D, 0x12));
    p.strokePath(head, outline);
    if (slot) paint::DrawLine(p, centre - QPointF(1.2, 1.2), centre + QPointF(1.2, 1.2), outline);
}

// Paints the metal frame from the outside inwards, then the seams and the rivets. Everything is
// laid over what was there before, so the order of the strokes is part of the look.
void DrawMechaFrame(QPainter& p, double w, double h)
{
    const double a = w - 5, b = h - 5;
    const QRectF bevel(2.5, 2.5, w - 5, h - 5);
    StrokeRounded(p, QRectF(0.5, 0.5, w - 1, h - 1), 8, MakePen(QColor(0x0D, 0x0F, 0x14), 1));
    StrokeRounded(p, bevel, 6,
                  MakePen(paint::LinearBrush(bevel, {0, 0}, {1, 1},
                                    {{0, QColor(0xFF, 0xFF, 0xFF)}, {0.15, QColor(0xE2, 0xE7, 0xED)}, {0.4, QColor(0xA0, 0xAC, 0xB8)},
                                     {0.55, QColor(0xF0, 0xF5, 0xFA)}, {0.8, QColor(0x82, 0x8E, 0x9C)}, {1, QColor(0xCA, 0xD2, 0xDC)}}),
                          4));

    // Bevel edges: open figures of lines and clockwise quarter arcs.
    QPainterPath outerLight(QPointF(1, h - 8));
    outerLight.lineTo(1, 8);
    // Qt measures angles counter-clockwise from three o'clock, so a sweep of -90 runs clockwise.
    // The arc begins at the left point of its box, (1, 8), exactly where the line ended, and
    // leaves at the top, (8, 1). If box and line end did not meet, arcTo would add a connecting
    // line. The other three figures follow the same scheme.
    outerLight.arcTo(QRectF(1, 1, 14, 14), 180, -90);
    outerLight.lineTo(w - 8, 1);
    outerLight.arcTo(QRectF(w - 15, 1, 14, 14), 90, -90);
    p.strokePath(outerLight, MakePen(QColor(255, 255, 255, 230), 0.8));

    QPainterPath outerShade(QPointF(w - 1, 8));
    outerShade.lineTo(w - 1, h - 8);
    outerShade.arcTo(QRectF(w - 15, h - 15, 14, 14), 0, -90);
    outerShade.lineTo(8, h - 1);
    outerShade.arcTo(QRectF(1, h - 15, 14, 14), 270, -90);
    p.strokePath(outerShade, MakePen(QColor(40, 45, 55, 150), 1));

    QPainterPath innerLight(QPointF(5, b - 6));
    innerLight.lineTo(5, 11);
    innerLight.arcTo(QRectF(5, 5, 12, 12), 180, -90);
    innerLight.lineTo(a - 6, 5);
    innerLight.arcTo(QRectF(a - 12, 5, 12, 12), 90, -90);
    p.strokePath(innerLight, MakePen(QColor(255, 255, 255, 180), 0.7));

    QPainterPath innerShade(QPointF(a, 11));
    innerShade.lineTo(a, b - 6);
    innerShade.arcTo(QRectF(a - 12, b - 12, 12, 12), 0, -90);
    innerShade.lineTo(11, b);
    innerShade.arcTo(QRectF(5, b - 12, 12, 12), 270, -90);
    p.strokePath(innerShade, MakePen(QColor(10, 12, 16, 100), 0.7));

    const QRectF recess(5.5, 5.5, w - 11, h - 11);
    // Six strokes share this outline. The last is opaque and 1.2 wide, so it covers the middle,
    // while the wider ones before it remain visible on both sides of it.
    StrokeRounded(p, recess, 4, MakePen(QColor(0x05, 0x0A, 0x10), 2));
    StrokeRounded(p, recess, 4,
                  MakePen(paint::LinearBrush(recess, {0, 0}, {0, 1},
                                             {{0, QColor(5, 10, 16, 200)}, {0.35, kClear}, {0.65, kClear}, {1, QColor(2, 4, 8, 230)}}),
                          2.5));
    StrokeRounded(p, recess, 4,
                  MakePen(paint::LinearBrush(recess, {0, 0}, {0, 1}, {{0, kClear}, {0.5, QColor(255, 255, 255, 80)}, {1, kClear}}), 1));
    StrokeRounded(p, recess, 4, MakePen(QColor(255, 120, 40, 55), 1.8));
    StrokeRounded(p, recess, 4, MakePen(QColor(255, 90, 20, 80), 1));
    StrokeRounded(p, recess, 4, MakePen(QColor(0x04, 0x04, 0x08), 1.2));

    const double x1 = 0.365 * w, x2 = 0.635 * w, y1 = 0.88 * h;
    const QPen dark = MakePen(QColor(0x08, 0x08, 0x0C), 1), light = MakePen(QColor(0x25, 0x25, 0x30), 1);
    // A light line one unit beside each dark one makes the seam look engraved.
    for (double x : {x1, x2}) {
        paint::DrawLine(p, QPointF(x, 0), QPointF(x, y1), dark);
        paint::DrawLine(p, QPointF(x + 1, 0), QPointF(x + 1, y1), light);
    }
    paint::DrawLine(p, QPointF(0, y1), QPointF(w, y1), dark);
    paint::DrawLine(p, QPointF(0, y1 + 1), QPointF(w, y1 + 1), light);

    // The rivets come after the seams so that their heads cover the lines. Some positions are
    // fixed distances from the sides and others follow the seams or the middle, so they move
    // against each other as the width changes.
    for (double x : {20.0, 80.0, 180.0, 280.0, x1 - 30, x1 + 30, 0.5 * w - 120, 0.5 * w + 120, x2 - 30, x2 + 30, w - 280,
                     w - 180, w - 80, w - 20})
        DrawRivet(p, QPointF(x, y1), true);
    for (double y : {20.0, 0.35 * h, 0.65 * h}) {
        DrawRivet(p, QPointF(x1, y), false);
        DrawRivet(p, QPointF(x2, y), false);
    }
}

// A coordinate as the two-decimal text a diamond is written with.
double TwoDecimals(double value) { return ParseInvariantDouble(FormatFixed(value, 2)).value_or(value); }

// Draws one packet as a halo that fades to nothing with a white core on top. glow and core are the
// two radii, and alphaScale weakens both parts together, which the trailing copies use.
void DrawPacketDot(QPainter& p, QPointF centre, QColor colour, double glow, double core, double alphaScale, bool mecha)
{
    // The glow's box is the same square for the circle and the diamond.
    const QBrush halo = paint::RadialBrush(paint::CircleRect(centre, glow), {0.5, 0.5},
                                           {{0, WithAlpha(colour, 190 * alphaScale)}, {1, WithAlpha(colour, 0)}});
    const QColor white = WithAlpha(QColor(255, 255, 255), 255 * alphaScale);
    if (!mecha) {
        FillEllipse(p, centre, glow, halo);
        FillEllipse(p, centre, core, white);
        return;
    }
    auto diamond = [&](double r) {
        const double x = centre.x(), y = centre.y();
        QPainterPath path(QPointF(TwoDecimals(x), TwoDecimals(y - r)));
        path.lineTo(TwoDecimals(x + r), TwoDecimals(y));
        path.lineTo(TwoDecimals(x), TwoDecimals(y + r));
        path.lineTo(TwoDecimals(x - r), TwoDecimals(y));
        path.closeSubpath();
        return path;
    };
    paint::FillPath(p, diamond(glow), halo);
    paint::FillPath(p, diamond(core), white);
}

void DrawHudPaths(QPainter& p, const std::vector<HudPath>& paths, double t, bool mecha)
{
    const QColor amber(0xFF, 0x9F, 0x0A);
    for (const HudPath& path : paths) {
        const QPen line = MakePen(WithAlpha(path.Color, mecha ? 28 : 50), 0.8);
        for (std::size_t i = 0; i + 1 < path.Points.size(); ++i) paint::DrawLine(p, path.Points[i], path.Points[i + 1], line);
        for (const QPointF& point : path.Points) FillEllipse(p, point, 1.2, WithAlpha(path.Color, mecha ? 60 : 100));
        // Without length there is nothing to travel along, so the packets are skipped; the lines
        // and points above are still drawn.
        if (path.Length <= 0) continue;
        for (const FlowingPacket& packet : path.Packets) {
            // One trip takes 6 / SpeedScale of the animation clock whatever the path's length, so
            // packets move faster on long paths. The fraction of the turns is the place on the
            // path: t = 10, speed 1 and delay 5 give 2.5 turns, hence half the length.
            const double turns = (t * packet.SpeedScale + packet.Delay) / 6;
            const double d = (turns - std::floor(turns)) * path.Length;
            // The lower bounds keep small packets visible: a SizeScale of 0.5 sits exactly at
            // both, 1.8 for the halo and 0.5 for the core.
            const double G = std::max(1.8, 3.6 * packet.SizeScale), K = std::max(0.5, packet.SizeScale);
            DrawPacketDot(p, GetPointOnPath(path, d), path.Color, G, K, packet.AlphaScale, mecha);
            // Two weaker copies trail 10 and 20 behind. Near the start they would have a negative
            // distance, which GetPointOnPath would place before the first point, so the tail
            // appears piece by piece as the packet moves on.
            if (d - 10 >= 0)
                DrawPacketDot(p, GetPointOnPath(path, d - 10), path.Color, 0.7 * G, 0.65 * K, 0.65 * packet.AlphaScale, mecha);
            if (d - 20 >= 0)
                DrawPacketDot(p, GetPointOnPath(path, d - 20), path.Color, 0.45 * G, 0.4 * K, 0.35 * packet.AlphaScale, mecha);
        }
        if (path.Points.size() > 2) {
            FillEllipse(p, path.Points.back(), 3, WithAlpha(amber, 120));
            FillEllipse(p, path.Points.back(), 1.2, amber);
        }
    }
}

QColor PrimaryColour(const HudFrame& f) { return f.IsMechaDark ? QColor(0xFF, 0x77, 0x00) : f.NeonColor; }
QColor SecondaryColour(const HudFrame& f) { return f.IsMechaDark ? QColor(0x99, 0x44, 0xFF) : QColor(0xA8, 0x55, 0xF7); }

// What lies under the stars: the glows of the cyber look.
void DrawUnderLayer(QPainter& p, const HudFrame& f)
{
    if (f.IsCyberHud) DrawGlows(p, QRectF(QPointF(0, 0), f.Size), PrimaryColour(f), SecondaryColour(f));
}

// What lies between the stars and the circuit lines: the cyber vignette and the frame.
void DrawOverLayer(QPainter& p, const HudFrame& f)
{
    const double w = f.Size.width(), h = f.Size.height();
    if (f.IsCyberHud) {
        const QRectF box(0, 0, w, h);
        p.fillRect(box, paint::RadialBrush(box, {0.5, 0.5}, 0.75, 0.75, {0.5, 0.5},
                                           {{0, kClear}, {0.5, kClear}, {1, QColor(0, 0, 0, 70)}}));
    }
    // The mecha frame takes precedence when both looks are on, while the glows and the vignette
    // depend on the cyber look alone.
    if (f.IsMechaDark) DrawMechaFrame(p, w, h);
    else DrawCyberFrame(p, w, h, PrimaryColour(f), SecondaryColour(f));
}

// The common gate for rendering layers, ordering a job and painting: without a look or with an
// empty size nothing is drawn. Keeping the test in one place stops a job from being ordered for a
// frame that would not be painted.
bool Draws(const HudFrame& f) { return (f.IsCyberHud || f.IsMechaDark) && f.Size.width() > 0 && f.Size.height() > 0; }

QImage NewLayer(QSizeF size, qreal dpr)
{
    // The image is sized in device pixels and then given the ratio, so the draw functions can go
    // on using the item's coordinates. It must be cleared because a new QImage has undefined
    // contents.
    QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// Renders both still layers for the frame. It works only on its arguments and touches no item,
// which lets HudLayerJob call it on another thread. A frame that draws nothing returns null
// images.
HudLayers RenderHudLayers(const HudFrame& frame, qreal devicePixelRatio)
{
    HudLayers layers;
    if (!Draws(frame)) return layers;
    layers.Key = HudLayers::KeyOf(frame, devicePixelRatio);
    for (auto [image, draw] : {std::pair{&layers.Under, &DrawUnderLayer}, std::pair{&layers.Over, &DrawOverLayer}}) {
        *image = NewLayer(frame.Size, devicePixelRatio);
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, frame);
    }
    return layers;
}

// Size and pixel ratio are not compared here: layers that differ only in those can be stretched
// for a while, whereas another look or colour would show the wrong picture.
bool HasSameLook(const HudLayers::LayerKey& a, const HudLayers::LayerKey& b)
{
    return a.IsMechaDark == b.IsMechaDark && a.IsCyberHud == b.IsCyberHud && a.Neon == b.Neon;
}

HudLayerJob::HudLayerJob(const HudFrame& frame, qreal devicePixelRatio, std::function<void(const HudLayers&)> drawn)
    : frame_(frame), devicePixelRatio_(devicePixelRatio), key_(HudLayers::KeyOf(frame, devicePixelRatio)),
      drawn_(std::move(drawn))
{
    // The layers draw neither stars nor paths, whose owner may change them meanwhile.
    frame_.Stars = nullptr;
    frame_.Paths = nullptr;
}

void HudLayerJob::Run()
{
    {
        std::lock_guard locked(lock_);
        // A dropped job, or one that has already run, ends here without rendering or reporting.
        if (state_ != State::Queued) return;
        state_ = State::Running;
    }
    // Rendering happens outside the lock, so TakeIfDone, Drop and IsDone wait only for a change of
    // state and not for the drawing.
    HudLayers layers = RenderHudLayers(frame_, devicePixelRatio_);
    {
        std::lock_guard locked(lock_);
        layers_ = layers; // the images are shared, not copied
        state_ = State::Done;
    }
    // The local copy is passed on because TakeIfDone may already have moved layers_ away. The call
    // is made without the lock, so it may use the job's other methods.
    if (drawn_) drawn_(layers);
}

// Hands the result out once: a second call finds the job Taken and returns false, as does a call
// before the rendering is finished. On false the argument is left alone.
bool HudLayerJob::TakeIfDone(HudLayers& layers)
{
    std::lock_guard locked(lock_);
    if (state_ != State::Done) return false;
    layers = std::move(layers_);
    state_ = State::Taken;
    return true;
}

void HudLayerJob::Drop()
{
    std::lock_guard locked(lock_);
    // Only a job still waiting is cancelled. One that is running or done keeps its state and still
    // reports through its callback.
    if (state_ == State::Queued) state_ = State::Taken;
}

bool HudLayerJob::IsDone() const
{
    std::lock_guard locked(lock_);
    return state_ == State::Done;
}

// Paints from back to front: under layer, stars and links, scan line, over layer, circuit lines.
// Each layer is laid on unscaled when its key matches this frame and device. Failing that, StandIn
// stretches layers of the same look to the present size, and Draw paints the layer directly; if
// neither applies, the layer is left out of this frame.
void DrawHudBackdrop(QPainter& painter, const HudFrame& f, const HudLayers* layers, MissingLayers missing)
{
    if (!Draws(f)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor P = PrimaryColour(f), S = SecondaryColour(f);
    const HudLayers::LayerKey key = HudLayers::KeyOf(f, painter.device()->devicePixelRatioF());
    const bool cached = layers && layers->Key == key;
    // Layers that were never rendered hold null images, which cannot stand in for anything.
    const bool stretched = !cached && missing == MissingLayers::StandIn && layers && HasSameLook(layers->Key, key) &&
                           !layers->Under.isNull();
    auto lay = [&](const QImage& image, void (*draw)(QPainter&, const HudFrame&)) {
        if (cached) painter.drawImage(QPointF(0, 0), image);
        else if (stretched) painter.drawImage(QRectF(QPointF(0, 0), f.Size), image);
        else if (missing == MissingLayers::Draw) draw(painter, f);
    };
    lay(layers ? layers->Under : QImage(), &DrawUnderLayer);
    if (f.IsCyberHud) DrawStarsAndLinks(painter, f, P, S);
    if (f.ShowMovingScanLine && f.ScanLineY > -30 && f.ScanLineY < f.Size.height() + 30)
        DrawScanLine(painter, f.Size.width(), f.ScanLineY, P);
    lay(layers ? layers->Over : QImage(), &DrawOverLayer);
    if (f.IsMasterLit && f.Paths) DrawHudPaths(painter, *f.Paths, f.Time, f.IsMechaDark);
    painter.restore();
}

CyberScanLinePanel::CyberScanLinePanel(QQuickItem* parent) : PaintedControl(parent)
{
    setClip(true);
    // Mouse presses pass through the backdrop to the items under it.
    setAcceptedMouseButtons(Qt::NoButton);
    UpdateTicking();
}

CyberScanLinePanel::~CyberScanLinePanel()
{
    // The queued work shares ownership of the job, so the job may outlive the panel. Dropping it
    // spares the rendering if it has not begun; if it has, the posted call finds the QPointer
    // empty.
    if (pendingLayers_) pendingLayers_->Drop();
}

void CyberScanLinePanel::SetNeonColor(const QColor& colour)
{
    if (colour == neonColor_) return;
    neonColor_ = colour;
    // The colour belongs to the look, so layers in the old colour cannot stand in for the new
    // ones. Ordering them here keeps the time without layers short.
    PrepareLayers();
    update();
    emit neonColorChanged();
}

void CyberScanLinePanel::SetShowMovingScanLine(bool show)
{
    if (show == showMovingScanLine_) return;
    showMovingScanLine_ = show;
    update();
    emit showMovingScanLineChanged();
}

void CyberScanLinePanel::SetIsPlaying(bool playing)
{
    if (playing == isPlaying_) return;
    isPlaying_ = playing;
    UpdateTicking();
    update();
    emit isPlayingChanged();
}

void CyberScanLinePanel::SetIsMechaDark(bool mecha)
{
    if (mecha == isMechaDark_) return;
    isMechaDark_ = mecha;
    // Turning a look on may be the first time the panel has anything to draw, so the stars may
    // still have to be built. The paths depend on this flag and are built again as well.
    EnsureScene();
    PrepareLayers();
    UpdateTicking();
    update();
    emit isMechaDarkChanged();
}

void CyberScanLinePanel::SetIsCyberHud(bool cyber)
{
    if (cyber == isCyberHud_) return;
    isCyberHud_ = cyber;
    EnsureScene();
    PrepareLayers();
    UpdateTicking();
    update();
    emit isCyberHudChanged();
}

void CyberScanLinePanel::SetAudioLevel(double level)
{
    if (level == audioLevel_) return;
    audioLevel_ = level;
    update();
    emit audioLevelChanged();
}

// The lines follow the master's backlight at once, also while the picture stands still.
void CyberScanLinePanel::SetIsMasterLit(bool lit)
{
    if (lit == isMasterLit_) return;
    isMasterLit_ = lit;
    update();
    emit isMasterLitChanged();
}

// The picture moves only while a look is active and audio plays (the clock and the scan line stand still
// otherwise), so only then does the timer run.
void CyberScanLinePanel::UpdateTicking()
{
    if (IsActive() && isPlaying_)
        ticker_.Wake();
    else
        ticker_.Rest();
}

void CyberScanLinePanel::AnimationTick()
{
    if (!IsActive()) return;
    StepHudAnimation(animation_, {Clock().UtcSecondsOfDay(), isPlaying_, audioLevel_, showMovingScanLine_, height()});
    update();
}

// The stars are built once, for the first size drawn; the paths follow the size and the look, each
// rebuild drawing fresh packets from the one generator.
void CyberScanLinePanel::EnsureScene()
{
    const double w = width(), h = height();
    // Without a real size the stars would all be placed at one edge and then kept, so building
    // waits for the first usable one.
    if (!IsActive() || w <= 0 || h <= 0) return;
    if (stars_.empty()) stars_ = BuildHudStars(rng_, w, h);
    if (hasPaths_ && w == cachedW_ && h == cachedH_ && isMechaDark_ == cachedIsMechaDark_) return;
    cachedW_ = w;
    cachedH_ = h;
    cachedIsMechaDark_ = isMechaDark_;
    paths_ = BuildHudPaths(rng_, w, h, isMechaDark_, neonColor_);
    hasPaths_ = true;
}

// Holds just what the still layers depend on. Frame() starts from it too, so the key computed in
// paint() can equal the key of a job ordered earlier; a new input of the layers has to be set here
// to keep the two in step.
HudFrame CyberScanLinePanel::LayerFrame() const
{
    HudFrame frame;
    frame.Size = size();
    frame.NeonColor = neonColor_;
    frame.IsMechaDark = isMechaDark_;
    frame.IsCyberHud = isCyberHud_;
    return frame;
}

// The pixel ratio is the window's; without a window the frame is expected at 1.
qreal CyberScanLinePanel::ExpectedDevicePixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : 1.0;
}

void CyberScanLinePanel::PrepareLayers() { PrepareLayersAt(ExpectedDevicePixelRatio()); }

void CyberScanLinePanel::PrepareLayersAt(qreal dpr)
{
    const HudFrame frame = LayerFrame();
    const HudLayers::LayerKey key = HudLayers::KeyOf(frame, dpr);
    // Layers already held or on order are not requested again. paint() may call this in each frame
    // while a job is running, so without the test every frame would start another.
    if (layers_.Key == key || (pendingLayers_ && pendingLayers_->Key() == key)) return;
    // A job already being drawn goes on: its layers may still stand in for the frames until these come.
    if (pendingLayers_) pendingLayers_->Drop();
    // The old job is let go before the test below, so none stays pending when the panel has
    // nothing to draw.
    pendingLayers_.reset();
    if (!Draws(frame)) return;
    // The callback runs where the job runs, so it does no more than post. The pointer is tested on
    // the application thread, and is empty if the panel has gone by then.
    QPointer<CyberScanLinePanel> self(this);
    pendingLayers_ = std::make_shared<HudLayerJob>(frame, dpr, [self](const HudLayers& layers) {
        PostToApplicationThread([self, layers] {
            if (self) self->LayersDrawn(layers);
        });
    });
    // The closure keeps its own share of the job, so replacing pendingLayers_ does not destroy a
    // job that is waiting or running.
    auto work = [job = pendingLayers_] { job->Run(); };
    (layerExecutor_ ? *layerExecutor_ : Executor()).Run(std::move(work));
}

// Receives finished layers on the application thread and compares them with what is wanted now,
// which may have changed since they were ordered. Suppose a job for width 400 is running when the
// panel grows to 600: its layers are kept and stretched until the later job reports. Layers of
// another look are discarded.
void CyberScanLinePanel::LayersDrawn(const HudLayers& layers)
{
    const HudLayers::LayerKey want = HudLayers::KeyOf(LayerFrame(), ExpectedDevicePixelRatio());
    // paint() may have taken this result already, or a job that finished earlier may have brought
    // the right layers.
    if (layers_.Key == want) return;
    if (layers.Key == want) {
        layers_ = layers;
        if (pendingLayers_ && pendingLayers_->Key() == want) pendingLayers_.reset();
    } else if (HasSameLook(layers.Key, want)) {
        layers_ = layers; // later than those held, so nearer the present size
    } else {
        return;
    }
    update();
}

// The executor is not owned and has to outlive its use here. Null goes back to the common one.
void CyberScanLinePanel::SetLayerExecutor(IExecutor* executor) { layerExecutor_ = executor; }

bool CyberScanLinePanel::HasLayersReadyFor(qreal devicePixelRatio) const
{
    const HudFrame frame = LayerFrame();
    // With nothing to draw there is nothing to wait for, so the answer is yes.
    if (!Draws(frame)) return true;
    const HudLayers::LayerKey key = HudLayers::KeyOf(frame, devicePixelRatio);
    // A finished job counts as ready even before its layers have been handed over, because the
    // next paint() takes them from it.
    return layers_.Key == key || (pendingLayers_ && pendingLayers_->Key() == key && pendingLayers_->IsDone());
}

HudFrame CyberScanLinePanel::Frame() const
{
    HudFrame frame = LayerFrame();
    frame.ShowMovingScanLine = showMovingScanLine_;
    frame.Time = animation_.AccumulatedTime;
    frame.ScanLineY = animation_.ScanLineY;
    frame.IsMasterLit = IsActive() && isMasterLit_;
    // The frame points into the panel, so it is valid only while the panel lives and EnsureScene
    // does not replace the contents.
    frame.Stars = &stars_;
    frame.Paths = &paths_;
    return frame;
}

void CyberScanLinePanel::paint(QPainter* painter)
{
    const HudFrame frame = Frame();
    const qreal dpr = painter->device()->devicePixelRatioF();
    // The glows, vignette and frame depend only on the size and the look: drawn once, on a worker, and
    // laid on each frame. A frame never waits for them: until they are ready it lays on the last ones.
    const HudLayers::LayerKey key = HudLayers::KeyOf(frame, dpr);
    if (layers_.Key != key) {
        HudLayers ready;
        // A finished job is used here without waiting for its posted call. When that call arrives
        // later, LayersDrawn sees that the key already matches and returns.
        if (pendingLayers_ && pendingLayers_->Key() == key && pendingLayers_->TakeIfDone(ready)) {
            layers_ = std::move(ready);
            pendingLayers_.reset();
        } else {
            PrepareLayersAt(dpr); // a ratio nobody announced
        }
    }
    paint::PaintWholeFrame(*painter, [&] { DrawHudBackdrop(*painter, frame, &layers_, MissingLayers::StandIn); });
}

int CyberScanLinePanel::TimerInterval() const { return ticker_.Interval(); }

bool CyberScanLinePanel::IsTicking() const { return ticker_.IsRunning(); }

void CyberScanLinePanel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    PaintedControl::geometryChange(newGeometry, oldGeometry);
    // A mere move changes neither the scene nor the layers, so only a new size leads to work.
    if (newGeometry.size() != oldGeometry.size()) {
        EnsureScene();
        PrepareLayers();
    }
}

// The tick runs only while the item is shown in a window; the animation clock, the stars and the paths
// survive meanwhile.
void CyberScanLinePanel::itemChange(ItemChange change, const ItemChangeData& data)
{
    PaintedControl::itemChange(change, data);
    ticker_.ItemChanged(change, data);
    // Another window or screen may have a different pixel ratio. Ordering the layers now gives
    // them a chance to be ready by the next paint.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) PrepareLayers();
}

} // namespace kv
