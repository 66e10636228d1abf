import QtQuick
import QtQuick.Layouts
import Korvalinde

// Waveform card: custom-trim switch, the five read-outs (the two marks set to the play head), and the
// 560-wide waveform with its dim overlays, fade envelope and five handles. Presses and drags on
// `WaveformPanel` go to the window's controller with the pointer's x, y and the panel's width.
EditorCard {
    id: card

    required property AudioEditorViewModel vm
    required property AudioEditorWindowController controller

    component Caption: EditorText {
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 10
        opacity: 0.6
    }

    component ValueText: EditorText {
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 12
        font.weight: Font.Bold
    }

    component MarkButton: StyledButton {
        Layout.alignment: Qt.AlignHCenter
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        cornerRadius: 4
        font.pixelSize: 12
        font.weight: Font.Bold
        implicitWidth: Math.max(70, implicitContentWidth + leftPadding + rightPadding)
        hoverBackgroundColor: Qt.lighter(backgroundColor, 1.15)
    }

    // A draggable handle: 20 wide and centred on its column; it takes no pointer input of its own.
    component Handle: Item {
        property real position: 0
        x: position - 10
        width: 20
        height: parent.height
        HoverHandler {
            cursorShape: Qt.SizeHorCursor
        }
    }

    component MarkHandle: Handle {
        id: mark
        property color tint
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 2
            height: parent.height
            color: mark.tint
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 12
            height: 14
            radius: 2
            color: mark.tint
        }
    }

    component FadeHandle: Handle {
        Repeater {
            model: Math.ceil(130 / 6)
            Rectangle {
                x: 9.5
                y: index * 6
                width: 1
                height: 3
                color: "#FFF59E0B"
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: "#FFFBBF24"
            border.color: "#FFF59E0B"
            border.width: 1
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        EditorCardHeader {
            Layout.fillWidth: true
            text: Loc.Item["editor_mark_in"]
        }
        RowLayout {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: -4
            spacing: 5
            EditorText {
                text: Loc.Item["editor_custom_trim"]
                font.pixelSize: 11
                opacity: 0.7
            }
            ToggleSwitch {
                objectName: "CustomTrimSwitch"
                checked: card.vm ? card.vm.CustomTrim : false
                onToggled: if (card.vm) card.vm.CustomTrim = checked
            }
        }
    }

    RowLayout {
        id: readouts
        readonly property real fifth: card.contentWidth / 5
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.bottomMargin: 8
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: readouts.fifth
            Layout.maximumWidth: readouts.fifth
            spacing: 0
            Caption {
                Layout.bottomMargin: 4
                text: Loc.Item["editor_mark_in"]
            }
            MarkButton {
                objectName: "MarkInButton"
                backgroundColor: "#FF22C55E"
                text: card.vm ? NumberText.Format("{0:F2}", card.vm.CueStart) : ""
                onClicked: if (card.vm) card.vm.SetMarkInToCurrentCommand.execute()
            }
        }
        ColumnLayout {
            Layout.preferredWidth: readouts.fifth
            Layout.maximumWidth: readouts.fifth
            spacing: 0
            Caption {
                text: Loc.Item["editor_total_time"]
            }
            ValueText {
                objectName: "DurationText"
                text: card.vm ? NumberText.Format("{0:F2}", card.vm.Duration) : ""
            }
        }
        ColumnLayout {
            Layout.preferredWidth: readouts.fifth
            Layout.maximumWidth: readouts.fifth
            spacing: 0
            Caption {
                text: Loc.Item["editor_elapsed"]
            }
            ValueText {
                objectName: "ElapsedText"
                color: "#FFF59E0B"
                text: card.vm ? card.vm.ElapsedTimeText : ""
            }
        }
        ColumnLayout {
            Layout.preferredWidth: readouts.fifth
            Layout.maximumWidth: readouts.fifth
            spacing: 0
            Caption {
                text: Loc.Item["editor_remaining"]
            }
            ValueText {
                objectName: "RemainingText"
                text: card.vm ? card.vm.RemainingTimeText : ""
            }
        }
        ColumnLayout {
            Layout.preferredWidth: readouts.fifth
            Layout.maximumWidth: readouts.fifth
            spacing: 0
            Caption {
                Layout.bottomMargin: 4
                text: Loc.Item["editor_mark_out"]
            }
            MarkButton {
                objectName: "MarkOutButton"
                backgroundColor: "#FFEF4444"
                text: card.vm ? NumberText.Format("{0:F2}", card.vm.CueEnd) : ""
                onClicked: if (card.vm) card.vm.SetMarkOutToCurrentCommand.execute()
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: 130

        Item {
            id: cell
            width: parent.width
            height: 130
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                objectName: "WaveformFrame"
                anchors.fill: parent
                color: Theme.ThemeBackgroundBrush
                border.color: Theme.ThemeBorderBrush
                border.width: 1
                radius: 4
                clip: true

                CueWaveformCanvas {
                    objectName: "WaveformCanvas"
                    x: (parent.width - width) / 2
                    y: 1
                    width: 560
                    height: parent.height - 2
                    waveformPathData: card.vm ? card.vm.WaveformPathData : ""
                    unselectedLeftWidth: card.vm ? card.vm.UnselectedLeftWidth : 0
                    unselectedRightWidth: card.vm ? card.vm.UnselectedRightWidth : 0
                    customTrim: card.vm ? card.vm.CustomTrim : false
                    fadeEnvelopeFillData: card.vm ? card.vm.FadeEnvelopeFillData : ""
                    fadeEnvelopePathData: card.vm ? card.vm.FadeEnvelopePathData : ""
                }
            }

            Item {
                id: panel
                objectName: "WaveformPanel"
                x: (parent.width - width) / 2
                width: 560
                height: parent.height

                MouseArea {
                    objectName: "WaveformPointerArea"
                    anchors.fill: parent
                    preventStealing: true
                    onPressed: mouse => card.controller.OnWaveformPointerPressed(mouse.x, mouse.y, panel.width)
                    onPositionChanged: mouse => card.controller.OnWaveformPointerMoved(mouse.x, mouse.y, panel.width)
                    onReleased: card.controller.OnWaveformPointerReleased()
                    onCanceled: card.controller.OnWaveformPointerReleased()
                }

                MarkHandle {
                    objectName: "MarkInHandle"
                    tint: "#FF22C55E"
                    position: card.vm ? card.vm.MarkInLeftMargin : 0
                }
                MarkHandle {
                    objectName: "MarkOutHandle"
                    tint: "#FFEF4444"
                    position: card.vm ? card.vm.MarkOutLeftMargin : 0
                }
                FadeHandle {
                    objectName: "FadeInHandle"
                    position: card.vm ? card.vm.FadeInHandleLeftMargin : 0
                }
                FadeHandle {
                    objectName: "FadeOutHandle"
                    position: card.vm ? card.vm.FadeOutHandleLeftMargin : 0
                }
                Handle {
                    objectName: "PlayProgressHandle"
                    position: card.vm ? card.vm.PlayProgressLeftMargin : 0
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 2
                        height: parent.height
                        color: "#FFF59E0B"
                    }
                    IconPath {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 12
                        height: 16
                        stretch: IconPath.None
                        pathData: "M 0,0 L 12,0 L 12,10 L 6,16 L 0,10 Z"
                        fill: "#FFF59E0B"
                    }
                }
            }
        }
    }
}
