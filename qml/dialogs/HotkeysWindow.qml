import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The global shortcuts: one row per action with its combination and a button that unbinds it. A click
// on a combination makes its row wait for a key (the controller takes the keys while one waits).
Window {
    id: window

    required property HotkeysViewModel viewModel
    required property HotkeysWindowController controller

    width: 500
    height: 500
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog
    title: Loc.Item["hotkey_window_title"]
    color: Theme.ThemeBackgroundBrush

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        Text {
            objectName: "HotkeysHeader"
            text: Loc.Item["hotkey_window_title"]
            font.pixelSize: 16
            font.weight: 700
            color: "#FFFB923C"
            Layout.bottomMargin: 15
        }

        Rectangle {
            objectName: "HotkeyListPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.ThemePanelBackgroundBrush
            border.color: Theme.ThemeBorderBrush
            border.width: 1
            radius: 6

            ListView {
                id: list
                objectName: "HotkeyList"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Keys belong to the recording row, never to the list.
                keyNavigationEnabled: false
                model: window.viewModel ? window.viewModel.Items : null
                ScrollBar.vertical: ScrollBar {
                    objectName: "HotkeyListScrollBar"
                    policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Item {
                    id: row
                    required property HotkeyMappingItem modelData
                    required property int index
                    objectName: "HotkeyRow" + index
                    width: ListView.view.width - (list.contentHeight > list.height ? 10 : 0)
                    implicitHeight: rowLayout.implicitHeight + 20

                    RowLayout {
                        id: rowLayout
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 10
                        anchors.bottomMargin: 10
                        spacing: 0

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 2
                            Text {
                                text: row.modelData.DisplayName
                                color: Theme.ThemeForegroundBrush
                                font.pixelSize: 13
                                font.weight: 600
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            // Another action or a cell has this combination too.
                            Text {
                                objectName: "ConflictText" + row.index
                                text: row.modelData.ConflictText
                                visible: text !== ""
                                color: Theme.ThemeDisplayAccentBrush
                                font.pixelSize: 11
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                        Button {
                            id: keyButton
                            objectName: "KeyButton" + row.index
                            text: row.modelData.Key
                            Layout.preferredWidth: 130
                            Layout.rightMargin: 6
                            padding: 0
                            leftPadding: 8
                            rightPadding: 8
                            topPadding: 4
                            bottomPadding: 4
                            contentItem: Text {
                                text: keyButton.text
                                color: "#FFFFFFFF"
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                implicitHeight: 26
                                radius: 4
                                color: "#FF3F3F46"
                                opacity: keyButton.down ? 0.8 : keyButton.hovered ? 0.9 : 1
                            }
                            onClicked: window.controller.OnBindKeyClick(row.modelData)
                        }
                        Button {
                            id: clearButton
                            objectName: "ClearButton" + row.index
                            text: Loc.Item["hotkey_clear"]
                            Layout.preferredWidth: 55
                            leftPadding: 6
                            rightPadding: 6
                            topPadding: 4
                            bottomPadding: 4
                            contentItem: Text {
                                text: clearButton.text
                                color: "#FF18181B"
                                font.pixelSize: 13
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Rectangle {
                                implicitHeight: 26
                                radius: 4
                                color: "#FFD4D4D8"
                                opacity: clearButton.down ? 0.8 : clearButton.hovered ? 0.9 : 1
                            }
                            onClicked: window.controller.OnClearKeyClick(row.modelData)
                        }
                    }

                    // The separator under each row.
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.ThemeBorderBrush
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 15
            spacing: 0

            Button {
                id: restoreButton
                objectName: "RestoreButton"
                text: Loc.Item["hotkey_restore"]
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                contentItem: Text {
                    text: restoreButton.text
                    color: "#FFFFFFFF"
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 4
                    color: "#FF18181B"
                    border.color: Theme.ThemeBorderBrush
                    border.width: 1
                    opacity: restoreButton.down ? 0.8 : restoreButton.hovered ? 0.9 : 1
                }
                onClicked: if (window.viewModel) window.viewModel.RestoreDefaultsCommand.execute()
            }
            Item {
                Layout.fillWidth: true
            }
            SaveCancelBar {
                onSaveClicked: window.controller.OnSaveClick()
                onCancelClicked: window.controller.OnCancelClick()
            }
        }
    }
}
