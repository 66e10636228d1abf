import QtQuick
import QtQuick.Templates as T
import Korvalinde

// An entry of a list of the window: hover surface under the pointer; selected, the accent surface, and
// every text inside (bind `textColor`) in the window background colour. Margins 2,1,2,1, radius 4.
T.ItemDelegate {
    id: control

    property bool selected: highlighted
    readonly property color textColor: look.text

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftInset: 2
    rightInset: 2
    topInset: 1
    bottomInset: 1
    padding: 6
    hoverEnabled: true
    font.pixelSize: 13

    FaceLook {
        id: look
        family: "list-entry"
        hovered: control.hovered
        pressed: control.down
        selected: control.selected
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: look.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 4
        color: look.surface
    }

    FocusFrame {
        owner: control
    }
}
