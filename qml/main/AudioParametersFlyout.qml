import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Korvalinde

// The audio-parameters flyout above its button: each of the five global modes with its toggle, its
// fader (times 0 to 5 s, depth 0 to 100 %) and its value.
Flyout {
    id: flyout

    required property MainWindowViewModel viewModel
    required property MainWindowCommands commands

    objectName: "AudioParametersFlyout"
    placement: "TopEdgeAlignedLeft"
    width: 290

    readonly property var rows: [
        { name: "Autofade", key: "btn_autofade", flag: "IsAutofade", value: "GlobalAutofadeTime", max: 5, small: 0.1, large: 0.5 },
        { name: "Crossfade", key: "btn_crossfade", flag: "IsCrossfade", value: "GlobalCrossfadeTime", max: 5, small: 0.1, large: 0.5 },
        { name: "FadeIn", key: "btn_fade_in", flag: "IsFadeIn", value: "GlobalFadeInTime", max: 5, small: 0.1, large: 0.5 },
        { name: "FadeOut", key: "btn_fade_out", flag: "IsFadeOut", value: "GlobalFadeOutTime", max: 5, small: 0.1, large: 0.5 },
        { name: "Duck", key: "btn_duck", flag: "IsDuckMode", value: "GlobalDuckingDepth", max: 100, small: 1, large: 10 }
    ]

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            Text {
                Layout.fillWidth: true
                text: Loc.Item["label_live_fx_adjustment"]
                font.pixelSize: 13
                font.weight: Font.Bold
                color: Theme.ThemeForegroundBrush
                elide: Text.ElideRight
            }
            T.Button {
                id: equalizerButton
                objectName: "FlyoutEqualizerButton"
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                padding: 0
                hoverEnabled: true
                enabled: flyout.commands.CanOpen("Equalizer")
                ToolTip.visible: hovered
                ToolTip.text: Loc.Item["btn_equalizer"]
                background: Item {}
                contentItem: Item {
                    IconPath {
                        anchors.centerIn: parent
                        width: 11
                        height: 11
                        pathData: "M 2,5 L 14,5 M 2,9 L 14,9 M 2,13 L 14,13 M 5,3 L 5,7 M 11,7 L 11,11 M 7,11 L 7,15"
                        stretch: IconPath.Uniform
                        stroke: Theme.ThemeForegroundBrush
                        strokeWidth: 1.2
                        opacity: 0.8
                    }
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }
                onClicked: flyout.commands.OnEqualizerClick()
            }
        }

        Repeater {
            model: flyout.rows

            RowLayout {
                id: row
                required property var modelData
                Layout.fillWidth: true
                spacing: 0

                ControlButton {
                    objectName: "FlyoutToggle_" + row.modelData.name
                    checkable: true
                    checked: flyout.viewModel[row.modelData.flag]
                    text: Loc.Item[row.modelData.key]
                    minWidth: 0
                    Layout.preferredWidth: 85
                    Layout.preferredHeight: 26
                    Layout.margins: 0
                    Layout.rightMargin: 6
                    leftPadding: 0
                    rightPadding: 0
                    font.pointSize: 12 * 72 / 96
                    onToggled: flyout.viewModel[row.modelData.flag] = checked
                }
                Fader {
                    objectName: "FlyoutFader_" + row.modelData.name
                    Layout.fillWidth: true
                    from: 0
                    to: row.modelData.max
                    smallChange: row.modelData.small
                    largeChange: row.modelData.large
                    value: flyout.viewModel[row.modelData.value]
                    onMoved: flyout.viewModel[row.modelData.value] = value
                }
                Text {
                    objectName: "FlyoutValue_" + row.modelData.name
                    Layout.preferredWidth: 36
                    text: NumberText.Format(row.modelData.max === 100 ? "{0:0}%" : "{0:0.0}s", flyout.viewModel[row.modelData.value])
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignRight
                    color: Theme.ThemeForegroundBrush
                }
            }
        }
    }
}
