import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A borderless button without a surface ("flat-switch"), drawn at 80 % under the pointer and 60 % while
// pressed. Its content is any item (`contentItem`), or its text.
T.Button {
    id: control

    readonly property color textColor: look.text

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 0
    hoverEnabled: true
    font.pixelSize: 12
    opacity: look.faceOpacity

    FaceLook {
        id: look
        family: "flat-switch"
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
    }

    background: Rectangle {
        color: look.surface
    }

    FocusFrame {
        owner: control
    }
}
