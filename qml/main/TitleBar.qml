import QtQuick
import QtQuick.Layouts
import Korvalinde

// The title bar, 30 high: logo and show title over the left panel's width, the six menus, and the free
// 140-wide right column under the caption buttons. A press on its free surface moves the window, a double
// press maximises or restores it; a press on a menu only opens the menu. The File menu's gestures are
// window shortcuts that act while the menus are closed.
Rectangle {
    id: bar

    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    readonly property MainWindowCommands commands: controller.Commands

    color: Theme.ThemeMenuBackgroundBrush

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.ThemeBorderBrush
    }

    MouseArea {
        objectName: "TitleBarDragArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => bar.controller.OnTitleBarPointerPressed(bar.childAt(mouse.x, mouse.y), mouse.buttons & Qt.LeftButton, 1)
        onDoubleClicked: mouse => bar.controller.OnTitleBarPointerPressed(bar.childAt(mouse.x, mouse.y), mouse.buttons & Qt.LeftButton, 2)
    }

    // Logo and title take no input: a press there moves the window.
    Row {
        objectName: "TitleBarCaption"
        x: 10
        width: 260 - 10 - 15
        height: parent.height
        spacing: 6
        enabled: false
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            source: "qrc:/Assets/korvalinde_logo.png"
            sourceSize: Qt.size(32, 32)
        }
        Text {
            objectName: "WindowTitleText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - parent.spacing
            text: bar.viewModel.WindowTitle
            font.pixelSize: 12
            font.weight: Font.Bold
            elide: Text.ElideRight
            color: Theme.ThemeForegroundBrush
        }
    }

    Row {
        id: menuBar
        objectName: "MenuBar"
        x: 260
        height: parent.height
        spacing: 0

        Repeater {
            model: [
                { name: "File", key: "menu_file" },
                { name: "Setup", key: "menu_setup" },
                { name: "Tools", key: "menu_tools" },
                { name: "Themes", key: "menu_themes" },
                { name: "Language", key: "menu_language" },
                { name: "Help", key: "menu_help" }
            ]
            FlatSwitch {
                id: header
                required property var modelData
                objectName: modelData.name + "MenuHeader"
                anchors.verticalCenter: parent.verticalCenter
                height: 26
                leftPadding: 9
                rightPadding: 9
                font.pixelSize: 13
                text: Loc.Item[modelData.key]
                onClicked: bar.menuByName(modelData.name).popup(header, 0, header.height + 2)
            }
        }
    }

    function menuByName(name) {
        return { File: fileMenu, Setup: setupMenu, Tools: toolsMenu, Themes: themesMenu, Language: languageMenu, Help: helpMenu }[name]
    }

    Menu {
        id: fileMenu
        objectName: "FileMenu"
        MenuItem {
            objectName: "NewSetItem"
            text: Loc.Item["menu_new_set"]
            gestureText: "Ctrl+N"
            onTriggered: bar.commands.OnNewSetClick()
        }
        MenuItem {
            objectName: "OpenSetItem"
            text: Loc.Item["menu_open_set"]
            gestureText: "Ctrl+O"
            onTriggered: bar.commands.OnOpenSetClick()
        }
        MenuItem {
            objectName: "SaveSetItem"
            text: Loc.Item["menu_save_set"]
            gestureText: "Ctrl+S"
            onTriggered: bar.commands.OnSaveSetClick()
        }
        MenuItem {
            objectName: "SaveSetAsItem"
            text: Loc.Item["menu_save_set_as"]
            gestureText: "Ctrl+Shift+S"
            onTriggered: bar.commands.OnSaveSetAsClick()
        }
        MenuSeparator {}
        MenuItem {
            objectName: "ExitItem"
            text: Loc.Item["menu_exit"]
            gestureText: "Alt+F4"
            onTriggered: bar.commands.OnExitClick()
        }
    }

    Menu {
        id: setupMenu
        objectName: "SetupMenu"
        MenuItem {
            objectName: "AudioSettingsItem"
            text: Loc.Item["menu_audio_settings"]
            enabled: bar.commands.CanOpen("AudioSettings")
            onTriggered: bar.commands.OnAudioSettingsClick()
        }
        MenuItem {
            objectName: "HotkeysSettingsItem"
            text: Loc.Item["menu_hotkeys_settings"]
            enabled: bar.commands.CanOpen("Hotkeys")
            onTriggered: bar.commands.OnHotkeysSettingsClick()
        }
        MenuItem {
            objectName: "SyncSettingsItem"
            text: Loc.Item["menu_sync_settings"]
            enabled: bar.commands.CanOpen("SyncSettings")
            onTriggered: bar.commands.OnSyncSettingsClick()
        }
        MenuSeparator {}
        MenuItem {
            objectName: "DoubleClickToPlayItem"
            text: Loc.Item["menu_double_click_play"]
            checkable: true
            checked: bar.viewModel.IsDoubleClickToPlay
            onToggled: bar.viewModel.IsDoubleClickToPlay = checked
        }
        MenuItem {
            objectName: "ShowTimerItem"
            text: Loc.Item["menu_show_timer"]
            checkable: true
            checked: bar.viewModel.IsShowTimer
            onToggled: bar.viewModel.IsShowTimer = checked
        }
    }

    Menu {
        id: toolsMenu
        objectName: "ToolsMenu"
        MenuItem {
            objectName: "WaveformLibraryItem"
            text: Loc.Item["menu_waveform_library"]
            enabled: bar.commands.CanOpen("WaveformLibrary")
            onTriggered: bar.commands.OnWaveformLibraryClick()
        }
    }

    Menu {
        id: themesMenu
        objectName: "ThemesMenu"
        Repeater {
            model: bar.controller.ThemeMenuEntries()
            MenuItem {
                required property var modelData
                objectName: "ThemeItem_" + modelData.name
                // Headers carry "(VU)" on the themes with analog meters; the name applied and stored never does.
                text: Loc.Item[modelData.key]
                onTriggered: bar.controller.SelectTheme(modelData.name)
            }
        }
    }

    Menu {
        id: languageMenu
        objectName: "LanguageMenu"
        MenuItem {
            objectName: "EnglishItem"
            text: Loc.Item["menu_english"]
            onTriggered: bar.viewModel.SwitchLanguageCommand.execute("en")
        }
        MenuItem {
            objectName: "ChineseItem"
            text: Loc.Item["menu_chinese"]
            onTriggered: bar.viewModel.SwitchLanguageCommand.execute("zh-CN")
        }
    }

    Menu {
        id: helpMenu
        objectName: "HelpMenu"
        MenuItem {
            objectName: "AboutItem"
            text: Loc.Item["menu_about"]
            enabled: bar.commands.CanOpen("About")
            onTriggered: bar.commands.OnAboutClick()
        }
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: bar.commands.OnNewSetClick()
    }
    Shortcut {
        sequence: "Ctrl+O"
        onActivated: bar.commands.OnOpenSetClick()
    }
    Shortcut {
        sequence: "Ctrl+S"
        onActivated: bar.commands.OnSaveSetClick()
    }
    Shortcut {
        sequence: "Ctrl+Shift+S"
        onActivated: bar.commands.OnSaveSetAsClick()
    }
    Shortcut {
        sequence: "Alt+F4"
        onActivated: bar.commands.OnExitClick()
    }

    CaptionButtons {
        anchors.right: parent.right
        controller: bar.controller
    }
}
