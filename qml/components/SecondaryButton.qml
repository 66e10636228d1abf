import QtQuick

// A secondary action of a dialog or tool window.
StyledButton {
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 12
    font.weight: 600
    backgroundColor: "#FF334155"
    hoverBackgroundColor: "#FF475569"
    foregroundColor: "#FFE2E8F0"
    hoverForegroundColor: "#FFFFFFFF"
    borderColor: "#FF475569"
    hoverBorderColor: "#FF64748B"
    borderWidth: 1
}
