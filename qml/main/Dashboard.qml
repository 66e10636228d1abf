import QtQuick
import QtQuick.Layouts
import Korvalinde

// The dashboard, TopDashboardHeight high, with the waveform's progress grid below it. Meanwhile it shows
// the now-playing line between the two analog meters.
ColumnLayout {
    id: dashboard

    required property var viewModel
    required property var controller

    spacing: 0

    Rectangle {
        objectName: "TopDashboard"
        Layout.fillWidth: true
        Layout.preferredHeight: dashboard.viewModel.TopDashboardHeight
        color: Theme.ThemePanelBackgroundBrush ?? "transparent"
        border.color: Theme.ThemeBorderBrush ?? "transparent"

        RowLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            AnalogVuMeter {
                objectName: "LeftVuMeter"
                visible: dashboard.viewModel.IsVuVisible
                Layout.preferredWidth: 200
                Layout.fillHeight: true
            }
            Text {
                objectName: "NowPlayingText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: dashboard.viewModel.NowPlayingText
                color: Theme.ThemeDisplayNowPlayingBrush ?? "#FFFFFFFF"
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            AnalogVuMeter {
                objectName: "RightVuMeter"
                visible: dashboard.viewModel.IsVuVisible
                Layout.preferredWidth: 200
                Layout.fillHeight: true
            }
        }
    }

    // The waveform's progress grid: the played column first, weighted by the play progress.
    Item {
        id: waveformGrid
        objectName: "WaveformGrid"
        readonly property var weights: dashboard.controller.WaveformColumnWeights(dashboard.viewModel.GlobalPlayProgress)
        Layout.fillWidth: true
        Layout.preferredHeight: 21

        Rectangle {
            objectName: "WaveformPlayedColumn"
            width: waveformGrid.width * waveformGrid.weights[0] / (waveformGrid.weights[0] + waveformGrid.weights[1])
            height: parent.height
            color: Theme.ThemeDisplayAccentBrush ?? "transparent"
            opacity: 0.35
        }
    }
}
