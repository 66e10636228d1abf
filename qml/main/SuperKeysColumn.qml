import QtQuick
import QtQuick.Layouts
import Korvalinde

// The dashboard's right-hand column: the super keys' fader and the four super keys, two by two, in the
// order of the show's super buttons (top left, top right, bottom left, bottom right).
Item {
    id: column

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    objectName: "SuperKeysColumn"
    width: 230

    PanelBox {
        id: header
        objectName: "SuperKeysHeader"
        width: parent.width
        leftPadding: 10
        rightPadding: 10
        contentHeight: superFader.implicitHeight

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Text {
                Layout.rightMargin: 4
                text: "\u26A1"
                font.pointSize: 11 * 0.75
                color: Theme.ThemeDisplaySuperKeyBrush
            }
            Fader {
                id: superFader
                objectName: "SuperKeysFader"
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                from: 0
                to: 100
                value: column.viewModel.SuperKeysVolume
                onMoved: column.viewModel.SuperKeysVolume = value
            }
            Text {
                objectName: "SuperKeysVolumeText"
                Layout.preferredWidth: 30
                horizontalAlignment: Text.AlignRight
                text: NumberText.Format("{0:0}%", column.viewModel.SuperKeysVolume)
                font.pointSize: 11 * 0.75
                font.bold: true
                color: Theme.ThemeDisplaySuperKeyBrush
            }
        }
    }

    Grid {
        id: keyArea
        objectName: "SuperKeyArea"
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 4; bottom: parent.bottom }
        columns: 2
        rows: 2

        Repeater {
            model: column.viewModel.SuperButtons
            // One cell of the uniform 2 x 2 grid; the key stands 2 in from each side.
            Item {
                id: cell
                required property SoundButtonViewModel modelData
                required property int index
                objectName: "SuperKeyCell" + index
                width: keyArea.width / 2
                height: keyArea.height / 2

                Item {
                    objectName: "SuperCellSlot" + cell.index
                    anchors.fill: parent
                    anchors.margins: 2
                    SuperCell {
                        anchors.fill: parent
                        button: cell.modelData
                        viewModel: column.viewModel
                        controller: column.controller
                    }
                }
            }
        }
    }
}
