#pragma once
// `IconPath` in QML: a vector outline from SVG path data or an icon name, filled and/or stroked, fitted to
// the item by its stretch mode. Nothing is drawn without a geometry.
#include "core/util/SvgPath.h"

#include <QBrush>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QTransform>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kv {

class IconPath : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pathData READ pathData WRITE setPathData NOTIFY geometryTextChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY geometryTextChanged)
    Q_PROPERTY(Stretch stretch READ stretch WRITE setStretch NOTIFY lookChanged)
    Q_PROPERTY(QVariant fill READ fill WRITE setFill NOTIFY lookChanged)
    Q_PROPERTY(QVariant stroke READ stroke WRITE setStroke NOTIFY lookChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY lookChanged)
    Q_PROPERTY(Qt::PenCapStyle capStyle READ capStyle WRITE setCapStyle NOTIFY lookChanged)
    Q_PROPERTY(Qt::PenJoinStyle joinStyle READ joinStyle WRITE setJoinStyle NOTIFY lookChanged)
    Q_PROPERTY(bool hasGeometry READ hasGeometry NOTIFY geometryTextChanged)

public:
    enum Stretch { None, Fill, Uniform };
    Q_ENUM(Stretch)

    struct State {
        QPainterPath Path; // in the geometry's own coordinates
        Stretch Mode = Uniform;
        QBrush FillBrush, StrokeBrush;
        qreal StrokeWidth = 1;
        Qt::PenCapStyle Cap = Qt::FlatCap;
        Qt::PenJoinStyle Join = Qt::MiterJoin;
    };

    explicit IconPath(QQuickItem* parent = nullptr);

    // The outline of path data; empty for broken or empty data.
    static QPainterPath ToPainterPath(const svg::Parsed& parsed);
    // Maps the geometry's bounds into an area of the given size. A bound of zero width or height is not
    // scaled along that axis and is centred in it (a straight line stays a centred line).
    static QTransform StretchTransform(const QRectF& bounds, QSizeF size, Stretch mode);
    static void Draw(QPainter& painter, const State& state, QSizeF size);

    QString pathData() const { return pathData_; }
    void setPathData(const QString& data);
    QString icon() const { return icon_; }
    void setIcon(const QString& name);
    Stretch stretch() const { return state_.Mode; }
    void setStretch(Stretch mode);
    QVariant fill() const { return fill_; }
    void setFill(const QVariant& fill);
    QVariant stroke() const { return stroke_; }
    void setStroke(const QVariant& stroke);
    qreal strokeWidth() const { return state_.StrokeWidth; }
    void setStrokeWidth(qreal width);
    Qt::PenCapStyle capStyle() const { return state_.Cap; }
    void setCapStyle(Qt::PenCapStyle cap);
    Qt::PenJoinStyle joinStyle() const { return state_.Join; }
    void setJoinStyle(Qt::PenJoinStyle join);
    bool hasGeometry() const { return !state_.Path.isEmpty(); }

    void paint(QPainter* painter) override;

signals:
    void geometryTextChanged();
    void lookChanged();

private:
    void Rebuild();

    QString pathData_, icon_;
    QVariant fill_, stroke_;
    State state_;
};

} // namespace kv
