import QtQuick
import Qt.labs.platform as Platform
import Korvalinde

// The pickers the main window's commands ask for: one platform file dialog, set up for each request and
// answered back to the shell (cancelled: no file).
Item {
    id: pickers

    required property MainWindowShell shell
    property int request: 0

    Platform.FileDialog {
        id: dialog
        objectName: "CommandFileDialog"
        onAccepted: pickers.shell.OnPickerAnswered(pickers.request, fileMode === Platform.FileDialog.OpenFiles ? files : file)
        onRejected: pickers.shell.OnPickerAnswered(pickers.request, undefined)
    }

    Connections {
        target: pickers.shell
        function onPickerRequested(id, options) {
            pickers.request = id
            dialog.title = options.title
            dialog.nameFilters = options.nameFilters
            dialog.defaultSuffix = options.defaultSuffix
            dialog.fileMode = options.mode === "SaveFile" ? Platform.FileDialog.SaveFile
                            : options.mode === "OpenFiles" ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile
            dialog.open()
        }
    }
}
