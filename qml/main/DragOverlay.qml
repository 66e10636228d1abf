import QtQuick
import Korvalinde

// The drag overlay above the whole window. It takes no input, so every press and drop reaches the region
// below; it carries the preview card of a sort-mode drag, placed and shown by the grid's drag.
Item {
    id: canvas

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property SortDragController drag: controller.SoundGrid.drag

    Binding { target: canvas.controller.SoundGrid; property: "canvas"; value: canvas }

    Rectangle {
        objectName: "DragPreviewBorder"
        x: canvas.drag ? canvas.drag.PreviewX : 0
        y: canvas.drag ? canvas.drag.PreviewY : 0
        visible: canvas.drag ? canvas.drag.PreviewVisible : false
        width: 120
        height: 60
        opacity: 0.6
        radius: 6
        color: "#FF2A2A30"
        border.width: 1.5
        border.color: Theme.ThemeDisplayAccentBrush

        Item {
            readonly property SoundButtonViewModel button: canvas.viewModel.ActiveDraggedButton
            anchors.fill: parent
            anchors.margins: 1.5 + 6

            Text {
                objectName: "DragPreviewTitle"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: duration.top
                text: parent.button ? parent.button.DisplayTitle : ""
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                font.pixelSize: 10
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "#FFFFFFFF"
            }
            Text {
                id: duration
                objectName: "DragPreviewDuration"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                text: parent.button ? parent.button.DurationText : ""
                font.pointSize: 8.5 * 72 / 96
                color: "#FFD1D5DB"
                opacity: 0.8
            }
        }
    }
}
