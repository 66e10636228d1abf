#include "controls/AnalogVuMeter.h"

#include <QMouseEvent>
#include <QPainter>

namespace kv {

AnalogVuMeter::AnalogVuMeter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void AnalogVuMeter::SetIsBacklightOn(bool on)
{
    if (on == isBacklightOn_) return;
    isBacklightOn_ = on;
    update();
    emit isBacklightOnChanged();
}

bool AnalogVuMeter::IsOnLampSwitch(QPointF point) const
{
    const double w = width(), h = height();
    const QPointF centre(0.94 * w - 2.5, 0.09 * h + 2.5);
    const double radius = 0.0875 * h;
    const QPointF d = point - centre;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void AnalogVuMeter::mousePressEvent(QMouseEvent* event)
{
    if (!IsOnLampSwitch(event->position())) {
        event->ignore();
        return;
    }
    SetIsBacklightOn(!isBacklightOn_);
    event->accept();
}

void AnalogVuMeter::paint(QPainter* painter)
{
    const QRectF r = boundingRect().adjusted(1, 1, -1, -1);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0x2E, 0x2E, 0x33), 2));
    painter->setBrush(isBacklightOn_ ? QColor(0xF5, 0xE6, 0xB8) : QColor(0x3A, 0x36, 0x2C));
    painter->drawRoundedRect(r, 6, 6);
    const double h = height();
    const QPointF lamp(0.94 * width() - 2.5, 0.09 * h + 2.5);
    painter->setPen(Qt::NoPen);
    painter->setBrush(isBacklightOn_ ? QColor(0xFF, 0xB3, 0x00) : QColor(0x55, 0x55, 0x55));
    painter->drawEllipse(lamp, 0.0875 * h * 0.6, 0.0875 * h * 0.6);
}

} // namespace kv
