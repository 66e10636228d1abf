#pragma once
// The cue editor's waveform canvas: the file's waveform, the dimmed parts outside the cue window while
// custom trim is on, the fade fill and the fade envelope, in that order. UI thread only. Each path text is
// parsed once per change; a text that does not parse draws nothing.
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kv {

// Everything one frame of the canvas depends on.
struct CueWaveformState {
    QPainterPath waveform; // in a box 120 high, centred in the area
    QPainterPath envelopeFill; // in the area's own coordinates
    QPainterPath envelope;
    double unselectedLeftWidth = 0;
    double unselectedRightWidth = 0;
    bool customTrim = false;
};

// Height of the box the waveform's path is drawn in, centred in the canvas.
inline constexpr double kCueWaveformBoxHeight = 120;

void DrawCueWaveform(QPainter& painter, const CueWaveformState& state, QSizeF area);

class CueWaveformCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString waveformPathData READ waveformPathData WRITE setWaveformPathData NOTIFY waveformPathDataChanged)
    Q_PROPERTY(QString fadeEnvelopePathData READ fadeEnvelopePathData WRITE setFadeEnvelopePathData NOTIFY
                   fadeEnvelopePathDataChanged)
    Q_PROPERTY(QString fadeEnvelopeFillData READ fadeEnvelopeFillData WRITE setFadeEnvelopeFillData NOTIFY
                   fadeEnvelopeFillDataChanged)
    Q_PROPERTY(double unselectedLeftWidth READ unselectedLeftWidth WRITE setUnselectedLeftWidth NOTIFY
                   unselectedLeftWidthChanged)
    Q_PROPERTY(double unselectedRightWidth READ unselectedRightWidth WRITE setUnselectedRightWidth NOTIFY
                   unselectedRightWidthChanged)
    Q_PROPERTY(bool customTrim READ customTrim WRITE setCustomTrim NOTIFY customTrimChanged)

public:
    explicit CueWaveformCanvas(QQuickItem* parent = nullptr);

    QString waveformPathData() const { return waveformText_; }
    void setWaveformPathData(const QString& data);
    QString fadeEnvelopePathData() const { return envelopeText_; }
    void setFadeEnvelopePathData(const QString& data);
    QString fadeEnvelopeFillData() const { return fillText_; }
    void setFadeEnvelopeFillData(const QString& data);
    double unselectedLeftWidth() const { return state_.unselectedLeftWidth; }
    void setUnselectedLeftWidth(double width);
    double unselectedRightWidth() const { return state_.unselectedRightWidth; }
    void setUnselectedRightWidth(double width);
    bool customTrim() const { return state_.customTrim; }
    void setCustomTrim(bool on);

    const CueWaveformState& State() const { return state_; }
    void paint(QPainter* painter) override;

signals:
    void waveformPathDataChanged();
    void fadeEnvelopePathDataChanged();
    void fadeEnvelopeFillDataChanged();
    void unselectedLeftWidthChanged();
    void unselectedRightWidthChanged();
    void customTrimChanged();

private:
    QString waveformText_;
    QString envelopeText_;
    QString fillText_;
    CueWaveformState state_;
};

} // namespace kv
