import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Korvalinde

// The library manager: the media libraries as cards on the left (450 wide at any window width), the
// buttons whose audio file is gone on the right, the status line and Done at the bottom. The pickers
// answer the view model's requests through the controller.
Window {
    id: window

    required property LibraryManagerViewModel viewModel
    required property LibraryManagerWindowController controller

    readonly property bool hasMissing: viewModel ? viewModel.VerificationResults.count > 0 : false

    width: 1050
    height: 620
    flags: Qt.Dialog
    title: Loc.Item["lib_manager_title"]
    color: "transparent"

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

    component Panel: Rectangle {
        color: Theme.ThemePanelBackgroundBrush
        border.color: Theme.ThemeBorderBrush
        border.width: 1
        radius: 6
    }
    component Box: Rectangle {
        color: Theme.ThemeBackgroundBrush
        border.color: Theme.ThemeBorderBrush
        border.width: 1
        radius: 6
    }
    component Heading: Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 12
        font.pixelSize: 18
        font.weight: 700
        color: Theme.ThemeForegroundBrush
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 8
            spacing: 0

            // Libraries
            Panel {
                objectName: "LibrariesPanel"
                Layout.preferredWidth: 446
                Layout.fillHeight: true
                Layout.rightMargin: 4

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 0

                    Heading { text: Loc.Item["lib_manager_libraries"] }
                    Row {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: 12
                        spacing: 10
                        LibraryButton {
                            objectName: "AddLibraryButton"
                            text: Loc.Item["lib_manager_add"]
                            enabled: window.viewModel ? window.viewModel.AddLibraryCommand.canExecute : false
                            onClicked: window.viewModel.AddLibraryCommand.execute()
                        }
                        LibraryButton {
                            objectName: "RebuildAllButton"
                            text: Loc.Item["lib_manager_rebuild"]
                            enabled: window.viewModel ? window.viewModel.RebuildAllIndexesCommand.canExecute : false
                            onClicked: window.viewModel.RebuildAllIndexesCommand.execute()
                        }
                    }
                    Box {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                        implicitHeight: stats.implicitHeight + 20
                        Column {
                            id: stats
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 4
                            Text {
                                text: Loc.Item["lib_manager_stats"]
                                font.pixelSize: 13
                                font.weight: 700
                                color: Theme.ThemeForegroundBrush
                            }
                            Row {
                                topPadding: 2
                                spacing: 4
                                Text { text: Loc.Item["lib_manager_total_files"]; font.pixelSize: 12; color: Theme.ThemeForegroundBrush }
                                Text {
                                    objectName: "TotalFilesText"
                                    text: window.viewModel ? window.viewModel.TotalFiles : ""
                                    font.pixelSize: 12
                                    font.weight: 700
                                    color: Theme.ThemeForegroundBrush
                                }
                            }
                            Row {
                                spacing: 4
                                Text { text: Loc.Item["lib_manager_last_updated"]; font.pixelSize: 12; color: Theme.ThemeForegroundBrush }
                                Text {
                                    objectName: "LastUpdatedText"
                                    text: window.viewModel ? window.viewModel.LastUpdatedText : ""
                                    font.pixelSize: 12
                                    font.weight: 700
                                    color: Theme.ThemeForegroundBrush
                                }
                            }
                        }
                    }
                    ListView {
                        id: libraryList
                        objectName: "LibraryList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        spacing: 8
                        boundsBehavior: Flickable.StopAtBounds
                        model: window.viewModel ? window.viewModel.MediaLibraries : null
                        // Over the cards' right edge while needed: a width that followed it would reflow the cards.
                        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                        delegate: LibraryCard {
                            width: ListView.view.width
                            viewModel: window.viewModel
                        }
                    }
                }
            }

            // File verification
            Panel {
                objectName: "VerificationPanel"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 4

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 0

                    Heading { text: Loc.Item["lib_manager_file_verification"] }
                    LibraryButton {
                        objectName: "CheckAllButton"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.bottomMargin: 12
                        text: Loc.Item["lib_manager_check_buttons"]
                        onClicked: window.viewModel.CheckAllButtonsCommand.execute()
                    }
                    Box {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 12
                        implicitHeight: summary.implicitHeight + 20
                        Column {
                            id: summary
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 10
                            spacing: 4
                            Text {
                                text: Loc.Item["lib_manager_verification_results"]
                                font.pixelSize: 13
                                font.weight: 700
                                color: Theme.ThemeForegroundBrush
                            }
                            Text {
                                objectName: "NoMissingText"
                                visible: !window.hasMissing
                                text: Loc.Item["lib_manager_no_missing"]
                                font.pixelSize: 12
                                font.weight: 600
                                color: Theme.ThemeDisplayBroadcastGreenBrush
                            }
                            Text {
                                width: parent.width
                                text: Loc.Item["lib_manager_missing_desc"]
                                font.pixelSize: 11
                                wrapMode: Text.Wrap
                                color: Theme.ThemeForegroundBrush
                            }
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: window.hasMissing
                        color: Theme.ThemePanelBackgroundBrush
                        border.color: Theme.ThemeBorderBrush
                        border.width: 1
                        radius: 4

                        DataTable {
                            id: grid
                            objectName: "VerificationGrid"
                            anchors.fill: parent
                            anchors.margins: 1
                            model: window.viewModel ? window.viewModel.VerificationResults : null
                            gridLines: "Horizontal"
                            rowHeight: 34
                            columns: [
                                { header: Loc.Item["lib_manager_status"], width: 80, role: "Status" },
                                { header: Loc.Item["lib_manager_play"], width: 50, delegate: playCell },
                                { header: Loc.Item["lib_manager_index"], width: 40, role: "Index" },
                                { header: Loc.Item["lib_manager_caption"], width: 120, role: "Caption" },
                                { header: Loc.Item["lib_manager_group"], width: 50, role: "Group" },
                                { header: Loc.Item["lib_manager_page"], width: 80, role: "Page" },
                                { header: Loc.Item["lib_manager_filepath"], width: 200, role: "FilePath" },
                                { header: Loc.Item["lib_manager_actions"], width: 130, delegate: actionsCell }
                            ]
                        }
                    }
                    // With nothing missing the grid is hidden and the column stays empty below the summary.
                    Item {
                        Layout.fillHeight: true
                        visible: !window.hasMissing
                    }
                }
            }
        }

        // Footer
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 16
            color: Theme.ThemePanelBackgroundBrush
            Rectangle {
                width: parent.width
                height: 1
                color: Theme.ThemeBorderBrush
            }
            RowLayout {
                id: footer
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 0
                Text {
                    objectName: "StatusText"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: window.viewModel ? window.viewModel.StatusText : ""
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    color: Theme.ThemeForegroundBrush
                }
                LibraryButton {
                    objectName: "DoneButton"
                    Layout.preferredWidth: 80
                    text: Loc.Item["lib_manager_done"]
                    onClicked: window.controller.OnCloseClick()
                }
            }
        }
    }

    Component {
        id: playCell
        Item {
            required property var modelData
            anchors.fill: parent
            LibraryButton {
                objectName: "PlayCellButton"
                anchors.centerIn: parent
                kind: "play"
                text: parent.modelData.PlayText
                onClicked: window.viewModel.PlayVerificationItemCommand.execute(parent.modelData)
            }
        }
    }
    Component {
        id: actionsCell
        Item {
            id: actions
            required property var modelData
            anchors.fill: parent
            Row {
                anchors.centerIn: parent
                spacing: 4
                LibraryButton {
                    objectName: "BrowseCellButton"
                    kind: "icon"
                    text: Loc.Item["lib_manager_browse"]
                    enabled: window.viewModel.BrowseVerificationItemCommand.canExecute
                    onClicked: window.viewModel.BrowseVerificationItemCommand.execute(actions.modelData)
                }
                LibraryButton {
                    objectName: "ClearCellButton"
                    kind: "danger"
                    text: Loc.Item["lib_manager_clear"]
                    onClicked: window.viewModel.ClearVerificationItemCommand.execute(actions.modelData)
                }
            }
        }
    }

    Platform.FolderDialog {
        id: folderDialog
        objectName: "LibraryFolderDialog"
        title: Loc.Item["lib_manager_select_dir"]
        onAccepted: window.controller.OnFolderPicked(folder)
        onRejected: window.controller.OnFolderPicked(undefined)
    }
    Platform.FileDialog {
        id: fileDialog
        objectName: "LibraryFileDialog"
        title: Loc.Item["lib_manager_locate_file"]
        fileMode: Platform.FileDialog.OpenFile
        nameFilters: [window.controller.AudioFilesFilter()]
        onAccepted: window.controller.OnFilePicked(file)
        onRejected: window.controller.OnFilePicked(undefined)
    }
    Connections {
        target: window.controller
        function onFolderPickerRequested() { folderDialog.open() }
        function onFilePickerRequested() { fileDialog.open() }
    }
}
