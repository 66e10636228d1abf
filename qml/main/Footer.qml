import QtQuick
import Korvalinde

// The footer along the window's bottom edge.
Rectangle {
    id: footer

    required property var viewModel
    required property var controller

    implicitHeight: 32
    color: Theme.ThemePanelBackgroundBrush ?? "transparent"

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.ThemeBorderBrush ?? "transparent"
    }
}
