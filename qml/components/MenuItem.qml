import QtQuick
import QtQuick.Templates as T
import Korvalinde

// An item of the window's menus: its text left, the gesture text (`gestureText`) right-aligned, a check
// mark for a checkable item and a 16 by 16 icon slot (`iconData`, path data drawn in the item's text
// colour) before the text.
T.MenuItem {
    id: control

    property string gestureText: ""
    property string iconData: ""
    readonly property color textColor: look.text

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 8
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
    hoverEnabled: true
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.5

    FaceLook {
        id: look
        family: "menu-item"
        hovered: control.highlighted || control.hovered
        pressed: control.down
    }

    // Icon slot, text, and the gesture right-aligned; the item asks for room for all of them (and for the
    // sub-menu arrow), so its menu grows to fit instead of cutting them.
    contentItem: Item {
        implicitWidth: 16 + 8 + label.implicitWidth + (gesture.visible ? 24 + gesture.implicitWidth : 0)
                       + (control.subMenu ? 12 : 0)
        implicitHeight: Math.max(16, label.implicitHeight)
        Item {
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
            IconPath {
                anchors.fill: parent
                visible: control.iconData !== ""
                pathData: control.iconData
                fill: look.text
            }
            Text {
                anchors.centerIn: parent
                visible: control.checkable && control.checked && control.iconData === ""
                text: "\u2713"
                color: look.text
                font.pixelSize: 13
            }
        }
        Text {
            id: label
            objectName: "MenuItemText"
            x: 24
            width: Math.max(0, parent.width - x - (gesture.visible ? 24 + gesture.implicitWidth : 0))
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: look.text
            elide: Text.ElideRight
        }
        Text {
            id: gesture
            objectName: "MenuItemGesture"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: control.gestureText
            font.pixelSize: 12
            color: look.text
            opacity: 0.7
        }
    }

    arrow: Text {
        x: control.width - width - 4
        y: (control.height - height) / 2
        visible: control.subMenu !== null
        text: "\u203A"
        color: look.text
        font.pixelSize: 14
    }

    background: Rectangle {
        radius: 4
        color: look.surface
    }
}
