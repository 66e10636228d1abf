import QtQuick
import Korvalinde

// A fine-tune step button ("digit-btn"): 20 × 16, arrow 8 centred, radius 2, 1 from its neighbours;
// green on the mark in ("mark-in"), red on the mark out ("mark-out").
StyledButton {
    property bool markOut: false

    width: 20
    height: 16
    padding: 0
    cornerRadius: 2
    font.pixelSize: 8
    font.weight: Font.Normal
    backgroundColor: markOut ? "#FFB91C1C" : "#FF15803D"
    hoverBackgroundColor: Qt.lighter(backgroundColor, 1.2)
    foregroundColor: "#FFFFFFFF"
    hoverForegroundColor: "#FFFFFFFF"
}
