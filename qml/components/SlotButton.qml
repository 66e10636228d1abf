import QtQuick
import Korvalinde

// A compare-slot button ("slot-btn"): sky blue while its slot is the `active` one.
EqualizerButton {
    property bool active: false
    lit: active
}
