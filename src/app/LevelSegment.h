#pragma once
// `LevelSegment` in QML: one segment of an LED level bar as plain property bindings, for bars that
// re-evaluate on every level change. The same rules as Converters.LevelSegmentColorConverter and
// Converters.LevelPeakSegmentConverter, without a script call per segment; `brush` and `peakVisible`
// announce a change only when the segment's look really changes.
//   LevelSegment { id: s; level: bar.level; peakLevel: bar.peak; parameter: "3,30"
//                  variant: Converters.RequestedThemeVariant }
//   BrushRectangle { brush: s.brush }
#include <QJSValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kv {

enum class SegmentBrush;

class LevelSegment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(double peakLevel READ peakLevel WRITE setPeakLevel NOTIFY peakLevelChanged)
    Q_PROPERTY(QString parameter READ parameter WRITE setParameter NOTIFY parameterChanged)
    Q_PROPERTY(QString variant READ variant WRITE setVariant NOTIFY variantChanged)
    Q_PROPERTY(QJSValue brush READ brush NOTIFY brushChanged)
    Q_PROPERTY(bool peakVisible READ peakVisible NOTIFY peakVisibleChanged)

public:
    explicit LevelSegment(QObject* parent = nullptr);

    double level() const { return level_; }
    void setLevel(double level);
    double peakLevel() const { return peakLevel_; }
    void setPeakLevel(double level);
    QString parameter() const { return parameter_; }
    void setParameter(const QString& parameter);
    QString variant() const { return variant_; }
    void setVariant(const QString& variant);

    QJSValue brush() const;
    bool peakVisible() const { return peakVisible_; }

signals:
    void levelChanged();
    void peakLevelChanged();
    void parameterChanged();
    void variantChanged();
    void brushChanged();
    void peakVisibleChanged();

private:
    void Update();

    double level_ = 0;
    double peakLevel_ = 0;
    QString parameter_;
    QString variant_;
    std::optional<SegmentBrush> brush_;
    bool peakVisible_ = false;
};

} // namespace kv
