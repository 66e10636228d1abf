import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Korvalinde

// The customize flyout below its button: cell height (by hand or automatic), cell font size, and the
// grid's rows and columns.
Flyout {
    id: flyout

    required property MainWindowViewModel viewModel
    required property MainWindowCommands commands

    objectName: "CustomizeFlyout"
    placement: "BottomEdgeAlignedRight"
    width: 250

    component Caption: Text {
        font.pixelSize: 13
        font.weight: Font.Bold
        color: Theme.ThemeForegroundBrush
    }

    component CountLine: RowLayout {
        id: line
        property string name
        property string captionKey
        property int count
        property var addCommand
        property var removeCommand
        Layout.fillWidth: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: Loc.Item[line.captionKey]
                font.pixelSize: 13
                opacity: 0.85
                color: Theme.ThemeForegroundBrush
            }
            Text {
                objectName: "Customize" + line.name + "Count"
                text: line.count
                font.pointSize: 13.5 * 72 / 96
                font.weight: Font.Bold
                color: Theme.ThemeDisplayAccentBrush
            }
        }
        RowLayout {
            spacing: 4
            ControlButton {
                objectName: "Customize" + line.name + "Add"
                text: Loc.Item["customize_add"]
                Layout.preferredHeight: 26
                Layout.margins: 0
                leftPadding: 10
                rightPadding: 10
                minWidth: 0
                font.pointSize: 12 * 72 / 96
                onClicked: line.addCommand.execute()
            }
            ControlButton {
                objectName: "Customize" + line.name + "Remove"
                text: Loc.Item["customize_remove"]
                Layout.preferredHeight: 26
                Layout.margins: 0
                leftPadding: 10
                rightPadding: 10
                minWidth: 0
                font.pointSize: 12 * 72 / 96
                onClicked: line.removeCommand.execute()
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                Caption {
                    Layout.fillWidth: true
                    text: Loc.Item["customize_row_height"]
                }
                CheckBox {
                    id: autoBox
                    objectName: "AutoCellHeightBox"
                    checked: flyout.viewModel.AutoCellHeight
                    text: Loc.Item["customize_auto_height"]
                    font.pixelSize: 12
                    padding: 0
                    spacing: 4
                    onToggled: flyout.viewModel.AutoCellHeight = checked
                    contentItem: Text {
                        leftPadding: autoBox.indicator.width + autoBox.spacing
                        text: autoBox.text
                        font: autoBox.font
                        color: Theme.ThemeForegroundBrush
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Fader {
                    objectName: "CellHeightFader"
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    from: 30
                    to: 150
                    smallChange: 1
                    largeChange: 10
                    enabled: !flyout.viewModel.AutoCellHeight
                    value: flyout.viewModel.CellHeight
                    onMoved: flyout.viewModel.CellHeight = value
                }
                NumberBox {
                    objectName: "CellHeightBox"
                    formatter: flyout.commands
                    from: 30
                    to: 150
                    enabled: !flyout.viewModel.AutoCellHeight
                    value: flyout.viewModel.CellHeight
                    onValueModified: v => flyout.viewModel.CellHeight = v
                }
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Caption {
                text: Loc.Item["customize_font_size"]
            }
            RowLayout {
                Layout.fillWidth: true
                Fader {
                    objectName: "CellFontSizeFader"
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    from: 8
                    to: 24
                    smallChange: 1
                    largeChange: 2
                    value: flyout.viewModel.CellFontSize
                    onMoved: flyout.viewModel.CellFontSize = value
                }
                NumberBox {
                    objectName: "CellFontSizeBox"
                    formatter: flyout.commands
                    from: 8
                    to: 24
                    value: flyout.viewModel.CellFontSize
                    onValueModified: v => flyout.viewModel.CellFontSize = v
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            Layout.bottomMargin: 2
            implicitHeight: 1
            color: Theme.ThemeBorderBrush
        }

        CountLine {
            Layout.fillWidth: true
            name: "Rows"
            captionKey: "customize_rows"
            count: flyout.viewModel.GridRows
            addCommand: flyout.viewModel.AddRowCommand
            removeCommand: flyout.viewModel.RemoveRowCommand
        }
        CountLine {
            Layout.fillWidth: true
            name: "Columns"
            captionKey: "customize_columns"
            count: flyout.viewModel.GridColumns
            addCommand: flyout.viewModel.AddColumnCommand
            removeCommand: flyout.viewModel.RemoveColumnCommand
        }
    }
}
