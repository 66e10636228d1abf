import QtQuick
import QtQuick.Shapes
import Korvalinde

// The waveform timeline at the console's foot: the cue on air's waveform with its played part and
// playhead, and five times under it. A press anywhere on the band, the times included, seeks.
Item {
    id: band

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    objectName: "WaveformTimeline"
    height: 50

    // The band's frame: only its two bottom corners are rounded.
    Shape {
        anchors.fill: parent
        ShapePath {
            readonly property real r: 6
            fillColor: Theme.ThemeDisplayTimelineBrush
            strokeColor: Theme.ThemeDisplayTimelineBorderBrush
            strokeWidth: 1
            startX: 0.5
            startY: 0.5
            PathLine { x: band.width - 0.5; y: 0.5 }
            PathLine { x: band.width - 0.5; y: band.height - 0.5 - 6 }
            PathArc { x: band.width - 0.5 - 6; y: band.height - 0.5; radiusX: 6; radiusY: 6 }
            PathLine { x: 0.5 + 6; y: band.height - 0.5 }
            PathArc { x: 0.5; y: band.height - 0.5 - 6; radiusX: 6; radiusY: 6 }
            PathLine { x: 0.5; y: 0.5 }
        }
    }

    // Inside the 1-pixel border and the grid's margin of 4,1,4,1: the waveform row and the 12-high label row.
    Item {
        id: timelineGrid
        anchors { fill: parent; leftMargin: 5; rightMargin: 5; topMargin: 2; bottomMargin: 2 }

        WaveformTimeline {
            objectName: "WaveformGrid"
            x: 0
            y: 0
            width: parent.width
            height: parent.height - 12
            pathData: band.viewModel.WaveformPathData
            progress: band.viewModel.GlobalPlayProgress
            gridLineBrush: Theme.ThemeWaveformGridLineBrush
            baseFillBrush: Theme.ThemeWaveformBaseFillBrush
            baseStrokeBrush: Theme.ThemeWaveformBaseStrokeBrush
            playedFillBrush: Theme.ThemeWaveformPlayedFillBrush
            playedStrokeBrush: Theme.ThemeWaveformPlayedStrokeBrush
            playheadGlowBrush: Theme.ThemePlayheadGlowBrush
            playheadLineBrush: Theme.ThemePlayheadLineBrush
        }

        Row {
            id: labels
            x: 2
            y: parent.height - 12 + 1
            width: parent.width - 4
            height: 11
            Repeater {
                model: 5
                Item {
                    required property int index
                    width: labels.width / 5
                    height: labels.height
                    Text {
                        objectName: "TimelineLabel" + parent.index
                        anchors.left: parent.index === 0 ? parent.left : undefined
                        anchors.right: parent.index === 4 ? parent.right : undefined
                        anchors.horizontalCenter: parent.index > 0 && parent.index < 4 ? parent.horizontalCenter : undefined
                        text: [band.viewModel.TimelineLabel0, band.viewModel.TimelineLabel1, band.viewModel.TimelineLabel2,
                               band.viewModel.TimelineLabel3, band.viewModel.TimelineLabel4][parent.index]
                        font.pointSize: 8.5 * 0.75
                        color: Theme.ThemeDisplayMutedBrush
                        opacity: 0.6
                    }
                }
            }
        }
    }

    MouseArea {
        objectName: "WaveformPressArea"
        anchors.fill: parent
        onPressed: mouse => band.viewModel.SeekToRatio(mouse.x / band.width)
    }
}
