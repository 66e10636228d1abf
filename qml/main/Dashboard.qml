import QtQuick
import QtQuick.Layouts
import Korvalinde

// The band across the top of the right-hand side: the transport desk on the left, the super keys on the
// right and, between them, the LED level columns around the console display.
Rectangle {
    id: dashboard

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    objectName: "Dashboard"
    implicitHeight: viewModel.TopDashboardHeight + 21 // padding 10 above and below, the bottom rule
    color: Theme.ThemeMenuBackgroundBrush
    clip: true

    Rectangle {
        objectName: "DashboardBottomRule"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Theme.ThemeBorderBrush
    }

    Item {
        id: dashboardGrid
        objectName: "DashboardGrid"
        x: 10
        y: 10
        width: parent.width - 20
        height: dashboard.viewModel.TopDashboardHeight

        TransportColumn {
            id: leftColumn
            anchors { left: parent.left; top: parent.top }
            height: parent.height
            viewModel: dashboard.viewModel
        }

        Item {
            id: centreGrid
            objectName: "CentreGrid"
            anchors { left: leftColumn.right; right: superKeys.left; top: parent.top; bottom: parent.bottom }

            // Only this grid narrows with the window. The console keeps room for its title and clocks: the
            // level columns keep their 100 while that room is left, then narrow (to 48), then give way.
            readonly property real consoleRoom: 260
            readonly property real levelWidth: {
                if (!dashboard.viewModel.IsVuVisible) return 0
                const each = (width - 20 - 8 - consoleRoom) / 2 // the console's margins, the OUTPUT gap
                return each >= 100 ? 100 : (each >= 48 ? Math.floor(each) : 0)
            }

            LevelColumn {
                id: outputColumn
                objectName: "OutputColumn"
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                header: "OUTPUT"
                leftLevel: dashboard.viewModel.LeftOutputLevel
                leftPeak: dashboard.viewModel.LeftOutputPeak
                rightLevel: dashboard.viewModel.RightOutputLevel
                rightPeak: dashboard.viewModel.RightOutputPeak
                width: centreGrid.levelWidth
                visible: centreGrid.levelWidth > 0
            }

            ConsoleDisplay {
                objectName: "ConsoleDisplay"
                anchors {
                    top: parent.top
                    bottom: parent.bottom
                    left: outputColumn.visible ? outputColumn.right : parent.left
                    right: inputColumn.visible ? inputColumn.left : parent.right
                    leftMargin: (outputColumn.visible ? 8 : 0) + 10
                    rightMargin: 10
                }
                viewModel: dashboard.viewModel
                controller: dashboard.controller
            }

            LevelColumn {
                id: inputColumn
                objectName: "InputColumn"
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
                header: "INPUT"
                leftLevel: dashboard.viewModel.LeftLevel
                leftPeak: dashboard.viewModel.LeftPeak
                rightLevel: dashboard.viewModel.RightLevel
                rightPeak: dashboard.viewModel.RightPeak
                width: centreGrid.levelWidth
                visible: centreGrid.levelWidth > 0
            }
        }

        SuperKeysColumn {
            id: superKeys
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            viewModel: dashboard.viewModel
            controller: dashboard.controller
        }
    }
}
