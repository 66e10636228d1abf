import QtQuick
import Korvalinde

// The library manager's five button classes over the application's shared style (centred content, hand
// cursor): "action" for the window's own buttons, "library-action" for a card's square icon buttons,
// "play" for a row's preview, "icon" for locate and "danger" (weight 700 from the application's class)
// for clear.
StyledButton {
    id: control

    property string kind: "action"

    readonly property bool isAction: kind === "action"
    readonly property bool isLibraryAction: kind === "library-action"

    cornerRadius: 4
    leftPadding: isAction ? 14 : isLibraryAction ? 0 : 8
    rightPadding: leftPadding
    topPadding: isAction ? 6 : isLibraryAction ? 0 : 4
    bottomPadding: topPadding
    font.pixelSize: isAction || kind === "icon" ? 12 : isLibraryAction ? 16 : 11
    font.weight: kind === "danger" ? 700 : isAction ? 600 : 400
    implicitWidth: isLibraryAction ? 36 : implicitContentWidth + leftPadding + rightPadding
    implicitHeight: isLibraryAction ? 36 : implicitContentHeight + topPadding + bottomPadding

    backgroundColor: isAction ? "#FF2563EB"
                   : kind === "danger" ? Theme.ThemeDisplayRemainingRedBrush
                   : kind === "play" ? "#FF10B981"
                   : Theme.ThemeBackgroundBrush
    hoverBackgroundColor: isAction ? "#FF1D4ED8"
                        : kind === "danger" ? "#FFB91C1C"
                        : kind === "play" ? Theme.ThemeDisplayBroadcastGreenBrush
                        : Theme.ThemeMenuBackgroundBrush
    foregroundColor: isAction || kind === "danger" || kind === "play" ? "#FFFFFFFF" : Theme.ThemeForegroundBrush
    hoverForegroundColor: foregroundColor
}
