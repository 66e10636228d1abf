import QtQuick
import Korvalinde

// A framed stereo LED column (OUTPUT or INPUT): the header word, the L and R strips of 30 segments and the
// channel letters. Unlit segments take the pale tints while the theme asks for the light look.
Rectangle {
    id: levelColumn

    property string header
    property real leftLevel
    property real leftPeak
    property real rightLevel
    property real rightPeak

    width: 100
    color: Theme.ThemeVuBackgroundBrush
    border.width: 1
    border.color: Theme.ThemeBorderBrush
    radius: 6

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        anchors.topMargin: 9
        anchors.bottomMargin: 9

        Text {
            id: headerText
            anchors.horizontalCenter: parent.horizontalCenter
            text: levelColumn.header
            font.pointSize: 9 * 0.75
            font.bold: true
            color: Theme.ThemeDisplayMutedBrush
            opacity: 0.8
        }

        Item {
            id: channels
            anchors { left: parent.left; right: parent.right; top: headerText.bottom; topMargin: 6; bottom: letters.top }

            Strip {
                objectName: levelColumn.objectName + "Left"
                x: 2
                level: levelColumn.leftLevel
                peak: levelColumn.leftPeak
            }
            Strip {
                objectName: levelColumn.objectName + "Right"
                x: channels.width / 2 + 2
                level: levelColumn.rightLevel
                peak: levelColumn.rightPeak
            }
        }

        Row {
            id: letters
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: childrenRect.height + 4
            Repeater {
                model: ["L", "R"]
                Text {
                    required property string modelData
                    y: 4
                    width: letters.width / 2
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font.pointSize: 11 * 0.75
                    font.bold: true
                    color: Theme.ThemeDisplayMutedBrush
                }
            }
        }
    }

    component Strip: LevelMeterStrip {
        width: parent.width / 2 - 4
        height: parent.height
        segmentCount: 30
        lightVariant: Converters.RequestedThemeVariant === "Light"
        frameBrush: Theme.ThemeVuChannelBorderBrush
        backgroundBrush: Theme.ThemeVuChannelBackgroundBrush
        segmentBorderBrush: Theme.ThemeVuSegmentBorderBrush
    }
}
