import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// A number box without spinner: shows `value` in `format` (a whole number by default) and, when editing
// finishes, takes the typed number within `from` and `to` (`valueModified` then carries it); anything
// else shows the value again. The value itself keeps its fraction.
TextField {
    id: box

    property real value: 0
    property real from: 0
    property real to: 100
    property string format: "F0"
    // Reads a typed text within the bounds: ParseNumberBox(text, from, to), NaN when it is no number.
    required property var formatter
    signal valueModified(real value)

    implicitWidth: 55
    implicitHeight: 26
    padding: 2
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    font.pointSize: 12.5 * 72 / 96
    color: Theme.ThemeForegroundBrush ?? "#FFFFFFFF"
    selectByMouse: true
    opacity: enabled ? 1 : 0.5
    text: NumberText.Format(format, value)

    background: Rectangle {
        radius: 4
        color: Theme.ThemeMenuBackgroundBrush ?? "transparent"
        border.width: 1
        border.color: Theme.ThemeBorderBrush ?? "transparent"
    }

    onEditingFinished: {
        const typed = formatter.ParseNumberBox(text, from, to)
        if (!isNaN(typed) && typed !== value) valueModified(typed)
        text = Qt.binding(() => NumberText.Format(box.format, box.value))
    }
}
