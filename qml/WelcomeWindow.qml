import QtQuick
import QtQuick.Layouts
import Qt.labs.platform as Platform
import Korvalinde

// The start window: logo and version, the create and open buttons above the recent projects, and the
// selected project's details with its actions, bound to the view model; the controller answers the pickers.
Window {
    id: window

    required property WelcomeViewModel viewModel
    required property WelcomeWindowController controller

    readonly property color foreground: Theme.ThemeForegroundBrush

    width: 800
    height: 450
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    title: Loc.Item["welcome_title"]
    color: Theme.ThemeBackgroundBrush

    // A button of this window: a path icon and a text side by side, centred, in the button's colours.
    component IconButton: StyledButton {
        id: button
        property string iconName
        property real iconSize: 10
        property color iconColor: currentForeground
        property int textWeight: 600
        property real textPixelSize: 13
        readonly property color currentForeground: hovered ? hoverForegroundColor : foregroundColor
        contentItem: Item {
            implicitWidth: row.implicitWidth
            implicitHeight: row.implicitHeight
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 8
                IconPath {
                    anchors.verticalCenter: parent.verticalCenter
                    width: button.iconSize
                    height: button.iconSize
                    icon: button.iconName
                    stretch: IconPath.Uniform
                    fill: button.iconColor
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: button.text
                    color: button.currentForeground
                    font.weight: button.textWeight
                    font.pointSize: button.textPixelSize * 72 / 96
                }
            }
        }
    }

    // The window's buttons in the shared action and secondary button colours.
    component ActionIconButton: IconButton {
        backgroundColor: "#FF2563EB"
        hoverBackgroundColor: "#FF1D4ED8"
    }
    component SecondaryIconButton: IconButton {
        backgroundColor: "#FF334155"
        hoverBackgroundColor: "#FF475569"
        foregroundColor: "#FFE2E8F0"
        hoverForegroundColor: "#FFFFFFFF"
        borderColor: "#FF475569"
        hoverBorderColor: "#FF64748B"
        borderWidth: 1
    }

    // One caption and value of the project details.
    component Detail: Column {
        id: detail
        property string caption
        property string valueName
        property string value
        property real valueSize: 12.5
        property real valueOpacity: 1
        spacing: 1
        Text {
            text: Loc.Item[detail.caption]
            font.pixelSize: 10
            opacity: 0.4
            color: window.foreground
        }
        Text {
            objectName: detail.valueName
            text: detail.value
            font.weight: 600
            font.pointSize: detail.valueSize * 72 / 96
            opacity: detail.valueOpacity
            color: window.foreground
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // Left column: logo, name, subtitle, version.
        Rectangle {
            objectName: "WelcomeLeftColumn"
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            color: Theme.ThemePanelBackgroundBrush
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: Theme.ThemeBorderBrush
            }
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                anchors.rightMargin: 17
                spacing: 0
                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Column {
                        anchors.centerIn: parent
                        spacing: 16
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            source: "qrc:/Assets/korvalinde_logo.png"
                            width: 64
                            height: 64
                            sourceSize: Qt.size(128, 128)
                            smooth: true
                        }
                        Column {
                            spacing: 6
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Korvalinde"
                                font.pixelSize: 18
                                font.weight: 700
                                color: window.foreground
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 160
                                text: Loc.Item["welcome_subtitle"]
                                font.pointSize: 9.5 * 72 / 96
                                opacity: 0.5
                                wrapMode: Text.Wrap
                                horizontalAlignment: Text.AlignHCenter
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 14
                                color: window.foreground
                            }
                        }
                    }
                }
                Column {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 2
                    Text {
                        objectName: "WelcomeVersionText"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Loc.Item["welcome_version"]
                        font.pixelSize: 10
                        opacity: 0.4
                        color: window.foreground
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: Loc.Item["welcome_powered_by"]
                        font.pointSize: 8.5 * 72 / 96
                        opacity: 0.3
                        color: window.foreground
                    }
                }
            }
        }

        // Middle column: header, create and open, recent projects.
        Rectangle {
            objectName: "WelcomeMiddleColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.ThemeBackgroundBrush
            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 20
                spacing: 0
                Column {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    spacing: 4
                    Text {
                        text: Loc.Item["welcome_header"]
                        font.pointSize: 16.5 * 72 / 96
                        font.weight: 700
                        color: window.foreground
                    }
                    Text {
                        text: Loc.Item["welcome_header_desc"]
                        font.pixelSize: 11
                        opacity: 0.5
                        color: window.foreground
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    spacing: 12
                    ActionIconButton {
                        objectName: "NewProjectButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 38
                        leftPadding: 8; rightPadding: 8; topPadding: 0; bottomPadding: 0
                        text: Loc.Item["welcome_btn_new"]
                        iconName: "add"
                        iconSize: 12
                        onClicked: window.viewModel.OnNewProjectClick()
                    }
                    SecondaryIconButton {
                        objectName: "OpenProjectButton"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 38
                        leftPadding: 8; rightPadding: 8; topPadding: 0; bottomPadding: 0
                        text: Loc.Item["welcome_open_project"]
                        iconName: "folder"
                        iconSize: 14
                        textPixelSize: 13
                        onClicked: window.viewModel.OnOpenProjectClick()
                    }
                }
                Text {
                    Layout.bottomMargin: 8
                    text: Loc.Item["welcome_recent_projects"]
                    font.pixelSize: 12
                    font.weight: 600
                    opacity: 0.8
                    color: window.foreground
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    color: Theme.ThemeMenuBackgroundBrush
                    border.color: Theme.ThemeBorderBrush
                    border.width: 1
                    radius: 6

                    Text {
                        objectName: "RecentProjectsPlaceholder"
                        anchors.fill: parent
                        anchors.margins: 4 + 16
                        visible: window.viewModel.IsRecentProjectsPlaceholderVisible
                        text: Loc.Item["welcome_no_recent_desc"]
                        font.pixelSize: 11
                        opacity: 0.4
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: window.foreground
                    }

                    ListView {
                        id: recentList
                        objectName: "RecentListBox"
                        anchors.fill: parent
                        anchors.margins: 5
                        clip: true
                        focus: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: window.viewModel.RecentProjects
                        currentIndex: window.viewModel.SelectedIndex
                        highlightFollowsCurrentItem: false
                        Keys.onUpPressed: if (window.viewModel.SelectedIndex > 0) window.viewModel.OnRecentSelectionChanged(window.viewModel.SelectedIndex - 1)
                        Keys.onDownPressed: if (window.viewModel.SelectedIndex < count - 1) window.viewModel.OnRecentSelectionChanged(window.viewModel.SelectedIndex + 1)
                        Keys.onReturnPressed: window.viewModel.OnOpenSelectedProjectClick()

                        delegate: Item {
                            id: entry
                            required property var modelData
                            required property int index
                            readonly property bool selected: index === window.viewModel.SelectedIndex
                            objectName: "RecentProjectRow"
                            width: ListView.view.width
                            height: row.implicitHeight + 4

                            Rectangle {
                                objectName: "RecentProjectRowFace"
                                anchors.fill: parent
                                anchors.topMargin: 2
                                anchors.bottomMargin: 2
                                radius: 4
                                color: entry.selected ? Theme.ThemeDisplayAccentBrush
                                     : hover.hovered ? Theme.ThemeControlHoverBrush : "transparent"

                                Item {
                                    id: row
                                    anchors.fill: parent
                                    implicitHeight: texts.implicitHeight + 12
                                    // A 12 × 12 box showing the 24-grid icon unscaled from its corner, overflowing it.
                                    Item {
                                        id: music
                                        x: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 12
                                        height: 12
                                        IconPath {
                                            objectName: "RecentProjectIcon"
                                            width: 24
                                            height: 24
                                            icon: "music"
                                            stretch: IconPath.None
                                            // On the selected row's accent face the accent stroke would vanish.
                                            stroke: entry.selected ? "#FFFFFFFF" : Theme.ThemeDisplayAccentBrush
                                            strokeWidth: 1.5
                                            fill: "transparent"
                                        }
                                    }
                                    Column {
                                        id: texts
                                        anchors.left: music.right
                                        anchors.leftMargin: 8
                                        anchors.right: arrow.left
                                        anchors.rightMargin: 4
                                        anchors.verticalCenter: parent.verticalCenter
                                        spacing: 1
                                        Text {
                                            objectName: "RecentProjectName"
                                            text: entry.modelData.FileName
                                            font.weight: 700
                                            font.pointSize: 11.5 * 72 / 96
                                            color: entry.selected ? "#FFFFFFFF" : window.foreground
                                        }
                                        Text {
                                            objectName: "RecentProjectPath"
                                            width: parent.width
                                            text: entry.modelData.FullPath
                                            font.pointSize: 9.5 * 72 / 96
                                            elide: Text.ElideRight
                                            color: entry.selected ? "#FFE0F2FE" : Theme.ThemeDisplayMutedBrush
                                        }
                                    }
                                    IconPath {
                                        id: arrow
                                        anchors.right: parent.right
                                        anchors.rightMargin: 8
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 10
                                        height: 10
                                        icon: "arrow_right"
                                        stretch: IconPath.Uniform
                                        fill: Theme.ThemeDisplayMutedBrush
                                        opacity: 0.5
                                    }
                                }
                            }
                            HoverHandler { id: hover }
                            TapHandler {
                                onTapped: {
                                    recentList.forceActiveFocus()
                                    window.viewModel.OnRecentSelectionChanged(entry.index)
                                }
                                onDoubleTapped: window.viewModel.OnRecentItemDoubleTapped()
                            }
                        }
                    }
                }
            }
        }

        // Right column: the selected project's details and actions, or the hint to select one.
        Rectangle {
            objectName: "WelcomeRightColumn"
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            color: Theme.ThemeMenuBackgroundBrush
            Rectangle {
                width: 1
                height: parent.height
                color: Theme.ThemeBorderBrush
            }

            Column {
                objectName: "InfoPlaceholderPanel"
                anchors.centerIn: parent
                visible: !window.viewModel.IsProjectInfoVisible
                spacing: 12
                IconPath {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 36
                    height: 36
                    pathData: "M 12,2 C 6.48,2 2,6.48 2,12 C 2,17.52 6.48,22 12,22 C 17.52,22 22,17.52 22,12 C 22,6.48 17.52,2 12,2 Z M 13,17 H 11 V 11 H 13 Z M 13,9 H 11 V 7 H 13 Z"
                    stretch: IconPath.Uniform
                    fill: Theme.ThemeDisplayMutedBrush
                    opacity: 0.4
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Loc.Item["welcome_select_info"]
                    font.pixelSize: 12
                    opacity: 0.4
                    color: window.foreground
                }
            }

            ColumnLayout {
                objectName: "ProjectInfoPanel"
                anchors.fill: parent
                anchors.margins: 18
                anchors.leftMargin: 19
                visible: window.viewModel.IsProjectInfoVisible
                spacing: 0

                Column {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 16
                    spacing: 6
                    Text {
                        objectName: "InfoProjectName"
                        width: parent.width
                        text: window.viewModel.InfoProjectName
                        font.pointSize: 14.5 * 72 / 96
                        font.weight: 700
                        elide: Text.ElideRight
                        color: Theme.ThemeDisplayAccentBrush
                    }
                    Item {
                        width: parent.width
                        height: 5
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Theme.ThemeBorderBrush
                        }
                    }
                }

                Column {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 12
                    Detail { caption: "welcome_pages"; valueName: "InfoPageCount"; value: window.viewModel.InfoPageCount }
                    Detail { caption: "welcome_audios"; valueName: "InfoAudioCount"; value: window.viewModel.InfoAudioCount }
                    Detail {
                        caption: "welcome_create_time"; valueName: "InfoCreateDate"; value: window.viewModel.InfoCreateDate
                        valueSize: 11.5; valueOpacity: 0.8
                    }
                    Detail {
                        caption: "welcome_modify_time"; valueName: "InfoModifyDate"; value: window.viewModel.InfoModifyDate
                        valueSize: 11.5; valueOpacity: 0.8
                    }
                }

                Column {
                    Layout.fillWidth: true
                    spacing: 8
                    ActionIconButton {
                        objectName: "OpenSelectedProjectButton"
                        width: parent.width
                        height: 32
                        padding: 0
                        text: Loc.Item["welcome_btn_open"]
                        iconName: "play"
                        iconColor: "#FFFFFFFF"
                        onClicked: window.viewModel.OnOpenSelectedProjectClick()
                    }
                    SecondaryIconButton {
                        objectName: "RenameProjectButton"
                        width: parent.width
                        height: 32
                        padding: 0
                        text: Loc.Item["welcome_btn_rename"]
                        iconName: "edit"
                        textPixelSize: 12
                        onClicked: window.viewModel.OnRenameProjectClick()
                    }
                    SecondaryIconButton {
                        objectName: "ExportProjectButton"
                        width: parent.width
                        height: 32
                        padding: 0
                        text: Loc.Item["welcome_btn_export"]
                        iconName: "backup"
                        textPixelSize: 12
                        onClicked: window.viewModel.OnExportProjectClick()
                    }
                    IconButton {
                        objectName: "DeleteProjectButton"
                        width: parent.width
                        height: 32
                        padding: 0
                        backgroundColor: "#FFEF4444"; hoverBackgroundColor: "#FFDC2626"
                        text: Loc.Item["welcome_btn_delete"]
                        iconName: "delete"
                        iconColor: "#FFFFFFFF"
                        textWeight: 700
                        textPixelSize: 12
                        onClicked: window.viewModel.OnDeleteProjectClick()
                    }
                }
            }
        }
    }

    MessageDialog {
        id: deleteDialog
        objectName: "DeleteDialog"
        owner: window
        // 460 wide, or as wide as its three buttons need for whole labels (English), within this window.
        width: Math.min(window.width, Math.max(460, buttonsWidth))
        height: 160
        closeResult: "Cancel"
        onAnswered: (result) => {
            visible = false
            window.viewModel.OnDeleteDialogAnswered(result)
        }
        SecondaryButton {
            objectName: "DeleteDialogRemoveFromList"
            Layout.preferredHeight: 32
            Layout.rightMargin: 8
            leftPadding: 12; rightPadding: 12; topPadding: 0; bottomPadding: 0
            text: Loc.Item["welcome_dialog_delete_list_only"]
            onClicked: deleteDialog.answer("RemoveFromList")
        }
        DangerButton {
            objectName: "DeleteDialogDeleteFile"
            Layout.preferredHeight: 32
            Layout.rightMargin: 8
            leftPadding: 12; rightPadding: 12; topPadding: 0; bottomPadding: 0
            text: Loc.Item["welcome_dialog_delete_file"]
            onClicked: deleteDialog.answer("DeleteFile")
        }
        SecondaryButton {
            objectName: "DeleteDialogCancel"
            Layout.preferredHeight: 32
            leftPadding: 16; rightPadding: 16; topPadding: 0; bottomPadding: 0
            text: Loc.Item["welcome_dialog_delete_cancel"]
            onClicked: deleteDialog.answer("Cancel")
        }
    }

    // Pickers are made when asked for and dropped once answered.
    Component {
        id: pickerComponent
        Platform.FileDialog {
            property var answer
            nameFilters: window.controller.ProjectNameFilters()
            defaultSuffix: "kvs"
            onAccepted: { answer(file); destroy() }
            onRejected: { answer(null); destroy() }
        }
    }

    function openPicker(properties, answer) {
        const picker = pickerComponent.createObject(window, properties)
        picker.answer = answer
        picker.open()
        // A suggestion given before the dialog exists does not reach the desktop's dialog: given again
        // once it is open, the suggested name stands in the dialog's name field.
        if (properties.currentFile) picker.currentFile = properties.currentFile
    }

    // A save picker in the Documents folder with the suggested name filled in.
    function openSavePicker(title, suggestedName, answer) {
        openPicker({ title: title, fileMode: Platform.FileDialog.SaveFile, folder: window.controller.DocumentsFolder(),
                     currentFile: window.controller.SuggestedShowFile(suggestedName) }, answer)
    }

    Connections {
        objectName: "PickerRequests"
        target: window.viewModel
        function onNewProjectPickerRequested(title, suggestedName) {
            window.openSavePicker(title, suggestedName, file => window.controller.OnNewProjectChosen(file))
        }
        function onOpenProjectPickerRequested(title) {
            window.openPicker({ title: title, fileMode: Platform.FileDialog.OpenFile },
                              file => window.controller.OnOpenProjectChosen(file))
        }
        function onExportPickerRequested(title, suggestedName) {
            window.openSavePicker(title, suggestedName, file => window.controller.OnExportProjectChosen(file))
        }
    }

    Connections {
        target: window.viewModel
        function onDeleteDialogRequested(title, message) {
            deleteDialog.title = title
            deleteDialog.message = message
            deleteDialog.open()
        }
    }
}
