import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvalinde

// One of the group selectors: 40 by 40, its letter in bold 18 or its icon. Its checked state comes only
// from its binding; a click never flips it.
T.Button {
    id: control

    // Path data of the group's icon; the letter shows when there is none.
    property string iconData: ""
    readonly property color textColor: look.text

    checkable: false
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    Layout.margins: 2
    hoverEnabled: true
    font.weight: Font.Bold
    font.pixelSize: 18

    FaceLook {
        id: look
        family: "group-btn"
        toggle: true
        checked: control.checked
        hovered: control.hovered
        pressed: control.down
    }

    contentItem: Item {
        opacity: look.faceOpacity
        Text {
            anchors.fill: parent
            visible: control.iconData === ""
            text: control.text
            font: control.font
            color: look.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        IconPath {
            anchors.centerIn: parent
            width: 20
            height: 20
            visible: control.iconData !== ""
            pathData: control.iconData
            fill: look.text
        }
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
