import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvalinde

// One cue-group card: a header with the group's title, note and collapse toggle over the group's cells,
// which stand in the columns all cards share. The card does not clip, and its cells are siblings, so a
// lifted cell and its glow draw over its neighbours.
Item {
    id: card

    required property CueGroupViewModel group
    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    required property SoundGridController grid

    objectName: "CueGroupCard"
    height: frame.height + 10

    readonly property int columns: viewModel.GridColumns
    readonly property real rowHeight: viewModel.CellHeight + 6

    BoxShadow {
        anchors.fill: frame
        anchors.margins: -extent
        radius: 6
        color: "transparent"
        shadows: "0 4 6 -1 #15000000, 0 2 4 -1 #0A000000"
    }

    BrushRectangle {
        anchors.fill: frame
        radius: 6
        brush: Theme.ThemeGroupBackgroundBrush
    }

    Item {
        id: frame
        width: card.width
        height: header.height + (body.visible ? body.height : 0) + 2

        Item {
            id: header
            objectName: "CueGroupHeader"
            x: 1
            y: 1
            width: frame.width - 2
            height: headerRow.height + 12

            // Only the top corners are round.
            BrushRectangle {
                anchors.fill: parent
                radius: 5
                brush: Theme.ThemeMenuBackgroundBrush
            }
            BrushRectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.height / 2
                visible: body.visible
                brush: Theme.ThemeMenuBackgroundBrush
            }

            component GroupField: Basic.TextField {
                leftPadding: 6
                rightPadding: 6
                topPadding: 4
                bottomPadding: 4
                verticalAlignment: TextInput.AlignVCenter
                placeholderTextColor: Theme.ThemeGroupInputMutedBrush
                selectByMouse: true
                background: Rectangle {
                    radius: 4
                    color: Theme.ThemeGroupInputBackgroundBrush
                    border.width: 1
                    border.color: Theme.ThemeGroupInputBorderBrush
                }
                // Enter or Escape ends editing; the text is already in the group.
                Keys.onPressed: event => event.accepted = card.controller.OnTextBoxKeyDown(event.key)
            }

            Item {
                id: headerRow
                x: 10
                y: 6
                width: parent.width - 20
                height: Math.max(title.implicitHeight, toggle.height)

                GroupField {
                    id: title
                    objectName: "GroupTitleBox"
                    width: 220 - 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.group.GroupTitle
                    onTextEdited: card.group.GroupTitle = text
                    placeholderText: Loc.Item["group_title_placeholder"]
                    font.pointSize: 11.5 * 72 / 96
                    font.bold: true
                    color: Theme.ThemeForegroundBrush
                }
                GroupField {
                    id: note
                    objectName: "GroupNoteBox"
                    x: 220
                    width: Math.max(0, toggle.x - 10 - x)
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.group.GroupNote
                    onTextEdited: card.group.GroupNote = text
                    placeholderText: Loc.Item["group_note_placeholder"]
                    font.pixelSize: 11
                    color: Theme.ThemeGroupInputMutedBrush
                }
                PlainToggle {
                    id: toggle
                    objectName: "CollapseToggle"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    implicitWidth: 24
                    implicitHeight: 24
                    padding: 4
                    checked: card.group.IsCollapsed
                    onToggled: card.group.IsCollapsed = checked
                    contentItem: IconPath {
                        width: 10
                        height: 6
                        stretch: IconPath.Uniform
                        stroke: Theme.ThemeForegroundBrush
                        strokeWidth: 1.5
                        pathData: toggle.checked ? "M 7,10 L 12,15 L 17,10" : "M 7,14 L 12,9 L 17,14"
                    }
                }
            }
        }

        Item {
            id: body
            objectName: "CueGroupBody"
            x: 1
            y: header.y + header.height
            width: frame.width - 2
            height: card.grid.cellRows(cells.count, card.columns) * card.rowHeight + 8
            visible: !card.group.IsCollapsed

            Repeater {
                id: cells
                model: card.group.Buttons
                SoundCell {
                    required property SoundButtonViewModel modelData
                    required property int index
                    readonly property int slotRow: card.grid.cellRow(index, card.columns)
                    readonly property int slotColumn: card.grid.cellColumn(index, card.columns)
                    button: modelData
                    viewModel: card.viewModel
                    controller: card.controller
                    grid: card.grid
                    x: 4 + slotColumn * card.grid.columnWidth + 3
                    y: 4 + slotRow * card.rowHeight + 3
                    width: card.grid.columnWidth - 6
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Theme.ThemeBorderBrush
        }
    }
}
