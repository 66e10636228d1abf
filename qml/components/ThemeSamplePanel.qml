import QtQuick
import QtQuick.Layouts
import Korvalinde

// A small panel in the colours of the applied theme: the shared button styles, the text animations,
// gradients and a few surfaces.
Rectangle {
    id: panel

    implicitWidth: 640
    implicitHeight: 360
    color: Theme.ThemeBackgroundBrush

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        RowLayout {
            spacing: 10
            ActionButton { text: "Action" }
            SecondaryButton { text: "Secondary" }
            DangerButton { text: "Danger" }
        }

        RowLayout {
            spacing: 24
            BlinkingText {
                objectName: "SampleBlinkingText"
                text: "ON AIR"
                color: Theme.ThemeDisplayRemainingRedBrush
                font.pixelSize: 18
                font.weight: 700
            }
            BreathingText {
                text: "Cued"
                color: Theme.ThemeDisplayNowPlayingBrush
                font.pixelSize: 18
            }
            Text {
                text: "00:01:23"
                color: Theme.ThemeElapsedTimeBrush ?? Theme.ThemeForegroundBrush
                font.pixelSize: 18
            }
        }

        RowLayout {
            spacing: 10
            Repeater {
                model: 4
                Rectangle {
                    required property int index
                    width: 120
                    height: 64
                    radius: 6
                    color: index === 0 ? Theme.ThemeEmptyCellBackground
                         : index === 1 ? Theme.ThemeUnplayedCellBackground
                         : index === 2 ? Theme.ThemePlayedCellBackground
                         : Theme.ThemeSuperCellBackgroundBrush
                    border.color: Theme.ThemeBorderBrush
                    BrushRectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        brush: Theme.ThemeGlassHighlightBrush
                    }
                    Text {
                        anchors.centerIn: parent
                        text: ["Empty", "Unplayed", "Played", "Super"][parent.index]
                        color: Theme.ThemeForegroundBrush
                        font.pixelSize: 12
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            color: Theme.ThemeDisplayBackgroundBrush
            border.color: Theme.ThemeDisplayTimelineBorderBrush
            radius: 4
            BrushRectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.margins: 4
                width: (parent.width - 8) * 0.6
                radius: 2
                brush: Theme.ThemeWaveformPlayedFillBrush
            }
        }

        Item { Layout.fillHeight: true }
    }
}
