import QtQuick
import QtQuick.Layouts
import Korvalinde

// The cue editor of one sound button: title, playback and loop previews, the waveform with its marks and
// fades, digit fine-tuning, the preview's level, the cue's own equaliser and effects. The tree is built
// before it has a view model; every binding guards against none. Save, Cancel and the frame's close go
// through the controller.
Window {
    id: window

    required property AudioEditorViewModel viewModel
    required property AudioEditorWindowController controller

    readonly property AudioEditorViewModel vm: viewModel
    readonly property color foreground: Theme.ThemeForegroundBrush

    title: Loc.Item["editor_title"]
    width: 1020
    height: 700
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 15
        spacing: 0

        RowLayout {
            objectName: "EditorHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.bottomMargin: 10
            spacing: 0

            Rectangle {
                objectName: "IconBadge"
                Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: Theme.ThemePanelBackgroundBrush
                Text {
                    anchors.centerIn: parent
                    text: "🎵"
                    font.pixelSize: 16
                    color: window.foreground
                }
            }
            EditorText {
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.alignment: Qt.AlignVCenter
                text: Loc.Item["editor_display_title"]
                font.pixelSize: 12
                opacity: 0.7
            }
            TextBox {
                objectName: "TitleBox"
                Layout.fillWidth: true
                Layout.rightMargin: 10
                implicitHeight: 28
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                font.pointSize: 12 * 72 / 96
                text: window.vm ? window.vm.Title : ""
                onTextEdited: if (window.vm) window.vm.Title = text
            }
        }

        RowLayout {
            objectName: "EditorBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            ColumnLayout {
                objectName: "LeftColumn"
                Layout.preferredWidth: 600
                Layout.minimumWidth: 600
                Layout.maximumWidth: 600
                Layout.fillHeight: true
                spacing: 0
                PlaybackCard {
                    objectName: "PlaybackCard"
                    vm: window.vm
                }
                WaveformCard {
                    objectName: "WaveformCard"
                    Layout.fillHeight: true
                    vm: window.vm
                    controller: window.controller
                }
                FineTuneCard {
                    objectName: "FineTuneCard"
                    vm: window.vm
                    controller: window.controller
                }
                LevelMeterCard {
                    objectName: "LevelMeterCard"
                    vm: window.vm
                }
            }
            ColumnLayout {
                objectName: "RightColumn"
                // The rest of the body: 990 less the left column's 600.
                Layout.preferredWidth: 390
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0
                EditorEqualizerCard {
                    objectName: "EqualizerCard"
                    Layout.fillHeight: true
                    vm: window.vm
                }
                EditorEffectsCard {
                    objectName: "EffectsCard"
                    vm: window.vm
                }
            }
        }

        RowLayout {
            objectName: "EditorFooter"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.topMargin: 10
            spacing: 0

            EditorControlButton {
                objectName: "ResetCueButton"
                text: Loc.Item["editor_reset_cue"]
                backgroundColor: "#FFCC3333"
                leftPadding: 15
                rightPadding: 15
                topPadding: 6
                bottomPadding: 6
                onClicked: if (window.vm) window.vm.ResetCueCommand.execute()
            }
            Item {
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "SaveButton"
                Layout.rightMargin: 10
                text: Loc.Item["editor_save"]
                leftPadding: 20
                rightPadding: 20
                topPadding: 6
                bottomPadding: 6
                onClicked: window.controller.OnSaveClick()
            }
            DefaultButton {
                objectName: "CancelButton"
                text: Loc.Item["editor_cancel"]
                leftPadding: 15
                rightPadding: 15
                topPadding: 6
                bottomPadding: 6
                onClicked: window.controller.OnCancelClick()
            }
        }
    }
}
