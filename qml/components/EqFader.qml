import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A fader of the equaliser window, vertical or horizontal: a 2-px track line on both sides of the cap in
// the theme's track colour (no filled part, no hover look), and a cap with a drop shadow and a 1-px
// indicator line across the track, 2 px short of the border at each end. The cap lights under the pointer and takes the indicator colour as
// its border while dragged. A user's change arrives through `moved`, where the value is written back.
T.Slider {
    id: control

    readonly property color trackColor: Theme.ThemeFaderTrackBorderBrush ?? "#FF3F3F46"
    readonly property color thumbColor: Theme.ThemeFaderThumbBackgroundBrush ?? "#FF27272A"
    readonly property color thumbBorderColor: Theme.ThemeFaderThumbBorderBrush ?? "#FF52525B"
    readonly property color indicatorColor: Theme.ThemeFaderThumbIndicatorBrush ?? "#FFE2E2E6"

    implicitWidth: vertical ? 32 : 150
    implicitHeight: vertical ? 150 : 32
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    snapMode: T.Slider.NoSnap

    background: Item {
        x: control.leftPadding
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight
        opacity: control.enabled ? 1 : 0.3

        readonly property real centre: control.vertical
            ? control.handle.y - control.topPadding + control.handle.height / 2
            : control.handle.x - control.leftPadding + control.handle.width / 2

        // Decrease part: below the cap on a vertical fader, left of it on a horizontal one.
        Rectangle {
            objectName: "PART_DecreaseButton"
            x: control.vertical ? (parent.width - width) / 2 : 0
            y: control.vertical ? parent.centre : (parent.height - height) / 2
            width: control.vertical ? 2 : parent.centre
            height: control.vertical ? parent.height - parent.centre : 2
            color: control.trackColor
        }
        Rectangle {
            objectName: "PART_IncreaseButton"
            x: control.vertical ? (parent.width - width) / 2 : parent.centre
            y: control.vertical ? 0 : (parent.height - height) / 2
            width: control.vertical ? 2 : parent.width - parent.centre
            height: control.vertical ? parent.centre : 2
            color: control.trackColor
        }
    }

    handle: Item {
        id: thumb
        objectName: "Thumb"
        readonly property bool hovered: thumbHover.hovered
        readonly property color fill: control.pressed ? control.thumbColor
            : hovered ? (Theme.ThemeFaderThumbHoverBackgroundBrush ?? control.thumbColor) : control.thumbColor
        readonly property color edge: control.pressed ? control.indicatorColor
            : hovered ? (Theme.ThemeFaderThumbHoverBorderBrush ?? control.thumbBorderColor) : control.thumbBorderColor

        width: control.vertical ? 22 : 20
        height: control.vertical ? 20 : 22
        x: control.vertical ? control.leftPadding + (control.availableWidth - width) / 2
                            : control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.vertical ? control.topPadding + control.visualPosition * (control.availableHeight - height)
                            : control.topPadding + (control.availableHeight - height) / 2
        opacity: control.enabled ? 1 : 0.35

        HoverHandler {
            id: thumbHover
            cursorShape: Qt.PointingHandCursor
        }

        BoxShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 2
            color: thumb.fill
            borderColor: thumb.edge
            borderWidth: 1
            shadows: "0 2 4 0 #90000000, inset 0 1 0 0 #30FFFFFF"
        }

        Rectangle {
            objectName: "ThumbIndicator"
            anchors.centerIn: parent
            width: control.vertical ? parent.width - 6 : 1
            height: control.vertical ? 1 : parent.height - 6
            color: control.indicatorColor
        }
    }

    FocusFrame {
        owner: control
    }
}
