import QtQuick
import Korvalinde

// One output routing of the footer's routing list: its localised name.
Text {
    required property var modelData

    objectName: "PlaybackModeItem"
    text: modelData ? modelData.DisplayName : ""
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: 12
    color: Theme.ThemeForegroundBrush
}
