import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The one text-input dialog, in fixed slate colours whatever the theme. Return or keypad Enter
// confirms, Escape cancels; the box keeps every key for itself as well.
Window {
    id: window

    required property var viewModel
    required property PromptWindowController controller

    title: controller.Title
    width: 360
    height: 150
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: "#FF0F172A"

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 1
        rowSpacing: 0

        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Text {
                objectName: "PromptText"
                width: parent.width
                text: window.controller.Prompt
                font.pixelSize: 13
                color: "#FFF8FAFC"
                elide: Text.ElideRight
            }
            TextField {
                id: input
                objectName: "InputBox"
                width: parent.width
                height: 30
                text: window.controller.DefaultText
                focus: true
                font.pixelSize: 13
                verticalAlignment: TextInput.AlignVCenter
                leftPadding: 8
                rightPadding: 8
                topPadding: 0
                bottomPadding: 0
                color: "#FFFFFFFF"
                selectionColor: "#FF2563EB"
                selectedTextColor: "#FFFFFFFF"
                selectByMouse: true
                background: Rectangle {
                    radius: 4
                    color: "#FF1E293B"
                    border.width: 1
                    border.color: "#FF334155"
                }
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        window.controller.OnOkClick(input.text)
                    else if (event.key === Qt.Key_Escape)
                        window.controller.OnCancelClick()
                    event.accepted = false
                }
                Component.onCompleted: {
                    cursorPosition = length
                    forceActiveFocus()
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignRight
            spacing: 12
            ActionButton {
                objectName: "PromptOkButton"
                width: 80
                height: 30
                padding: 0
                text: Loc.Item["btn_ok"]
                onClicked: window.controller.OnOkClick(input.text)
            }
            SecondaryButton {
                objectName: "PromptCancelButton"
                width: 80
                height: 30
                padding: 0
                text: Loc.Item["btn_cancel"]
                onClicked: window.controller.OnCancelClick()
            }
        }
    }
}
