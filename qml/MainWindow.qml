import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The main window of an opened project. For now: the Themes menu, the dashboard height and side meters a
// theme sets, and a sample of the theme's look.
ApplicationWindow {
    id: window

    required property var viewModel

    width: 1100
    height: 720
    title: "Korvalinde"
    color: Theme.ThemeBackgroundBrush

    readonly property var themes: [
        ["Default Dark", "menu_default_dark"],
        ["Retro Gray", "menu_retro_gray"],
        ["Black Gold", "menu_black_gold"],
        ["Sunset Amber", "menu_sunset_amber"],
        ["Vintage Parchment", "menu_vintage_parchment"],
        ["Synthwave 80s", "menu_synthwave_80s"],
        ["Silver Hi-Fi", "menu_silver_hifi"],
        ["Ice Cube", "menu_ice_cube"],
        ["Cyber HUD", "menu_cyber_hud"],
        ["Dark Mecha", "menu_dark_mecha"]
    ]

    menuBar: MenuBar {
        Menu {
            objectName: "ThemesMenu"
            title: Loc.Item["menu_themes"]
            Repeater {
                model: window.themes
                MenuItem {
                    required property var modelData
                    text: Loc.Item[modelData[1]]
                    onTriggered: window.viewModel.SelectTheme(modelData[0])
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "TopDashboard"
            Layout.fillWidth: true
            Layout.preferredHeight: window.viewModel.TopDashboardHeight
            color: Theme.ThemePanelBackgroundBrush
            border.color: Theme.ThemeBorderBrush

            RowLayout {
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                AnalogVuMeter {
                    objectName: "LeftVuMeter"
                    visible: window.viewModel.IsVuVisible
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                }
                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: window.viewModel.CurrentFilePath
                    color: Theme.ThemeDisplayNowPlayingBrush
                    font.pixelSize: 16
                    elide: Text.ElideMiddle
                }
                AnalogVuMeter {
                    objectName: "RightVuMeter"
                    visible: window.viewModel.IsVuVisible
                    Layout.preferredWidth: 200
                    Layout.fillHeight: true
                }
            }
        }

        ThemeSamplePanel {
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}
