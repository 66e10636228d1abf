import QtQuick
import Korvalinde

// The one menu of the page entries, aimed at the right-clicked page: rename, delete (asked first when the
// page holds sounds), clear, sort.
Menu {
    id: menu

    required property MainWindowCommands commands
    required property MainWindowShell shell
    property string page: ""

    function openFor(target) {
        page = target
        popup()
    }

    MenuItem {
        objectName: "PageMenuRenameItem"
        text: Loc.Item["page_ctx_rename"]
        enabled: menu.shell.CanPrompt()
        onTriggered: menu.commands.OnRenamePageClick(menu.page)
    }
    MenuItem {
        objectName: "PageMenuDeleteItem"
        text: Loc.Item["page_ctx_delete"]
        onTriggered: menu.commands.OnDeletePageClick(menu.page)
    }
    MenuSeparator {}
    MenuItem {
        objectName: "PageMenuClearItem"
        text: Loc.Item["page_ctx_clear"]
        onTriggered: menu.commands.OnClearPageSoundsClick(menu.page)
    }
    MenuItem {
        objectName: "PageMenuSortItem"
        text: Loc.Item["page_ctx_sort"]
        onTriggered: menu.commands.OnSortPageSoundsClick(menu.page)
    }
}
