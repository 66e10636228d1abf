import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The look of a button without a class in the dialogs and tool windows: a neutral face from the theme,
// lighter under the pointer and darker while pressed. Elements set their own sizes and colours on top.
Button {
    id: control

    // An element that gives its own face colour keeps it at rest; hover and press still show.
    property color faceColor: Theme.ThemePanelBackgroundBrush
    property color textColor: Theme.ThemeForegroundBrush

    hoverEnabled: true
    // Point sizes, so elements can ask for the fractional pixel sizes of their layouts.
    font.pointSize: 13 * 72 / 96
    leftPadding: 11
    rightPadding: 11
    topPadding: 5
    bottomPadding: 6
    opacity: enabled ? 1 : 0.5

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 60
        implicitHeight: 30
        radius: 4
        color: control.down ? Qt.darker(control.faceColor, 1.15)
             : control.hovered ? Qt.lighter(control.faceColor, 1.15) : control.faceColor
        border.width: 1
        border.color: control.visualFocus ? Theme.ThemeDisplayAccentBrush
                                          : Theme.ThemeBorderBrush
    }

    FocusFrame {
        owner: control
    }
}
