#pragma once
// The analog VU meter. For now it carries only its backlight, which theme switches set and a click on the
// dial's lamp toggles; the dial itself is drawn as a plain frame.
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kv {

class AnalogVuMeter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool IsBacklightOn READ IsBacklightOn WRITE SetIsBacklightOn NOTIFY isBacklightOnChanged)

public:
    explicit AnalogVuMeter(QQuickItem* parent = nullptr);

    bool IsBacklightOn() const { return isBacklightOn_; }
    void SetIsBacklightOn(bool on);

    // The lamp switch of the classic dial: a circle of radius 0.0875 x height around
    // (0.94 x width - 2.5, 0.09 x height + 2.5).
    bool IsOnLampSwitch(QPointF point) const;

    void paint(QPainter* painter) override;

signals:
    void isBacklightOnChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool isBacklightOn_ = true;
};

} // namespace kv
