import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.platform as Platform
import QtQuick.Layouts
import Korvalinde

// The start window: recent projects, a new project, or a project file to open.
Window {
    id: window

    required property var controller

    width: 760
    height: 500
    minimumWidth: 560
    minimumHeight: 380
    title: Loc.Item["welcome_title"]
    color: Theme.ThemeBackgroundBrush

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 14

        Text {
            objectName: "WelcomeHeader"
            text: Loc.Item["welcome_header"]
            color: Theme.ThemeForegroundBrush
            font.pixelSize: 24
            font.weight: 700
        }
        Text {
            text: Loc.Item["welcome_header_desc"]
            color: Theme.ThemeDisplayMutedBrush
            font.pixelSize: 13
        }

        RowLayout {
            spacing: 10
            ActionButton {
                objectName: "NewProjectButton"
                text: Loc.Item["welcome_new_project"]
                // A new show: no project file yet.
                onClicked: window.controller.OpenMainWindow("")
            }
            SecondaryButton {
                objectName: "OpenProjectButton"
                text: Loc.Item["welcome_open_project"]
                onClicked: openDialog.open()
            }
        }

        Text {
            text: Loc.Item["welcome_recent_projects"]
            color: Theme.ThemeForegroundBrush
            font.pixelSize: 15
            font.weight: 600
            Layout.topMargin: 8
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.ThemePanelBackgroundBrush
            border.color: Theme.ThemeBorderBrush
            border.width: 1
            radius: 6

            ListView {
                id: recentList
                objectName: "RecentListBox"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                model: window.controller.RecentProjects
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    width: recentList.width
                    onClicked: window.controller.OpenMainWindow(entry.modelData.FilePath)
                    contentItem: Column {
                        spacing: 2
                        Text {
                            text: entry.modelData.Name
                            color: Theme.ThemeForegroundBrush
                            font.pixelSize: 14
                        }
                        Text {
                            text: entry.modelData.FilePath
                            color: Theme.ThemeDisplayMutedBrush
                            font.pixelSize: 11
                            elide: Text.ElideMiddle
                            width: recentList.width - 24
                        }
                    }
                    background: Rectangle {
                        color: entry.hovered ? Theme.ThemeControlHoverBrush : "transparent"
                        radius: 4
                    }
                }
            }

            Text {
                objectName: "RecentProjectsPlaceholder"
                anchors.centerIn: parent
                visible: recentList.count === 0
                text: Loc.Item["welcome_no_recent"]
                color: Theme.ThemeDisplayMutedBrush
                font.pixelSize: 13
            }
        }
    }

    Platform.FileDialog {
        id: openDialog
        title: Loc.Item["welcome_picker_open_title"]
        nameFilters: ["Korvalinde (*.kvs *.kvo)"]
        onAccepted: window.controller.OpenMainWindow(file)
    }
}
