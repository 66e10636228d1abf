// The drawing conventions the painted meters share: angles, arcs, colour blends, gradients over a shape's
// box, truncated alphas and the text face.
#include "controls/PaintSupport.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kv::paint;

namespace {

// Checks the paint helpers in two ways: plain functions by their returned values, and drawing
// helpers by painting on a small in-memory image and reading single pixels back. The images start
// fully transparent, so an alpha of 0 proves that nothing was drawn there. Each painter lives in
// its own block and is finished before its image is read. The format is premultiplied, so a stored
// colour channel already carries its alpha.
QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(PaintSupport, AnglePointTurnsClockwiseFromStraightUp)
{
    struct Case {
        double angle;
        QPointF expected;
    };
    // The point is x = 100 + 60 sin(angle), y = 100 - 60 cos(angle), with y growing downwards. For
    // 30 degrees that gives x = 100 + 30 = 130 and y = 100 - 51.96 = 48.04.
    const Case cases[] = {{0, {100, 40}}, {90, {160, 100}}, {-90, {40, 100}}, {180, {100, 160}}, {30, {130, 100 - 60 * std::sqrt(3.0) / 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const QPointF p = AnglePoint(100, 100, 60, c.angle);
        EXPECT_NEAR(p.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(p.y(), c.expected.y(), 1e-9);
    }
}

TEST(PaintSupport, InterpolateColorTruncatesKeepsLowBitsAndIsOpaque)
{
    // Per channel: red 0x60 to 0xEC is 96 to 236, half way 166 = 0xA6; green 165 to 72 gives
    // 118.5, cut to 118 = 0x76; blue 250 to 153 gives 201.5, cut to 201 = 0xC9. The input alphas
    // 0x10 and 0x80 play no part.
    EXPECT_EQ(InterpolateColor(Argb(0x1060A5FA), Argb(0x80EC4899), 0.5), Argb(0xFFA676C9));
    EXPECT_EQ(InterpolateColor(Rgb(0x000000), Rgb(0x030303), 0.5), Rgb(0x010101)); // 1.5 cut to 1
    EXPECT_EQ(InterpolateColor(Rgb(0x000000), Rgb(0xFFFFFF), 0.0), Rgb(0x000000));
    EXPECT_EQ(InterpolateColor(Rgb(0x000000), Rgb(0xFFFFFF), 1.0), Rgb(0xFFFFFF));
    // A fraction above 1 is not clamped: 128 * 2 = 256, which wraps to 0 where clamping would give
    // 255.
    EXPECT_EQ(InterpolateColor(Rgb(0x000000), Rgb(0x800000), 2.0).red(), 0); // 256 keeps its low 8 bits
    EXPECT_EQ(InterpolateColor(Rgb(0x000000), Rgb(0xFFFFFF), 0.5).alpha(), 255);
}

TEST(PaintSupport, AlphasAreCutTowardsZero)
{
    // 165 * 0.999 is 164.835, which rounding would turn into 165. Values outside 0 to 255 are
    // clamped rather than wrapped, as -3 and 300 show.
    EXPECT_EQ(TruncatedAlpha(165 * 0.999), 164);
    EXPECT_EQ(TruncatedAlpha(40 * 0.58), 23);
    EXPECT_EQ(TruncatedAlpha(-3), 0);
    EXPECT_EQ(TruncatedAlpha(300), 255);
    // 70 * 0.5 = 35 = 0x23, placed in the alpha byte with the colour left alone.
    EXPECT_EQ(WithAlpha(Rgb(0xFF5A00), 70 * 0.5).rgba(), 0x23FF5A00u);
}

TEST(PaintSupport, DrawArcSweepsClockwiseWhenTheEndIsGreater)
{
    QImage image = Blank(200, 200);
    {
        QPainter painter(&image);
        DrawArc(painter, 100, 100, 80, -45, 45, MakePen(QColor(Qt::white), 3));
    }
    // The arc crosses straight up and spares the bottom.
    EXPECT_GT(qAlpha(image.pixel(100, 20)), 200);
    EXPECT_EQ(qAlpha(image.pixel(100, 180)), 0);
    // This pixel lies at 90 degrees, well past the arc's end at 45.
    EXPECT_EQ(qAlpha(image.pixel(180, 100)), 0);
    // A point 5 degrees short of the end, about (151, 39), shows that the sweep really reaches
    // that far.
    const QPointF end = AnglePoint(100, 100, 80, 40);
    EXPECT_GT(qAlpha(image.pixel(end.toPoint())), 100);

    QImage backwards = Blank(200, 200);
    {
        QPainter painter(&backwards);
        DrawArc(painter, 100, 100, 80, 45, -45, MakePen(QColor(Qt::white), 3));
    }
    // The same arc, drawn the other way round.
    EXPECT_GT(qAlpha(backwards.pixel(100, 20)), 200);
    EXPECT_EQ(qAlpha(backwards.pixel(100, 180)), 0);
    EXPECT_EQ(qAlpha(backwards.pixel(20, 100)), 0);
}

TEST(PaintSupport, DrawArcWithoutPenOrWidthDrawsNothing)
{
    QImage image = Blank(50, 50);
    {
        QPainter painter(&image);
        // Qt treats a pen of width 0 as cosmetic and strokes it one pixel wide, so a zero width
        // has to be caught for nothing to appear. The other two calls cover a pen without a style
        // and a pen without a brush.
        DrawArc(painter, 25, 25, 20, -90, 90, MakePen(QColor(Qt::white), 0));
        DrawArc(painter, 25, 25, 20, -90, 90, QPen(Qt::NoPen));
        DrawArc(painter, 25, 25, 20, -90, 90, MakePen(QBrush(Qt::NoBrush), 2));
    }
    EXPECT_EQ(image, Blank(50, 50));
}

TEST(PaintSupport, LinearGradientRunsOverTheShapesBox)
{
    QImage image = Blank(100, 60);
    {
        QPainter painter(&image);
        const QRectF box(20, 10, 60, 40);
        // Gradient points are fractions of the box: (0.5, 1) is (50, 50) and (0.5, 0) is (50, 10),
        // so red starts at the bottom and blue ends at the top.
        painter.fillRect(box, LinearBrush(box, {0.5, 1}, {0.5, 0}, {{0, Rgb(0xFF0000)}, {1, Rgb(0x0000FF)}}));
    }
    // The centre of row 49 is at y = 49.5, half a pixel into a run of 40, or 1/80 of the way. Red
    // has therefore lost 255 / 80, which is 3 in whole numbers, leaving 252.
    EXPECT_EQ(qRed(image.pixel(50, 49)), 255 - 255 / 80); // bottom row: nearly all red
    EXPECT_GT(qBlue(image.pixel(50, 10)), 240);
    EXPECT_EQ(qAlpha(image.pixel(10, 30)), 0); // outside the box
}

TEST(PaintSupport, ABlendTowardsClearDarkensHalfWay)
{
    QImage image = Blank(101, 1);
    {
        QPainter painter(&image);
        const QRectF box(0, 0, 101, 1);
        painter.fillRect(box, LinearBrush(box, {0, 0}, {1, 0}, {{0, Rgb(0xFFFFFF)}, {1, Argb(kClear)}}));
    }
    const QColor half = QColor::fromRgba(image.pixel(50, 0)).toRgb();
    // Component-wise: about half alpha and half grey, so the straight colour is near 128, not white.
    EXPECT_NEAR(half.alpha(), 128, 4);
    // Undoes the premultiplication: a stored red of 64 at alpha 128 gives 255 * 64 / 128 = 127.5.
    // A blend of premultiplied colours would store 128 there and come out white. The lower bound
    // of 1 keeps the division defined at alpha 0.
    const double straightRed = 255.0 * qRed(image.pixel(50, 0)) / std::max(1, qAlpha(image.pixel(50, 0)));
    EXPECT_NEAR(straightRed, 128, 8);
}

TEST(PaintSupport, RadialGradientHasSeparateRadiiAndItsOwnOrigin)
{
    QImage image = Blank(200, 100);
    const QRectF box(0, 0, 200, 100);
    {
        QPainter painter(&image);
        painter.fillRect(box, RadialBrush(box, {0.5, 0.5}, 0.5, 0.5, {0.5, 0.5}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0x000000)}}));
    }
    // The rim lies on the ellipse 100 x 50 about the middle: both ends of both axes are black.
    EXPECT_LT(qRed(image.pixel(199, 50)), 8);
    EXPECT_LT(qRed(image.pixel(100, 99)), 14);
    EXPECT_GT(qRed(image.pixel(100, 50)), 245);
    // Half way along each axis is mid grey.
    EXPECT_NEAR(qRed(image.pixel(150, 50)), 128, 6);
    // The vertical radius is 50 against 100 across, so one pixel here is a step of about 5 grey
    // levels instead of 2.5, hence the wider tolerance.
    EXPECT_NEAR(qRed(image.pixel(100, 75)), 128, 8);

    // An origin away from the centre moves offset 0 there.
    QImage shifted = Blank(200, 100);
    {
        QPainter painter(&shifted);
        // The ellipse is now centred on the bottom edge at (100, 100) with radii 140 and 80, while
        // the origin stays at (100, 50). White must therefore appear at the origin, and the
        // ellipse's own centre must be darker.
        painter.fillRect(box, RadialBrush(box, {0.5, 1.0}, 0.7, 0.8, {0.5, 0.5}, {{0, Rgb(0xFFFFFF)}, {1, Rgb(0x000000)}}));
    }
    EXPECT_GT(qRed(shifted.pixel(100, 50)), 245);
    EXPECT_LT(qRed(shifted.pixel(100, 99)), qRed(shifted.pixel(100, 50)));

    // A box without width has no area to map the fractions onto, so the result is an empty brush.
    EXPECT_EQ(RadialBrush(QRectF(0, 0, 0, 10), {0.5, 0.5}, {{0, Rgb(0xFFFFFF)}}).style(), Qt::NoBrush);
}

TEST(PaintSupport, PensHaveFlatEndsAndMitredJoins)
{
    const QPen pen = MakePen(Rgb(0x123456), 1.5);
    // Qt's own defaults are square caps and bevel joins. A square cap would carry a stroke half
    // its width past the end point.
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap);
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(pen.widthF(), 1.5);
}

TEST(PaintSupport, TextFallsBackToInterAtItsPixelSize)
{
    QImage image = Blank(10, 10);
    const QFont font = UiFont(&image, 20, 700);
    // QFontInfo reports the face actually resolved, whereas the QFont would only repeat the family
    // asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Inter"));
    EXPECT_EQ(font.weight(), QFont::Bold);
    const QSizeF size = TextSize(font, QStringLiteral("VU"), &image);
    EXPECT_NEAR(size.height(), 24, 5); // a line of a 20 px face
    EXPECT_GT(size.width(), 10);
}
