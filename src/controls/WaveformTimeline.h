#pragma once
// The console's waveform band: grid lines, the dimmed waveform of the cue on air, the bright copies of its
// played part and the glowing playhead. UI thread only. The path text is parsed once per change; a text
// that does not parse draws no waveform (the rest of the band still draws).
#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kv {

// Everything one frame of the band depends on. Brushes are theme values (a colour or a gradient map).
struct WaveformTimelineState {
    QPainterPath path; // empty: no waveform
    double progress = 0; // per cent of the cue window played
    QVariant gridLineBrush;
    QVariant baseFillBrush;
    QVariant baseStrokeBrush;
    QVariant playedFillBrush;
    QVariant playedStrokeBrush;
    QVariant playheadGlowBrush;
    QVariant playheadLineBrush;
};

// Height of the band the waveform is scaled into, centred in the area.
inline constexpr double kWaveformHeight = 32;

// Where the played part ends and the playhead stands in an area of the given width.
double WaveformPlayedWidth(double areaWidth, double progress);

// Maps a path's own bounds onto the waveform band of an area; a flat (zero-height or zero-width) path
// collapses onto the band's centre line instead of dividing by zero.
QTransform WaveformPathTransform(const QRectF& pathBounds, QSizeF area);

// The path of a path text; empty when the text does not parse.
QPainterPath ParseWaveformPath(const QString& data);

// The waveform drawn once for a path, size and brushes: the dimmed copy, and the bright copies full width
// (a frame shows only their played part). Empty images when there is no waveform.
struct WaveformLayers {
    QImage base;
    QImage played;
};
WaveformLayers RenderWaveformLayers(const WaveformTimelineState& state, QSizeF area, qreal devicePixelRatio);

// One frame of the band; without layers they are rendered for this frame alone.
void DrawWaveformTimeline(QPainter& painter, const WaveformTimelineState& state, QSizeF area,
                          const WaveformLayers* layers = nullptr);

class WaveformTimeline : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pathData READ pathData WRITE setPathData NOTIFY pathDataChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double playedWidth READ playedWidth NOTIFY playedWidthChanged)
    Q_PROPERTY(bool hasWaveform READ hasWaveform NOTIFY pathDataChanged)
    Q_PROPERTY(QVariant gridLineBrush MEMBER gridLineBrush_ WRITE setGridLineBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant baseFillBrush MEMBER baseFillBrush_ WRITE setBaseFillBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant baseStrokeBrush MEMBER baseStrokeBrush_ WRITE setBaseStrokeBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant playedFillBrush MEMBER playedFillBrush_ WRITE setPlayedFillBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant playedStrokeBrush MEMBER playedStrokeBrush_ WRITE setPlayedStrokeBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant playheadGlowBrush MEMBER playheadGlowBrush_ WRITE setPlayheadGlowBrush NOTIFY brushesChanged)
    Q_PROPERTY(QVariant playheadLineBrush MEMBER playheadLineBrush_ WRITE setPlayheadLineBrush NOTIFY brushesChanged)

public:
    explicit WaveformTimeline(QQuickItem* parent = nullptr);

    QString pathData() const { return pathData_; }
    void setPathData(const QString& data);
    double progress() const { return progress_; }
    void setProgress(double progress);
    double playedWidth() const { return WaveformPlayedWidth(width(), progress_); }
    bool hasWaveform() const { return !path_.isEmpty(); }

    void setGridLineBrush(const QVariant& v) { SetBrush(gridLineBrush_, v); }
    void setBaseFillBrush(const QVariant& v) { SetBrush(baseFillBrush_, v); }
    void setBaseStrokeBrush(const QVariant& v) { SetBrush(baseStrokeBrush_, v); }
    void setPlayedFillBrush(const QVariant& v) { SetBrush(playedFillBrush_, v); }
    void setPlayedStrokeBrush(const QVariant& v) { SetBrush(playedStrokeBrush_, v); }
    void setPlayheadGlowBrush(const QVariant& v) { SetBrush(playheadGlowBrush_, v); }
    void setPlayheadLineBrush(const QVariant& v) { SetBrush(playheadLineBrush_, v); }

    WaveformTimelineState State() const;
    void paint(QPainter* painter) override;

signals:
    void pathDataChanged();
    void progressChanged();
    void playedWidthChanged();
    void brushesChanged();

private:
    void SetBrush(QVariant& member, const QVariant& value);

    QString pathData_;
    QPainterPath path_;
    // The waveform's layers, redrawn only when the path, the brushes or the size change.
    WaveformLayers layers_;
    QSizeF layersSize_;
    qreal layersDpr_ = 0;
    bool layersDirty_ = true;
    double progress_ = 0;
    QVariant gridLineBrush_, baseFillBrush_, baseStrokeBrush_, playedFillBrush_, playedStrokeBrush_,
        playheadGlowBrush_, playheadLineBrush_;
};

} // namespace kv
