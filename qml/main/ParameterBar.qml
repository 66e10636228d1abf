import QtQuick
import Korvalinde

// The parameter bar, 49 high.
Rectangle {
    id: bar

    required property var viewModel
    required property var controller

    color: Theme.ThemePanelBackgroundBrush ?? "transparent"

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.ThemeBorderBrush ?? "transparent"
    }
}
