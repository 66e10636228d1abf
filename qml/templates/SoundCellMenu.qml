import QtQuick
import Korvalinde

// The menu of a sound cell: entries 1 to 16 for a button with a file, 17 to 21 for one without. Hidden
// entries take no room. Every entry runs the window's command of its name with the button.
Menu {
    id: menu

    required property SoundButtonViewModel button
    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    objectName: "SoundCellMenu"
    readonly property bool loaded: button ? button.HasFile : false

    function run(handler) {
        menu.controller.Commands[handler](menu.button)
    }

    component Entry: MenuItem {
        property bool shown: true
        visible: shown
        height: shown ? implicitHeight : 0
    }
    component Divider: MenuSeparator {
        property bool shown: true
        visible: shown
        height: shown ? implicitHeight : 0
    }

    Entry {
        objectName: "CueSoundItem"
        shown: menu.loaded
        text: Loc.Item["ctx_cue_sound"]
        onTriggered: menu.viewModel.CueSoundCommand.execute(menu.button)
    }
    Entry {
        objectName: "LoopSoundItem"
        shown: menu.loaded
        text: Loc.Item["ctx_loop_sound"]
        checkable: true
        checked: menu.button.IsLoop
        onToggled: menu.button.IsLoop = checked
    }
    Entry {
        objectName: "PlaylistItem"
        shown: menu.loaded
        text: Loc.Item["ctx_add_to_playlist"]
        checkable: true
        checked: menu.button.IsSelectedForPlaylist
        onToggled: menu.button.IsSelectedForPlaylist = checked
    }
    Entry {
        objectName: "TimedStartItem"
        shown: menu.loaded
        text: Loc.Item["ctx_timed_start"]
        onTriggered: menu.run("OnTimedStartClick")
    }
    Entry {
        objectName: "AudioEditorItem"
        shown: menu.loaded
        text: Loc.Item["ctx_audio_editor"]
        onTriggered: menu.run("OnAudioEditorClick")
    }
    Entry {
        objectName: "HotkeyAppearanceItem"
        shown: menu.loaded
        text: Loc.Item["ctx_hotkey_appearance"]
        onTriggered: menu.run("OnHotkeyAppearanceClick")
    }
    Divider { shown: menu.loaded }
    Entry {
        objectName: "CutItem"
        shown: menu.loaded
        text: Loc.Item["ctx_cut"]
        onTriggered: menu.run("OnCutClick")
    }
    Entry {
        objectName: "CopyItem"
        shown: menu.loaded
        text: Loc.Item["ctx_copy"]
        onTriggered: menu.run("OnCopyClick")
    }
    Entry {
        objectName: "PasteItem"
        shown: menu.loaded
        enabled: menu.viewModel.HasClipboard
        text: Loc.Item["menu_paste_sound"]
        onTriggered: menu.run("OnPasteClick")
    }
    Entry {
        objectName: "RenameItem"
        shown: menu.loaded
        text: Loc.Item["ctx_rename"]
        onTriggered: menu.run("OnRenameSoundClick")
    }
    Divider { shown: menu.loaded }
    Entry {
        objectName: "HighlightItem"
        shown: menu.loaded
        text: Loc.Item["ctx_toggle_highlight"]
        onTriggered: menu.button.ToggleHighlightCommand.execute(null)
    }
    Entry {
        objectName: "LockItem"
        shown: menu.loaded
        text: Loc.Item["ctx_toggle_lock"]
        onTriggered: menu.button.ToggleLockCommand.execute(null)
    }
    Entry {
        objectName: "PlayedItem"
        shown: menu.loaded
        text: Loc.Item["ctx_mark_as_played"]
        onTriggered: menu.button.TogglePlayedCommand.execute(null)
    }
    Entry {
        objectName: "DeleteItem"
        shown: menu.loaded
        text: Loc.Item["ctx_delete"]
        onTriggered: menu.button.DeleteCommand.execute(null)
    }
    Entry {
        objectName: "SearchMediaItem"
        shown: !menu.loaded
        text: Loc.Item["ctx_search_media"]
        onTriggered: menu.run("OnSearchMediaClick")
    }
    Entry {
        objectName: "AddSoundItem"
        shown: !menu.loaded
        text: Loc.Item["ctx_add_sound"]
        onTriggered: menu.run("OnAddSoundClick")
    }
    Entry {
        objectName: "PlaceMarkerItem"
        shown: !menu.loaded
        text: Loc.Item["ctx_insert_placemarker"]
        onTriggered: menu.button.TogglePlaceMarkerCommand.execute(null)
    }
    Entry {
        objectName: "QuickPlaylistItem"
        shown: !menu.loaded
        text: Loc.Item["ctx_quick_playlist"]
        onTriggered: menu.run("OnQuickPlaylistClick")
    }
    Entry {
        objectName: "EmptyPasteItem"
        shown: !menu.loaded
        enabled: menu.viewModel.HasClipboard
        text: Loc.Item["menu_paste_sound"]
        onTriggered: menu.run("OnPasteClick")
    }
}
