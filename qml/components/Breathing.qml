import QtQuick

// The window's square blink: `factor` stays 1 for 400 ms, then 0.15 for 400 ms, again and again while
// `running`: 1.25 blinks a second with equal on and off times. The 8 ms edges are shorter than a frame,
// so the factor simply flips at their middles; between the flips nothing changes and no frame is drawn.
// An element multiplies its own opacity by `factor`, so stopping gives it back its own value. Place it
// inside the blinking element.
Item {
    id: blink

    property bool running: false
    property real factor: 1
    // The length of one phase, on or off, in ms.
    readonly property int phase: 400

    visible: false
    width: 0
    height: 0

    onRunningChanged: factor = 1

    Timer {
        objectName: "BlinkEdges"
        interval: blink.phase
        repeat: true
        running: blink.running
        onTriggered: blink.factor = blink.factor === 1 ? 0.15 : 1
    }
}
