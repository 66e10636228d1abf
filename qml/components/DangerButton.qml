import QtQuick

// A destructive action of a dialog or tool window.
StyledButton {
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 12
    font.weight: 700
    backgroundColor: "#FFEF4444"
    hoverBackgroundColor: "#FFDC2626"
    foregroundColor: "#FFFFFFFF"
    hoverForegroundColor: "#FFFFFFFF"
}
