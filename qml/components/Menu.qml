import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A pop-up menu of the window on the menu surface; its items are `MenuItem`s (and `MenuSeparator`s).
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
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
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }

    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 28
        radius: 6
        color: look.surface
        border.width: 1
        border.color: look.edge
    }
}
