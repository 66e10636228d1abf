import QtQuick
import Korvalinde

// One super key: plays, stops and takes dropped files as a sound cell does, with a plainer face (title
// and duration, or the super-key mark when empty) and a three-entry menu. It is a drop target of sort-mode
// drags but never their source.
Item {
    id: cell

    required property SoundButtonViewModel button
    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    readonly property string dropTargetKind: "super-cell"
    readonly property alias hovered: mouse.containsMouse
    readonly property alias pressed: mouse.pressed

    objectName: "SuperCell"

    CellStyle {
        id: look
        superCell: true
        button: cell.button
        theme: Theme
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }

    Rectangle {
        id: frame
        objectName: "SuperCellFrame"
        anchors.fill: parent
        radius: 6
        color: look.surface
        border.width: 1
        border.color: look.edge
    }

    Item {
        objectName: "SuperLoadedFace"
        anchors.fill: parent
        anchors.margins: 4 + 2
        visible: look.hasFile

        Text {
            objectName: "SuperTitle"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: duration.top
            text: look.title
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            font.pixelSize: 11
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: look.text
        }
        Text {
            id: duration
            objectName: "SuperDuration"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: look.durationText
            font.pixelSize: 9
            color: look.text
            opacity: 0.8
        }
    }

    Row {
        objectName: "SuperEmptyFace"
        anchors.centerIn: parent
        visible: !look.hasFile
        Text {
            anchors.verticalCenter: parent.verticalCenter
            rightPadding: 4
            text: "\u26A1"
            font.pixelSize: 13
            color: Theme.ThemeDisplaySuperKeyBrush
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Loc.Item["label_super_key"]
            font.pixelSize: 11
            color: Theme.ThemeForegroundBrush
            opacity: 0.6
        }
    }

    MouseArea {
        id: mouse
        objectName: "SuperCellMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouseEvent => {
            if (mouseEvent.button === Qt.LeftButton) cell.controller.OnButtonClick(cell.button)
            else cell.openMenu(mouseEvent.x, mouseEvent.y)
        }
        onDoubleClicked: mouseEvent => {
            if (mouseEvent.button !== Qt.LeftButton) return
            cell.controller.OnButtonDoubleTapped(cell.button)
            // Without double-click-to-play the second click acts as a click of its own.
            cell.controller.OnButtonClick(cell.button)
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: dragEvent => {
            dragEvent.accepted = cell.controller.OnButtonDragOver(cell.button, dragEvent.urls)
            if (dragEvent.accepted) dragEvent.action = Qt.CopyAction
        }
        onDropped: dropEvent => {
            if (!cell.controller.OnButtonDrop(cell.button, dropEvent.urls)) return
            dropEvent.action = Qt.CopyAction
            dropEvent.accept()
        }
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            id: menu
            objectName: "SuperCellMenu"
            readonly property bool loaded: look.hasFile
            MenuItem {
                objectName: "AddSoundSuperItem"
                visible: !menu.loaded
                height: visible ? implicitHeight : 0
                text: Loc.Item["ctx_add_sound_super"]
                onTriggered: {
                    cell.controller.Commands.OnAddSoundClick(cell.button)
                }
            }
            MenuItem {
                objectName: "DeleteSuperItem"
                visible: menu.loaded
                height: visible ? implicitHeight : 0
                text: Loc.Item["ctx_delete"]
                onTriggered: cell.button.DeleteCommand.execute(null)
            }
            MenuItem {
                objectName: "LoopSuperItem"
                visible: menu.loaded
                height: visible ? implicitHeight : 0
                text: Loc.Item["ctx_loop_sound"]
                checkable: true
                checked: cell.button.IsLoop
                onToggled: cell.button.IsLoop = checked
            }
        }
    }

    function openMenu(x, y) {
        menuLoader.active = true
        menuLoader.item.popup(cell, x, y)
    }
}
