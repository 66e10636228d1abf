import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvalinde

// The left panel, 260 wide: the ten group buttons (A to E above F to J), the pages of the selected group,
// and the zoom and add-page buttons. Right-clicking a group or a page opens its menu, aimed at it.
Rectangle {
    id: panel

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property MainWindowCommands commands: controller.Commands

    color: Theme.ThemePanelBackgroundBrush

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.ThemeBorderBrush
    }

    GroupButtonContextMenu {
        id: groupMenu
        objectName: "GroupButtonContextMenu"
        commands: panel.commands
    }

    PageItemContextMenu {
        id: pageItemMenu
        objectName: "PageItemContextMenu"
        commands: panel.commands
        shell: panel.controller.Shell
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        anchors.rightMargin: 9
        spacing: 0

        GridLayout {
            objectName: "GroupSelector"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            columns: 5
            rowSpacing: 0
            columnSpacing: 0

            Repeater {
                model: panel.viewModel.Groups
                GroupToggle {
                    id: toggle
                    required property GroupItem modelData
                    objectName: "GroupButton_" + modelData.Letter
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignHCenter
                    // The letter while the group has no icon; an unknown icon name leaves the button blank.
                    text: modelData.HasIcon ? "" : modelData.Letter
                    iconData: Converters.IconNameToGeometryConverter(modelData.IconName)
                    checked: Converters.EqualsConverter(panel.viewModel.SelectedGroup ? panel.viewModel.SelectedGroup.Letter : null,
                                                        modelData.Letter)
                    onClicked: panel.viewModel.SelectGroupCommand.execute(modelData.Letter)
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: groupMenu.openFor(toggle.modelData)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 4
            color: Theme.ThemeMenuBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush

            ListView {
                id: pageList
                objectName: "PageList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                interactive: !panel.viewModel.IsSortMode
                // Another group's pages land in the same entries.
                model: StringListMirror { source: panel.viewModel.Pages }
                delegate: PageListItem {
                    viewModel: panel.viewModel
                    commands: panel.commands
                    pageMenu: pageItemMenu
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 0

            Repeater {
                model: [
                    { name: "ZoomInButton", command: "ZoomInCommand",
                      path: "M 7.5,2.5 A 5,5 0 1,0 7.5,12.5 A 5,5 0 1,0 7.5,2.5 M 11,11 L 15,15 M 5.5,7.5 L 9.5,7.5 M 7.5,5.5 L 7.5,9.5" },
                    { name: "ZoomOutButton", command: "ZoomOutCommand",
                      path: "M 7.5,2.5 A 5,5 0 1,0 7.5,12.5 A 5,5 0 1,0 7.5,2.5 M 11,11 L 15,15 M 5.5,7.5 L 9.5,7.5" }
                ]
                T.Button {
                    id: zoom
                    required property var modelData
                    objectName: modelData.name
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    Layout.margins: 2
                    padding: 0
                    hoverEnabled: true
                    background: Rectangle {
                        radius: 4
                        color: Theme.ThemeMenuBackgroundBrush
                        border.width: 1
                        border.color: Theme.ThemeBorderBrush
                        opacity: zoom.down ? 0.8 : 1
                    }
                    contentItem: Item {
                        IconPath {
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            pathData: zoom.modelData.path
                            stretch: IconPath.Uniform
                            stroke: Theme.ThemeForegroundBrush
                            strokeWidth: 1.5
                            capStyle: Qt.RoundCap
                            joinStyle: Qt.RoundJoin
                        }
                    }
                    onClicked: panel.viewModel[modelData.command].execute()
                }
            }

            Item {
                Layout.fillWidth: true
            }

            ControlButton {
                objectName: "AddPageButton"
                Layout.preferredHeight: 32
                leftPadding: 12
                rightPadding: 12
                text: Loc.Item["label_add_page"]
                onClicked: panel.viewModel.AddPageCommand.execute()
            }
        }
    }
}
