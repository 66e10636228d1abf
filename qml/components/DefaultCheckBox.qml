import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The look of a check box in the dialogs and tool windows: an accent-filled box with a tick when checked.
CheckBox {
    id: control

    // Point sizes, so elements can ask for the fractional pixel sizes of their layouts.
    font.pointSize: 13 * 72 / 96
    spacing: 8
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5

    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 3
        color: control.checked ? Theme.ThemeDisplayAccentBrush
             : control.hovered ? Theme.ThemeControlHoverBrush : "transparent"
        border.width: control.checked ? 0 : 1
        border.color: Theme.ThemeDisplayMutedBrush

        // The tick: a short and a long stroke meeting at the bottom.
        Item {
            anchors.fill: parent
            visible: control.checked
            Rectangle {
                x: 3.2; y: 8.6; width: 5; height: 2; radius: 1
                rotation: 45
                color: Theme.ThemeBackgroundBrush
            }
            Rectangle {
                x: 5.6; y: 7.6; width: 9.5; height: 2; radius: 1
                rotation: -50
                color: Theme.ThemeBackgroundBrush
            }
        }
    }

    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.ThemeForegroundBrush
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    FocusFrame {
        owner: control
    }
}
