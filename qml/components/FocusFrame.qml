import QtQuick
import QtQuick.Templates as T
import Korvalinde

// Where the keyboard is: a ring in the theme's accent around a control that took the focus from the
// keyboard (Tab, Backtab); a click gives no ring. Every focusable control of the families carries one
// as its last child.
Rectangle {
    id: frame

    required property T.Control owner

    objectName: "FocusFrame"
    anchors.fill: parent
    anchors.margins: -2
    z: 100
    radius: 5
    color: "transparent"
    border.width: 2
    border.color: Theme.ThemeDisplayAccentBrush
    visible: owner.visualFocus
}
