import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Korvalinde

// The footer along the window's bottom edge: routing, the two output devices and the monitor volume on
// the left; the show timer (while it is shown) and the page's statistics on the right. Nothing wraps or
// shrinks: in a narrow window the right items run past the edge.
Rectangle {
    id: footer

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property MainWindowCommands commands: controller.Commands

    implicitHeight: Math.max(left.height, right.height) + 16 + 1
    color: Theme.ThemeMenuBackgroundBrush

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.ThemeBorderBrush
    }

    component Picker: ComboBox {
        id: picker
        implicitWidth: 160
        implicitHeight: 28
        font.pixelSize: 12
        leftPadding: 8
        contentItem: Text {
            text: picker.displayText
            font: picker.font
            color: Theme.ThemeForegroundBrush
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 4
            color: Theme.ThemePanelBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush
        }
    }

    component Muted: Text {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        font.pointSize: 11.5 * 72 / 96
        color: Theme.ThemeFooterMutedBrush
    }

    component TimerButton: T.Button {
        id: timerButton
        property bool framed: true
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: 26
        leftPadding: 12
        rightPadding: 12
        font.pointSize: 11.5 * 72 / 96
        hoverEnabled: true
        background: Rectangle {
            radius: 4
            color: Theme.ThemeMenuBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush
            opacity: timerButton.down ? 0.8 : 1
        }
        contentItem: Text {
            text: timerButton.text
            font: timerButton.font
            color: Theme.ThemeForegroundBrush
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Row {
        id: left
        x: 12
        y: 8 + 1
        spacing: 0

        Picker {
            id: modePicker
            objectName: "PlaybackModePicker"
            model: footer.viewModel.PlaybackModes
            // The item shown is the selected one, found again whenever the list is rebuilt (a language switch).
            currentIndex: footer.indexOfObject(footer.viewModel.PlaybackModes, footer.viewModel.SelectedPlaybackMode,
                                               footer.viewModel.PlaybackModes.count)
            displayText: footer.viewModel.SelectedPlaybackMode ? footer.viewModel.SelectedPlaybackMode.DisplayName : ""
            delegate: ItemDelegate {
                required property var item
                required property int index
                width: modePicker.width
                height: 28
                text: item ? item.DisplayName : ""
                font.pixelSize: 12
                highlighted: modePicker.highlightedIndex === index
            }
            onActivated: index => footer.viewModel.SelectedPlaybackMode = footer.viewModel.PlaybackModes.get(index)
        }
        Item {
            width: 16
            height: 1
        }
        Muted {
            rightPadding: 6
            text: Loc.Item["label_broadcast_device"]
        }
        Picker {
            objectName: "BroadcastDevicePicker"
            model: footer.viewModel.BroadcastDevices
            textRole: "modelData"
            currentIndex: footer.indexOfText(footer.viewModel.BroadcastDevices, footer.viewModel.SelectedBroadcastDevice,
                                             footer.viewModel.BroadcastDevices.count)
            onActivated: index => footer.viewModel.SelectedBroadcastDevice = footer.viewModel.BroadcastDevices.get(index)
        }
        Muted {
            leftPadding: 16
            rightPadding: 6
            text: Loc.Item["label_monitor_device"]
        }
        Picker {
            objectName: "MonitorDevicePicker"
            model: footer.viewModel.MonitorDevices
            textRole: "modelData"
            currentIndex: footer.indexOfText(footer.viewModel.MonitorDevices, footer.viewModel.SelectedMonitorDevice,
                                             footer.viewModel.MonitorDevices.count)
            onActivated: index => footer.viewModel.SelectedMonitorDevice = footer.viewModel.MonitorDevices.get(index)
        }
        Muted {
            leftPadding: 16
            rightPadding: 6
            text: Loc.Item["label_monitor_volume"]
        }
        Fader {
            objectName: "MonitorVolumeFader"
            anchors.verticalCenter: parent.verticalCenter
            width: 120
            height: 28
            from: 0
            to: 100
            smallChange: 1
            largeChange: 10
            value: footer.viewModel.MonitorVolume
            onMoved: footer.viewModel.MonitorVolume = value
        }
        Text {
            objectName: "MonitorVolumeText"
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            leftPadding: 4
            text: NumberText.Format("{0:0} %", footer.viewModel.MonitorVolume)
            font.pointSize: 11.5 * 72 / 96
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignRight
            color: Theme.ThemeFooterVolumeBrush
        }
    }

    Row {
        id: right
        objectName: "FooterRightStrip"
        x: Math.max(left.x + left.width, footer.width - 12 - width)
        y: 8 + 1 + (left.height - height) / 2
        spacing: 0

        Row {
            objectName: "TimerGroup"
            visible: footer.viewModel.IsShowTimer
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            rightPadding: 24

            TimerButton {
                objectName: "TimerStartStopButton"
                text: footer.viewModel.TimerButtonText
                onClicked: footer.viewModel.ToggleTimerCommand.execute()
            }
            Text {
                objectName: "TimerDisplay"
                anchors.verticalCenter: parent.verticalCenter
                text: footer.viewModel.TimerDisplayText
                font.pixelSize: 16
                font.family: "DejaVu Sans Mono"
                font.weight: Font.Bold
                color: Theme.ThemeDisplayAccentBrush
            }
            TimerModeButton {
                objectName: "TimerModeButton"
                anchors.verticalCenter: parent.verticalCenter
                height: 26
                leftPadding: 12
                rightPadding: 12
                font: Qt.font({ pointSize: 11.5 * 72 / 96 })
                active: footer.viewModel.IsTimerModeActive
                text: footer.viewModel.ModeToggleButtonText
                onClicked: footer.viewModel.ToggleTimerModeCommand.execute()
            }
            TimerButton {
                objectName: "TimerResetButton"
                text: Loc.Item["btn_timer_reset"]
                onClicked: footer.viewModel.ResetTimerCommand.execute()
            }
        }

        Muted {
            font.pointSize: 11 * 72 / 96
            text: Loc.Item["label_sounds"]
        }
        Muted {
            objectName: "PageSoundsCountText"
            font.pointSize: 11 * 72 / 96
            leftPadding: 4
            text: footer.viewModel.PageSoundsCount
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            font.pointSize: 11 * 72 / 96
            text: "|"
            color: Theme.ThemeFooterDividerBrush
        }
        Muted {
            font.pointSize: 11 * 72 / 96
            text: Loc.Item["label_duration"]
        }
        Muted {
            objectName: "PageDurationTextValue"
            font.pointSize: 11 * 72 / 96
            leftPadding: 4
            text: footer.viewModel.PageDurationText
        }
    }

    function indexOfObject(list, item, count) {
        for (let i = 0; i < count; ++i)
            if (list.get(i) === item) return i
        return -1
    }

    function indexOfText(list, text, count) {
        for (let i = 0; i < count; ++i)
            if (list.get(i) === text) return i
        return -1
    }
}
