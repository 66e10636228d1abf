import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The master equaliser: presets, mode, compare slots and bypass over the live curve display, the
// filter strip, one of three band editors and the footer. Every control shows the view model and
// writes back only on the operator's own signal (a fader's move, a toggle, a choice, a box's commit).
Window {
    id: window

    required property EqualizerViewModel viewModel
    required property EqualizerWindowController controller

    readonly property EqualizerViewModel vm: viewModel
    readonly property color foreground: Theme.ThemeForegroundBrush
    readonly property color accent: "#FF38BDF8"
    readonly property color hpfColour: "#FFF97316"

    title: vm ? vm.WindowTitle : ""
    width: 980
    height: 720
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    component Label: Text {
        font.pointSize: 12.5 * 72 / 96
        font.weight: 600
        opacity: 0.8
        color: window.foreground
        Layout.alignment: Qt.AlignVCenter
    }

    component FilterGroup: RowLayout {
        id: group
        property string textKey
        property color tint
        property bool active
        property real frequency
        property real minimum
        property real maximum
        property real readoutWidth
        signal activeToggled(bool on)
        signal frequencyMoved(real hz)
        spacing: 16
        DefaultCheckBox {
            id: box
            text: Loc.Item[group.textKey]
            font.pointSize: 11.5 * 72 / 96
            font.weight: 600
            checked: group.active
            onToggled: group.activeToggled(checked)
            contentItem: Text {
                leftPadding: box.indicator.width + box.spacing
                text: box.text
                font: box.font
                color: group.tint
                verticalAlignment: Text.AlignVCenter
            }
        }
        EqFader {
            objectName: "FrequencySlider"
            Layout.preferredWidth: 200
            orientation: Qt.Horizontal
            from: group.minimum
            to: group.maximum
            value: group.frequency
            enabled: group.active
            onMoved: group.frequencyMoved(value)
        }
        Text {
            objectName: "FrequencyReadout"
            Layout.preferredWidth: group.readoutWidth
            text: NumberText.FormatSingle("{0:0} Hz", group.frequency)
            font.pointSize: 11.5 * 72 / 96
            font.weight: 700
            color: group.tint
        }
    }

    // One graphic band: fixed label, fader, read-out.
    component BandColumn: ColumnLayout {
        id: band
        property string label
        property real gain
        property bool tenBand: true
        property bool bold: false
        property string readoutName
        signal gainMoved(real db)
        spacing: 0
        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: band.tenBand ? 6 : 4
            text: band.label
            font.pointSize: (band.tenBand ? 11 : 9.5) * 72 / 96
            color: window.foreground
            opacity: 0.5
        }
        EqFader {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 210
            orientation: Qt.Vertical
            from: -12
            to: 12
            value: band.gain
            onMoved: band.gainMoved(value)
        }
        Text {
            objectName: band.readoutName
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: band.tenBand ? 6 : 4
            text: NumberText.FormatSingle(band.tenBand ? "{0:0.0} dB" : "{0:0.0}", band.gain)
            font.pointSize: (band.tenBand ? 10.5 : 9) * 72 / 96
            font.weight: band.tenBand ? (band.bold ? 700 : 600) : 400
            color: window.accent
        }
    }

    // One parametric node: title, gain fader and read-out, frequency and Q boxes.
    component NodeCard: Rectangle {
        id: card
        property string titleKey
        property real gain
        property real frequency
        property real q
        property real minimum
        property real maximum
        property real increment
        signal gainMoved(real db)
        signal frequencyCommitted(real hz)
        signal qCommitted(real q)
        implicitHeight: cardColumn.implicitHeight + 20
        color: Theme.ThemeDisplayBackgroundBrush
        border.width: 1
        border.color: Theme.ThemeBorderBrush
        radius: 6
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: Loc.Item[card.titleKey]
                font.pointSize: 12 * 72 / 96
                font.weight: 700
                color: window.accent
            }
            EqFader {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 120
                orientation: Qt.Vertical
                from: -12
                to: 12
                value: card.gain
                onMoved: card.gainMoved(value)
            }
            Text {
                objectName: "NodeGainReadout"
                Layout.alignment: Qt.AlignHCenter
                text: NumberText.FormatSingle("{0:0.0} dB", card.gain)
                font.pointSize: 10.5 * 72 / 96
                font.weight: 700
                color: window.accent
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                implicitHeight: 1
                color: Theme.ThemeBorderBrush
                opacity: 0.3
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 0
                rowSpacing: 0
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: Loc.Item["eq_peq_freq"]
                    font.pointSize: 9 * 72 / 96
                    opacity: 0.5
                    color: window.foreground
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: Loc.Item["eq_peq_q"]
                    font.pointSize: 9 * 72 / 96
                    opacity: 0.5
                    color: window.foreground
                }
                NumberBox {
                    objectName: "FrequencyBox"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.leftMargin: 2
                    Layout.rightMargin: 2
                    implicitHeight: 24
                    padding: 0
                    font.pointSize: 10.5 * 72 / 96
                    formatter: window.vm
                    format: "0"
                    from: card.minimum
                    to: card.maximum
                    value: card.frequency
                    onValueModified: v => card.frequencyCommitted(v)
                }
                NumberBox {
                    objectName: "QBox"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.leftMargin: 2
                    Layout.rightMargin: 2
                    implicitHeight: 24
                    padding: 0
                    font.pointSize: 10.5 * 72 / 96
                    formatter: window.vm
                    format: "0.0"
                    from: 0.1
                    to: 10
                    value: card.q
                    onValueModified: v => card.qCommitted(v)
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        // Header: presets, mode, compare slots, bypass.
        RowLayout {
            objectName: "EqualizerHeader"
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 0

            RowLayout {
                spacing: 8
                Label { text: Loc.Item["eq_label_presets"] }
                DefaultComboBox {
                    objectName: "PresetSelector"
                    Layout.preferredWidth: 140
                    Layout.preferredHeight: 28
                    font.pointSize: 11.5 * 72 / 96
                    translated: true
                    model: window.vm ? window.vm.PresetNames : []
                    currentIndex: window.vm ? window.vm.PresetNames.indexOf(window.vm.SelectedPreset) : -1
                    onActivated: index => window.vm.SelectedPreset = window.vm.PresetNames[index]
                }
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: modeGroup.implicitHeight
                RowLayout {
                    id: modeGroup
                    anchors.centerIn: parent
                    spacing: 8
                    Label { text: Loc.Item["eq_label_mode"] }
                    DefaultComboBox {
                        objectName: "ModeSelector"
                        Layout.preferredWidth: 180
                        Layout.preferredHeight: 28
                        font.pointSize: 11.5 * 72 / 96
                        translated: true
                        model: window.vm ? window.vm.EqModes : []
                        currentIndex: window.vm ? window.vm.EqModes.indexOf(window.vm.SelectedEqMode) : -1
                        onActivated: index => window.vm.SelectedEqMode = window.vm.EqModes[index]
                    }
                }
            }
            RowLayout {
                Layout.rightMargin: 16
                spacing: 4
                Label {
                    Layout.rightMargin: 4
                    text: Loc.Item["eq_label_compare"]
                }
                SlotButton {
                    objectName: "SlotAButton"
                    Layout.preferredHeight: 28
                    text: Loc.Item["eq_slot_a"]
                    active: window.vm ? window.vm.IsSlotAActive : false
                    onClicked: if (window.vm) window.vm.SwitchToSlot("A")
                }
                SlotButton {
                    objectName: "SlotBButton"
                    Layout.preferredHeight: 28
                    text: Loc.Item["eq_slot_b"]
                    active: window.vm ? window.vm.IsSlotBActive : false
                    onClicked: if (window.vm) window.vm.SwitchToSlot("B")
                }
            }
            BypassToggle {
                objectName: "BypassToggle"
                Layout.preferredHeight: 28
                text: Loc.Item["eq_label_bypass"]
                checked: window.vm ? window.vm.IsBypassed : false
                onToggled: if (window.vm) window.vm.IsBypassed = checked
            }
        }

        // The live curve display: the edited curve, the filter corners and the spectrum of what plays.
        EqualizerVisualizer {
            id: visualizer
            objectName: "EqualizerVisualizer"
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            Layout.bottomMargin: 12
            displayBackgroundBrush: Theme.ThemeDisplayBackgroundBrush
            gridLineBrush: Theme.ThemeWaveformGridLineBrush
            displayMutedBrush: Theme.ThemeDisplayMutedBrush
            foregroundBrush: Theme.ThemeForegroundBrush
        }
        // An upper-case property name cannot be bound in place.
        Binding {
            target: visualizer
            property: "MonitorEditMode"
            value: window.vm ? window.vm.IsMonitorEditMode : false
        }

        // Filter strip.
        Rectangle {
            objectName: "FilterStrip"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: filterRow.implicitHeight + 12
            color: Theme.ThemeDisplayBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush
            radius: 6
            RowLayout {
                id: filterRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 0
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: hpf.implicitHeight
                    FilterGroup {
                        id: hpf
                        objectName: "HpfGroup"
                        anchors.centerIn: parent
                        textKey: "eq_label_hpf"
                        tint: window.hpfColour
                        active: window.vm ? window.vm.IsHpfActive : false
                        frequency: window.vm ? window.vm.HpfFreqValue : 80
                        minimum: 20
                        maximum: 400
                        readoutWidth: 60
                        onActiveToggled: on => window.vm.IsHpfActive = on
                        onFrequencyMoved: hz => window.vm.HpfFreqValue = hz
                    }
                }
                Rectangle {
                    Layout.leftMargin: 10
                    Layout.rightMargin: 10
                    implicitWidth: 1
                    implicitHeight: 20
                    color: Theme.ThemeBorderBrush
                    opacity: 0.4
                }
                Item {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: lpf.implicitHeight
                    FilterGroup {
                        id: lpf
                        objectName: "LpfGroup"
                        anchors.centerIn: parent
                        textKey: "eq_label_lpf"
                        tint: window.accent
                        active: window.vm ? window.vm.IsLpfActive : false
                        frequency: window.vm ? window.vm.LpfFreqValue : 16000
                        minimum: 10000
                        maximum: 20000
                        readoutWidth: 70
                        onActiveToggled: on => window.vm.IsLpfActive = on
                        onFrequencyMoved: hz => window.vm.LpfFreqValue = hz
                    }
                }
            }
        }

        // Bands area: the three editors in one cell, one visible by the mode.
        Item {
            objectName: "BandsArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 4

            Row {
                objectName: "TenBandGrid"
                anchors.fill: parent
                visible: window.vm ? window.vm.Is10BandMode : false
                Repeater {
                    model: ["31 Hz", "62 Hz", "125 Hz", "250 Hz", "500 Hz", "1 kHz", "2 kHz", "4 kHz", "8 kHz", "16 kHz"]
                    Item {
                        required property int index
                        required property string modelData
                        width: parent.width / 10
                        height: parent.height
                        BandColumn {
                            anchors.horizontalCenter: parent.horizontalCenter
                            label: parent.modelData
                            bold: parent.index >= 8
                            readoutName: "BandReadout" + parent.index
                            gain: window.vm ? window.vm["Band" + parent.index] : 0
                            onGainMoved: db => window.vm["Band" + parent.index] = db
                        }
                    }
                }
            }

            Row {
                objectName: "FifteenBandGrid"
                anchors.fill: parent
                visible: window.vm ? window.vm.Is15BandMode : false
                Repeater {
                    model: ["25", "40", "63", "100", "160", "250", "400", "630", "1k", "1.6k", "2.5k", "4k", "6.3k", "10k", "16k"]
                    Item {
                        required property int index
                        required property string modelData
                        width: parent.width / 15
                        height: parent.height
                        BandColumn {
                            anchors.horizontalCenter: parent.horizontalCenter
                            tenBand: false
                            readoutName: "Band15Readout" + parent.index
                            label: parent.modelData
                            gain: window.vm ? window.vm["Band15_" + parent.index] : 0
                            onGainMoved: db => window.vm["Band15_" + parent.index] = db
                        }
                    }
                }
            }

            Row {
                objectName: "ParametricGrid"
                anchors.fill: parent
                visible: window.vm ? window.vm.IsPeqMode : false
                Repeater {
                    model: [
                        { key: "eq_node_lf", min: 20, max: 500, step: 5 },
                        { key: "eq_node_lmf", min: 100, max: 2000, step: 10 },
                        { key: "eq_node_mf", min: 500, max: 5000, step: 50 },
                        { key: "eq_node_hmf", min: 1000, max: 10000, step: 100 },
                        { key: "eq_node_hf", min: 2000, max: 20000, step: 100 }
                    ]
                    Item {
                        required property int index
                        required property var modelData
                        width: parent.width / 5
                        height: parent.height
                        NodeCard {
                            objectName: "NodeCard" + parent.index
                            x: 4
                            y: 4
                            width: parent.width - 8
                            titleKey: parent.modelData.key
                            minimum: parent.modelData.min
                            maximum: parent.modelData.max
                            increment: parent.modelData.step
                            gain: window.vm ? window.vm["PeqGain" + parent.index] : 0
                            frequency: window.vm ? window.vm["PeqFreq" + parent.index] : 0
                            q: window.vm ? window.vm["PeqQ" + parent.index] : 1
                            onGainMoved: db => window.vm["PeqGain" + parent.index] = db
                            onFrequencyCommitted: hz => window.vm["PeqFreq" + parent.index] = hz
                            onQCommitted: v => window.vm["PeqQ" + parent.index] = v
                        }
                    }
                }
            }
        }

        // Footer: lock, link, edit target, output gain, reset and close.
        RowLayout {
            objectName: "EqualizerFooter"
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 0

            RowLayout {
                spacing: 8
                DefaultCheckBox {
                    objectName: "ChannelLockBox"
                    text: Loc.Item["eq_label_lock_channels"]
                    font.pointSize: 11.5 * 72 / 96
                    opacity: 0.8
                    checked: window.vm ? window.vm.IsChannelLocked : true
                    onToggled: if (window.vm) window.vm.IsChannelLocked = checked
                }
                DefaultCheckBox {
                    objectName: "CurveLinkBox"
                    text: Loc.Item["eq_label_curve_link"]
                    font.pointSize: 11.5 * 72 / 96
                    opacity: 0.8
                    checked: window.vm ? window.vm.IsLinkActive : true
                    onToggled: if (window.vm) window.vm.IsLinkActive = checked
                }
                RowLayout {
                    objectName: "TargetSelector"
                    visible: window.vm ? window.vm.ShowTargetSelector : false
                    spacing: 4
                    Rectangle {
                        Layout.leftMargin: 4
                        Layout.rightMargin: 8
                        implicitWidth: 1
                        implicitHeight: 14
                        color: Theme.ThemeBorderBrush
                        opacity: 0.4
                    }
                    Text {
                        Layout.rightMargin: 4
                        text: Loc.Item["eq_label_channels"]
                        font.pointSize: 11.5 * 72 / 96
                        opacity: 0.8
                        color: window.foreground
                    }
                    TargetButton {
                        objectName: "BroadcastButton"
                        Layout.preferredHeight: 26
                        text: Loc.Item["eq_label_broadcast"]
                        checked: window.vm ? window.vm.IsBroadcastEditMode : true
                        onToggled: if (window.vm && checked) window.vm.IsBroadcastEditMode = true
                    }
                    TargetButton {
                        objectName: "MonitorButton"
                        Layout.preferredHeight: 26
                        text: Loc.Item["eq_label_monitor"]
                        checked: window.vm ? window.vm.IsMonitorEditMode : false
                        onToggled: if (window.vm && checked) window.vm.IsMonitorEditMode = true
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                implicitHeight: gainGroup.implicitHeight
                RowLayout {
                    id: gainGroup
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        text: Loc.Item["eq_label_output_gain"]
                        font.pointSize: 11.5 * 72 / 96
                        opacity: 0.8
                        color: window.foreground
                    }
                    EqFader {
                        objectName: "OutputGainSlider"
                        Layout.preferredWidth: 150
                        orientation: Qt.Horizontal
                        from: -12
                        to: 12
                        value: window.vm ? window.vm.OutputGain : 0
                        onMoved: if (window.vm) window.vm.OutputGain = value
                    }
                    Text {
                        objectName: "OutputGainReadout"
                        Layout.preferredWidth: 55
                        text: NumberText.FormatSingle("{0:+0.0;-0.0;0.0} dB", window.vm ? window.vm.OutputGain : 0)
                        font.pointSize: 11.5 * 72 / 96
                        font.weight: 700
                        color: window.accent
                    }
                }
            }
            RowLayout {
                spacing: 12
                SecondaryButton {
                    objectName: "ResetButton"
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 32
                    padding: 0
                    text: Loc.Item["eq_reset_flat"]
                    onClicked: window.controller.OnResetClick()
                }
                ActionButton {
                    objectName: "CloseButton"
                    Layout.preferredWidth: 80
                    Layout.preferredHeight: 32
                    padding: 0
                    text: Loc.Item["eq_close"]
                    onClicked: window.controller.OnCloseClick()
                }
            }
        }
    }
}
