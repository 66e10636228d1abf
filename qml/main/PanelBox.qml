import QtQuick
import Korvalinde

// The framed box of the dashboard's side columns. Its content item fills the inside less the paddings.
Rectangle {
    id: box

    default property alias content: inner.data
    property real leftPadding: 4
    property real topPadding: 4
    property real rightPadding: 4
    property real bottomPadding: 4
    property real contentHeight: 0

    implicitHeight: contentHeight + topPadding + bottomPadding + 2
    color: Theme.ThemePanelBackgroundBrush
    border.width: 1
    border.color: Theme.ThemeBorderBrush
    radius: 6

    Item {
        id: inner
        x: 1 + box.leftPadding
        y: 1 + box.topPadding
        width: box.width - 2 - box.leftPadding - box.rightPadding
        height: box.height - 2 - box.topPadding - box.bottomPadding
    }
}
