import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// One sound button's title, single-key hotkey and colour. The hotkey box takes no typing: the
// controller turns each key pressed in it into the key's name.
Window {
    id: window

    required property HotkeyAppearanceViewModel viewModel
    required property HotkeyAppearanceWindowController controller

    width: 420
    height: 360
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
            objectName: "AppearanceHeader"
            text: Loc.Item["hotkey_window_header"]
            font.pixelSize: 16
            font.weight: 700
            color: "#FFFB923C"
            Layout.bottomMargin: 15
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 12

            RowLayout {
                spacing: 0
                Text {
                    text: Loc.Item["hotkey_display_title"]
                    color: Theme.ThemeForegroundBrush
                    opacity: 0.7
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    Layout.preferredWidth: 100
                    Layout.alignment: Qt.AlignVCenter
                }
                TextField {
                    objectName: "TitleBox"
                    Layout.fillWidth: true
                    text: window.viewModel ? window.viewModel.Title : ""
                    onTextEdited: window.viewModel.Title = text
                }
            }

            RowLayout {
                spacing: 0
                Text {
                    text: Loc.Item["hotkey_assign"]
                    color: Theme.ThemeForegroundBrush
                    opacity: 0.7
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    Layout.preferredWidth: 100
                    Layout.alignment: Qt.AlignVCenter
                }
                TextField {
                    objectName: "HotkeyBox"
                    Layout.fillWidth: true
                    placeholderText: Loc.Item["hotkey_placeholder"]
                    text: window.viewModel ? window.viewModel.Hotkey : ""
                    // Keys are captured by the controller; nothing is typed, nothing shows a caret.
                    readOnly: true
                    cursorDelegate: Item {}
                }
            }

            // A global action has the chosen key: said here, the operator keeps it or changes it.
            Text {
                objectName: "HotkeyConflictText"
                text: window.viewModel ? window.viewModel.HotkeyConflictText : ""
                visible: text !== ""
                color: Theme.ThemeDisplayAccentBrush
                font.pixelSize: 11
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 100
            }

            ColumnLayout {
                Layout.topMargin: 10
                Layout.fillWidth: true
                spacing: 6

                Text {
                    text: Loc.Item["hotkey_colors"]
                    color: Theme.ThemeForegroundBrush
                    opacity: 0.7
                    font.pixelSize: 12
                }

                Flow {
                    objectName: "Swatches"
                    Layout.fillWidth: true
                    spacing: 0

                    Repeater {
                        model: window.controller.Swatches
                        Button {
                            id: swatch
                            required property var modelData
                            objectName: "Swatch_" + modelData.Tag
                            text: Loc.Item[modelData.NameKey]
                            leftPadding: 8
                            rightPadding: 8
                            topPadding: 4
                            bottomPadding: 4
                            // The Flow has no margins of its own: 2 around each swatch.
                            width: implicitWidth + 4
                            height: implicitHeight + 4
                            contentItem: Text {
                                text: swatch.text
                                color: swatch.modelData.Foreground
                                font.pixelSize: 12
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            background: Item {
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    radius: 3
                                    color: swatch.modelData.Tag
                                    opacity: swatch.down ? 0.8 : swatch.hovered ? 0.9 : 1
                                }
                            }
                            onClicked: window.controller.OnColorClick(modelData.Tag)
                        }
                    }
                }

                RowLayout {
                    Layout.topMargin: 5
                    spacing: 0
                    Text {
                        text: Loc.Item["hotkey_current_hex"]
                        color: Theme.ThemeForegroundBrush
                        opacity: 0.7
                        font.pixelSize: 11
                        Layout.rightMargin: 10
                        Layout.alignment: Qt.AlignVCenter
                    }
                    TextField {
                        id: hexBox
                        objectName: "HexBox"
                        Layout.preferredWidth: 100
                        Layout.preferredHeight: 24
                        font.pixelSize: 11
                        leftPadding: 6
                        rightPadding: 6
                        topPadding: 2
                        bottomPadding: 2
                        text: window.viewModel ? window.viewModel.ColorHex : ""
                        onTextEdited: window.viewModel.ColorHex = text
                        readonly property bool valid: window.viewModel ? window.viewModel.IsColorHexValid : true

                        // A text that is not a colour shows a red edge (the danger colour) and is not saved.
                        Rectangle {
                            objectName: "HexBoxInvalidEdge"
                            anchors.fill: parent
                            color: "transparent"
                            border.width: 2
                            border.color: "#FFEF4444"
                            visible: !hexBox.valid
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 15
            spacing: 0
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
