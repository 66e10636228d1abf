// The HUD backdrop: star field and circuit lines from the seeded generator, points along a path, the
// animation clock, the master meter it follows, what it draws (reference images and probes) and the
// tick's lifetime.
#include "FakeUiServices.h"
#include "GoldenImage.h"
#include "ManualRuntime.h"
#include "UiTestSupport.h"
#include "controls/AnalogVuMeter.h"
#include "controls/CyberScanLinePanel.h"
#include "controls/SpectrumVisualizer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>

using namespace kv;

namespace {

// Owns the stars and paths that a HudFrame merely points at, so a Scene has to outlive the frames
// made from it.
struct Scene {
    std::vector<StarParticle> stars;
    std::vector<HudPath> paths;
};

// Stars take their random numbers first and paths continue from where the generator then stands.
// Swapping the two calls, or drawing one extra number between them, changes the whole picture and
// with it the reference images.
Scene Build(QSizeF size, bool mecha)
{
    util::ReproducibleRandom rng(CyberScanLinePanel::kSeed);
    Scene scene;
    scene.stars = BuildHudStars(rng, size.width(), size.height());
    scene.paths = BuildHudPaths(rng, size.width(), size.height(), mecha, QColor(0x00, 0xCC, 0xFF));
    return scene;
}

// With null layers the backdrop is drawn directly; otherwise the given layers are laid down. Both
// ways go through the same image helper, so their results can be held against one reference.
QImage Draw(const HudFrame& frame, const HudLayers* layers = nullptr)
{
    return kvtest::DrawnImage(frame.Size.toSize(), [&](QPainter& p) { DrawHudBackdrop(p, frame, layers); });
}

// Stores the addresses of the scene's vectors, not copies. Passing a temporary Scene would
// compile, since it binds to the const reference, and leave the frame with dangling pointers.
HudFrame Frame(const Scene& scene, QSizeF size, bool mecha, bool lit)
{
    HudFrame frame;
    frame.Size = size;
    frame.IsMechaDark = mecha;
    frame.IsCyberHud = !mecha;
    // A fixed time keeps whatever moves with the clock in the same place on each run, which the
    // reference images depend on.
    frame.Time = 2.5;
    frame.IsMasterLit = lit;
    frame.Stars = &scene.stars;
    frame.Paths = &scene.paths;
    return frame;
}

} // namespace

TEST(HudScene, StarCountFollowsTheAreaWithinItsLimits)
{
    struct Case {
        double w, h;
        int stars;
    };
    // The expected counts fit one star per 9000 square pixels, held between 25 and 120: 600 x 150
    // gives 10 and is raised to 25, 1000 x 900 gives exactly 100, and 2000 x 1000 gives 222 and is
    // cut to 120.
    for (const Case c : {Case{600, 150, 25}, Case{2000, 1000, 120}, Case{900, 230, 25}, Case{1000, 900, 100},
                         Case{1200, 900, 120}, Case{1, 1, 25}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(HudStarCount(c.w, c.h), c.stars);
    }
}

TEST(HudScene, StarsThenPathsDrawFromOneSeededGeneratorInOrder)
{
    const Scene scene = Build(QSizeF(600, 150), false);
    // The literal 1337 has to equal CyberScanLinePanel::kSeed, which Build uses. Changing the seed
    // there makes the comparisons below fail until this number follows.
    util::ReproducibleRandom rng(1337);
    ASSERT_EQ(scene.stars.size(), 25u);
    // A braced list is evaluated left to right, so r[0] to r[5] are the first six draws in order.
    // Function arguments would give no such guarantee.
    const double r[6] = {rng.NextDouble(), rng.NextDouble(), rng.NextDouble(), rng.NextDouble(), rng.NextDouble(), rng.NextDouble()};
    const StarParticle& first = scene.stars.front();
    EXPECT_DOUBLE_EQ(first.X, r[0] * 600);
    EXPECT_DOUBLE_EQ(first.Y, r[1] * 150);
    // A draw lies in 0 to 1, so sizes run from 0.4 to 2.2, and the base alpha on the next line
    // from 0.2 to 0.8.
    EXPECT_DOUBLE_EQ(first.Size, r[2] * 1.8 + 0.4);
    EXPECT_DOUBLE_EQ(first.BaseAlpha, r[3] * 0.6 + 0.2);
    EXPECT_DOUBLE_EQ(first.Phase, r[4] * 2 * M_PI);
    EXPECT_DOUBLE_EQ(first.TwinkleSpeed, r[5] * 2 + 0.5);
    // Each of the 25 stars takes six draws, 150 together. Six are used above, so 144 are skipped
    // here to bring the generator to the first path.
    for (int i = 6; i < 25 * 6; ++i) rng.NextDouble();
    // The speed is drawn once per path, ahead of the packet count. It lies between 0.85 and 1.45.
    const double speed = rng.NextDouble() * 0.6 + 0.85;
    // The upper bound 7 is exclusive: the next test accepts 3 to 6 packets per path.
    const int packets = rng.NextInt(3, 7);
    ASSERT_EQ(scene.paths.front().Packets.size(), static_cast<std::size_t>(packets));
    EXPECT_DOUBLE_EQ(scene.paths.front().Packets.front().SpeedScale, speed);
    // These last three checks each consume one draw, so their order is part of the test: size,
    // then delay, then alpha. Reordering them would compare each field with another field's
    // number.
    EXPECT_DOUBLE_EQ(scene.paths.front().Packets.front().SizeScale, rng.NextDouble() + 0.5);
    EXPECT_DOUBLE_EQ(scene.paths.front().Packets.front().Delay, rng.NextDouble() * 12);
    EXPECT_DOUBLE_EQ(scene.paths.front().Packets.front().AlphaScale, rng.NextDouble() * 0.45 + 0.55);
}

TEST(HudScene, PathsByLookWithTheirColoursAndPackets)
{
    const Scene cyber = Build(QSizeF(1000, 200), false);
    const Scene mecha = Build(QSizeF(1000, 200), true);
    ASSERT_EQ(cyber.paths.size(), 11u);
    ASSERT_EQ(mecha.paths.size(), 4u);
    EXPECT_EQ(cyber.paths[0].Color, QColor(0x00, 0xCC, 0xFF));
    EXPECT_EQ(cyber.paths[2].Color, QColor(0xA8, 0x55, 0xF7));
    EXPECT_EQ(mecha.paths[0].Color, QColor(0xFF, 0x6A, 0x00));
    EXPECT_EQ(mecha.paths[3].Color, QColor(0xFF, 0x22, 0x00));
    // On a 1000 x 200 panel this start is 5 % of the width and 22 % of the height. The mecha
    // look's first path keeps the same shares: at 2000 x 1000 it starts at (100, 220).
    EXPECT_EQ(cyber.paths[0].Points.front(), QPointF(50, 44));
    EXPECT_EQ(cyber.paths[0].Points.back(), QPointF(445, 135));
    // Chevron pairs step 4 px down and out: paths 6, 8 and 10 on the right colour, 7, 9 and 11 on the left.
    EXPECT_EQ(cyber.paths[5].Points.front(), QPointF(380, 96));
    EXPECT_EQ(cyber.paths[7].Points.front(), QPointF(384, 100));
    // Index 10 is the mirrored half of the third pair. Two steps of 4 px move the left start from
    // (380, 96) to (388, 104), and its mirror on a width of 1000 is x = 1000 - 388 = 612.
    EXPECT_EQ(cyber.paths[10].Points.front(), QPointF(612, 104));
    EXPECT_EQ(cyber.paths[10].Color, QColor(0x00, 0xCC, 0xFF));
    for (const HudPath& path : cyber.paths) {
        EXPECT_GE(path.Packets.size(), 3u);
        EXPECT_LE(path.Packets.size(), 6u);
        double sum = 0;
        for (double length : path.SegmentLengths) sum += length;
        EXPECT_DOUBLE_EQ(path.Length, sum);
        // A path of n points has n - 1 segments, so SegmentLengths[i] belongs to the stretch from
        // point i to point i + 1.
        EXPECT_EQ(path.SegmentLengths.size(), path.Points.size() - 1);
        for (const FlowingPacket& packet : path.Packets) {
            // Exact equality is right here, because one speed draw is shared by the packets of a
            // path, while size, delay and alpha are drawn per packet.
            EXPECT_EQ(packet.SpeedScale, path.Packets.front().SpeedScale);
            EXPECT_GE(packet.Delay, 0);
            EXPECT_LT(packet.Delay, 12);
        }
    }
}

TEST(HudScene, PointOnPathWalksTheSegmentsAndStopsAtTheEnd)
{
    util::ReproducibleRandom rng(1);
    // Two segments of 10 and 20 px. For a distance of 15 the walk uses up the first 10 and goes 5
    // into the second, giving (10, 5). Distances of 31 and 1000 exceed the length of 30 and stay
    // on the last point.
    const HudPath path = CreateHudPath(rng, {{0, 0}, {10, 0}, {10, 20}}, Qt::red);
    ASSERT_DOUBLE_EQ(path.Length, 30);
    struct Case {
        double d;
        QPointF point;
    };
    for (const Case c : {Case{0, {0, 0}}, Case{4, {4, 0}}, Case{10, {10, 0}}, Case{15, {10, 5}}, Case{30, {10, 20}},
                         Case{31, {10, 20}}, Case{1000, {10, 20}}}) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(GetPointOnPath(path, c.d), c.point);
    }
}

TEST(HudAnimationClock, RunsWithTheLevelCappedAndNeverBackwards)
{
    struct Case {
        const char* name;
        double now;
        bool playing;
        double level;
        double advance;
    };
    // The expected rates fit 0.4 + 2.8 x level: 0.4 in silence, 1.8 at half level, 3.2 at full. An
    // elapsed 0.05 s at full level therefore adds 0.05 x 3.2 = 0.16, while the 5 s gap is first
    // cut to 0.1 s and adds 0.18.
    const Case cases[] = {
        {"silence runs at 0.4", 100.05, true, 0.0, 0.02},
        {"full level at 3.2", 100.05, true, 1.0, 0.16},
        {"a long step counts 0.1", 105.0, true, 0.5, 0.1 * 1.8},
        {"midnight counts nothing", 0.02, true, 1.0, 0},
        {"stopped stands still", 100.05, false, 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudAnimation a;
        a.LastUpdateTime = 100;
        a.AccumulatedTime = 7;
        // The fields are the current time, whether it plays, the level, whether the scan line
        // moves, and the panel height.
        StepHudAnimation(a, {c.now, c.playing, c.level, false, 200});
        EXPECT_NEAR(a.AccumulatedTime, 7 + c.advance, 1e-9);
        // The last time is taken over even when nothing was counted. After the midnight case it is
        // 0.02, so the next step measures from there rather than waiting for the clock to pass 100
        // again.
        EXPECT_EQ(a.LastUpdateTime, c.now);
        // The scan line is switched off in these cases, so it keeps its initial -20 whatever the
        // clock does.
        EXPECT_EQ(a.ScanLineY, -20);
    }
    // The scan line moves at 80 px/s times (level x 1.4 + 0.6) and restarts 40 above the top.
    HudAnimation a;
    a.LastUpdateTime = 0;
    StepHudAnimation(a, {0.1, true, 1.0, true, 200});
    EXPECT_NEAR(a.ScanLineY, -20 + 0.1 * 80 * 2.0, 1e-9);
    a.ScanLineY = 239;
    StepHudAnimation(a, {0.2, true, 1.0, true, 200});
    EXPECT_EQ(a.ScanLineY, -40);
}

TEST(HudPanel, TheTickDoesNothingWithoutALook)
{
    kvtest::FixedClock clock;
    kvtest::FakeUiServices fakes;
    CyberScanLinePanel panel;
    panel.SetServices(fakes.On(NoAudioEngine(), clock));
    panel.setSize(QSizeF(600, 150));
    panel.SetIsPlaying(true);
    clock.utcSeconds = 50;
    // The panel is in no window and has no running timer, so the test ticks it by hand after
    // moving the fixed clock.
    panel.AnimationTick();
    EXPECT_EQ(panel.Animation().LastUpdateTime, 0);
    EXPECT_TRUE(panel.Stars().empty());
    // The property itself starts out true, but Frame() reports false as long as no look is set.
    EXPECT_EQ(panel.Frame().IsMasterLit, false);

    panel.SetIsCyberHud(true);
    // Stars and paths come into being when a look is set on a panel that has a size; before that
    // both lists stay empty.
    EXPECT_EQ(panel.Stars().size(), 25u);
    EXPECT_EQ(panel.Paths().size(), 11u);
    panel.AnimationTick(); // the first step after 50 s counts 0.1
    // The last update time is still 0, so the elapsed 50 s are capped at 0.1 s and run at the
    // silence rate: 0.1 x 0.4 = 0.04.
    EXPECT_NEAR(panel.Animation().AccumulatedTime, 0.04, 1e-12);
    clock.utcSeconds = 50.033;
    panel.SetAudioLevel(1.0);
    panel.AnimationTick();
    // This step is below the cap, so the full 0.033 s count at rate 3.2 and add 0.1056.
    EXPECT_NEAR(panel.Animation().AccumulatedTime, 0.04 + 0.033 * 3.2, 1e-9);
}

TEST(HudPanel, StarsStayButPathsFollowTheSizeAndTheLook)
{
    CyberScanLinePanel panel;
    panel.setSize(QSizeF(600, 150));
    panel.SetIsMechaDark(true);
    const std::vector<StarParticle> stars = panel.Stars();
    ASSERT_EQ(panel.Paths().size(), 4u);
    panel.setSize(QSizeF(2000, 1000));
    // A panel of 2000 x 1000 built from scratch would get 120 stars. This one keeps its 25 at
    // their old coordinates, since a resize rebuilds the paths and leaves the stars alone.
    EXPECT_EQ(panel.Stars().size(), stars.size());
    EXPECT_EQ(panel.Stars().front().X, stars.front().X);
    EXPECT_EQ(panel.Paths().front().Points.front(), QPointF(100, 220));
    panel.SetIsCyberHud(true); // the look flag of the colours alone rebuilds nothing
    EXPECT_EQ(panel.Paths().size(), 4u);
    panel.SetIsMechaDark(false);
    // The mecha flag decides the path set while both flags are on, so the cyber paths appear when
    // it is cleared.
    EXPECT_EQ(panel.Paths().size(), 11u);
}

TEST(HudPanel, TheCircuitLinesFollowTheMasterLitPropertyAlone)
{
    QQuickItem parent;
    // The parent on the stack owns the panel and deletes it at the end of the test.
    auto* panel = new CyberScanLinePanel(&parent);
    panel->setParentItem(&parent);
    panel->setSize(QSizeF(600, 150));
    panel->SetIsCyberHud(true);
    EXPECT_TRUE(panel->IsMasterLit()); // lit unless told otherwise
    EXPECT_TRUE(panel->Frame().IsMasterLit);

    // A meter named "Master" beside the panel is not looked for.
    auto* master = new AnalogVuMeter(&parent);
    master->setParentItem(&parent);
    master->SetChannelName(QStringLiteral("Master"));
    master->SetIsBacklightOn(false);
    EXPECT_TRUE(panel->Frame().IsMasterLit);

    int announced = 0;
    QObject::connect(panel, &CyberScanLinePanel::isMasterLitChanged, [&] { ++announced; });
    panel->SetIsMasterLit(false);
    panel->SetIsMasterLit(false);
    // The second call sets the value already held and emits nothing, so bindings are not run again
    // for it.
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(panel->Frame().IsMasterLit);
    panel->SetIsCyberHud(false);
    EXPECT_FALSE(panel->Frame().IsMasterLit) << "nothing is drawn without a look";
    panel->SetIsCyberHud(true);
    panel->SetIsMasterLit(true);
    EXPECT_TRUE(panel->Frame().IsMasterLit);
}

TEST(HudDrawing, EachLookMatchesItsReferenceImage)
{
    const QSizeF size(900, 230);
    for (bool mecha : {false, true}) {
        const Scene scene = Build(size, mecha);
        for (bool lit : {true, false}) {
            const QString name = QStringLiteral("hud_%1_%2").arg(mecha ? QStringLiteral("mecha") : QStringLiteral("cyber"),
                                                                 lit ? QStringLiteral("lit") : QStringLiteral("unlit"));
            // Four references are compared, one per look and lit state. The name is built from the
            // same two flags as the frame, so both must change together.
            EXPECT_TRUE(kvtest::MatchesGolden(Draw(Frame(scene, size, mecha, lit)), name));
        }
    }
}

TEST(HudDrawing, CachedLayersGiveTheSamePicture)
{
    const QSizeF size(900, 230);
    for (bool mecha : {false, true}) {
        SCOPED_TRACE(mecha);
        const Scene scene = Build(size, mecha);
        const HudFrame frame = Frame(scene, size, mecha, true);
        const HudLayers layers = RenderHudLayers(frame, 1.0);
        // The layered picture is held against the same lit reference as the direct drawing, so a
        // change to one drawing way without the other shows up here.
        EXPECT_TRUE(kvtest::MatchesGolden(Draw(frame, &layers), QStringLiteral("hud_%1_lit").arg(mecha ? "mecha" : "cyber"), 3));
    }
}

namespace {

// What the panel paints now at a pixel ratio, on a cleared image as the scene graph hands it over.
QImage PanelPicture(CyberScanLinePanel& panel, qreal dpr)
{
    // At ratio 2 a 600 x 150 panel gets 1200 x 300 pixels. Setting the ratio on the image lets the
    // painter keep working in the panel's own coordinates.
    QImage image((panel.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, and the exact comparisons below need a known
    // background.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    panel.paint(&painter);
    return image;
}

// The same frame over layers drawn afresh for it.
QImage FreshPicture(const CyberScanLinePanel& panel, qreal dpr)
{
    const HudFrame frame = panel.Frame();
    // Draws the layers on the calling thread and leaves the panel's own untouched, so the result
    // is an independent yardstick. Size, format and ratio match PanelPicture, because QImage
    // equality compares more than colours.
    const HudLayers layers = RenderHudLayers(frame, dpr);
    QImage image((frame.Size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawHudBackdrop(painter, frame, &layers);
    return image;
}

} // namespace

TEST(HudPanel, ItsLayersAreDrawnAheadAndRedrawnForEveryChangeOfSizeLookColourAndPixelRatio)
{
    CyberScanLinePanel panel;
    panel.setSize(QSizeF(600, 150));
    panel.SetIsCyberHud(true);
    struct Change {
        const char* what;
        std::function<void()> apply;
        qreal dpr;
        bool announced; // a property change, after which the layers are drawn ahead for ratio 1
    };
    // The changes build on each other on one panel, so their order matters: the pixel ratio step,
    // for instance, runs on the 640 x 170 cyber panel with the new neon colour.
    const Change changes[] = {
        {"first frame", [] {}, 1, true},
        {"size", [&] { panel.setSize(QSizeF(640, 170)); }, 1, true},
        {"neon colour", [&] { panel.SetNeonColor(QColor(0xFF, 0x22, 0x88)); }, 1, true},
        {"mecha look", [&] { panel.SetIsMechaDark(true); }, 1, true},
        {"cyber look again", [&] { panel.SetIsMechaDark(false); }, 1, true},
        {"pixel ratio", [] {}, 2, false},
        {"size at that ratio", [&] { panel.setSize(QSizeF(600, 150)); }, 2, true},
        {"pixel ratio back", [] {}, 1, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        // Without a window the frame is expected at ratio 1 (a window announces its own ratio); a frame
        // at another ratio asks for its layers and goes on without them.
        if (!change.announced || change.dpr != 1) PanelPicture(panel, change.dpr);
        // Finished layers reach the panel through the event loop, so the test has to keep it
        // running. The wait ends as soon as they are there and fails after ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel.HasLayersReadyFor(change.dpr); }, 10000));
        const QImage painted = PanelPicture(panel, change.dpr);
        EXPECT_TRUE(painted == FreshPicture(panel, change.dpr));
        EXPECT_TRUE(panel.HasLayersReadyFor(change.dpr)) << "kept for the next frame";
    }
}

namespace {

// The share of pixels whose channels differ by more than `tolerance`.
double DifferingShare(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size()) return 1;
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

} // namespace

// The frame right after a change neither waits for the new layers nor draws them: it lays on the last
// ones of its look, stretched, and the new ones follow with a redraw once a worker has drawn them.
TEST(HudPanel, TheFrameAfterAChangeStretchesTheLastLayersUntilTheNewOnesCome)
{
    kvtest::ManualRuntime runtime;
    CyberScanLinePanel panel;
    // Set before size and look, so the very first layer job already lands in the manual queue.
    // From then on, jobs run when the test calls RunQueuedWork.
    panel.SetLayerExecutor(runtime.Runtime().Executor);
    panel.setSize(QSizeF(600, 150));
    panel.SetIsCyberHud(true);
    EXPECT_FALSE(panel.HasLayersReadyFor(1));
    // The very first frame has nothing to stand in: the stars and circuit lines alone, no frame.
    const QImage bare = PanelPicture(panel, 1);
    EXPECT_LT(qAlpha(bare.pixel(300, 1)), 10) << "no frame drawn on the UI thread";
    // Setting the size, setting the look and painting the bare frame leave one job between them,
    // so a paint does not queue a second job for layers already on order.
    EXPECT_EQ(runtime.RunQueuedWork(), 1);
    // Running the job does not yet hand over its layers; the panel takes them while events are
    // processed.
    kvtest::ProcessEvents();
    EXPECT_TRUE(panel.HasLayersReadyFor(1));
    EXPECT_TRUE(PanelPicture(panel, 1) == FreshPicture(panel, 1));

    panel.setSize(QSizeF(640, 170));
    EXPECT_FALSE(panel.HasLayersReadyFor(1));
    const QImage standIn = PanelPicture(panel, 1);
    const QImage fresh = FreshPicture(panel, 1);
    EXPECT_FALSE(standIn == fresh);
    // The stretched frame lies where the new one does, only a little wider or blurred.
    EXPECT_GT(qAlpha(standIn.pixel(320, 1)), 100);
    // Probes the right edge, 2 px inside the 640 px width, to show that the old 600 px layers were
    // stretched and not laid down at their own size.
    EXPECT_GT(qAlpha(standIn.pixel(638, 85)), 100);
    // The picture has 640 x 170 = 108800 pixels, so fewer than 2176 may be off by more than 24 in
    // a channel.
    EXPECT_LT(DifferingShare(standIn, fresh, 24), 0.02);
    EXPECT_FALSE(panel.HasLayersReadyFor(1)) << "the frame drew none";

    // A change while the new layers are still being drawn: the first job is dropped unbegun.
    panel.setSize(QSizeF(660, 180));
    // Both jobs are taken from the queue, but the one for 640 x 170 returns without drawing. A
    // dropped job stays in the queue and finds out when it is run.
    EXPECT_EQ(runtime.RunQueuedWork(), 2);
    kvtest::ProcessEvents();
    EXPECT_TRUE(panel.HasLayersReadyFor(1));
    EXPECT_TRUE(PanelPicture(panel, 1) == FreshPicture(panel, 1));

    // Another look has no layers to stand in until its own come.
    panel.SetIsMechaDark(true);
    // The cyber layers are at hand but are not stretched under the mecha look, so the place of the
    // bevel stays nearly empty.
    EXPECT_LT(qAlpha(PanelPicture(panel, 1).pixel(330, 2)), 10);
    runtime.RunQueuedWork();
    kvtest::ProcessEvents();
    EXPECT_EQ(qAlpha(PanelPicture(panel, 1).pixel(330, 2)), 255) << "the metal bevel";
}

TEST(HudLayerJob, DrawsOnceUnlessDroppedBeforeItBegins)
{
    HudFrame frame;
    frame.Size = QSizeF(200, 80);
    frame.IsCyberHud = true;
    int drawn = 0;
    // The callback runs inside Run() and gets the finished layers. Their key is checked against
    // the same frame and ratio, which is how the panel can tell fitting layers from outdated ones.
    HudLayerJob job(frame, 1.0, [&](const HudLayers& layers) {
        ++drawn;
        EXPECT_EQ(layers.Key, HudLayers::KeyOf(frame, 1.0));
    });
    HudLayers layers;
    EXPECT_FALSE(job.TakeIfDone(layers));
    job.Run();
    EXPECT_EQ(drawn, 1);
    EXPECT_TRUE(job.IsDone());
    ASSERT_TRUE(job.TakeIfDone(layers));
    EXPECT_EQ(layers.Over.size(), QSize(200, 80));
    // Taking the layers empties the job, so a caller has to keep what the first successful call
    // gave it.
    EXPECT_FALSE(job.TakeIfDone(layers)) << "handed over once";

    HudLayerJob dropped(frame, 1.0, [&](const HudLayers&) { ++drawn; });
    dropped.Drop();
    dropped.Run();
    EXPECT_EQ(drawn, 1);
    // A dropped job does not become done, and its callback is not called. Code that waited for
    // either would wait forever.
    EXPECT_FALSE(dropped.IsDone());
}

TEST(HudDrawing, CircuitLinesShowOnlyWithTheMasterLitAndNothingWithoutALook)
{
    const QSizeF size(900, 230);
    for (bool mecha : {false, true}) {
        SCOPED_TRACE(mecha);
        const Scene scene = Build(size, mecha);
        const QPointF end = scene.paths.front().Points.back(); // the amber end node
        const QImage lit = Draw(Frame(scene, size, mecha, true));
        const QImage unlit = Draw(Frame(scene, size, mecha, false));
        const QColor node = lit.pixelColor(end.toPoint());
        EXPECT_GT(node.red(), 200);
        EXPECT_GT(node.green(), 120);
        EXPECT_LT(node.blue(), 60);
        // Stars and the frame may still leave a faint trace here, so the check asks for low alpha
        // and not for zero.
        EXPECT_LT(qAlpha(unlit.pixel(end.toPoint())), 100);
    }
    const Scene scene = Build(size, false);
    // Stars, paths and the lit flag stay set while both look flags are off, so an empty picture
    // proves that the look alone decides.
    HudFrame off = Frame(scene, size, false, true);
    off.IsCyberHud = false;
    const QImage image = Draw(off);
    // Every third pixel in both directions gives 300 x 77 samples. ASSERT stops at the first
    // painted one, where EXPECT could report thousands.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST(HudDrawing, TheCyberFrameIsNeonAndTheMechaFrameMetal)
{
    const QSizeF size(900, 230);
    const Scene cyber = Build(size, false), mecha = Build(size, true);
    const QColor neon = Draw(Frame(cyber, size, false, true)).pixelColor(450, 1);
    EXPECT_GT(neon.alpha(), 100);
    EXPECT_GT(neon.blue(), neon.red());
    const QColor bevel = Draw(Frame(mecha, size, true, true)).pixelColor(450, 2);
    EXPECT_EQ(bevel.alpha(), 255);
    EXPECT_GT(bevel.red(), 150);
}

TEST(HudDrawing, TheNeonColourAndTheScanLineWorkWhenSet)
{
    const QSizeF size(900, 230);
    const Scene scene = Build(size, false);
    // The master is unlit so that no circuit line or packet crosses the probed points.
    HudFrame frame = Frame(scene, size, false, false);
    frame.NeonColor = QColor(0xFF, 0x00, 0x00);
    const QImage red = Draw(frame);
    EXPECT_GT(red.pixelColor(20, 1).red(), red.pixelColor(20, 1).blue()); // the frame's start is the primary colour
    // Another neon colour changes the hue, but must not change how much is covered in the middle
    // of the panel.
    EXPECT_EQ(qAlpha(red.pixel(450, 120)), qAlpha(Draw(Frame(scene, size, false, false)).pixel(450, 120)));
    frame.ShowMovingScanLine = true;
    frame.ScanLineY = 120.5; // the white core line covers pixel row 120
    const QColor line = Draw(frame).pixelColor(450, 120);
    EXPECT_GT(line.alpha(), 200);
    EXPECT_GT(line.green(), 150); // the white core line over the red glow
    frame.ScanLineY = 230 + 30; // below the drawn range
    // With the line wholly below the panel the picture equals the one without it, pixel for pixel,
    // even though the flag stays on.
    EXPECT_EQ(Draw(frame), red);
}

TEST(HudPanel, TicksEvery33MsOnlyWhileShownInAWindowAndMoving)
{
    kvtest::FixedClock clock;
    clock.utcSeconds = 3600;
    kvtest::FakeUiServices fakes;
    CyberScanLinePanel panel;
    panel.SetServices(fakes.On(NoAudioEngine(), clock));
    EXPECT_EQ(panel.TimerInterval(), 0);
    EXPECT_TRUE(panel.clip());
    // The HUD lies over the console and must let clicks through to the meters beneath; the click
    // on the master meter further down depends on it.
    EXPECT_EQ(panel.acceptedMouseButtons(), Qt::NoButton);
    QQuickWindow window;
    // The window is not shown in this test. Hanging in its item tree is enough for the panel to
    // count as being in a window.
    panel.setParentItem(window.contentItem());
    EXPECT_EQ(panel.TimerInterval(), 0) << "no look: nothing to draw";
    panel.SetIsCyberHud(true);
    EXPECT_EQ(panel.TimerInterval(), 0) << "nothing plays: the picture stands still";
    // The clock moves on before playback starts, so the check below can tell a fresh start at 3700
    // from a time kept since the look was set at 3600.
    clock.utcSeconds = 3700;
    panel.SetIsPlaying(true);
    EXPECT_EQ(panel.TimerInterval(), 33);
    EXPECT_EQ(panel.Animation().LastUpdateTime, 3700); // the clock starts when the picture starts moving
    panel.setVisible(false);
    EXPECT_EQ(panel.TimerInterval(), 0);
    panel.setVisible(true);
    EXPECT_EQ(panel.TimerInterval(), 33);
    panel.SetIsPlaying(false);
    EXPECT_EQ(panel.TimerInterval(), 0);
    panel.SetIsPlaying(true);
    // Playback goes on here, so it is the missing look that stops the timer; the mecha look alone
    // then starts it again.
    panel.SetIsCyberHud(false);
    EXPECT_EQ(panel.TimerInterval(), 0);
    panel.SetIsMechaDark(true);
    EXPECT_EQ(panel.TimerInterval(), 33);
    panel.setParentItem(nullptr);
    EXPECT_EQ(panel.TimerInterval(), 0);
}

TEST(HudPanel, DressesTheConsoleUnderTheCyberAndMechaThemesOnly)
{
    // Brings up the whole console window, so the theme, the view model and the panel are tested
    // through their real bindings.
    kvtest::OpenShow show;
    ASSERT_TRUE(show.window);
    show.window->resize(1600, 900);
    auto* hud = kvtest::Named<CyberScanLinePanel>(show.window, "HudOverlay");
    auto* spectrum = kvtest::Named<SpectrumVisualizer>(show.window, "LeftSpectrum");
    ASSERT_TRUE(hud && spectrum);
    EXPECT_EQ(hud->parentItem()->childItems().last(), hud); // drawn over the rest of the console
    EXPECT_FALSE(hud->isEnabled());
    struct Case {
        const char* theme;
        bool cyber;
        bool mecha;
        bool spectra;
    };
    for (const Case c : {Case{"Cyber HUD", true, false, false}, Case{"Dark Mecha", false, true, false},
                         Case{"Black Gold", false, false, false}, Case{"Default Dark", false, false, true}}) {
        SCOPED_TRACE(c.theme);
        show.main->SelectTheme(QString::fromLatin1(c.theme));
        kvtest::ProcessEvents();
        EXPECT_EQ(hud->IsCyberHud(), c.cyber);
        EXPECT_EQ(hud->IsMechaDark(), c.mecha);
        EXPECT_EQ(hud->TimerInterval(), 0) << "a still picture while nothing plays";
        // The spectra tick only while their face shows and a cue plays.
        show.vm->SetIsAudioPlaying(true);
        // Playing alone is not enough for the spectra; they also need an active handle. The 7 is
        // just a handle other than 0.
        show.vm->SetActiveAudioHandle(7);
        EXPECT_EQ(spectrum->TimerInterval(), c.spectra ? 30 : 0);
        EXPECT_EQ(hud->TimerInterval(), c.cyber || c.mecha ? 33 : 0);
        // Playback is undone before the next theme, because each round first expects a still HUD.
        show.vm->SetIsAudioPlaying(false);
        show.vm->SetActiveAudioHandle(0);
    }
    show.vm->SetIsAudioPlaying(true);
    show.vm->SetMasterVolume(0.5);
    EXPECT_TRUE(hud->IsPlaying());
    // The last theme gives the HUD no look, yet the play state and the level still reach it, so it
    // has current values when a look is chosen.
    EXPECT_EQ(hud->AudioLevel(), 0.5);
}

TEST(HudPanel, ClickingTheMasterMeterOffHidesTheCircuitLines)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.window);
    show.window->resize(1600, 900);
    show.main->SelectTheme(QStringLiteral("Cyber HUD"));
    kvtest::ProcessEvents();
    auto* hud = kvtest::Named<CyberScanLinePanel>(show.window, "HudOverlay");
    ASSERT_TRUE(hud);
    auto* master = kvtest::Named<AnalogVuMeter>(show.window, "Master");
    ASSERT_TRUE(master);
    ASSERT_TRUE(master->isVisible());
    EXPECT_TRUE(hud->Frame().IsMasterLit);
    // The centre is mapped from the meter to the scene, whose coordinates are those of the window
    // that receives the click.
    const QPoint centre = master->mapToScene(QPointF(master->width() / 2, master->height() / 2)).toPoint();
    QTest::mouseClick(show.window, Qt::LeftButton, {}, centre); // the pointer passes through the HUD
    EXPECT_FALSE(master->IsBacklightOn());
    EXPECT_FALSE(show.vm->IsMasterBacklightOn()) << "the switch writes the output look";
    EXPECT_FALSE(hud->IsMasterLit());
    EXPECT_FALSE(hud->Frame().IsMasterLit);
    // The same spot is clicked again: the meter has to stay clickable when unlit, and the way back
    // must reach the view model and the HUD too.
    QTest::mouseClick(show.window, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(show.vm->IsMasterBacklightOn());
    EXPECT_TRUE(hud->Frame().IsMasterLit);
}

// The master's backlight is held by the output look: set there, the meter and the HUD follow; a theme
// that dims every meter dims it there too.
TEST(HudPanel, TheMastersBacklightRunsThroughTheOutputLook)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.window);
    show.main->SelectTheme(QStringLiteral("Cyber HUD"));
    kvtest::ProcessEvents();
    auto* hud = kvtest::Named<CyberScanLinePanel>(show.window, "HudOverlay");
    auto* master = kvtest::Named<AnalogVuMeter>(show.window, "Master");
    ASSERT_TRUE(hud && master);
    EXPECT_TRUE(show.vm->Look().IsMasterBacklightOn());
    // Written at the source this time. The next three checks cover the view model, the meter and
    // the HUD, each of which must follow without a click.
    show.vm->Look().SetIsMasterBacklightOn(false);
    EXPECT_FALSE(show.vm->IsMasterBacklightOn());
    EXPECT_FALSE(master->IsBacklightOn());
    EXPECT_FALSE(hud->IsMasterLit());
    show.vm->SetIsMasterBacklightOn(true);
    EXPECT_TRUE(master->IsBacklightOn());
    EXPECT_TRUE(hud->IsMasterLit());

    show.main->SelectTheme(QStringLiteral("Black Gold")); // its meters start unlit
    kvtest::ProcessEvents();
    EXPECT_FALSE(master->IsBacklightOn());
    // The theme's dimming arrives in the output look as well; otherwise the look would still say
    // lit while the meter is dark.
    EXPECT_FALSE(show.vm->Look().IsMasterBacklightOn());
    EXPECT_FALSE(hud->IsMasterLit());
}
