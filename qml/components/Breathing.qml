import QtQuick

// The window's square blink: `factor` stays 1 for 392 ms, falls to 0.15 within 8 ms, stays there until
// 792 ms and rises back by 800 ms, again and again while `running`. An element multiplies its own opacity
// by `factor`, so stopping gives it back its own value.
QtObject {
    id: blink

    property bool running: false
    property real factor: 1

    readonly property SequentialAnimation animation: SequentialAnimation {
        running: blink.running
        loops: Animation.Infinite
        onStopped: blink.factor = 1
        PropertyAction { target: blink; property: "factor"; value: 1 }
        PauseAnimation { duration: 392 }
        NumberAnimation { target: blink; property: "factor"; from: 1; to: 0.15; duration: 8 }
        PauseAnimation { duration: 392 }
        NumberAnimation { target: blink; property: "factor"; from: 0.15; to: 1; duration: 8 }
    }
}
