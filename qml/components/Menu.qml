import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A pop-up menu of the window; its items are `MenuItem`s (and `MenuSeparator`s). It is as wide as its
// widest item (text, shortcut and sub-menu arrow) in the current language, and its surface is opaque:
// the menu colour laid over the window background, so lit cells below never show through the items.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, list.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)
    padding: 4
    margins: 0
    overlap: 1

    delegate: MenuItem {}

    FaceLook {
        id: look
        family: "menu"
    }

    contentItem: ListView {
        id: list
        implicitHeight: contentHeight
        // Re-read when items come or go and when any item's text (language) changes its width.
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < control.count; ++i) {
                const item = control.itemAt(i)
                // Entries a menu hides while it is open take no room.
                if (item && (item.visible || !control.visible)) widest = Math.max(widest, item.implicitWidth)
            }
            return widest
        }
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }

    background: Rectangle {
        objectName: "MenuSurface"
        implicitHeight: 28
        radius: 6
        color: Theme.ThemeBackgroundBrush
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: look.surface
            border.width: 1
            border.color: look.edge
        }
    }
}
