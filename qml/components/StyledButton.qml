import QtQuick
import QtQuick.Controls.Basic

// Base of the three shared button styles: fixed colours, replaced by the hover colours while the pointer
// is over the button (also while it is pressed), and a hand cursor.
Button {
    id: control

    property color backgroundColor: "#FF334155"
    property color hoverBackgroundColor: backgroundColor
    property color foregroundColor: "#FFFFFFFF"
    property color hoverForegroundColor: "#FFFFFFFF"
    property color borderColor: "transparent"
    property color hoverBorderColor: borderColor
    property int borderWidth: 0
    property real cornerRadius: 6
    // The face's least width; a window whose buttons must fit a fixed column sets it to 0.
    property real minWidth: 40

    hoverEnabled: true
    font.pixelSize: 12
    font.weight: 600

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.hovered ? control.hoverForegroundColor : control.foregroundColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: control.minWidth
        implicitHeight: 20
        radius: control.cornerRadius
        color: control.hovered ? control.hoverBackgroundColor : control.backgroundColor
        border.width: control.borderWidth
        border.color: control.hovered ? control.hoverBorderColor : control.borderColor
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
