import QtQuick
import QtQuick.Templates as T
import Korvalinde

// A separator line between menu items, in the border colour.
T.MenuSeparator {
    implicitHeight: 9
    padding: 4
    contentItem: Rectangle {
        implicitHeight: 1
        color: Theme.ThemeBorderBrush
    }
}
