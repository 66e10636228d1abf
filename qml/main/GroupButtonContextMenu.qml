import QtQuick
import Korvalinde

// The one menu of the ten group buttons, aimed at the right-clicked group: search for an icon, one of
// thirteen preset icons, or back to the letter.
Menu {
    id: menu

    required property MainWindowCommands commands
    property GroupItem group: null

    // Opens the menu for a group at the pointer.
    function openFor(target) {
        group = target
        popup()
    }

    MenuItem {
        objectName: "GroupMenuSearchItem"
        text: Loc.Item["group_ctx_search"]
        onTriggered: menu.commands.OnSelectIconClick(menu.group)
    }
    MenuSeparator {}
    Repeater {
        model: menu.commands.GroupIconItems
        MenuItem {
            required property var modelData
            objectName: "GroupMenuIcon_" + modelData.Icon
            text: Loc.Item[modelData.HeaderKey]
            iconData: Converters.IconNameToGeometryConverter(null, modelData.Icon)
            onTriggered: menu.commands.OnSetIconClick(menu.group, modelData.Icon)
        }
    }
    MenuSeparator {}
    MenuItem {
        objectName: "GroupMenuResetItem"
        text: Loc.Item["group_ctx_reset"]
        onTriggered: menu.commands.OnResetIconClick(menu.group)
    }
}
