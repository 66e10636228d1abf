import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvalinde

// A command button or, with `checkable`, a mode toggle of the main window. Its face follows the
// "control-btn" rules; `accent` "red" gives a button the STOP colours, "amber" marks the talk toggle
// (hidden while checked, where the accent face wins). Sizes set on an element win over the defaults here.
T.Button {
    id: control

    property string accent: ""
    property real minWidth: 68
    // The text colour of the face, for content other than the plain label.
    readonly property color textColor: look.text

    implicitWidth: Math.max(minWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 30
    leftPadding: 4
    rightPadding: 4
    topPadding: 0
    bottomPadding: 0
    Layout.margins: 2
    hoverEnabled: true
    font.weight: Font.DemiBold
    font.pointSize: 12.5 * 72 / 96

    FaceLook {
        id: look
        family: "control-btn"
        toggle: control.checkable
        checked: control.checked
        hovered: control.hovered
        pressed: control.down
        accent: control.accent
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: look.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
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
