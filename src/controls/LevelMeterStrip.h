#pragma once
// One channel of an LED level column: a framed strip of segments, index 0 at the bottom, each lit in its
// zone colour while the level is above it, and a white peak line in the one segment holding the peak.
// Colours and peak lines come from the level converters, so the strip and any other level display agree.
// UI thread only.
#include "viewmodels/converters/ValueConverters.h"

#include <QBrush>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace kv {

struct LevelMeterStripState {
    float level = 0;
    float peak = 0;
    int segmentCount = 30;
    bool lightVariant = false; // the theme asks for the light look: unlit segments are pale tints
    QVariant frameBrush; // theme values: a colour or a gradient map
    QVariant backgroundBrush;
    QVariant segmentBorderBrush;
};

// Geometry shared by drawing and tests, for a strip of the given size: segment `index` (0 at the bottom)
// and its peak line.
QRectF LevelStripSegmentRect(int index, int count, QSizeF strip);
QRectF LevelStripPeakLineRect(int index, int count, QSizeF strip);

inline constexpr std::size_t kSegmentBrushCount = static_cast<std::size_t>(SegmentBrush::RedDimLight) + 1;

// The painter brushes of a strip's look at one size: made once per size or look, used by every frame, so
// that a frame is drawn from the level and the peak alone.
struct LevelStripBrushes {
    QSizeF Size;
    QBrush Frame, Background, SegmentEdge;
    std::array<QBrush, kSegmentBrushCount> Segments; // by SegmentBrush, at the segment's size
    bool Valid = false;
};
LevelStripBrushes MakeLevelStripBrushes(const LevelMeterStripState& state, QSizeF strip);

void DrawLevelMeterStrip(QPainter& painter, const LevelMeterStripState& state, QSizeF strip);
void DrawLevelMeterStrip(QPainter& painter, const LevelMeterStripState& state, QSizeF strip,
                         const LevelStripBrushes& brushes);

class LevelMeterStrip : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(float peak READ peak WRITE setPeak NOTIFY peakChanged)
    Q_PROPERTY(int segmentCount READ segmentCount WRITE setSegmentCount NOTIFY appearanceChanged)
    Q_PROPERTY(bool lightVariant READ lightVariant WRITE setLightVariant NOTIFY appearanceChanged)
    Q_PROPERTY(QVariant frameBrush READ frameBrush WRITE setFrameBrush NOTIFY appearanceChanged)
    Q_PROPERTY(QVariant backgroundBrush READ backgroundBrush WRITE setBackgroundBrush NOTIFY appearanceChanged)
    Q_PROPERTY(QVariant segmentBorderBrush READ segmentBorderBrush WRITE setSegmentBorderBrush NOTIFY appearanceChanged)

public:
    explicit LevelMeterStrip(QQuickItem* parent = nullptr);

    float level() const { return state_.level; }
    void setLevel(float level);
    float peak() const { return state_.peak; }
    void setPeak(float peak);
    int segmentCount() const { return state_.segmentCount; }
    void setSegmentCount(int count);
    bool lightVariant() const { return state_.lightVariant; }
    void setLightVariant(bool light);
    QVariant frameBrush() const { return state_.frameBrush; }
    void setFrameBrush(const QVariant& brush);
    QVariant backgroundBrush() const { return state_.backgroundBrush; }
    void setBackgroundBrush(const QVariant& brush);
    QVariant segmentBorderBrush() const { return state_.segmentBorderBrush; }
    void setSegmentBorderBrush(const QVariant& brush);

    const LevelMeterStripState& State() const { return state_; }
    void paint(QPainter* painter) override;

signals:
    void levelChanged();
    void peakChanged();
    void appearanceChanged();

private:
    void Changed();

    LevelMeterStripState state_;
    LevelStripBrushes brushes_;
};

} // namespace kv
