// The painted items and the blink: icon outlines fitted by their stretch mode, box shadows outside and
// inside a rounded box, and the square blink's edges.
#include "UiTestSupport.h"
#include "controls/BoxShadowItem.h"
#include "controls/IconPath.h"

#include <QImage>
#include <QPainter>

using namespace kv;

namespace {

// Paints items into transparent images and reads single pixels back, and checks the blink through
// its timer's properties and signal. The icon tests run path text through svg::Parse and
// ToPainterPath into a State, which Draw paints with the target size; the fitting itself is
// checked as plain rectangles. The shadow test parses a list, takes its extent and hands the same
// extent to Render, so each pixel position is counted from that margin. The blink test fires the
// edges itself and so needs no real waiting.
QImage Draw(const IconPath::State& state, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    IconPath::Draw(painter, state, QSizeF(size));
    return image;
}

// The position must lie inside the image, because QImage::pixel gives no usable value for a pixel
// outside it.
int Alpha(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

} // namespace

TEST(IconPathItem, StretchFitsTheGeometrysBounds)
{
    // Off the origin and twice as wide as high, so that the three modes give three different
    // rectangles. Uniform takes the smaller of 40/10 = 4 and 40/5 = 8, which makes 40 x 20 and
    // leaves (40 - 20) / 2 = 10 above. Fill scales by 4 and 8 separately and starts at 0,0.
    const QRectF bounds(2, 4, 10, 5);
    struct Case {
        IconPath::Stretch mode;
        QRectF expected;
    };
    const Case cases[] = {
        {IconPath::None, QRectF(2, 4, 10, 5)},
        {IconPath::Fill, QRectF(0, 0, 40, 40)},
        {IconPath::Uniform, QRectF(0, 10, 40, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(IconPath::StretchTransform(bounds, QSizeF(40, 40), c.mode).mapRect(bounds), c.expected);
    }
}

TEST(IconPathItem, AFlatGeometryBecomesACentredLineNotADivisionByZero)
{
    // With no height, 16 / 0 gives no vertical scale. The width still does, 20 / 10 = 2, and the
    // line lands at half the height, y = 8, in both modes.
    const QRectF horizontal(0, 5, 10, 0);
    for (IconPath::Stretch mode : {IconPath::Fill, IconPath::Uniform}) {
        const QRectF mapped = IconPath::StretchTransform(horizontal, QSizeF(20, 16), mode).mapRect(horizontal);
        EXPECT_EQ(mapped, QRectF(0, 8, 20, 0)) << int(mode);
    }
    // Neither side gives a scale here, so all that is left is to centre the point: (20 / 2, 16 /
    // 2).
    const QRectF point(3, 3, 0, 0);
    EXPECT_EQ(IconPath::StretchTransform(point, QSizeF(20, 16), IconPath::Uniform).map(QPointF(3, 3)), QPointF(10, 8));

    IconPath::State line;
    // 12 wide and flat, so Uniform carries it to y = 8 across the 20 x 16 image. The stroke round
    // it covers pixel row 8 and stays well clear of row 2.
    line.Path = IconPath::ToPainterPath(svg::Parse("M 2,5 L 14,5"));
    line.StrokeBrush = QBrush(Qt::white);
    line.StrokeWidth = 2;
    line.Mode = IconPath::Uniform;
    const QImage image = Draw(line, QSize(20, 16));
    // A limit of 200 instead of 255 leaves room for softened edges.
    EXPECT_GT(Alpha(image, 10, 8), 200);
    EXPECT_EQ(Alpha(image, 10, 2), 0);
}

TEST(IconPathItem, DrawsIconsByNameAndNothingWithoutGeometry)
{
    kvtest::TestApp t;
    // One known name, one path text whose first move lacks its y value, and one name that has no
    // icon. Bad input must cost only the geometry: the root still has to be created.
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            IconPath { objectName: "play"; icon: "play"; width: 18; height: 18; fill: "#FFFFFFFF" }
            IconPath { objectName: "broken"; pathData: "M 1 L"; width: 18; height: 18; fill: "#FFFFFFFF" }
            IconPath { objectName: "unknown"; icon: "no_such_icon"; width: 18; height: 18 }
        }
    )");
    ASSERT_TRUE(root);
    EXPECT_TRUE(kvtest::Named(root.get(), "play")->property("hasGeometry").toBool());
    EXPECT_FALSE(kvtest::Named(root.get(), "broken")->property("hasGeometry").toBool());
    EXPECT_FALSE(kvtest::Named(root.get(), "unknown")->property("hasGeometry").toBool());

    IconPath::State play;
    // The corners are (8,5), (8,19) and (19,12). Unscaled, the pixel (6,9) read below would lie
    // left of the path, so it also shows that a State with no mode set stretches the path to the
    // size.
    play.Path = IconPath::ToPainterPath(svg::Parse("M8 5v14l11-7z"));
    play.FillBrush = QBrush(Qt::white);
    const QImage image = Draw(play, QSize(18, 18));
    EXPECT_GT(Alpha(image, 6, 9), 200); // inside the triangle
    EXPECT_EQ(Alpha(image, 17, 1), 0);
    // A State with no path and no brush must leave the image untouched, so the whole image is
    // compared, not one pixel.
    EXPECT_TRUE(Draw(IconPath::State{}, QSize(18, 18)) == [] {
        QImage empty(18, 18, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory; without the fill the comparison would be
        // against random pixels.
        empty.fill(Qt::transparent);
        return empty;
    }());
}

TEST(BoxShadowItem, OuterShadowsFallOutsideAndInsetShadowsInside)
{
    const auto outer = ParseBoxShadows(u"0 6 20 0 #A0000000");
    ASSERT_TRUE(outer);
    // The blur of 20 and the offset of 6 add up to 26, the room the shadow needs on each side.
    const qreal extent = BoxShadowItem::Extent(*outer);
    EXPECT_EQ(extent, 26);
    const auto layers = BoxShadowItem::Render(QSizeF(100, 60), 8, *outer, extent);
    ASSERT_FALSE(layers.Outer.isNull());
    EXPECT_TRUE(layers.Inset.isNull());
    // The box plus the extent on both sides: 100 + 2 * 26 = 152 and 60 + 2 * 26 = 112. The box
    // therefore starts at (26,26) and its centre is (76,56).
    EXPECT_EQ(layers.Outer.size(), QSize(152, 112));
    // Below the box the shadow is stronger than above it (6 px down); inside the box nothing is drawn.
    EXPECT_GT(Alpha(layers.Outer, 76, 26 + 60 + 4), Alpha(layers.Outer, 76, 26 - 4));
    EXPECT_EQ(Alpha(layers.Outer, 76, 56), 0);

    // Two shadows in one list: the list's order is kept, so entry 1 is the outer one, and its
    // fractional offset must come through parsing unrounded.
    const auto inset = ParseBoxShadows(u"inset 0 1 0 0 #40FFFFFF, 0 1.5 3 0 #60000000");
    ASSERT_TRUE(inset);
    ASSERT_EQ(inset->size(), 2);
    EXPECT_EQ((*inset)[1].OffsetY, 1.5);
    // The extent is not checked here, only used as the origin of the box; int() makes a pixel
    // index of it.
    const qreal e2 = BoxShadowItem::Extent(*inset);
    const auto both = BoxShadowItem::Render(QSizeF(26, 16), 2, *inset, e2);
    ASSERT_FALSE(both.Inset.isNull());
    // The inset highlight lies along the top inner edge only.
    EXPECT_GT(Alpha(both.Inset, int(e2) + 13, int(e2)), 0);
    // Column 13 is the middle of the 26 wide box and row 8 the middle of its height of 16. The
    // highlight is 1 px without blur, so nothing of it reaches this far, and (0,0) lies in the
    // margin outside the box.
    EXPECT_EQ(Alpha(both.Inset, int(e2) + 13, int(e2) + 8), 0);
    EXPECT_EQ(Alpha(both.Inset, 0, 0), 0);
}

TEST(Breathing, BlinksSquareAtItsEdgesOnlyAndGivesTheOpacityBack)
{
    kvtest::TestApp t;
    kvtest::ManualAnimationDriver clock;
    auto root = t.Create(R"(
        import QtQuick
        import Korvalinde
        Item {
            property bool running: true
            property alias factor: blink.factor
            Breathing { id: blink; running: parent.running }
        }
    )");
    ASSERT_TRUE(root);
    // Gives anything that starts late the chance to run before the check that no animation does.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // No animation runs between the edges, so nothing asks the window for frames meanwhile.
    EXPECT_FALSE(clock.isRunning());
    QObject* edges = root->findChild<QObject*>(QStringLiteral("BlinkEdges"));
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->property("interval").toInt(), 400); // 1.25 blinks a second, equal on and off
    EXPECT_TRUE(edges->property("repeat").toBool());
    EXPECT_TRUE(edges->property("running").toBool());
    // The factor is read before each edge is fired: 1 at the start, 0.15 after the first edge, 1
    // after the second. The third edge then leaves the blink dim, which is where the stop below
    // has to begin.
    const double expected[] = {1, 0.15, 1};
    for (const double factor : expected) {
        EXPECT_DOUBLE_EQ(root->property("factor").toDouble(), factor);
        // Sends the timer's signal by hand. No events are processed in this loop, so the real
        // timer cannot add an edge of its own.
        QMetaObject::invokeMethod(edges, "triggered");
    }
    // Stopped in the dim half: the element gets its own opacity back and no edge is left to come.
    EXPECT_DOUBLE_EQ(root->property("factor").toDouble(), 0.15);
    root->setProperty("running", false);
    EXPECT_EQ(root->property("factor").toDouble(), 1);
    EXPECT_FALSE(edges->property("running").toBool());
    // Started again, it begins bright.
    root->setProperty("running", true);
    EXPECT_EQ(root->property("factor").toDouble(), 1);
    EXPECT_TRUE(edges->property("running").toBool());
}
