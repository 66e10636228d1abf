#pragma once
// Mouse-wheel steps over a volume fader: 2 per notch (120 units of vertical delta). A touchpad's smaller
// steps add up until they make a notch, and a purely sideways scroll changes nothing. UI thread only.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kv {

class VolumeWheel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    static constexpr int kUnitsPerNotch = 120;
    static constexpr double kStepPerNotch = 2;

    // The wheel over the volume fader: its value after one wheel event, kept within minimum and maximum.
    Q_INVOKABLE double OnVolumePointerWheelChanged(double value, int angleDeltaY, double minimum, double maximum);

private:
    int pending_ = 0; // vertical delta not yet turned into notches
};

} // namespace kv
