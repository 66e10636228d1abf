import QtQuick
import QtQuick.Layouts
import Korvalinde

// The left panel, 260 wide: meanwhile the groups and pages of the show as plain selectors.
Rectangle {
    id: panel

    required property var viewModel
    required property var controller

    color: "transparent"

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.ThemeBorderBrush ?? "transparent"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Flow {
            objectName: "GroupTabs"
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: panel.viewModel.Groups
                GroupToggle {
                    required property var modelData
                    text: modelData.DisplayText
                    checked: panel.viewModel.SelectedGroup === modelData
                    onClicked: panel.viewModel.SelectGroupCommand.execute(modelData.Letter)
                }
            }
        }

        Column {
            objectName: "PageTabs"
            Layout.fillWidth: true
            Repeater {
                model: panel.viewModel.Pages
                ListEntry {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    checked: panel.viewModel.SelectedPage === modelData
                    selected: checked
                    onClicked: panel.viewModel.SelectedPage = modelData
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
