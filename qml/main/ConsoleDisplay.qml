import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvalinde

// The console display between the level columns: broadcast fader and level-column toggle, the title on
// air, the modern face (spectrum places around the small clock) or the retro face (large clock over the
// master meter), the source switch with the remaining time, and the waveform timeline. Screw heads and the
// HUD layer lie over it and take no input. Everything is clipped to the console: at the narrowest window
// the clocks scale down and long titles are shortened instead of running over the level columns.
Rectangle {
    id: console_

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    color: Theme.ThemeDisplayBackgroundBrush
    radius: 8

    // The bezel: border and the console's shadows, painted behind the content.
    BoxShadow {
        objectName: "ConsoleBezel"
        anchors.fill: parent
        anchors.margins: -extent
        radius: 8
        color: "transparent"
        borderColor: Theme.ThemeVuBorderBrush
        borderWidth: 1
        shadows: Theme.ThemeConsoleBoxShadow
    }

    Item {
        id: layers
        objectName: "ConsoleLayers"
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        ColumnLayout {
            id: consoleGrid
            objectName: "ConsoleGrid"
            anchors.fill: parent
            spacing: 0

            // Header: label, broadcast fader, percentage, level-column toggle.
            RowLayout {
                objectName: "ConsoleHeader"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.topMargin: 2
                Layout.rightMargin: 16
                Layout.bottomMargin: 1
                spacing: 0

                Text {
                    text: Loc.Item["label_broadcast"]
                    font.pointSize: 10 * 0.75
                    font.bold: true
                    font.letterSpacing: 10 * 0.05
                    color: Theme.ThemeDisplayMutedBrush
                    opacity: 0.8
                }
                Fader {
                    id: broadcastFader
                    objectName: "BroadcastFader"
                    Layout.fillWidth: true
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    master: true
                    from: 0
                    to: 100
                    value: console_.viewModel.BroadcastVolume
                    onMoved: console_.viewModel.BroadcastVolume = value

                    // Wheel notches move the master volume by 2; sideways scrolls and stray small steps do not.
                    VolumeWheel { id: broadcastWheel }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        onWheel: wheel => {
                            console_.viewModel.BroadcastVolume = broadcastWheel.OnVolumePointerWheelChanged(
                                console_.viewModel.BroadcastVolume, wheel.angleDelta.y, broadcastFader.from, broadcastFader.to)
                            wheel.accepted = true
                        }
                    }
                }
                Text {
                    objectName: "BroadcastVolumeText"
                    Layout.preferredWidth: 40
                    horizontalAlignment: Text.AlignRight
                    text: NumberText.Format("{0:0} %", console_.viewModel.BroadcastVolume)
                    font.pointSize: 11 * 0.75
                    font.bold: true
                    color: Theme.ThemeDisplayBroadcastGreenBrush
                }
                PlainToggle {
                    objectName: "VuToggle"
                    Layout.leftMargin: 6
                    Layout.preferredWidth: 16
                    Layout.preferredHeight: 16
                    padding: 2
                    checked: console_.viewModel.IsVuVisible
                    onToggled: console_.viewModel.IsVuVisible = checked
                    ToolTip.text: Loc.Item["tooltip_toggle_vu"]
                    ToolTip.visible: hovered
                    ToolTip.delay: 500
                    contentItem: IconPath {
                        pathData: "M 3,17 H 5 V 21 H 3 Z M 7,12 H 9 V 21 H 7 Z M 11,9 H 13 V 21 H 11 Z M 15,14 H 17 V 21 H 15 Z M 19,6 H 21 V 21 H 19 Z"
                        stretch: IconPath.Uniform
                        fill: Theme.ThemeForegroundBrush
                        opacity: 0.7
                    }
                }
            }

            // Now-playing title: a press brings the playing cue's cell into view.
            Rectangle {
                id: title
                objectName: "NowPlayingTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                Layout.preferredHeight: titleText.implicitHeight + 4 + 2
                color: Theme.ThemeDisplayBackgroundBrush
                border.width: 1
                border.color: Theme.ThemeBorderBrush
                radius: 4
                opacity: titleHover.hovered ? 0.85 : 1

                HoverHandler {
                    id: titleHover
                    cursorShape: Qt.PointingHandCursor
                }
                ToolTip.text: Loc.Item["tooltip_locate_playing_both"]
                ToolTip.visible: titleHover.hovered
                ToolTip.delay: 500

                // Inside the frame's padding of 10; a title or status line too long for it ends in an ellipsis.
                Text {
                    id: titleText
                    objectName: "NowPlayingTitleText"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: Converters.NowPlayingTitleConverter(console_.viewModel.NowPlayingText, Loc.CurrentLanguage)
                    font.pointSize: 17 * 0.75
                    font.bold: true
                    color: Theme.ThemeDisplayNowPlayingBrush
                }
                MouseArea {
                    anchors.fill: parent
                    onPressed: console_.controller.OnNowPlayingTitlePointerPressed()
                }
            }

            // Display area: one of the two faces, centred in what is left.
            Item {
                id: displayRow
                Layout.fillWidth: true
                Layout.fillHeight: true

                Item {
                    id: displayArea
                    objectName: "DisplayArea"
                    width: parent.width
                    // Centred in its row; content taller than the row keeps the row's height and lays out from
                    // the top, so the large clock stays under the title and the master meter reaches down.
                    height: Math.min(parent.height - 2, Math.max(modernFace.visible ? modernFace.height + 2 : 0,
                                                                 retroFace.visible ? retroFace.height + 6 : 0))
                    y: (parent.height - 2 - height) / 2

                    RowLayout {
                        id: modernFace
                        objectName: "ModernFace"
                        visible: !console_.viewModel.IsRetroSkin
                        width: parent.width
                        y: 0 // its bottom margin of 2 is in the area's height
                        spacing: 0

                        SpectrumPlace {
                            objectName: "LeftSpectrum"
                            viewModel: console_.viewModel
                            reversed: true
                        }
                        ConsoleClock {
                            objectName: "ModernClock"
                            viewModel: console_.viewModel
                            // Smaller where the console is narrower than the clock and the spectra's margins.
                            fit: Math.min(1, Math.max(0.1, (modernFace.width - 48) / naturalWidth))
                            Layout.alignment: Qt.AlignVCenter
                            Layout.preferredWidth: implicitWidth
                            Layout.preferredHeight: implicitHeight
                        }
                        SpectrumPlace {
                            objectName: "RightSpectrum"
                            viewModel: console_.viewModel
                            reversed: false
                        }
                    }

                    // Retro face: the side groups of analog meters and the centre column (large clock over the
                    // master meter), standing on the face's bottom edge.
                    AnalogMeterRow {
                        id: retroFace
                        viewModel: console_.viewModel
                        availableHeight: displayRow.height - 2 - 6
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16 }
                    }
                }
            }

            // Strip above the timeline: source switch on the left, remaining time on the right.
            Item {
                objectName: "ConsoleStrip"
                Layout.fillWidth: true
                Layout.preferredHeight: 24
                Layout.bottomMargin: 2

                // Cut at the remaining read-out where the console is too narrow for both.
                FlatSwitch {
                    id: sourceSwitch
                    objectName: "WaveformSourceSwitch"
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    width: Math.max(0, Math.min(implicitWidth, remainingReadout.x - 12 - 8))
                    clip: true
                    visible: console_.viewModel.IsBothPlaying
                    onClicked: console_.viewModel.ToggleWaveformSourceCommand.execute()
                    contentItem: Row {
                        spacing: 6
                        Row {
                            objectName: "AudioBlockFace"
                            spacing: 4
                            visible: !console_.viewModel.PreferSuperKeyWaveform
                            SwitchText { text: "\u25CF"; size: 8; color: "#FF34D399" }
                            SwitchText { text: Loc.Item["waveform_switch_audio"]; bold: true; color: "#FF34D399" }
                            SwitchText { text: " / "; color: "#FF4B5563" }
                            SwitchText { text: Loc.Item["waveform_switch_super"]; bold: true; color: "#FF6B7280" }
                        }
                        Row {
                            objectName: "SuperKeyFace"
                            spacing: 4
                            visible: console_.viewModel.PreferSuperKeyWaveform
                            SwitchText { text: Loc.Item["waveform_switch_audio"]; bold: true; color: "#FF6B7280" }
                            SwitchText { text: " / "; color: "#FF4B5563" }
                            SwitchText { text: "\u25CF"; size: 8; color: "#FFFF3B30" }
                            SwitchText { text: Loc.Item["waveform_switch_super"]; bold: true; color: "#FFFF3B30" }
                        }
                    }
                }

                Row {
                    id: remainingReadout
                    objectName: "RemainingReadout"
                    anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: remainingCaption.implicitWidth + 1
                        height: remainingCaption.implicitHeight
                        Text {
                            x: 1
                            y: 1
                            text: remainingCaption.text
                            font: remainingCaption.font
                            color: "#FF000000"
                        }
                        Text {
                            id: remainingCaption
                            text: Loc.Item["console_remaining"] + " "
                            font.pointSize: 10.5 * 0.75
                            font.bold: true
                            font.letterSpacing: 10.5 * 0.06
                            color: Theme.ThemeDisplayMutedBrush
                        }
                    }
                    // Exactly one class at a time: the window's square "breathing" blink while time is not
                    // running out (also while idle), the application's "blinking" in the last minute.
                    Item {
                        id: remaining
                        objectName: "RemainingTime"
                        readonly property string styleClass: console_.viewModel.IsTimeRunningOut ? "blinking" : "breathing"
                        readonly property string text: console_.viewModel.RemainingTimeText
                        anchors.verticalCenter: parent.verticalCenter
                        width: breathingText.implicitWidth
                        height: breathingText.implicitHeight

                        Breathing {
                            id: breathe
                            running: remaining.styleClass === "breathing"
                        }
                        Text {
                            id: breathingText
                            objectName: "RemainingTimeBreathing"
                            visible: remaining.styleClass === "breathing"
                            text: remaining.text
                            font.pointSize: 14 * 0.75
                            font.bold: true
                            color: Theme.ThemeRemainingTimeBrush ?? "transparent"
                            opacity: breathe.factor
                        }
                        Loader {
                            active: remaining.styleClass === "blinking"
                            sourceComponent: BlinkingText {
                                objectName: "RemainingTimeBlinking"
                                text: remaining.text
                                font: breathingText.font
                                color: breathingText.color
                            }
                        }
                    }
                }
            }

            WaveformBand {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                viewModel: console_.viewModel
                controller: console_.controller
            }
        }

        // Screw heads in the four corners of the retro console, each with its centre dot.
        Item {
            objectName: "ConsoleScrews"
            anchors.fill: parent
            visible: console_.viewModel.IsRetroSkin
            enabled: false
            Repeater {
                model: [[true, true], [false, true], [true, false], [false, false]]
                Item {
                    required property var modelData
                    anchors.fill: parent
                    Rectangle {
                        x: parent.modelData[0] ? 6 : parent.width - 6 - 10
                        y: parent.modelData[1] ? 6 : parent.height - 6 - 10
                        width: 10
                        height: 10
                        radius: 5
                        color: Theme.ThemeConsoleScrewFill
                        border.width: 0.8
                        border.color: Theme.ThemeConsoleScrewStroke
                    }
                    Rectangle {
                        x: parent.modelData[0] ? 10 : parent.width - 10 - 2
                        y: parent.modelData[1] ? 8 : parent.height - 8 - 2
                        width: 2
                        height: 2
                        radius: 1
                        color: Theme.ThemeConsoleScrewCenter
                        opacity: 0.6
                    }
                }
            }
        }

        // HUD backdrop over everything else (the last child here), under the cyber and mecha looks only; it
        // takes no input, so presses reach the spectra and the clock below.
        CyberScanLinePanel {
            id: hud
            objectName: "HudOverlay"
            anchors.fill: parent
            enabled: false
            // The control keeps its upper-case property names, which only Binding elements can bind.
            Binding { target: hud; property: "IsPlaying"; value: console_.viewModel.IsAudioPlaying }
            Binding { target: hud; property: "AudioLevel"; value: console_.viewModel.MasterVolume }
            Binding { target: hud; property: "IsMechaDark"; value: Theme.ThemeVuIsMechaDark ?? false }
            Binding { target: hud; property: "IsCyberHud"; value: Theme.ThemeVuIsCyberHud ?? false }
            Binding { target: hud; property: "IsMasterLit"; value: console_.viewModel.IsMasterBacklightOn }
        }
    }

    // A spectrum display, 30 high in its star column, 12 in from either side; its style is two-way with the
    // view model, so a press on either display moves both.
    component SpectrumPlace: SpectrumVisualizer {
        id: spectrum
        required property MainWindowViewModel viewModel
        required property bool reversed
        Binding { target: spectrum; property: "AudioHandle"; value: spectrum.viewModel.ActiveAudioHandle }
        Binding { target: spectrum; property: "IsPlaying"; value: spectrum.viewModel.IsAudioPlaying }
        Binding { target: spectrum; property: "IsReversed"; value: spectrum.reversed }
        Binding { target: spectrum; property: "VisualizerStyle"; value: spectrum.viewModel.SpectrumStyle }
        onVisualizerStyleChanged: {
            if (viewModel.SpectrumStyle !== spectrum.VisualizerStyle)
                viewModel.SpectrumStyle = spectrum.VisualizerStyle
        }
        ToolTip.text: Loc.Item["tooltip_toggle_spectrum"]
        ToolTip.visible: spectrumHover.hovered
        ToolTip.delay: 500
        HoverHandler { id: spectrumHover }
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 30
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.alignment: Qt.AlignVCenter
    }

    component SwitchText: Text {
        property real size: 10.5
        property bool bold: false
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        font.pointSize: size * 0.75
        font.bold: bold
    }
}
