import QtQuick
import QtQuick.Layouts
import Korvalinde

// The scrolling sound-grid area: the cue groups of the selected page. Meanwhile the grid of the shown page.
Flickable {
    id: area

    required property var viewModel
    required property var controller

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, groups.implicitHeight)
    boundsBehavior: Flickable.StopAtBounds

    Item {
        id: groups
        objectName: "CueGroupsControl"
        width: area.width
        height: area.contentHeight
        implicitHeight: grid.implicitHeight + 12

        GridLayout {
            id: grid
            objectName: "SoundGrid"
            anchors.fill: parent
            anchors.margins: 6
            columns: Math.max(1, area.viewModel.GridColumns)
            rowSpacing: 4
            columnSpacing: 4
            Repeater {
                model: area.viewModel.SoundButtons
                Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 40
                    radius: 4
                    color: modelData.ColorHex
                    Text {
                        anchors.fill: parent
                        anchors.margins: 4
                        text: parent.modelData.DisplayTitle
                        color: parent.modelData.TextColorHex
                        font.pixelSize: area.viewModel.CellFontSize
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: area.controller.OnButtonClick(parent.modelData)
                        onDoubleClicked: area.controller.OnButtonDoubleTapped(parent.modelData)
                    }
                }
            }
        }
    }
}
