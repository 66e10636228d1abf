import QtQuick

// Text whose opacity breathes from 0.58 to 1.0 in 1.6 s and back, without end.
Text {
    SequentialAnimation on opacity {
        objectName: "breathing"
        loops: Animation.Infinite
        NumberAnimation { from: 0.58; to: 1.0; duration: 1600 }
        NumberAnimation { from: 1.0; to: 0.58; duration: 1600 }
    }
}
