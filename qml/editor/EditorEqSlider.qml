import QtQuick
import QtQuick.Layouts
import Korvalinde

// A band gain slider of the cue's equaliser ("eq-slider"): vertical, 2 above and below.
Fader {
    orientation: Qt.Vertical
    Layout.topMargin: 2
    Layout.bottomMargin: 2
}
