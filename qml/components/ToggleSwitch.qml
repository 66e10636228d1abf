import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The look of an on/off switch in the dialogs and tool windows: a pill track, accent-filled while on,
// with a round knob; no on/off captions.
Switch {
    id: control

    hoverEnabled: true
    padding: 0
    // Without captions the switch is its track; the template counts only the content.
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.5

    indicator: Rectangle {
        implicitWidth: 40
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.ThemeDisplayAccentBrush
             : control.hovered ? Theme.ThemeControlHoverBrush : "transparent"
        border.width: control.checked ? 0 : 1
        border.color: Theme.ThemeDisplayMutedBrush

        Rectangle {
            width: control.down ? 14 : 12
            height: 12
            radius: 6
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 4 : 4
            color: control.checked ? Theme.ThemeBackgroundBrush : Theme.ThemeDisplayMutedBrush
            Behavior on x { NumberAnimation { duration: 100 } }
        }
    }

    contentItem: Item {}

    FocusFrame {
        owner: control
    }
}
