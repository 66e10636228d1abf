#pragma once
// A fader's own step (Page Up and Page Down) without cutting the binding that ties its value to the view
// model: a script assignment to the value would replace that binding for good, and the fader would stop
// showing changes made elsewhere. Written from here, as the slider's own arrow keys and drag write it, the
// binding stays. UI thread only.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kv {

class FaderStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Moves the slider's `value` by `delta`, kept within its `from` and `to`; true when the value changed.
    Q_INVOKABLE static bool Move(QObject* slider, double delta);
};

} // namespace kv
