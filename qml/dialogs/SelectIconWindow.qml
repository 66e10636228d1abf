import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The group icon picker: a search box over the icon tiles; a tile click sets the group's icon and closes.
Window {
    id: window

    required property SelectIconViewModel viewModel
    required property SelectIconWindowController controller

    width: 520
    height: 480
    title: Loc.Item["title_select_icon"]
    color: Theme.ThemeBackgroundBrush

    TextField {
        id: searchBox
        objectName: "SearchBox"
        x: 12
        y: 12
        width: parent.width - 24
        placeholderText: Loc.Item["placeholder_search_icons"]
        placeholderTextColor: Theme.ThemeForegroundBrush
        color: Theme.ThemeForegroundBrush
        font.pixelSize: 13
        focus: true
        background: Rectangle {
            radius: 4
            color: Theme.ThemeMenuBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush
        }
        onTextChanged: window.controller.OnSearchTextChanged(text)
    }

    ScrollView {
        id: scroll
        objectName: "IconsScrollViewer"
        anchors.top: searchBox.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        clip: true
        contentWidth: availableWidth

        Flow {
            objectName: "IconsItemsControl"
            width: scroll.availableWidth

            // One tile per icon, built once; the search only shows or hides them.
            Repeater {
                model: window.viewModel ? window.viewModel.AllItems : null

                Item {
                    id: cell
                    required property IconItem modelData
                    width: 90
                    height: 90
                    visible: window.viewModel.ItemsRevision >= 0 && window.viewModel.IsShown(modelData)

                    Button {
                        objectName: "IconTile_" + cell.modelData.Icon
                        x: 4
                        y: 4
                        width: 82
                        height: 82
                        padding: 0
                        hoverEnabled: true
                        background: Rectangle {
                            radius: 4
                            color: Theme.ThemeMenuBackgroundBrush
                            border.width: 1
                            border.color: Theme.ThemeBorderBrush
                        }
                        contentItem: Column {
                            spacing: 4
                            topPadding: 8
                            IconPath {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 28
                                height: 28
                                icon: cell.modelData.Icon
                                stretch: IconPath.Uniform
                                fill: Theme.ThemeForegroundBrush
                                opacity: 0.85
                            }
                            Item {
                                width: 1
                                height: 4
                            }
                            Text {
                                width: 78
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: cell.modelData.DisplayName
                                font.pixelSize: 10
                                color: Theme.ThemeForegroundBrush
                                opacity: 0.8
                                horizontalAlignment: Text.AlignHCenter
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                        onClicked: window.controller.OnIconSelected(cell.modelData)
                    }
                }
            }
        }
    }
}
