import QtQuick
import Korvalinde

// The equaliser's bypass toggle ("bypass-btn"): red while checked. The operator's change arrives in
// `toggled`.
EqualizerButton {
    checkable: true
    lit: checked
    litColor: "#FFEF4444"
    litHoverColor: "#FFDC2626"
}
