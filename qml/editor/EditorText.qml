import QtQuick
import Korvalinde

// Text in the window's foreground colour, as every text of the editor without a colour of its own.
Text {
    color: Theme.ThemeForegroundBrush
}
