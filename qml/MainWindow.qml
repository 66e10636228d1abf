import QtQuick
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Korvalinde

// The main window of an opened show: its own frameless chrome over the theme's backdrop, and the regions
// title bar, left panel, dashboard, parameter bar, sound grid and footer, with the drag overlay above all.
// Closing a changed show asks first, in the program's own dialog.
Window {
    id: window

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    flags: Qt.Window | Qt.FramelessWindowHint
    width: 1280
    height: 760
    minimumWidth: 980
    title: viewModel.WindowTitle
    color: Theme.ThemeBackgroundBrush

    onClosing: close => close.accepted = window.controller.OnClosing()
    onWidthChanged: controller.OnWindowSizeChanged(width)

    Item {
        id: rootPanel
        anchors.fill: parent

        // The backdrop: the window background under the theme's tint; it takes no input.
        Item {
            objectName: "AcrylicBackdrop"
            anchors.fill: parent
            enabled: false
            BrushRectangle {
                anchors.fill: parent
                brush: Theme.ThemeBackgroundBrush
            }
            Rectangle {
                anchors.fill: parent
                color: Theme.ThemeAcrylicTintColor
                opacity: Theme.ThemeAcrylicTintOpacity
            }
        }

        ColumnLayout {
            objectName: "RootGrid"
            anchors.fill: parent
            spacing: 0

            TitleBar {
                objectName: "TitleBar"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                viewModel: window.viewModel
                controller: window.controller
            }

            RowLayout {
                objectName: "BodyGrid"
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                LeftPanel {
                    objectName: "LeftPanel"
                    Layout.preferredWidth: 260
                    Layout.fillHeight: true
                    viewModel: window.viewModel
                    controller: window.controller
                }

                ColumnLayout {
                    objectName: "RightGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    Dashboard {
                        objectName: "Dashboard"
                        Layout.fillWidth: true
                        Layout.preferredHeight: window.viewModel.TopDashboardHeight + 21
                        viewModel: window.viewModel
                        controller: window.controller
                    }

                    ParameterBar {
                        objectName: "ParameterBar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 49
                        viewModel: window.viewModel
                        controller: window.controller
                    }

                    SoundGridArea {
                        objectName: "SoundGridContainer"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        viewModel: window.viewModel
                        controller: window.controller
                    }
                }
            }

            Footer {
                objectName: "Footer"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                viewModel: window.viewModel
                controller: window.controller
            }
        }

        DragOverlay {
            objectName: "DragPreviewCanvas"
            anchors.fill: parent
            viewModel: window.viewModel
            controller: window.controller
        }

        ToastHost {
            id: toastHost
            objectName: "ToastHost"
            anchors.fill: parent
            anchors.bottomMargin: 40
        }

        ResizeHandles {
            anchors.fill: parent
        }
    }

    MessageDialog {
        id: unsavedDialog
        objectName: "UnsavedChangesDialog"
        owner: window
        width: 420
        height: 160
        property var texts: ({})

        ActionButton {
            objectName: "UnsavedSaveButton"
            Layout.preferredWidth: 90
            Layout.preferredHeight: 32
            Layout.rightMargin: 8
            padding: 0
            text: unsavedDialog.texts.Save ?? ""
            onClicked: unsavedDialog.answer("Save")
        }
        DangerButton {
            objectName: "UnsavedDontSaveButton"
            Layout.preferredWidth: 90
            Layout.preferredHeight: 32
            Layout.rightMargin: 8
            padding: 0
            text: unsavedDialog.texts.DontSave ?? ""
            onClicked: unsavedDialog.answer("DontSave")
        }
        SecondaryButton {
            objectName: "UnsavedCancelButton"
            Layout.preferredWidth: 80
            Layout.preferredHeight: 32
            padding: 0
            text: unsavedDialog.texts.Cancel ?? ""
            onClicked: unsavedDialog.answer("Cancel")
        }

        onAnswered: result => {
            // A save keeps the dialog up until it is known to have worked.
            if (result !== "Save") unsavedDialog.visible = false
            window.controller.OnUnsavedChangesAnswer(result)
        }
    }

    MessageDialog {
        id: warningDialog
        objectName: "WarningDialog"
        owner: window
        width: 420
        height: 160
        closeResult: "OK"

        ActionButton {
            objectName: "WarningOkButton"
            Layout.preferredWidth: 90
            Layout.preferredHeight: 32
            padding: 0
            text: Loc.Item["btn_ok"]
            onClicked: warningDialog.answer("OK")
        }

        onAnswered: warningDialog.visible = false
    }

    // A question before something that cannot be undone. Cancel is the default: it has the focus, and
    // Enter on it, Escape and closing the dialog all cancel.
    MessageDialog {
        id: confirmDialog
        objectName: "ConfirmDialog"
        owner: window
        width: 420
        height: 160
        property int request: 0
        property string acceptText: ""
        property string cancelText: ""

        DangerButton {
            objectName: "ConfirmAcceptButton"
            Layout.preferredWidth: 90
            Layout.preferredHeight: 32
            Layout.rightMargin: 8
            padding: 0
            text: confirmDialog.acceptText
            onClicked: confirmDialog.answer("Accept")
            Keys.onReturnPressed: confirmDialog.answer("Accept")
            Keys.onEnterPressed: confirmDialog.answer("Accept")
            Keys.onEscapePressed: confirmDialog.answer("Cancel")
        }
        SecondaryButton {
            id: confirmCancelButton
            objectName: "ConfirmCancelButton"
            Layout.preferredWidth: 80
            Layout.preferredHeight: 32
            padding: 0
            text: confirmDialog.cancelText
            onClicked: confirmDialog.answer("Cancel")
            Keys.onReturnPressed: confirmDialog.answer("Cancel")
            Keys.onEnterPressed: confirmDialog.answer("Cancel")
            Keys.onEscapePressed: confirmDialog.answer("Cancel")
        }

        onAnswered: result => {
            confirmDialog.visible = false
            window.controller.Shell.OnConfirmAnswered(confirmDialog.request, result === "Accept")
        }
    }

    Connections {
        target: window.controller.Shell
        function onConfirmRequested(id, request) {
            confirmDialog.request = id
            confirmDialog.title = request.title
            confirmDialog.message = request.message
            confirmDialog.acceptText = request.acceptText
            confirmDialog.cancelText = request.cancelText
            confirmDialog.open()
            confirmCancelButton.forceActiveFocus()
        }
    }

    Platform.FileDialog {
        id: saveAsDialog
        title: Loc.Item["picker_save_set_as"]
        fileMode: Platform.FileDialog.SaveFile
        defaultSuffix: "kvs"
        nameFilters: [Loc.Item["picker_kvs_set"] + " (*.kvs)"]
        onAccepted: window.controller.OnSaveAsChosen(file)
        onRejected: window.controller.OnSaveAsChosen(undefined)
    }

    FilePickers {
        shell: window.controller.Shell
    }

    Connections {
        target: window.controller
        function onUnsavedChangesDialogRequested() {
            const texts = window.controller.UnsavedChangesTexts()
            unsavedDialog.texts = texts
            unsavedDialog.title = texts.Title
            unsavedDialog.message = texts.Message
            unsavedDialog.open()
        }
        function onSaveFailed(title, message) {
            // The dialog stays up with the failure; the operator chooses again.
            unsavedDialog.title = title
            unsavedDialog.message = message
            if (unsavedDialog.visible) unsavedDialog.answeredOnce = false
            else unsavedDialog.open()
        }
        function onSaveAsRequested() {
            unsavedDialog.visible = false
            saveAsDialog.open()
        }
        function onWarningRequested(title, message) {
            warningDialog.title = title
            warningDialog.message = message
            warningDialog.open()
        }
        function onToastRequested(title, message, kind, durationMs) {
            toastHost.show(title, message, kind, durationMs)
        }
        function onUnsavedChangesDialogDone() { unsavedDialog.visible = false }
    }
}
