import QtQuick
import Korvalinde

// The title bar, 30 high: a press on its free surface moves the window, a double press maximises or
// restores it; the caption buttons take the 140-wide right column. Meanwhile it shows the logo, the title
// and the Themes menu.
Rectangle {
    id: bar

    required property var viewModel
    required property var controller

    color: "transparent"

    MouseArea {
        objectName: "TitleBarDragArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => bar.controller.OnTitleBarPointerPressed(bar.childAt(mouse.x, mouse.y), mouse.buttons & Qt.LeftButton, 1)
        onDoubleClicked: mouse => bar.controller.OnTitleBarPointerPressed(bar.childAt(mouse.x, mouse.y), mouse.buttons & Qt.LeftButton, 2)
    }

    Row {
        x: 10
        height: parent.height
        spacing: 8
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            source: "qrc:/Assets/korvalinde_logo.png"
            sourceSize: Qt.size(36, 36)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: bar.viewModel.WindowTitle
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.ThemeForegroundBrush ?? "#FFFFFFFF"
        }
        FlatSwitch {
            id: themesButton
            objectName: "ThemesMenuButton"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            text: Loc.Item["menu_themes"]
            onClicked: themesMenu.popup(themesButton, 0, themesButton.height)
        }
    }

    Menu {
        id: themesMenu
        objectName: "ThemesMenu"
        Repeater {
            model: bar.controller.ThemeMenuEntries()
            MenuItem {
                required property var modelData
                text: Loc.Item[modelData.key]
                onTriggered: bar.controller.SelectTheme(modelData.name)
            }
        }
    }

    CaptionButtons {
        anchors.right: parent.right
        controller: bar.controller
    }
}
