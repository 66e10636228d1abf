import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The parameter bar, 49 high: what plays on the left, the five global modes in the centre (their times
// and depth, their fade blinks, the two flyouts' buttons) and the page buttons on the right. The centre
// strip stays centred: both sides get half of what it leaves.
Rectangle {
    id: bar

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property MainWindowCommands commands: controller.Commands

    color: Theme.ThemePanelBackgroundBrush

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.ThemeBorderBrush
    }

    Item {
        id: grid
        objectName: "ParameterBarGrid"
        x: 10
        y: 6
        width: parent.width - 20
        height: 36
        readonly property real sideWidth: Math.max(0, (width - strip.width) / 2)
        // The now-playing line keeps room for its label and the start of a title (a longer label, as in
        // Chinese, would otherwise be cut to its first character).
        readonly property real lineRoom: Math.min(nowPlaying.implicitWidth + 8, 240)
        // Centred while there is room; in a narrow window the strip gives way to the page buttons.
        readonly property real stripX: Math.max(0, Math.min(Math.max(sideWidth, lineRoom), pageButtons.x - 8 - strip.width))

        Text {
            id: nowPlaying
            objectName: "NowPlayingLine"
            width: grid.stripX
            height: parent.height
            // With no room left the line hides instead of running under the strip (a Text of no width
            // does not elide).
            visible: width >= 16
            verticalAlignment: Text.AlignVCenter
            text: Converters.NowPlayingDisplayConverter(bar.viewModel.NowPlayingText, Loc.CurrentLanguage) ?? ""
            font.pixelSize: 13
            font.weight: Font.Bold
            elide: Text.ElideRight
            color: Theme.ThemeForegroundBrush
            HoverHandler {
                id: nowPlayingHover
            }
            ToolTip.visible: nowPlayingHover.hovered && text !== ""
            ToolTip.text: text
        }

        // In a window too narrow for both, the page buttons stay whole and the strip is cut at their edge.
        Item {
            x: grid.stripX
            width: Math.min(strip.width, pageButtons.x - 8 - x)
            height: parent.height
            clip: width < strip.width

        Row {
            id: strip
            objectName: "ParameterStrip"
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            ControlButton {
                id: tuneButton
                objectName: "AudioParametersButton"
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 30
                minWidth: 0
                padding: 0
                leftPadding: 0
                rightPadding: 0
                ToolTip.visible: hovered
                ToolTip.text: Loc.Item["label_audio_parameters"]
                contentItem: Item {
                    IconPath {
                        anchors.centerIn: parent
                        width: 15
                        height: 15
                        icon: "tune"
                        stretch: IconPath.Uniform
                        fill: Theme.ThemeForegroundBrush
                    }
                }
                onClicked: audioFlyout.opened ? audioFlyout.close() : audioFlyout.open()

                AudioParametersFlyout {
                    id: audioFlyout
                    target: tuneButton
                    viewModel: bar.viewModel
                    commands: bar.commands
                }
            }

            Item {
                width: 13
                height: 18
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    x: 6
                    width: 1
                    height: 18
                    color: Theme.ThemeDisplayParamDividerBrush
                }
            }

            Repeater {
                model: [
                    { name: "Autofade", key: "btn_autofade", flag: "IsAutofade", active: "IsAutofadeActive", value: "GlobalAutofadeTime" },
                    { name: "Crossfade", key: "btn_crossfade", flag: "IsCrossfade", active: "IsCrossfadeActive", value: "GlobalCrossfadeTime" },
                    { name: "FadeIn", key: "btn_fade_in", flag: "IsFadeIn", active: "IsFadeInActive", value: "GlobalFadeInTime" },
                    { name: "FadeOut", key: "btn_fade_out", flag: "IsFadeOut", active: "IsFadeOutActive", value: "GlobalFadeOutTime" },
                    { name: "Duck", key: "btn_duck", flag: "IsDuckMode", active: "", value: "GlobalDuckingDepth" }
                ]
                Row {
                    id: mode
                    required property var modelData
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    ParamToggle {
                        objectName: mode.modelData.name + "Toggle"
                        anchors.verticalCenter: parent.verticalCenter
                        duck: mode.modelData.active === ""
                        checked: bar.viewModel[mode.modelData.flag]
                        breathing: mode.modelData.active !== "" && bar.viewModel[mode.modelData.active]
                        text: NumberText.Format(mode.modelData.active === "" ? "{0}: {1:0}%" : "{0}: {1:0.0}s",
                                                [Loc.Item[mode.modelData.key], bar.viewModel[mode.modelData.value]])
                        onToggled: bar.viewModel[mode.modelData.flag] = checked
                    }
                    Text {
                        objectName: mode.modelData.name + "Separator"
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 4
                        rightPadding: 4
                        text: "|"
                        font.pixelSize: 13
                        color: Theme.ThemeDisplayParamDividerBrush
                    }
                }
            }

            ParamButton {
                objectName: "EqualizerButton"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.Item["btn_equalizer"]
                enabled: bar.commands.CanOpen("Equalizer")
                onClicked: bar.commands.OnEqualizerClick()
            }
        }

        }

        Row {
            id: pageButtons
            objectName: "PageButtons"
            x: Math.max(0, grid.width - width)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            ControlButton {
                objectName: "ResetPageButton"
                anchors.verticalCenter: parent.verticalCenter
                height: 30
                leftPadding: 10
                rightPadding: 10
                text: Loc.Item["btn_reset_page"]
                onClicked: bar.viewModel.ResetPageCommand.execute()
            }
            ControlButton {
                objectName: "SortModeButton"
                anchors.verticalCenter: parent.verticalCenter
                height: 30
                leftPadding: 10
                rightPadding: 10
                checkable: true
                checked: bar.viewModel.IsSortMode
                text: Loc.Item["btn_sort_mode"]
                onToggled: bar.viewModel.IsSortMode = checked
            }
            ControlButton {
                id: customizeButton
                objectName: "CustomizeButton"
                anchors.verticalCenter: parent.verticalCenter
                height: 30
                text: Loc.Item["label_customize"]
                onClicked: customizeFlyout.opened ? customizeFlyout.close() : customizeFlyout.open()

                CustomizeFlyout {
                    id: customizeFlyout
                    target: customizeButton
                    viewModel: bar.viewModel
                    commands: bar.commands
                }
            }
        }
    }
}
