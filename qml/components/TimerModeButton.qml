import QtQuick
import QtQuick.Templates as T
import Korvalinde

// The footer's timer-mode button ("timer-mode-btn"): menu surface and muted text; `active` turns its face
// to the accent colour with the window background as text (90 % under the pointer).
T.Button {
    id: control

    property bool active: false
    readonly property color textColor: look.text

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 8
    topPadding: 2
    bottomPadding: 2
    hoverEnabled: true
    font.pixelSize: 12

    FaceLook {
        id: look
        family: "timer-mode-btn"
        hovered: control.hovered
        pressed: control.down
        active: control.active
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: look.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: look.faceOpacity
    }

    background: Rectangle {
        radius: 4
        color: look.surface
        border.width: 1
        border.color: look.edge
        opacity: look.faceOpacity
    }

    FocusFrame {
        owner: control
    }
}
