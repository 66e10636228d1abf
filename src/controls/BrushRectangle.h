#pragma once
// A rectangle filled with a theme brush: a colour, or a linear gradient as the Theme object hands it out.
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kv {

struct ThemeValue;

class BrushRectangle : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant brush READ brush WRITE setBrush NOTIFY brushChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit BrushRectangle(QQuickItem* parent = nullptr);

    QVariant brush() const { return brush_; }
    void setBrush(const QVariant& brush);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);

    // The painter brush for a theme value (a colour, a colour text or a gradient map) in an area of the given
    // size; no brush for anything else.
    static QBrush ToBrush(const QVariant& value, QSizeF size);
    // The same for a theme value as the theme holds it, without passing through its QML form.
    static QBrush ToBrush(const ThemeValue& value, QSizeF size);

    void paint(QPainter* painter) override;

signals:
    void brushChanged();
    void radiusChanged();

private:
    QVariant brush_;
    qreal radius_ = 0;
};

} // namespace kv
