import QtQuick
import QtQuick.Layouts
import Korvalinde

// A cue editor card ("card"): the panel surface with its border, radius 6, padding 10 and margin 4 in
// its column. Children stack top to bottom inside the padding.
Rectangle {
    id: card

    default property alias content: body.data
    readonly property real padding: 10
    // Width inside the border and padding, as the card's column gives it.
    readonly property real contentWidth: width - 2 * (padding + border.width)

    Layout.fillWidth: true
    Layout.margins: 4
    implicitWidth: body.implicitWidth + 2 * (padding + border.width)
    implicitHeight: body.implicitHeight + 2 * (padding + border.width)
    color: Theme.ThemePanelBackgroundBrush
    border.color: Theme.ThemeBorderBrush
    border.width: 1
    radius: 6

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: card.padding + card.border.width
        spacing: 0
    }
}
