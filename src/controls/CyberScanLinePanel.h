#pragma once
// The animated HUD backdrop over the console display under the cyber and mecha looks: glows, a twinkling
// star field with faint links, a vignette, a neon or machined frame, and circuit lines along which small
// packets flow. Purely decorative: it takes no pointer input and draws nothing while neither look flag is
// set. UI thread only: a 33 ms timer, alive while the item is shown in a window with a look set and audio
// playing, advances the animation clock (the clock of its services); otherwise the picture stands still and
// nothing ticks. The circuit lines show only while the master meter is lit (IsMasterLit, which the window
// binds to the output look). The layers that depend only on the size and look are drawn on a pool thread
// as soon as either changes, ahead of the frame that lays them on; a frame never waits for them nor draws
// them itself: until they come it stretches the last ones of its look.
#include "controls/PaintedControl.h"
#include "controls/ShownTicker.h"
#include "core/util/ReproducibleRandom.h"
#include "viewmodels/seams/Runtime.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {

struct StarParticle {
    double X = 0;
    double Y = 0;
    double Size = 0; // radius, px
    double BaseAlpha = 0;
    double Phase = 0; // radians
    double TwinkleSpeed = 0; // radians per second of animation time
};

struct FlowingPacket {
    double SpeedScale = 1;
    double SizeScale = 1;
    double Delay = 0; // seconds of animation time
    double AlphaScale = 1;
};

struct HudPath {
    std::vector<QPointF> Points;
    QColor Color;
    double Length = 0;
    std::vector<double> SegmentLengths;
    std::vector<FlowingPacket> Packets;
};

// Number of stars for an area: one per 9000 px², from 25 to 120.
int HudStarCount(double width, double height);
std::vector<StarParticle> BuildHudStars(util::ReproducibleRandom& rng, double width, double height);
HudPath CreateHudPath(util::ReproducibleRandom& rng, std::vector<QPointF> points, QColor colour);
// The circuit lines for a size and look: 4 in the mecha look, 11 in the cyber look. `neon` is the cyber
// look's primary colour.
std::vector<HudPath> BuildHudPaths(util::ReproducibleRandom& rng, double width, double height, bool isMechaDark,
                                   QColor neon);
// The point at a distance along the path; the last point beyond its length.
QPointF GetPointOnPath(const HudPath& path, double distance);

// The animation clock and the scan line, stepped by the wall clock's UTC seconds of the day.
struct HudAnimation {
    double LastUpdateTime = 0;
    double AccumulatedTime = 0;
    double ScanLineY = -20;
    double ScanLineSpeed = 80; // px per second, times the level factor
};

struct HudTickInput {
    double Now = 0; // UTC seconds of the day
    bool IsPlaying = false;
    double AudioLevel = 0;
    bool ShowMovingScanLine = false;
    double Height = 0;
};

// One tick with a look active: the step is capped at 0.1 s and a step back (midnight) counts as none.
void StepHudAnimation(HudAnimation& animation, const HudTickInput& input);

// Everything one frame depends on.
struct HudFrame {
    QSizeF Size;
    QColor NeonColor{0x00, 0xCC, 0xFF};
    bool ShowMovingScanLine = false;
    bool IsMechaDark = false;
    bool IsCyberHud = false;
    double Time = 0; // animation clock, s
    double ScanLineY = -20;
    bool IsMasterLit = true;
    const std::vector<StarParticle>* Stars = nullptr;
    const std::vector<HudPath>* Paths = nullptr;
};

// The parts of a frame that depend only on its size and look, drawn once: what lies under the stars and
// what lies over them, under the circuit lines.
struct HudLayers {
    struct LayerKey {
        QSizeF Size;
        bool IsMechaDark = false;
        bool IsCyberHud = false;
        QRgb Neon = 0;
        qreal DevicePixelRatio = 0;
        bool operator==(const LayerKey&) const = default;
    };
    static LayerKey KeyOf(const HudFrame& frame, qreal devicePixelRatio)
    {
        return {frame.Size, frame.IsMechaDark, frame.IsCyberHud, frame.NeonColor.rgba(), devicePixelRatio};
    }
    LayerKey Key;
    QImage Under;
    QImage Over;
};
HudLayers RenderHudLayers(const HudFrame& frame, qreal devicePixelRatio);

// Whether layers drawn for one key serve, stretched, a frame of another: the same look and colour.
bool HasSameLook(const HudLayers::LayerKey& a, const HudLayers::LayerKey& b);

// Layers drawn on a pool thread ahead of the frame that needs them. Any thread.
class HudLayerJob {
public:
    // `drawn` gets the layers on the drawing thread once they are drawn, also when dropped meanwhile.
    HudLayerJob(const HudFrame& frame, qreal devicePixelRatio, std::function<void(const HudLayers&)> drawn = {});
    const HudLayers::LayerKey& Key() const { return key_; }
    // The worker's part; does nothing when the job was dropped before it began.
    void Run();
    // The layers once drawn, handed over once; false while they are still being drawn.
    bool TakeIfDone(HudLayers& layers);
    // Nobody waits for these layers any more: not drawn unless begun already.
    void Drop();
    bool IsDone() const;

private:
    enum class State { Queued, Running, Done, Taken };
    HudFrame frame_;
    qreal devicePixelRatio_;
    HudLayers::LayerKey key_;
    std::function<void(const HudLayers&)> drawn_;
    mutable std::mutex lock_;
    State state_ = State::Queued;
    HudLayers layers_;
};

// How a frame goes on without layers made for its size and look.
enum class MissingLayers {
    Draw, // drawn here: a still picture that must be whole
    StandIn, // a frame that must not wait: layers of its look made for another size or pixel ratio are
             // stretched over it; without those it shows only the stars and circuit lines until they come
};

// One frame; layers made for another size or look are not used as they are.
void DrawHudBackdrop(QPainter& painter, const HudFrame& frame, const HudLayers* layers = nullptr,
                     MissingLayers missing = MissingLayers::Draw);

class CyberScanLinePanel : public PaintedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor NeonColor READ NeonColor WRITE SetNeonColor NOTIFY neonColorChanged)
    Q_PROPERTY(bool ShowMovingScanLine READ ShowMovingScanLine WRITE SetShowMovingScanLine NOTIFY showMovingScanLineChanged)
    Q_PROPERTY(bool IsPlaying READ IsPlaying WRITE SetIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool IsMechaDark READ IsMechaDark WRITE SetIsMechaDark NOTIFY isMechaDarkChanged)
    Q_PROPERTY(bool IsCyberHud READ IsCyberHud WRITE SetIsCyberHud NOTIFY isCyberHudChanged)
    Q_PROPERTY(double AudioLevel READ AudioLevel WRITE SetAudioLevel NOTIFY audioLevelChanged)
    // The master meter's backlight: the circuit lines show only while it is on. Lit unless told otherwise.
    Q_PROPERTY(bool IsMasterLit READ IsMasterLit WRITE SetIsMasterLit NOTIFY isMasterLitChanged)

public:
    static constexpr int kTickMs = 33;
    static constexpr std::uint32_t kSeed = 1337;

    explicit CyberScanLinePanel(QQuickItem* parent = nullptr);
    ~CyberScanLinePanel() override;

    QColor NeonColor() const { return neonColor_; }
    void SetNeonColor(const QColor& colour);
    bool ShowMovingScanLine() const { return showMovingScanLine_; }
    void SetShowMovingScanLine(bool show);
    bool IsPlaying() const { return isPlaying_; }
    void SetIsPlaying(bool playing);
    bool IsMechaDark() const { return isMechaDark_; }
    void SetIsMechaDark(bool mecha);
    bool IsCyberHud() const { return isCyberHud_; }
    void SetIsCyberHud(bool cyber);
    double AudioLevel() const { return audioLevel_; }
    void SetAudioLevel(double level);
    bool IsMasterLit() const { return isMasterLit_; }
    void SetIsMasterLit(bool lit);

    // One timer tick (does nothing while neither look is set).
    void AnimationTick();
    const HudAnimation& Animation() const { return animation_; }
    const std::vector<StarParticle>& Stars() const { return stars_; }
    const std::vector<HudPath>& Paths() const { return paths_; }
    // The frame paint() would draw now.
    HudFrame Frame() const;
    // Whether the size-only layers for the present size and look at this pixel ratio are drawn, so that
    // the next frame only lays them on; also true when there is nothing to draw.
    bool HasLayersReadyFor(qreal devicePixelRatio) const;
    // Where the layers are drawn: the executor of the panel's services unless set; null restores it. The
    // executor must outlive the panel's jobs.
    void SetLayerExecutor(IExecutor* executor);

    // The running tick's interval, 0 while there is none.
    int TimerInterval() const;
    bool IsTicking() const;

    void paint(QPainter* painter) override;

signals:
    void neonColorChanged();
    void showMovingScanLineChanged();
    void isPlayingChanged();
    void isMechaDarkChanged();
    void isCyberHudChanged();
    void audioLevelChanged();
    void isMasterLitChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    bool IsActive() const { return isMechaDark_ || isCyberHud_; }
    void UpdateTicking();
    // Builds the stars once and the paths for the current size and look, when there is anything to draw.
    void EnsureScene();
    // Starts drawing the size-only layers on a pool thread when the size, look or pixel ratio changed.
    void PrepareLayers();
    void PrepareLayersAt(qreal devicePixelRatio);
    // Layers that a worker has drawn, on the panel's thread: kept when they suit the present frame
    // better than those held, and a redraw asked for.
    void LayersDrawn(const HudLayers& layers);
    qreal ExpectedDevicePixelRatio() const;
    // The frame's size and look alone: what the layers depend on.
    HudFrame LayerFrame() const;

    QColor neonColor_{0x00, 0xCC, 0xFF};
    bool showMovingScanLine_ = false;
    bool isPlaying_ = false;
    bool isMechaDark_ = false;
    bool isCyberHud_ = false;
    double audioLevel_ = 0;
    bool isMasterLit_ = true;

    util::ReproducibleRandom rng_{kSeed};
    HudAnimation animation_;
    std::vector<StarParticle> stars_;
    std::vector<HudPath> paths_;
    bool hasPaths_ = false;
    double cachedW_ = 0;
    double cachedH_ = 0;
    bool cachedIsMechaDark_ = false;
    HudLayers layers_;
    std::shared_ptr<HudLayerJob> pendingLayers_;
    IExecutor* layerExecutor_ = nullptr;
    // The first step after a new start counts from then.
    ShownTicker ticker_{this, kTickMs, [this] { AnimationTick(); },
                        [this] { animation_.LastUpdateTime = Clock().UtcSecondsOfDay(); }};
};

} // namespace kv
