import QtQuick
import QtQuick.Layouts
import Korvalinde

// A transport or footer button of the cue editor ("control-btn"): its own fixed face colour, white
// semi-bold 11 text, padding 10,5,10,5, radius 4, 2 apart from its neighbours.
StyledButton {
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    cornerRadius: 4
    font.pixelSize: 11
    font.weight: Font.DemiBold
    foregroundColor: "#FFFFFFFF"
    hoverForegroundColor: "#FFFFFFFF"
    hoverBackgroundColor: Qt.lighter(backgroundColor, 1.15)
    Layout.leftMargin: 2
    Layout.rightMargin: 2
}
