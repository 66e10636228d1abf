import QtQuick

// Text whose opacity blinks from 0.2 to 1.0 in 0.4 s and back, without end.
Text {
    SequentialAnimation on opacity {
        objectName: "blinking"
        loops: Animation.Infinite
        NumberAnimation { from: 0.2; to: 1.0; duration: 400 }
        NumberAnimation { from: 1.0; to: 0.2; duration: 400 }
    }
}
