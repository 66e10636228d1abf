import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The look of a text box in the dialogs and tool windows: the theme's input face with its border,
// an accent line under the text while it has the focus.
TextField {
    id: control

    // Point sizes, so elements can ask for the fractional pixel sizes of their layouts.
    font.pointSize: 13 * 72 / 96
    color: Theme.ThemeForegroundBrush
    placeholderTextColor: Theme.ThemeDisplayMutedBrush
    selectionColor: Theme.ThemeDisplayAccentBrush
    selectedTextColor: Theme.ThemeBackgroundBrush
    leftPadding: 8
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    opacity: enabled ? 1 : 0.5

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 30
        radius: 4
        color: Theme.ThemeGroupInputBackgroundBrush
        border.width: 1
        border.color: control.hovered && !control.activeFocus ? Theme.ThemeDisplayMutedBrush
                                                              : Theme.ThemeBorderBrush
        Rectangle {
            visible: control.activeFocus
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 1
            height: 2
            color: Theme.ThemeDisplayAccentBrush
        }
    }
}
