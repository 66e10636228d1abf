import QtQuick
import QtQuick.Layouts
import Korvalinde

// Equaliser card: the cue's own 10-band equaliser, its switch, the band sliders from -15 to +15 dB and
// eight presets. Sliders and presets are disabled while the switch is off and keep showing the gains.
EditorCard {
    id: card

    required property AudioEditorViewModel vm
    readonly property bool eqOn: vm ? vm.EqEnabled : false
    // Ten equal cells beside the boost column (75 wide, 10 from the bands).
    readonly property real bandWidth: (contentWidth - 85) / 10

    component BandCell: ColumnLayout {
        id: cell
        property string gain
        property string label
        Layout.preferredWidth: card.bandWidth
        Layout.maximumWidth: card.bandWidth
        Layout.fillHeight: true
        spacing: 0
        EditorEqSlider {
            objectName: "EqSlider" + cell.gain
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 165
            Layout.fillHeight: true
            Layout.maximumHeight: 165
            from: -15
            to: 15
            value: card.vm ? card.vm["EqGain" + cell.gain] : 0
            enabled: card.eqOn
            onMoved: if (card.vm) card.vm["EqGain" + cell.gain] = value
        }
        EditorText {
            Layout.alignment: Qt.AlignHCenter
            text: cell.label
            font.pixelSize: 9
            opacity: 0.7
        }
    }

    component BoostButton: EditorPresetButton {
        property string command
        Layout.preferredWidth: 75
        font.pointSize: 9 * 72 / 96
        enabled: card.eqOn
        onClicked: if (card.vm) card.vm[command].execute()
    }

    component GenreButton: EditorPresetButton {
        property string command
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        font.pointSize: 10 * 72 / 96
        enabled: card.eqOn
        onClicked: if (card.vm) card.vm[command].execute()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 0
        EditorCardHeader {
            Layout.fillWidth: true
            text: Loc.Item["editor_equalizer"]
        }
        RowLayout {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: -4
            spacing: 5
            EditorText {
                text: Loc.Item["editor_eq_enabled"]
                font.pixelSize: 11
                opacity: 0.7
            }
            ToggleSwitch {
                objectName: "EqEnabledSwitch"
                checked: card.eqOn
                onToggled: if (card.vm) card.vm.EqEnabled = checked
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: 5
        Layout.bottomMargin: 5
        spacing: 0

        RowLayout {
            id: bands
            objectName: "EqBands"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            BandCell { gain: "31Hz"; label: "31" }
            BandCell { gain: "62Hz"; label: "62" }
            BandCell { gain: "125Hz"; label: "125" }
            BandCell { gain: "250Hz"; label: "250" }
            BandCell { gain: "500Hz"; label: "500" }
            BandCell { gain: "1kHz"; label: "1k" }
            BandCell { gain: "2kHz"; label: "2k" }
            BandCell { gain: "4kHz"; label: "4k" }
            BandCell { gain: "8kHz"; label: "8k" }
            BandCell { gain: "16kHz"; label: "16k" }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 10
            spacing: 4
            BoostButton { objectName: "PresetBassBoost"; text: "Bass Boost"; command: "ApplyPresetBassBoostCommand" }
            BoostButton { objectName: "PresetMidBoost"; text: "Mid Boost"; command: "ApplyPresetMidBoostCommand" }
            BoostButton { objectName: "PresetTrebleBoost"; text: "Treble Boost"; command: "ApplyPresetTrebleBoostCommand" }
            BoostButton { objectName: "PresetFlat"; text: "Flat"; command: "ApplyPresetFlatCommand" }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 5
        spacing: 0
        EditorText {
            Layout.rightMargin: 5
            Layout.alignment: Qt.AlignVCenter
            text: Loc.Item["editor_eq_presets"]
            font.pixelSize: 11
        }
        GenreButton { objectName: "PresetRock"; text: "Rock"; command: "ApplyPresetRockCommand" }
        GenreButton { objectName: "PresetCountry"; text: "Country"; command: "ApplyPresetCountryCommand" }
        GenreButton { objectName: "PresetJazz"; text: "Jazz"; command: "ApplyPresetJazzCommand" }
        GenreButton { objectName: "PresetClassical"; text: "Classical"; command: "ApplyPresetClassicalCommand" }
        Item { Layout.fillWidth: true }
    }
}
