import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// Output devices and loudness normalisation. Every change goes to the view model; only Save stores
// and applies it (and restarts the engine, which stops what plays).
Window {
    id: window

    required property AudioSettingsViewModel viewModel
    required property AudioSettingsWindowController controller

    readonly property color foreground: Theme.ThemeForegroundBrush
    readonly property color accent: "#FFFB923C"

    title: Loc.Item["audio_settings_title"]
    width: 450
    height: 420
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    component Label: Text {
        font.pointSize: 12.5 * 72 / 96
        color: window.foreground
        opacity: 0.75
    }

    // A device list: shows the view model's chosen object, writes the operator's choice back.
    component DeviceList: DefaultComboBox {
        id: list
        property var selected: null
        signal picked(var device)
        Layout.fillWidth: true
        font.pointSize: 12.5 * 72 / 96
        model: window.viewModel ? window.viewModel.Devices : null
        displayMember: "Name"
        currentIndex: {
            const devices = window.viewModel ? window.viewModel.Devices : null
            if (!devices || !selected) return -1
            for (let i = 0; i < devices.count; ++i)
                if (devices.get(i) === selected) return i
            return -1
        }
        onActivated: index => picked(window.viewModel.Devices.get(index))
        displayText: currentIndex >= 0 && model ? itemText(model.get(currentIndex))
                                                : (window.viewModel ? window.viewModel.NoDeviceText : "")
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        Text {
            objectName: "AudioSettingsHeading"
            Layout.bottomMargin: 15
            text: Loc.Item["audio_settings_title"]
            font.pixelSize: 17
            font.weight: 700
            color: window.accent
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: Loc.Item["audio_broadcast_device"] }
                DeviceList {
                    objectName: "BroadcastDeviceList"
                    selected: window.viewModel ? window.viewModel.SelectedBroadcastDevice : null
                    onPicked: device => window.viewModel.SelectedBroadcastDevice = device
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: Loc.Item["audio_monitor_device"] }
                DeviceList {
                    objectName: "MonitorDeviceList"
                    selected: window.viewModel ? window.viewModel.SelectedMonitorDevice : null
                    onPicked: device => window.viewModel.SelectedMonitorDevice = device
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 5
                spacing: 6

                DefaultCheckBox {
                    objectName: "LoudnessCheckBox"
                    Layout.fillWidth: true
                    text: Loc.Item["audio_enable_loudness"]
                    checked: window.viewModel ? window.viewModel.LoudnessNormalizationEnabled : false
                    onToggled: if (window.viewModel) window.viewModel.LoudnessNormalizationEnabled = checked
                }

                ColumnLayout {
                    objectName: "TargetGroup"
                    Layout.fillWidth: true
                    Layout.leftMargin: 26
                    Layout.topMargin: 4
                    spacing: 4
                    enabled: window.viewModel ? window.viewModel.LoudnessNormalizationEnabled : false
                    opacity: enabled ? 1 : 0.5

                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: Loc.Item["audio_target_loudness"]
                            elide: Text.ElideRight
                        }
                        Text {
                            objectName: "TargetLoudnessText"
                            text: window.viewModel ? window.viewModel.TargetLoudnessText : ""
                            font.pointSize: 12.5 * 72 / 96
                            font.weight: 700
                            color: window.accent
                        }
                    }

                    Fader {
                        objectName: "TargetLoudnessSlider"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        from: -23
                        to: -10
                        value: window.viewModel ? window.viewModel.TargetLoudnessLUFS : -16
                        onMoved: if (window.viewModel) window.viewModel.TargetLoudnessLUFS = value
                    }
                }
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: Loc.Item["audio_restart_warning"]
                font.pixelSize: 11
                color: window.accent
                wrapMode: Text.Wrap
                opacity: 0.9
            }

            Item { Layout.fillHeight: true }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 15
            spacing: 10
            Item { Layout.fillWidth: true }
            DefaultButton {
                objectName: "SaveButton"
                text: Loc.Item["audio_save"]
                faceColor: "#FF2563EB"
                textColor: "#FFFFFFFF"
                leftPadding: 20
                rightPadding: 20
                topPadding: 6
                bottomPadding: 6
                onClicked: window.controller.OnSaveClick()
            }
            DefaultButton {
                objectName: "CancelButton"
                text: Loc.Item["audio_cancel"]
                leftPadding: 15
                rightPadding: 15
                topPadding: 6
                bottomPadding: 6
                onClicked: window.controller.OnCancelClick()
            }
        }
    }
}
