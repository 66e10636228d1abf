import QtQuick
import Korvalinde

// A fine-tune digit ("digit-val"): bold 15, 20 wide, centred, in the window's foreground.
Text {
    width: 20
    font.pixelSize: 15
    font.weight: Font.Bold
    horizontalAlignment: Text.AlignHCenter
    color: Theme.ThemeForegroundBrush
}
