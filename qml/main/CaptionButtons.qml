import QtQuick
import QtQuick.Templates as T
import Korvalinde

// The window's own caption buttons in the title bar's 140-wide right column: minimise, maximise or
// restore, close (which runs the closing flow).
Row {
    id: captions

    required property MainWindowController controller
    readonly property Window window: Window.window
    readonly property bool maximized: window !== null && window.visibility === Window.Maximized

    width: 140
    height: 30
    layoutDirection: Qt.RightToLeft

    component CaptionButton: T.Button {
        id: button
        property string glyph: ""
        property color hoverColor: Theme.ThemeControlHoverBrush
        width: 46
        height: 30
        hoverEnabled: true
        background: Rectangle {
            color: button.down ? Qt.darker(button.hoverColor, 1.2) : button.hovered ? button.hoverColor : "transparent"
        }
        contentItem: Item {
            IconPath {
                anchors.centerIn: parent
                width: 10
                height: 10
                stretch: IconPath.None
                pathData: button.glyph
                stroke: button.hovered && button.objectName === "CloseButton" ? "#FFFFFFFF" : Theme.ThemeForegroundBrush
                strokeWidth: 1
            }
        }
    }

    CaptionButton {
        objectName: "CloseButton"
        glyph: "M0.5,0.5 L9.5,9.5 M9.5,0.5 L0.5,9.5"
        hoverColor: "#FFE81123"
        onClicked: captions.window.close()
    }
    CaptionButton {
        objectName: "MaximizeButton"
        glyph: captions.maximized ? "M2.5,0.5 H9.5 V7.5 M0.5,2.5 H7.5 V9.5 H0.5 Z" : "M0.5,0.5 H9.5 V9.5 H0.5 Z"
        onClicked: captions.controller.ToggleMaximized()
    }
    CaptionButton {
        objectName: "MinimizeButton"
        glyph: "M0,5.5 H10"
        onClicked: captions.window.showMinimized()
    }
}
