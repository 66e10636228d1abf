import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The about box: logo, name and subtitle, description, version, what the program is built on.
Window {
    id: window

    required property var viewModel
    required property AboutWindowController controller

    readonly property color foreground: Theme.ThemeForegroundBrush

    title: Loc.Item["about_title"]
    width: 380
    height: 250
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        Row {
            Layout.bottomMargin: 15
            spacing: 12
            Image {
                anchors.verticalCenter: parent.verticalCenter
                source: "qrc:/Assets/korvalinde_logo.png"
                width: 40
                height: 40
                sourceSize: Qt.size(80, 80)
                smooth: true
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "AboutProductName"
                    text: "Korvalinde"
                    font.pixelSize: 16
                    font.weight: 700
                    color: "#FFFB923C"
                }
                Text {
                    objectName: "AboutSubtitle"
                    text: Loc.Item["about_subtitle"]
                    font.pointSize: 10.5 * 72 / 96
                    font.weight: 600
                    opacity: 0.5
                    color: window.foreground
                }
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Text {
                objectName: "AboutDescription"
                width: parent.width
                text: Loc.Item["about_description"]
                font.pixelSize: 11
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 16
                color: window.foreground
            }
            Item {
                width: parent.width
                height: 9
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.ThemeBorderBrush
                    opacity: 0.4
                }
            }
            Text {
                objectName: "AboutVersion"
                text: Loc.Item["about_version"]
                font.pointSize: 10.5 * 72 / 96
                font.weight: 600
                opacity: 0.7
                color: window.foreground
            }
            Text {
                objectName: "AboutBuiltOn"
                text: Loc.Item["about_built_on"]
                font.pointSize: 10.5 * 72 / 96
                font.weight: 600
                opacity: 0.7
                color: window.foreground
            }
        }

        Button {
            objectName: "AboutCloseButton"
            Layout.alignment: Qt.AlignRight
            leftPadding: 20
            rightPadding: 20
            topPadding: 6
            bottomPadding: 6
            text: Loc.Item["about_close"]
            onClicked: window.controller.OnCloseClick()
        }
    }
}
