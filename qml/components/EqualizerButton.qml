import QtQuick
import Korvalinde

// The equaliser window's outlined button: transparent with a 1-px theme border and muted semi-bold text,
// the theme's hover surface under the pointer, and a filled face while `lit` (`litColor`, or
// `litHoverColor` under the pointer) with white text.
StyledButton {
    id: control

    property bool lit: false
    property color litColor: "#FF38BDF8"
    property color litHoverColor: "#FF0EA5E9"

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    // A whole font: the base's pixel size would otherwise win over a point size.
    font: Qt.font({ pointSize: 11.5 * 72 / 96, weight: 600 })
    cornerRadius: 4
    borderWidth: 1
    backgroundColor: lit ? litColor : "#00FFFFFF"
    hoverBackgroundColor: lit ? litHoverColor : Theme.ThemeControlHoverBrush
    borderColor: lit ? litColor : Theme.ThemeBorderBrush
    hoverBorderColor: lit ? litHoverColor : borderColor
    foregroundColor: lit ? "#FFFFFFFF" : Theme.ThemeDisplayParamOffBrush
    hoverForegroundColor: foregroundColor
}
