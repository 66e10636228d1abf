import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvalinde

// A flat text toggle of the parameter bar ("param-toggle"; `duck` adds "duck-toggle"): its state shows in
// its text colour, which glides over 120 ms; surface and edge switch at once. `breathing` blinks it.
T.Button {
    id: control

    property bool duck: false
    property bool breathing: false

    checkable: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    Layout.leftMargin: 2
    Layout.rightMargin: 2
    hoverEnabled: true
    font.weight: Font.DemiBold
    font.pixelSize: 13
    opacity: blink.factor

    Breathing {
        id: blink
        running: control.breathing
    }

    FaceLook {
        id: look
        family: "param-toggle"
        toggle: true
        checked: control.checked
        hovered: control.hovered
        pressed: control.down
        duck: control.duck
    }

    HoverHandler { cursorShape: Qt.PointingHandCursor }

    contentItem: Text {
        text: control.text
        font: control.font
        color: look.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Behavior on color { ColorAnimation { duration: 120 } }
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
