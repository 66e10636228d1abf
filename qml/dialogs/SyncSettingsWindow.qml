import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The host/standby link's settings. Its texts are Chinese whatever the interface language. The form
// binds the view model both ways; the controller closes the window once Save has written the link.
Window {
    id: window

    required property SyncSettingsViewModel viewModel
    required property SyncSettingsWindowController controller

    title: Loc.Item["sync_window_title"]
    width: 460
    // 360, or taller while the form needs it (the standby role's two fields and a two-line status), so the
    // status card never slides under the Save and Cancel bar.
    height: Math.max(360, Math.ceil(form.implicitHeight + footer.implicitHeight + footer.Layout.topMargin + 2 * 15))
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    readonly property color foreground: Theme.ThemeForegroundBrush

    component Card: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        Layout.bottomMargin: 15
        implicitHeight: inner.implicitHeight + 30
        radius: 6
        color: Theme.ThemePanelBackgroundBrush
        border.width: 1
        border.color: Theme.ThemeBorderBrush
        Item {
            id: inner
            anchors.fill: parent
            anchors.margins: 15
            implicitHeight: childrenRect.height
        }
    }

    component FieldRow: RowLayout {
        property alias label: labelText.text
        default property alias field: fieldSlot.data
        Layout.fillWidth: true
        spacing: 0
        Text {
            id: labelText
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignVCenter
            font.pixelSize: 13
            color: window.foreground
        }
        Item {
            id: fieldSlot
            Layout.fillWidth: true
            Layout.preferredHeight: 28
        }
    }

    component PortBox: TextBox {
        anchors.fill: parent
        topPadding: 2
        bottomPadding: 2
        leftPadding: 6
        rightPadding: 6
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 15
        spacing: 0

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: form
                width: parent.width
                spacing: 10

                Card {
                    ColumnLayout {
                        width: parent.width
                        spacing: 12

                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                // Takes what the switch leaves; its texts elide rather than push it out.
                                Layout.preferredWidth: 0
                                spacing: 2
                                Text {
                                    text: Loc.Item["sync_enable"]
                                    font.pixelSize: 14
                                    font.weight: 700
                                    color: window.foreground
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: Loc.Item["sync_enable_desc"]
                                    font.pixelSize: 11
                                    opacity: 0.6
                                    elide: Text.ElideRight
                                    color: window.foreground
                                }
                            }
                            ToggleSwitch {
                                objectName: "SyncEnableSwitch"
                                checked: window.viewModel.IsSyncEnabled
                                onCheckedChanged: window.viewModel.IsSyncEnabled = checked
                            }
                        }

                        Rectangle {
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            Layout.bottomMargin: 4
                            implicitHeight: 1
                            color: Theme.ThemeBorderBrush
                        }

                        FieldRow {
                            label: Loc.Item["sync_role"]
                            DefaultComboBox {
                                objectName: "RoleComboBox"
                                anchors.fill: parent
                                enabled: window.viewModel.IsSyncEnabled
                                model: [Loc.Item["sync_role_host"], Loc.Item["sync_role_standby"]]
                                currentIndex: window.viewModel.RoleIndex
                                onCurrentIndexChanged: window.viewModel.RoleIndex = currentIndex
                            }
                        }

                        ColumnLayout {
                            objectName: "HostSettingsPanel"
                            Layout.fillWidth: true
                            spacing: 12
                            visible: window.viewModel.IsHostRole
                            FieldRow {
                                label: Loc.Item["sync_local_port"]
                                PortBox {
                                    objectName: "LocalPortTextBox"
                                    enabled: window.viewModel.IsSyncEnabled
                                    text: window.viewModel.LocalPortText
                                    onTextChanged: window.viewModel.LocalPortText = text
                                }
                            }
                        }

                        ColumnLayout {
                            objectName: "StandbySettingsPanel"
                            Layout.fillWidth: true
                            spacing: 12
                            visible: !window.viewModel.IsHostRole
                            FieldRow {
                                label: Loc.Item["sync_partner_ip"]
                                PortBox {
                                    objectName: "PartnerIpTextBox"
                                    enabled: window.viewModel.IsSyncEnabled
                                    text: window.viewModel.PartnerIpText
                                    onTextChanged: window.viewModel.PartnerIpText = text
                                }
                            }
                            FieldRow {
                                label: Loc.Item["sync_partner_port"]
                                PortBox {
                                    objectName: "PartnerPortTextBox"
                                    enabled: window.viewModel.IsSyncEnabled
                                    text: window.viewModel.PartnerPortText
                                    onTextChanged: window.viewModel.PartnerPortText = text
                                }
                            }
                        }
                    }
                }

                Card {
                    objectName: "StatusCard"
                    color: Theme.ThemeMenuBackgroundBrush
                    RowLayout {
                        width: parent.width
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            spacing: 2
                            Text {
                                text: Loc.Item["sync_status_title"]
                                font.pixelSize: 13
                                font.weight: 700
                                color: window.foreground
                            }
                            Text {
                                objectName: "StatusDetailsTextBlock"
                                Layout.fillWidth: true
                                text: window.viewModel.StatusDetails
                                font.pixelSize: 11
                                opacity: 0.6
                                wrapMode: Text.Wrap
                                color: window.foreground
                            }
                        }
                        Rectangle {
                            objectName: "StatusBadge"
                            Layout.alignment: Qt.AlignVCenter
                            implicitWidth: badgeText.implicitWidth + 16
                            implicitHeight: badgeText.implicitHeight + 8
                            radius: 4
                            color: window.viewModel.StatusBadgeColor
                            Text {
                                id: badgeText
                                objectName: "StatusBadgeText"
                                anchors.centerIn: parent
                                text: window.viewModel.StatusBadgeText
                                font.pixelSize: 11
                                font.weight: 700
                                color: "#FFFFFFFF"
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            id: footer
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 0
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "SaveButton"
                Layout.rightMargin: 8
                text: Loc.Item["sync_save"]
                backgroundColor: "#FF2563EB"
                hoverBackgroundColor: "#FF3B82F6"
                borderColor: "#FF1D4ED8"
                borderWidth: 1
                cornerRadius: 4
                leftPadding: 16
                rightPadding: 16
                topPadding: 8
                bottomPadding: 8
                onClicked: window.controller.OnSaveClick()
            }
            SecondaryButton {
                objectName: "CancelButton"
                text: Loc.Item["sync_cancel"]
                backgroundColor: "transparent"
                hoverBackgroundColor: Theme.ThemeControlHoverBrush
                foregroundColor: window.foreground
                // The application's white would vanish on the light themes' hover colour.
                hoverForegroundColor: window.foreground
                borderColor: Theme.ThemeBorderBrush
                hoverBorderColor: borderColor
                cornerRadius: 4
                onClicked: window.controller.OnCancelClick()
            }
        }
    }

    MessageDialog {
        id: errorBox
        objectName: "ErrorDialog"
        owner: window
        width: 380
        height: 160
        closeResult: "OK"
        DefaultButton {
            objectName: "ErrorDialogOk"
            text: Loc.Item["sync_ok"]
            Layout.preferredWidth: 80
            Layout.preferredHeight: 30
            onClicked: { errorBox.answer("OK"); errorBox.close() }
        }
    }

    Connections {
        target: window.viewModel
        function onErrorRequested(title, message) {
            errorBox.title = title
            errorBox.message = message
            errorBox.open()
        }
    }
}
