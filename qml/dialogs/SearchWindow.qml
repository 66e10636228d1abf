import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// Finds sounds among the show's buttons and the indexed library files. The check boxes and the library
// choice search at once; typing waits for Enter or the search button. Each row previews; a button row
// cues or edits its button, a file row goes onto a button of the shown page.
Window {
    id: window

    required property SearchWindowViewModel viewModel
    required property SearchWindowController controller

    readonly property color foreground: Theme.ThemeForegroundBrush

    title: Loc.Item["search_title"]
    width: 950
    height: 580
    flags: Qt.Dialog
    color: Theme.ThemeBackgroundBrush

    // The window's three button classes over the shared button look; as wide as their content, so the
    // five actions of a row fit their 220 column.
    component ActionBtn: ActionButton {
        minWidth: 0
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        cornerRadius: 4
        font.pixelSize: 12
        font.weight: 600
        opacity: enabled ? 1 : 0.5
    }
    component IconBtn: StyledButton {
        // A margin of 2 around the face.
        leftInset: 2
        rightInset: 2
        topInset: 2
        bottomInset: 2
        minWidth: 0
        // Padding counts from the outer edge: the margin of 2 plus the face's padding of 8,4.
        leftPadding: 10
        rightPadding: 10
        topPadding: 6
        bottomPadding: 6
        cornerRadius: 4
        font.pixelSize: 12
        font.weight: 400
        backgroundColor: Theme.ThemeBackgroundBrush
        hoverBackgroundColor: Theme.ThemeMenuBackgroundBrush
        foregroundColor: window.foreground
        hoverForegroundColor: window.foreground
        opacity: enabled ? 1 : 0.5
    }
    component PlayBtn: StyledButton {
        minWidth: 0
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        cornerRadius: 4
        font.pixelSize: 11
        font.weight: 400
        backgroundColor: "#FF10B981"
        hoverBackgroundColor: Theme.ThemeDisplayBroadcastGreenBrush
        foregroundColor: "#FFFFFFFF"
        hoverForegroundColor: "#FFFFFFFF"
    }
    component Panel: Rectangle {
        color: Theme.ThemePanelBackgroundBrush
        border.color: Theme.ThemeBorderBrush
        border.width: 1
        radius: 6
    }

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
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0

        // The query bar.
        Panel {
            objectName: "QueryBar"
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: queryRow.implicitHeight + 16

            RowLayout {
                id: queryRow
                anchors.fill: parent
                anchors.margins: 8
                spacing: 0

                DefaultCheckBox {
                    objectName: "SearchSoundButtonsCheckBox"
                    text: Loc.Item["search_sound_buttons"]
                    checked: window.viewModel ? window.viewModel.SearchSoundButtons : false
                    onToggled: window.viewModel.SearchSoundButtons = checked
                    Layout.rightMargin: 12
                    Layout.alignment: Qt.AlignVCenter
                }
                DefaultCheckBox {
                    objectName: "SearchMediaLibraryCheckBox"
                    text: Loc.Item["search_media_library"]
                    checked: window.viewModel ? window.viewModel.SearchMediaLibrary : false
                    onToggled: window.viewModel.SearchMediaLibrary = checked
                    Layout.rightMargin: 12
                    Layout.alignment: Qt.AlignVCenter
                }
                DefaultComboBox {
                    id: libraryList
                    objectName: "LibraryPathList"
                    readonly property var paths: window.viewModel ? window.viewModel.LibraryPaths : null
                    model: paths
                    textRole: "modelData"
                    enabled: window.viewModel ? window.viewModel.SearchMediaLibrary : false
                    currentIndex: {
                        if (!paths || !window.viewModel) return -1
                        for (let i = 0; i < paths.count; ++i)
                            if (paths.get(i) === window.viewModel.SelectedLibraryPath) return i
                        return -1
                    }
                    onActivated: index => window.viewModel.SelectedLibraryPath = paths.get(index)
                    Layout.preferredWidth: 160
                    Layout.rightMargin: 12
                    Layout.alignment: Qt.AlignVCenter
                }
                TextBox {
                    objectName: "SearchQueryBox"
                    text: window.viewModel ? window.viewModel.SearchQuery : ""
                    placeholderText: Loc.Item["search_placeholder"]
                    onTextEdited: window.viewModel.SearchQuery = text
                    Keys.onPressed: event => {
                        window.controller.OnSearchTextKeyDown(event.key)
                        event.accepted = false
                    }
                    Layout.fillWidth: true
                    Layout.rightMargin: 8
                    Layout.alignment: Qt.AlignVCenter
                }
                ActionBtn {
                    objectName: "SearchButton"
                    text: Loc.Item["search_btn"]
                    onClicked: window.viewModel.SearchCommand.execute()
                    Layout.rightMargin: 6
                    Layout.alignment: Qt.AlignVCenter
                }
                ActionBtn {
                    objectName: "AddAllButton"
                    text: Loc.Item["search_add_all"]
                    onClicked: window.viewModel.AddAllCommand.execute()
                    Layout.alignment: Qt.AlignVCenter
                }
            }
        }

        // The results.
        Panel {
            Layout.fillWidth: true
            Layout.fillHeight: true

            DataTable {
                id: grid
                objectName: "SearchResultsGrid"
                anchors.fill: parent
                anchors.margins: 5
                model: window.viewModel ? window.viewModel.SearchResults : null
                gridLines: "All"
                columns: [
                    { header: Loc.Item["search_no"], width: 50, role: "Index" },
                    { header: Loc.Item["lib_manager_caption"], width: "*", role: "Caption" },
                    { header: Loc.Item["lib_manager_group"], width: 60, role: "Group" },
                    { header: Loc.Item["lib_manager_page"], width: 100, role: "Page" },
                    { header: Loc.Item["search_loudness"], width: 100, role: "LoudnessText" },
                    { header: Loc.Item["search_auto_tags"], width: 160, role: "AutoTags" },
                    { header: Loc.Item["search_actions"], width: 220, delegate: actionsCell },
                    { header: Loc.Item["search_hotkey"], width: 100, role: "Hotkey" }
                ]
                onRowDoubleTapped: (index, item) => window.controller.OnRowDoubleTapped(item)
            }
        }

        // The status line, with a line along its top.
        Rectangle {
            objectName: "StatusBar"
            Layout.fillWidth: true
            Layout.topMargin: 8
            implicitHeight: statusRow.implicitHeight + 8
            color: Theme.ThemePanelBackgroundBrush
            radius: 4

            Rectangle {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: 1
                color: Theme.ThemeBorderBrush
            }
            RowLayout {
                id: statusRow
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 4
                anchors.bottomMargin: 4
                spacing: 0

                Text {
                    objectName: "StatusText"
                    text: window.viewModel ? window.viewModel.StatusText : ""
                    color: window.foreground
                    font.pixelSize: 11
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                }
                ActionBtn {
                    objectName: "CloseButton"
                    text: Loc.Item["search_close"]
                    onClicked: window.controller.OnCloseClick()
                    Layout.preferredWidth: 80
                }
            }
        }
    }

    // The actions of one row: play on every row; cue, settings and waveform on a button row; add on a
    // file row.
    Component {
        id: actionsCell
        Item {
            id: cell
            required property var modelData
            width: parent ? parent.width : implicitWidth
            height: parent ? parent.height : implicitHeight
            implicitWidth: actions.implicitWidth
            implicitHeight: actions.implicitHeight

            Row {
                id: actions
                anchors.centerIn: parent
                spacing: 4

                PlayBtn {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "PlayResultButton"
                    text: cell.modelData.PlayText
                    onClicked: window.viewModel.PlayResultItemCommand.execute(cell.modelData)
                }
                IconBtn {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "CueResultButton"
                    text: Loc.Item["btn_cue"]
                    enabled: cell.modelData.IsSoundButton
                    onClicked: window.viewModel.CueResultItemCommand.execute(cell.modelData)
                }
                IconBtn {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "SetupResultButton"
                    text: "⚙"
                    enabled: cell.modelData.IsSoundButton
                    onClicked: window.viewModel.SetupResultItemCommand.execute(cell.modelData)
                }
                IconBtn {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "WaveformResultButton"
                    text: "📊"
                    enabled: cell.modelData.IsSoundButton
                    onClicked: window.viewModel.WaveformResultItemCommand.execute(cell.modelData)
                }
                ActionBtn {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "InsertResultButton"
                    text: Loc.Item["customize_add"]
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 2
                    bottomPadding: 2
                    font.pixelSize: 11
                    enabled: !cell.modelData.IsSoundButton
                    onClicked: window.viewModel.InsertResultItemCommand.execute(cell.modelData)
                }
            }
        }
    }
}
