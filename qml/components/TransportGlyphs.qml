pragma Singleton
import QtQuick

// The transport outlines (path data on a 16 by 16 frame) that transport buttons draw with `IconPath`, so
// they never depend on a symbol or emoji font.
QtObject {
    readonly property string play: "M 4,2 L 13,8 L 4,14 Z"
    readonly property string stop: "M 3,3 H 9 V 9 H 3 Z"
    readonly property string pause: "M 4,2 H 6.5 V 14 H 4 Z M 9.5,2 H 12 V 14 H 9.5 Z"
}
