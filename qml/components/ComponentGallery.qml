import QtQuick
import QtQuick.Layouts
import Korvalinde

// Every shared component family in its settable states, in the applied theme: for review.
Rectangle {
    id: gallery

    implicitWidth: 960
    implicitHeight: 560
    color: Theme.ThemeBackgroundBrush

    component Caption: Text {
        color: Theme.ThemeDisplayMutedBrush
        font.pixelSize: 11
        Layout.preferredWidth: 110
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        RowLayout {
            Caption { text: "control-btn" }
            ControlButton { text: Loc.Item["btn_stop"] }
            ControlButton { text: "Loop"; checkable: true }
            ControlButton { text: "Loop"; checkable: true; checked: true }
            ControlButton { text: "STOP"; accent: "red" }
            ControlButton { text: "Talk"; checkable: true; accent: "amber" }
            ControlButton { text: "Talk"; checkable: true; checked: true; accent: "amber" }
            ControlButton { text: "Off"; enabled: false }
        }
        RowLayout {
            Caption { text: "group-btn / toggle" }
            GroupToggle { text: "A" }
            GroupToggle { text: "B"; checked: true }
            GroupToggle { iconData: "M8 5v14l11-7z" }
            PlainToggle { text: "VU" }
            PlainToggle { text: "VU"; checked: true }
        }
        RowLayout {
            Caption { text: "faders" }
            Fader { from: 0; to: 1; value: 0.3; Layout.preferredWidth: 180 }
            Fader { master: true; from: 0; to: 1; value: 0.75; Layout.preferredWidth: 220 }
        }
        RowLayout {
            Caption { text: "param / timer / flat" }
            ParamToggle { text: "Autofade" }
            ParamToggle { text: "Crossfade"; checked: true }
            ParamToggle { text: "Fade In"; checked: true; breathing: true }
            ParamToggle { text: "Duck"; duck: true; checked: true }
            ParamButton { text: "EQ" }
            TimerModeButton { text: "Timer" }
            TimerModeButton { text: "Timer"; active: true }
            FlatSwitch { text: "Source" }
        }
        RowLayout {
            Caption { text: "list entries" }
            Column {
                Layout.preferredWidth: 180
                ListEntry { width: parent.width; text: "Page 1" }
                ListEntry { width: parent.width; text: "Page 2"; selected: true }
                ListEntry { width: parent.width; text: "Page 3" }
            }
            Item { Layout.preferredWidth: 24 }
            Caption { text: "shadows / icons" }
            Item {
                Layout.preferredWidth: 120
                Layout.preferredHeight: 70
                BoxShadow {
                    x: 10 - extent; y: 10 - extent
                    width: 100 + 2 * extent; height: 50 + 2 * extent
                    radius: 6
                    color: Theme.ThemePanelBackgroundBrush
                    borderColor: Theme.ThemeBorderBrush
                    borderWidth: 1
                    shadows: "0 4 12 0 #90000000, inset 0 1 0 0 #30FFFFFF"
                }
            }
            Grid {
                columns: 8
                spacing: 6
                Repeater {
                    model: ["play", "music", "microphone", "star", "bell", "tune", "question", "folder",
                            "crown", "racing", "circus", "sound", "heart", "trophy", "radio", "theater"]
                    IconPath {
                        required property string modelData
                        width: 18
                        height: 18
                        icon: modelData
                        fill: Theme.ThemeForegroundBrush
                    }
                }
            }
        }
        RowLayout {
            Caption { text: "flyout / menu" }
            Item {
                id: flyoutAnchor
                Layout.preferredWidth: 300
                Layout.preferredHeight: 140
                ControlButton {
                    id: flyoutButton
                    anchors.bottom: parent.bottom
                    text: "Live FX"
                    Flyout {
                        objectName: "GalleryFlyout"
                        target: flyoutButton
                        width: 290
                        Component.onCompleted: open()
                        Column {
                            spacing: 8
                            Text { text: Loc.Item["label_live_fx_adjustment"]; font.pixelSize: 13; font.bold: true; color: Theme.ThemeForegroundBrush }
                            Row {
                                spacing: 6
                                ControlButton { text: Loc.Item["btn_autofade"]; checkable: true; checked: true; width: 85; height: 26 }
                                Fader { width: 150; from: 0; to: 5; value: 2 }
                            }
                        }
                    }
                }
            }
            Item {
                Layout.preferredWidth: 240
                Layout.preferredHeight: 140
                Rectangle {
                    width: 220
                    height: menuColumn.implicitHeight + 8
                    radius: 6
                    color: Theme.ThemeMenuBackgroundBrush
                    border.width: 1
                    border.color: Theme.ThemeBorderBrush
                    Column {
                        id: menuColumn
                        x: 4; y: 4
                        width: parent.width - 8
                        MenuItem { width: parent.width; text: "Open"; gestureText: "Ctrl+O" }
                        MenuItem { width: parent.width; text: "Loop"; checkable: true; checked: true }
                        MenuSeparator { width: parent.width }
                        MenuItem { width: parent.width; text: "Music"; iconData: "M12 3v10.55A4 4 0 1 0 14 17V7h4V3h-6z" }
                        MenuItem { width: parent.width; text: "Disabled"; enabled: false }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
