import QtQuick

// The main action of a dialog or tool window.
StyledButton {
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    font.pixelSize: 13
    font.weight: 600
    backgroundColor: "#FF2563EB"
    hoverBackgroundColor: "#FF1D4ED8"
    foregroundColor: "#FFFFFFFF"
    hoverForegroundColor: "#FFFFFFFF"
}
