import QtQuick
import QtQuick.Controls.Basic as Basic
import Korvalinde

// The sound grid: the cue-group cards of the shown page, one below the other, scrolling vertically only,
// with its bar always shown. Every card and cell of the page exists, shown or scrolled out.
Flickable {
    id: area

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property SoundGridController grid: controller.SoundGrid
    readonly property real padding: 8

    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: groups.height + 2 * padding

    Binding { target: area.grid; property: "container"; value: area }
    Binding { target: area.grid; property: "list"; value: groups }

    Basic.ScrollBar.vertical: Basic.ScrollBar {
        id: bar
        objectName: "SoundGridScrollBar"
        policy: Basic.ScrollBar.AlwaysOn
    }

    Column {
        id: groups
        objectName: "CueGroupsControl"
        x: area.padding
        y: area.padding
        width: Math.max(0, area.width - 2 * area.padding - bar.width)

        Repeater {
            model: area.viewModel.CueGroups
            CueGroupCard {
                required property CueGroupViewModel modelData
                group: modelData
                viewModel: area.viewModel
                controller: area.controller
                grid: area.grid
                width: groups.width
            }
        }
    }

    // A page or group switch redraws nearly every cell: the grid is redrawn whole rather than as the
    // hundreds of pieces its cells change.
    RepaintArea {
        id: switchRepaint
        x: groups.x
        y: groups.y
        width: groups.width
        height: groups.height
        z: 1
    }
    Connections {
        target: area.viewModel
        function onSelectedPageChanged() { switchRepaint.repaint() }
        function onSelectedGroupChanged() { switchRepaint.repaint() }
    }

    // Escape ends a sort-mode drag without a swap.
    Shortcut {
        sequence: "Escape"
        enabled: area.grid.drag ? area.grid.drag.PreviewVisible : false
        onActivated: area.grid.cancelDrag()
    }
}
