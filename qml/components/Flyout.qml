import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A flyout of a button: the framed panel (radius 8, padding 14, a soft drop shadow) at `width`, placed
// "TopEdgeAlignedLeft" (above the button, left edges in line) or "BottomEdgeAlignedRight" (below it,
// right edges in line) relative to `target`. Escape or a press outside closes it; its content is built
// once, with the flyout.
T.Popup {
    id: control

    required property Item target
    property string placement: "TopEdgeAlignedLeft"

    parent: target
    x: placement === "BottomEdgeAlignedRight" ? target.width - width : 0
    y: placement === "BottomEdgeAlignedRight" ? target.height + 4 : -height - 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 14
    modal: false
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

    background: Item {
        BoxShadow {
            objectName: "FlyoutFrame"
            anchors.fill: parent
            anchors.margins: -extent
            radius: 8
            color: Theme.ThemePanelBackgroundBrush
            borderColor: Theme.ThemeBorderBrush
            borderWidth: 1
            shadows: "0 6 20 0 #A0000000"
        }
    }
}
