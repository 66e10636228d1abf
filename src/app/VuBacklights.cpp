#include "app/VuBacklights.h"

#include "controls/AnalogVuMeter.h"

namespace kv {

void ResetVuBacklights(QQuickItem* visual, bool on)
{
    if (!visual) return;
    // Compared by meta-object, since the QML engine instantiates registered types through a subclass of
    // its own; a type derived from the meter has a meta-object of its own and is left alone.
    if (visual->metaObject() == &AnalogVuMeter::staticMetaObject) {
        static_cast<AnalogVuMeter*>(visual)->SetIsBacklightOn(on);
        return;
    }
    for (QQuickItem* child : visual->childItems()) ResetVuBacklights(child, on);
}

} // namespace kv
