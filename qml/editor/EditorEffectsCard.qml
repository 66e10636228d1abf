import QtQuick
import QtQuick.Layouts
import Korvalinde

// Effects card: reverb, tempo, pitch, volume and duck, each a name, a switch, an amount slider (disabled
// while the switch is off) and the amount's read-out, formatted in C++.
EditorCard {
    id: card

    required property AudioEditorViewModel vm

    component EffectRow: RowLayout {
        id: row
        property string effect
        property string nameKey
        property real from: 0
        property real to: 1
        property string format: "{0:P0}"
        readonly property bool on: card.vm ? card.vm[effect + "Enabled"] : false
        readonly property real amount: card.vm ? card.vm[effect + "Value"] : 0
        Layout.fillWidth: true
        spacing: 0
        EditorText {
            Layout.preferredWidth: 60
            Layout.alignment: Qt.AlignVCenter
            text: Loc.Item[row.nameKey]
            font.pixelSize: 11
            elide: Text.ElideRight
        }
        ToggleSwitch {
            objectName: row.effect + "Switch"
            Layout.rightMargin: 5
            checked: row.on
            onToggled: if (card.vm) card.vm[row.effect + "Enabled"] = checked
        }
        Fader {
            objectName: row.effect + "Slider"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            from: row.from
            to: row.to
            smallChange: (row.to - row.from) / 100
            largeChange: (row.to - row.from) / 10
            value: row.amount
            enabled: row.on
            opacity: enabled ? 1 : 0.5
            onMoved: if (card.vm) card.vm[row.effect + "Value"] = value
        }
        EditorText {
            objectName: row.effect + "Readout"
            Layout.preferredWidth: 40
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: card.vm ? NumberText.FormatSingle(row.format, row.amount) : ""
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
    }

    EditorCardHeader {
        text: Loc.Item["editor_effects"]
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        EffectRow { effect: "Reverb"; nameKey: "editor_reverb" }
        EffectRow { effect: "Tempo"; nameKey: "editor_tempo"; from: -50; to: 100; format: "{0:F0}%" }
        EffectRow { effect: "Pitch"; nameKey: "editor_pitch"; from: -12; to: 12; format: "{0:F0}st" }
        EffectRow { effect: "Volume"; nameKey: "editor_volume" }
        EffectRow { effect: "Duck"; nameKey: "editor_duck" }
    }
}
