import QtQuick

// The window's square blink: `factor` stays 1 for 392 ms, falls to 0.15 within 8 ms, stays there until
// 792 ms and rises back by 800 ms, again and again while `running`. An element multiplies its own opacity
// by `factor`, so stopping gives it back its own value. Place it inside the blinking element.
Item {
    id: blink

    property bool running: false
    property real factor: 1

    visible: false
    width: 0
    height: 0

    SequentialAnimation {
        running: blink.running
        loops: Animation.Infinite
        onStopped: blink.factor = 1
        // Holds are animations of their own, not pauses, so the frames of the whole blink come from one clock.
        NumberAnimation { target: blink; property: "factor"; from: 1; to: 1; duration: 392 }
        NumberAnimation { target: blink; property: "factor"; from: 1; to: 0.15; duration: 8 }
        NumberAnimation { target: blink; property: "factor"; from: 0.15; to: 0.15; duration: 392 }
        NumberAnimation { target: blink; property: "factor"; from: 0.15; to: 1; duration: 8 }
    }
}
