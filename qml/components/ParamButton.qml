import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvalinde

// A flat text button of the parameter bar ("param-btn"): looks like an off parameter toggle, takes the
// on colour under the pointer; the text colour glides over 120 ms.
T.Button {
    id: control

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

    FaceLook {
        id: look
        family: "param-btn"
        hovered: control.hovered
        pressed: control.down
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
