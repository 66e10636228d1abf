import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// One media library as a card: its folder, the figures its row had when the card was built (a refreshed
// row is a new card), and refresh, open and delete buttons whose commands take the card's row.
Rectangle {
    id: card

    required property var modelData
    required property LibraryManagerViewModel viewModel

    readonly property color textColor: Theme.ThemeForegroundBrush

    implicitHeight: content.implicitHeight + 20
    color: Theme.ThemeBackgroundBrush
    border.color: Theme.ThemeBorderBrush
    border.width: 1
    radius: 6

    component Figure: Text {
        font.pixelSize: 11
        color: card.textColor
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 0

            Text {
                objectName: "LibraryPath"
                Layout.fillWidth: true
                Layout.rightMargin: 8
                Layout.bottomMargin: 4
                text: card.modelData.Path
                font.pixelSize: 13
                font.weight: 700
                color: card.textColor
                wrapMode: Text.Wrap
            }
            Flow {
                Layout.fillWidth: true
                spacing: 0
                Row {
                    spacing: 3
                    rightPadding: 8
                    Figure { text: "📁"; opacity: 0.6 }
                    Figure { objectName: "LibraryFileCount"; text: card.modelData.FileCount; font.weight: 600 }
                    Figure { text: Loc.Item["lib_manager_files"]; opacity: 0.8 }
                }
                Row {
                    spacing: 3
                    rightPadding: 8
                    Figure { text: "💾"; opacity: 0.6 }
                    Figure { objectName: "LibrarySize"; text: card.modelData.SizeFriendly; font.weight: 600 }
                }
                Row {
                    spacing: 3
                    rightPadding: 8
                    Figure { text: "⏱"; opacity: 0.6 }
                    Figure { text: Loc.Item["lib_manager_indexed_in"]; opacity: 0.8 }
                    Figure { objectName: "LibraryIndexSeconds"; text: card.modelData.IndexDurationText; font.weight: 600 }
                    Figure { text: Loc.Item["lib_manager_seconds"]; opacity: 0.8 }
                }
            }
            Row {
                Layout.topMargin: 4
                spacing: 4
                Figure { text: Loc.Item["lib_manager_added"]; opacity: 0.6 }
                Figure { objectName: "LibraryLastIndexed"; text: card.modelData.LastIndexed; font.weight: 600 }
            }
        }

        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: 0
            Repeater {
                model: [
                    { name: "Refresh", command: card.viewModel.RefreshLibraryCommand, tip: "lib_manager_refresh_tooltip", icon: "refresh" },
                    { name: "Open", command: card.viewModel.OpenLibraryFolderCommand, tip: "lib_manager_open_tooltip", icon: "folder" },
                    { name: "Delete", command: card.viewModel.DeleteLibraryCommand, tip: "lib_manager_delete_tooltip", icon: "delete" }
                ]
                delegate: Item {
                    id: slot
                    required property var modelData
                    width: 42
                    height: 40
                    LibraryButton {
                        id: iconButton
                        objectName: "Library" + slot.modelData.name + "Button"
                        kind: "library-action"
                        anchors.centerIn: parent
                        enabled: slot.modelData.command.canExecute
                        ToolTip.visible: hovered
                        ToolTip.text: Loc.Item[slot.modelData.tip]
                        contentItem: Item {
                            IconPath {
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                icon: slot.modelData.icon
                                fill: iconButton.hovered ? iconButton.hoverForegroundColor : iconButton.foregroundColor
                            }
                        }
                        onClicked: slot.modelData.command.execute(card.modelData)
                    }
                }
            }
        }
    }
}
