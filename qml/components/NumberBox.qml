import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// A number box: shows `value` in `format` (default a whole number) and, when editing finishes, takes the
// typed number within `from` and `to` (`valueModified` then carries it); anything else shows the value
// again. The value itself keeps its fraction. With an `increment` the box has spin buttons (and the arrow
// keys) that step by it in decimal, held within the bounds.
TextField {
    id: box

    property real value: 0
    property real from: 0
    property real to: 100
    property string format: "F0"
    property real increment: 0
    // Reads a typed text within the bounds: ParseNumberBox(text, from, to), NaN when it is no number;
    // with an increment also StepNumberBox(value, step, from, to).
    required property var formatter
    signal valueModified(real value)

    readonly property bool spins: increment > 0

    implicitWidth: 55
    implicitHeight: 26
    padding: 2
    rightPadding: spins ? 18 : 2
    horizontalAlignment: spins ? TextInput.AlignLeft : TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    font.pointSize: 12.5 * 72 / 96
    color: Theme.ThemeForegroundBrush
    selectByMouse: true
    opacity: enabled ? 1 : 0.5
    text: NumberText.Format(format, value)

    function step(sign) {
        const next = formatter.StepNumberBox(value, sign * increment, from, to)
        if (next !== value) valueModified(next)
        text = Qt.binding(() => NumberText.Format(box.format, box.value))
    }

    Keys.onUpPressed: event => { if (spins) step(1); else event.accepted = false }
    Keys.onDownPressed: event => { if (spins) step(-1); else event.accepted = false }

    background: Rectangle {
        radius: 4
        color: Theme.ThemeMenuBackgroundBrush
        border.width: 1
        border.color: Theme.ThemeBorderBrush
    }

    component SpinButton: Rectangle {
        id: spin
        property string glyph
        signal pressed
        width: 16
        color: area.pressed ? Qt.darker(box.background.color, 1.3)
             : area.containsMouse ? Theme.ThemeControlHoverBrush : "transparent"
        radius: 3
        Text {
            anchors.centerIn: parent
            text: spin.glyph
            font.pixelSize: 7
            color: box.color
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: spin.pressed()
        }
    }

    Column {
        visible: box.spins
        anchors.right: parent.right
        anchors.rightMargin: 1
        anchors.verticalCenter: parent.verticalCenter
        SpinButton {
            objectName: "SpinUp"
            height: (box.height - 2) / 2
            glyph: "▲"
            onPressed: box.step(1)
        }
        SpinButton {
            objectName: "SpinDown"
            height: (box.height - 2) / 2
            glyph: "▼"
            onPressed: box.step(-1)
        }
    }

    onEditingFinished: {
        const typed = formatter.ParseNumberBox(text, from, to)
        if (!isNaN(typed) && typed !== value) valueModified(typed)
        text = Qt.binding(() => NumberText.Format(box.format, box.value))
    }
}
