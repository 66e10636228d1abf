import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A toggle with no look of its own family: transparent at rest, the window's orange when checked
// (lighter under the pointer, dark amber pressed).
T.Button {
    id: control

    readonly property color textColor: look.text

    checkable: true
    implicitWidth: Math.max(32, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    hoverEnabled: true
    font.pixelSize: 12

    FaceLook {
        id: look
        family: "plain-toggle"
        toggle: true
        checked: control.checked
        hovered: control.hovered
        pressed: control.down
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: look.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 4
        color: look.surface
        border.width: 1
        border.color: look.edge
    }

    FocusFrame {
        owner: control
    }
}
