import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvalinde

// The dashboard's transport desk: the main buttons' fader, previous, next, pause, replay and STOP, and
// the six mode buttons. A toggle writes its flag when it flips and only then runs its command.
Column {
    id: column

    required property MainWindowViewModel viewModel

    objectName: "TransportColumn"
    width: 230
    spacing: 5

    // Main-buttons volume, 4 apart from the transport box on top of the spacing.
    Item {
        width: parent.width
        height: mainVolumeBox.height + 4
        PanelBox {
            id: mainVolumeBox
            objectName: "MainVolumeBox"
            width: parent.width
            leftPadding: 10
            rightPadding: 10
            contentHeight: mainFader.implicitHeight

            RowLayout {
                anchors.fill: parent
                spacing: 0
                IconPath {
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    Layout.rightMargin: 4
                    pathData: Converters.IconNameToGeometryConverter(column.viewModel, "music_filled")
                    stretch: IconPath.Uniform
                    fill: Theme.ThemeDisplayAccentBrush
                }
                Fader {
                    id: mainFader
                    objectName: "MainButtonsFader"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    from: 0
                    to: 100
                    value: column.viewModel.MainButtonsVolume
                    onMoved: column.viewModel.MainButtonsVolume = value
                }
                Text {
                    objectName: "MainButtonsVolumeText"
                    Layout.preferredWidth: 30
                    horizontalAlignment: Text.AlignRight
                    text: NumberText.Format("{0:0}%", column.viewModel.MainButtonsVolume)
                    font.pointSize: 11 * 0.75
                    font.bold: true
                    color: Theme.ThemeDisplayAccentBrush
                }
            }
        }
    }

    PanelBox {
        objectName: "TransportBox"
        width: parent.width
        contentHeight: stopButton.height

        RowLayout {
            anchors.fill: parent
            spacing: 4

            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: 2
                rowSpacing: 4
                columnSpacing: 4

                TransportButton {
                    objectName: "PrevButton"
                    tip: Loc.Item["btn_prev"]
                    iconData: "M 2,2 H 4 V 14 H 2 Z M 13,2 L 5,8 L 13,14 Z"
                    onClicked: column.viewModel.PrevCommand.execute()
                }
                TransportButton {
                    objectName: "NextButton"
                    tip: Loc.Item["btn_next"]
                    iconData: "M 3,2 L 11,8 L 3,14 Z M 12,2 H 14 V 14 H 12 Z"
                    onClicked: column.viewModel.NextCommand.execute()
                }
                TransportButton {
                    objectName: "PauseToggle"
                    tip: Loc.Item["btn_pause"]
                    iconData: TransportGlyphs.pause
                    checkable: true
                    checked: column.viewModel.IsPaused
                    onToggled: column.viewModel.IsPaused = checked
                    onClicked: column.viewModel.PauseCommand.execute()
                }
                TransportButton {
                    objectName: "RestartButton"
                    tip: Loc.Item["btn_restart"]
                    iconData: "M 2.5,8 A 5.5,5.5 0 1,0 8,2.5 M 8,0 L 5,2.5 L 8,5 Z"
                    iconSize: 11
                    outlined: true
                    onClicked: column.viewModel.RestartCommand.execute()
                }
            }

            ControlButton {
                id: stopButton
                objectName: "StopButton"
                Layout.preferredWidth: 64
                Layout.preferredHeight: 64
                Layout.margins: 0
                accent: "red"
                leftPadding: 0
                rightPadding: 0
                minWidth: 0
                ToolTip.text: Loc.Item["btn_stop"]
                ToolTip.visible: hovered
                ToolTip.delay: 500
                onClicked: column.viewModel.StopAllCommand.execute()
                contentItem: Item {
                    Column {
                        anchors.centerIn: parent
                        spacing: 4
                        IconPath {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 16
                            height: 16
                            pathData: TransportGlyphs.stop
                            stretch: IconPath.Uniform
                            fill: "#FFFFFFFF"
                        }
                        Text {
                            objectName: "StopLabel"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: Loc.Item["btn_stop"]
                            font.pointSize: 13.5 * 0.75
                            font.bold: true
                            color: "#FFFFFFFF"
                        }
                    }
                }
            }
        }
    }

    PanelBox {
        objectName: "ModeBox"
        width: parent.width
        contentHeight: 28 * 2 + 4

        GridLayout {
            anchors.fill: parent
            columns: 3
            rowSpacing: 4
            columnSpacing: 4

            ModeButton {
                objectName: "MultiPlayToggle"
                text: Loc.Item["btn_multi_play"]
                checkable: true
                checked: column.viewModel.IsMultiPlay
                onToggled: column.viewModel.IsMultiPlay = checked
            }
            ModeButton {
                id: playlistToggle
                objectName: "PlaylistToggle"
                text: Loc.Item["btn_playlist"]
                checkable: true
                checked: column.viewModel.IsPlaylistMode
                onToggled: column.viewModel.IsPlaylistMode = checked
                onClicked: column.viewModel.PlaylistCommand.execute()

                // The secondary button opens the options and never flips the toggle.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onPressed: playlistMenu.popup()
                }
                Menu {
                    id: playlistMenu
                    objectName: "PlaylistOptionsMenu"
                    MenuItem {
                        objectName: "PlaylistStopAtEndItem"
                        text: Loc.Item["menu_playlist_stop_at_end"]
                        checkable: true
                        checked: column.viewModel.IsPlaylistStopAtEnd
                        onToggled: column.viewModel.IsPlaylistStopAtEnd = checked
                    }
                    MenuItem {
                        objectName: "PlaylistShuffleItem"
                        text: Loc.Item["menu_playlist_shuffle"]
                        checkable: true
                        checked: column.viewModel.IsPlaylistShuffle
                        onToggled: column.viewModel.IsPlaylistShuffle = checked
                    }
                }
            }
            ModeButton {
                objectName: "ShuffleButton"
                text: Loc.Item["btn_shuffle"]
                onClicked: column.viewModel.ShuffleCommand.execute()
            }
            ModeButton {
                objectName: "RapidFireToggle"
                text: Loc.Item["btn_rapid_fire"]
                checkable: true
                checked: column.viewModel.IsRapidFire
                onToggled: column.viewModel.IsRapidFire = checked
                onClicked: column.viewModel.RapidFireCommand.execute()
            }
            ModeButton {
                objectName: "TalkToggle"
                text: Loc.Item["btn_talk"]
                accent: "amber"
                checkable: true
                checked: column.viewModel.IsTalkMode
                onToggled: column.viewModel.IsTalkMode = checked
                onClicked: column.viewModel.TalkCommand.execute()
            }
            ModeButton {
                objectName: "SearchButton"
                text: Loc.Item["btn_search"]
                onClicked: column.viewModel.SearchCommand.execute()
            }
        }
    }

    component ModeButton: ControlButton {
        // Three equal columns.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 28
        Layout.margins: 0
        minWidth: 0
        leftPadding: 0
        rightPadding: 0
    }

    // A transport button: an icon in the button's current text colour, filled or (the replay arrow) drawn
    // as an outline.
    component TransportButton: ControlButton {
        id: button
        property string tip
        property string iconData
        property real iconSize: 12
        property bool outlined: false

        // Two equal columns.
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 28
        Layout.alignment: Qt.AlignVCenter
        Layout.margins: 0
        minWidth: 0
        leftPadding: 0
        rightPadding: 0
        ToolTip.text: tip
        ToolTip.visible: hovered
        ToolTip.delay: 500
        contentItem: Item {
            IconPath {
                anchors.centerIn: parent
                width: button.iconSize
                height: button.iconSize
                pathData: button.iconData
                stretch: IconPath.Uniform
                fill: button.outlined ? "transparent" : button.textColor
                stroke: button.outlined ? button.textColor : "transparent"
                strokeWidth: 1.2
            }
        }
    }
}
