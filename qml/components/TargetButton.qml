import QtQuick
import Korvalinde

// One choice of a row of exclusive choices drawn as boxes ("target-btn", no radio circle): sky blue
// while checked. Its own padding and size are smaller than the outlined button's.
EqualizerButton {
    checkable: true
    autoExclusive: true
    lit: checked
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    font: Qt.font({ pointSize: 11 * 72 / 96, weight: 600 })
}
