#pragma once
// The live display above the master equaliser: a dB grid, the spectrum of what plays, the response curve
// through the band nodes of the mode in force, the high- and low-pass corners and a bypass banner.
// UI thread only. The equaliser state is read from the engine on every frame; the spectrum is pulled and
// smoothed on a 33 ms timer that runs only while the display's window shows. A failed spectrum read lets
// the spectrum sink to flat; drawing never fails.
#include "controls/PaintedControl.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QTimer;

namespace kv {

inline constexpr int kEqualizerFftBins = 512;
inline constexpr int kEqualizerSpectrumPoints = 128;
inline constexpr int kEqualizerCurveSegments = 15; // straight pieces per span between two nodes

// Everything one frame depends on. Theme brushes are empty where the theme has none.
struct EqualizerDisplayInput {
    QString eqMode = QStringLiteral("10Band");
    std::array<float, 10> gains10{};
    std::array<float, 15> gains15{};
    std::array<float, 5> peqGains{};
    std::array<float, 5> peqFrequencies{80.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
    bool hpfEnabled = false;
    float hpfFrequency = 80.0f;
    bool lpfEnabled = false;
    float lpfFrequency = 16000.0f;
    bool bypassed = false;
    std::optional<QBrush> displayBackground;
    std::optional<QBrush> gridLine;
    std::optional<QBrush> displayMuted;
    std::optional<QBrush> foreground;
    std::array<float, kEqualizerSpectrumPoints> spectrum{}; // 0..1 per log-spaced point
};

// The plot area inside a display of the given size and its two axes: gain in dB (+12 top, -12 bottom) and
// frequency on a log axis (20 Hz left, 20 kHz right).
struct EqualizerPlot {
    double left = 0, top = 0, width = 0, height = 0;

    static EqualizerPlot For(QSizeF size);
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
    double GainToY(double gainDb) const;
    double FrequencyToX(double hz) const;
};

// The uniform Catmull-Rom point between p1 and p2 at t in 0..1.
QPointF CatmullRomPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);

// The curve's nodes for the mode: 10 or 15 evenly spaced, or the five parametric nodes in frequency order
// between two anchors at the plot's edges.
std::vector<QPointF> EqualizerCurveNodes(const EqualizerDisplayInput& input, QSizeF size);

// The open curve through the nodes, 15 straight segments per span.
QPainterPath EqualizerCurvePath(std::span<const QPointF> nodes);

// "HPF 81Hz" for ("HPF", 80.5).
QString EqualizerFilterLabel(const QString& name, float hz);

// "+12dB", "0dB", "-6dB".
QString EqualizerGainLabel(int gainDb);

// The part of a frame that is drawn first and depends only on the size, the mode, the theme brushes and the
// device (the background, the grid and its labels), drawn once into an image. Laid on a cleared frame it
// gives the same pixels as drawing it there.
struct EqualizerGridLayer {
    struct LayerKey {
        QSizeF Size;
        QString Mode;
        std::optional<QBrush> Background, GridLine, Label;
        qreal DevicePixelRatio = 0;
        int Dpi = 0;
        QPainter::RenderHints Hints;
        bool operator==(const LayerKey&) const = default;
    };
    LayerKey Key;
    QImage Image;
};

// One frame of the display; nothing for an empty size. With `layer` the grid is taken from it, drawn
// afresh into it when it was made for another size, mode, theme or device; the frame's painter must then
// start on a cleared, untransformed image (as a painted item's does).
void DrawEqualizerDisplay(QPainter& painter, const EqualizerDisplayInput& input, QSizeF size,
                          EqualizerGridLayer* layer = nullptr);

// The displayed spectrum: 128 log-spaced points from 20 Hz to 20 kHz, each rising fast towards its target
// and falling by 0.08 a step, in single precision.
class EqualizerSpectrum {
public:
    // The frame of the engine's 1024-point FFT that Step reads.
    std::span<float, kEqualizerFftBins> Raw() { return raw_; }
    // One step: with a frame (ok) every point moves towards its bin's lifted magnitude, else towards 0.
    void Step(bool ok);
    const std::array<float, kEqualizerSpectrumPoints>& Smooth() const { return smooth_; }

    // The FFT bin point i reads: the integer part of its frequency over 43.06640625 Hz, kept in 1..511.
    static int BinOf(int point);

private:
    std::array<float, kEqualizerFftBins> raw_{};
    std::array<float, kEqualizerSpectrumPoints> smooth_{};
};

class EqualizerVisualizer : public PaintedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool MonitorEditMode READ MonitorEditMode WRITE SetMonitorEditMode NOTIFY monitorEditModeChanged)
    Q_PROPERTY(QVariant displayBackgroundBrush MEMBER displayBackgroundBrush_ WRITE setDisplayBackgroundBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant gridLineBrush MEMBER gridLineBrush_ WRITE setGridLineBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant displayMutedBrush MEMBER displayMutedBrush_ WRITE setDisplayMutedBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant foregroundBrush MEMBER foregroundBrush_ WRITE setForegroundBrush NOTIFY brushesChanged)

public:
    static constexpr int kTickMs = 33;

    explicit EqualizerVisualizer(QQuickItem* parent = nullptr);
    ~EqualizerVisualizer() override;

    // Shows the monitor curve instead of the broadcast curve.
    bool MonitorEditMode() const { return monitorEditMode_; }
    void SetMonitorEditMode(bool monitor);

    void setDisplayBackgroundBrush(const QVariant& v) { SetBrush(displayBackgroundBrush_, v); }
    void setGridLineBrush(const QVariant& v) { SetBrush(gridLineBrush_, v); }
    void setDisplayMutedBrush(const QVariant& v) { SetBrush(displayMutedBrush_, v); }
    void setForegroundBrush(const QVariant& v) { SetBrush(foregroundBrush_, v); }

    bool HasTimer() const { return timer_ != nullptr; }

    // Pulls one spectrum frame from the engine and smooths it.
    void UpdateFft();
    const EqualizerSpectrum& Spectrum() const { return spectrum_; }

    // What the next frame draws: the engine's equaliser state now, the theme brushes and the spectrum.
    EqualizerDisplayInput Input() const;

    void paint(QPainter* painter) override;

signals:
    void monitorEditModeChanged();
    void brushesChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void SetBrush(QVariant& member, const QVariant& value);
    void FollowWindow(QQuickWindow* window);
    void UpdateTimer();
    void Tick();

    bool monitorEditMode_ = false;
    QVariant displayBackgroundBrush_, gridLineBrush_, displayMutedBrush_, foregroundBrush_;
    EqualizerSpectrum spectrum_;
    EqualizerGridLayer gridLayer_;
    std::unique_ptr<QTimer> timer_;
    QPointer<QQuickWindow> window_;
    QMetaObject::Connection windowVisible_;
};

} // namespace kv
