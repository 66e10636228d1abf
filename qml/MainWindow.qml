import QtQuick
import QtQuick.Controls.Basic
import Qt.labs.platform as Platform
import QtQuick.Layouts
import Korvalinde

// The main window of an opened project: the Themes menu, the dashboard with the now-playing line, the
// groups and pages of the show and the grid of the shown page. Closing asks about unsaved changes.
ApplicationWindow {
    id: window

    required property var viewModel
    required property var controller

    width: 1100
    height: 720
    title: viewModel.WindowTitle
    color: Theme.ThemeBackgroundBrush

    onClosing: close => close.accepted = window.controller.OnClosing()

    readonly property var themes: [
        ["Default Dark", "menu_default_dark"],
        ["Retro Gray", "menu_retro_gray"],
        ["Black Gold", "menu_black_gold"],
        ["Sunset Amber", "menu_sunset_amber"],
        ["Vintage Parchment", "menu_vintage_parchment"],
        ["Synthwave 80s", "menu_synthwave_80s"],
        ["Silver Hi-Fi", "menu_silver_hifi"],
        ["Ice Cube", "menu_ice_cube"],
        ["Cyber HUD", "menu_cyber_hud"],
        ["Dark Mecha", "menu_dark_mecha"]
    ]

    menuBar: MenuBar {
        Menu {
            objectName: "ThemesMenu"
            title: Loc.Item["menu_themes"]
            Repeater {
                model: window.themes
                MenuItem {
                    required property var modelData
                    text: Loc.Item[modelData[1]]
                    onTriggered: window.controller.SelectTheme(modelData[0])
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "TopDashboard"
            Layout.fillWidth: true
            Layout.preferredHeight: window.viewModel.TopDashboardHeight
            color: Theme.ThemePanelBackgroundBrush
            border.color: Theme.ThemeBorderBrush

            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                AnalogVuMeter {
                    objectName: "LeftVuMeter"
                    visible: window.viewModel.IsVuVisible
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                }
                Text {
                    objectName: "NowPlayingText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: window.viewModel.NowPlayingText
                    color: Theme.ThemeDisplayNowPlayingBrush
                    font.pixelSize: 16
                    elide: Text.ElideRight
                }
                AnalogVuMeter {
                    objectName: "RightVuMeter"
                    visible: window.viewModel.IsVuVisible
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                }
            }
        }

        Row {
            objectName: "GroupTabs"
            Layout.margins: 6
            spacing: 4
            Repeater {
                model: window.viewModel.Groups
                Button {
                    required property var modelData
                    text: modelData.DisplayText
                    checkable: true
                    checked: window.viewModel.SelectedGroup === modelData
                    onClicked: window.viewModel.SelectGroupCommand.execute(modelData.Letter)
                }
            }
        }

        Row {
            objectName: "PageTabs"
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            spacing: 4
            Repeater {
                model: window.viewModel.Pages
                Button {
                    required property string modelData
                    text: modelData
                    checkable: true
                    checked: window.viewModel.SelectedPage === modelData
                    onClicked: window.viewModel.SelectedPage = modelData
                }
            }
        }

        GridLayout {
            objectName: "SoundGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 6
            columns: Math.max(1, window.viewModel.GridColumns)
            rowSpacing: 4
            columnSpacing: 4
            Repeater {
                model: window.viewModel.SoundButtons
                Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 100
                    Layout.preferredHeight: 40
                    radius: 4
                    color: modelData.ColorHex
                    Text {
                        anchors.fill: parent
                        anchors.margins: 4
                        text: parent.modelData.DisplayTitle
                        color: parent.modelData.TextColorHex
                        font.pixelSize: window.viewModel.CellFontSize
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: window.controller.OnButtonClick(parent.modelData)
                        onDoubleClicked: window.controller.OnButtonDoubleTapped(parent.modelData)
                    }
                }
            }
        }
    }

    Dialog {
        id: unsavedDialog
        objectName: "UnsavedChangesDialog"
        property var texts: ({})
        anchors.centerIn: parent
        width: 420
        height: 160
        modal: true
        title: texts.Title ?? ""
        closePolicy: Popup.CloseOnEscape

        Label {
            anchors.fill: parent
            text: unsavedDialog.texts.Message ?? ""
            wrapMode: Text.Wrap
            font.pixelSize: 13
            verticalAlignment: Text.AlignVCenter
        }

        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "UnsavedSaveButton"
                text: unsavedDialog.texts.Save ?? ""
                onClicked: unsavedDialog.answer("Save")
            }
            DangerButton {
                objectName: "UnsavedDontSaveButton"
                text: unsavedDialog.texts.DontSave ?? ""
                onClicked: unsavedDialog.answer("DontSave")
            }
            SecondaryButton {
                objectName: "UnsavedCancelButton"
                Layout.rightMargin: 20
                text: unsavedDialog.texts.Cancel ?? ""
                onClicked: unsavedDialog.answer("Cancel")
            }
        }

        // The first answer wins; closing the dialog any other way keeps the window open.
        function answer(result) {
            close()
            window.controller.OnUnsavedChangesAnswer(result)
        }
    }

    Platform.FileDialog {
        id: saveAsDialog
        title: Loc.Item["picker_save_set_as"]
        fileMode: Platform.FileDialog.SaveFile
        defaultSuffix: "kvs"
        nameFilters: [Loc.Item["picker_kvs_set"] + " (*.kvs)"]
        onAccepted: window.controller.OnSaveAsChosen(file)
    }

    // A warning of the window (a failed save, settings that had to be reset), until dismissed.
    Dialog {
        id: warningDialog
        objectName: "WarningDialog"
        property var texts: ({})
        anchors.centerIn: parent
        width: 460
        height: 180
        modal: true
        title: texts.Title ?? ""
        closePolicy: Popup.CloseOnEscape
        onClosed: window.controller.DismissWarning()

        Label {
            objectName: "WarningText"
            anchors.fill: parent
            text: window.controller.WarningText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            verticalAlignment: Text.AlignVCenter
        }

        footer: RowLayout {
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "WarningOkButton"
                Layout.rightMargin: 20
                text: warningDialog.texts.Ok ?? ""
                onClicked: warningDialog.close()
            }
        }
    }

    Connections {
        target: window.controller
        function onUnsavedChangesDialogRequested() {
            unsavedDialog.texts = window.controller.UnsavedChangesTexts()
            unsavedDialog.open()
        }
        function onSaveAsRequested() { saveAsDialog.open() }
        function onWarningTextChanged() {
            if (window.controller.WarningText === "") return
            warningDialog.texts = window.controller.WarningTexts()
            warningDialog.open()
        }
    }
}
