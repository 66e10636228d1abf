import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A slim fader ("volume-slider"): a thin track in one colour (no filled part) and a small cap with a red
// centre mark, horizontal unless `orientation` is Qt.Vertical (maximum at the top, the cap turned across
// the track). `master` makes it the master fader: taller, thicker track, a large red cap with grip lines.
// Arrow keys move by `smallChange`, Page Up and Page Down by `largeChange`; a user's change arrives
// through `moved`, where the value is written back. No input assigns the value in script, so a binding of
// the value keeps following its source.
T.Slider {
    id: control

    property bool master: false
    property real smallChange: 0.1
    property real largeChange: 1

    orientation: Qt.Horizontal
    stepSize: smallChange
    implicitWidth: vertical ? 28 : 120
    implicitHeight: vertical ? 120 : master ? 36 : 28
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Keys.onPressed: event => {
        const step = event.key === Qt.Key_PageUp ? control.largeChange
                   : event.key === Qt.Key_PageDown ? -control.largeChange : 0
        if (step === 0) return
        // Never assigned here: the value's binding to the view model must outlive the key.
        if (FaderStep.Move(control, step)) control.moved()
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
        y: control.topPadding
        width: control.availableWidth
        height: control.availableHeight
        // Where the cap's centre stands along the track.
        readonly property real capCentre: control.vertical ? control.handle.y - control.topPadding + control.handle.height / 2
                                                           : control.handle.x - control.leftPadding + control.handle.width / 2
        Rectangle {
            objectName: "FaderDecreaseTrack"
            x: control.vertical ? (parent.width - width) / 2 : 0
            y: control.vertical ? parent.capCentre : (parent.height - height) / 2
            width: control.vertical ? parent.thickness : parent.capCentre
            height: control.vertical ? parent.height - parent.capCentre : parent.thickness
            color: track.surface
        }
        Rectangle {
            objectName: "FaderIncreaseTrack"
            x: control.vertical ? (parent.width - width) / 2 : parent.capCentre
            y: control.vertical ? 0 : (parent.height - height) / 2
            width: control.vertical ? parent.thickness : parent.width - parent.capCentre
            height: control.vertical ? parent.capCentre : parent.thickness
            color: track.surface
        }
    }

    handle: Item {
        objectName: "FaderThumb"
        readonly property real along: control.master ? 26 : 18
        readonly property real across: control.master ? 16 : 10
        x: control.leftPadding + (control.vertical ? (control.availableWidth - width) / 2
                                                   : control.visualPosition * (control.availableWidth - width))
        y: control.topPadding + (control.vertical ? control.visualPosition * (control.availableHeight - height)
                                                  : (control.availableHeight - height) / 2)
        width: control.vertical ? across : along
        height: control.vertical ? along : across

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
            width: control.vertical ? 6 : 1.5
            height: control.vertical ? 1.5 : 6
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

    FocusFrame {
        owner: control
    }
}
