import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A slim horizontal fader ("volume-slider"): a thin track in one colour (no filled part) and a small cap
// with a red centre mark. `master` makes it the master fader: taller, thicker track, a large red cap with
// grip lines. Arrow keys move by `smallChange`, Page Up and Page Down by `largeChange`; a user's change
// arrives through `moved`, where the value is written back.
T.Slider {
    id: control

    property bool master: false
    property real smallChange: 0.1
    property real largeChange: 1

    orientation: Qt.Horizontal
    stepSize: smallChange
    implicitWidth: 120
    implicitHeight: master ? 36 : 28
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Keys.onPressed: event => {
        const step = event.key === Qt.Key_PageUp ? control.largeChange
                   : event.key === Qt.Key_PageDown ? -control.largeChange : 0
        if (step === 0) return
        const before = control.value
        control.value = Math.max(control.from, Math.min(control.to, control.value + step))
        if (control.value !== before) control.moved()
        event.accepted = true
    }

    FaceLook {
        id: track
        family: "fader-track"
    }

    FaceLook {
        id: cap
        family: control.master ? "master-thumb" : "volume-thumb"
        hovered: capHover.hovered
        pressed: control.pressed
    }

    background: Item {
        readonly property real thickness: control.master ? 3 : 2
        x: control.leftPadding
        width: control.availableWidth
        height: control.height
        Rectangle {
            objectName: "FaderDecreaseTrack"
            width: control.handle.x - control.leftPadding + control.handle.width / 2
            height: parent.thickness
            anchors.verticalCenter: parent.verticalCenter
            color: track.surface
        }
        Rectangle {
            objectName: "FaderIncreaseTrack"
            x: control.handle.x - control.leftPadding + control.handle.width / 2
            width: parent.width - x
            height: parent.thickness
            anchors.verticalCenter: parent.verticalCenter
            color: track.surface
        }
    }

    handle: Item {
        objectName: "FaderThumb"
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.master ? 26 : 18
        height: control.master ? 16 : 10

        HoverHandler {
            id: capHover
            cursorShape: Qt.PointingHandCursor
        }

        BoxShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: control.master ? 2 : 1.5
            color: cap.surface
            borderColor: cap.edge
            borderWidth: control.master ? 1.2 : 1
            shadows: control.master ? "0 3 6 0 #90000000, inset 0 1 0 0 #40FFFFFF"
                                    : "0 1.5 3 0 #60000000, inset 0 1 0 0 #30FFFFFF"
        }

        // The standard cap's red mark.
        Rectangle {
            visible: !control.master
            anchors.centerIn: parent
            width: 1.5
            height: 6
            color: "#FFEF4444"
        }

        // The master cap's grip lines and white mark.
        Item {
            visible: control.master
            anchors.fill: parent
            anchors.margins: 1.2
            Rectangle { x: 6; width: 1; height: parent.height; color: "#40000000" }
            Rectangle { x: 7; width: 1; height: parent.height; color: "#20FFFFFF" }
            Rectangle { x: parent.width - 8; width: 1; height: parent.height; color: "#40000000" }
            Rectangle { x: parent.width - 7; width: 1; height: parent.height; color: "#20FFFFFF" }
            Rectangle { anchors.centerIn: parent; width: 2; height: 10; color: "#FFFFFFFF" }
        }
    }
}
