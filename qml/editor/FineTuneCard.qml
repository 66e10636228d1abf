import QtQuick
import QtQuick.Layouts
import Korvalinde

// Fine-tune card: each mark as a row of digits with a step button above and below every digit (1000 s
// down to 0.01 s), and the two fade boxes in tenths of a second.
EditorCard {
    id: card

    required property AudioEditorViewModel vm
    required property AudioEditorWindowController controller

    // One place of a mark: step up, the digit, step down.
    component DigitColumn: Column {
        id: digitColumn
        property bool markOut: false
        property string place
        property string step
        readonly property string command: markOut ? "AdjustMarkOutCommand" : "AdjustMarkInCommand"
        spacing: 2
        DigitButton {
            objectName: (digitColumn.markOut ? "MarkOutUp" : "MarkInUp") + digitColumn.place
            x: 1
            markOut: digitColumn.markOut
            text: "▲"
            onClicked: if (card.vm) card.vm[digitColumn.command].execute(digitColumn.step)
        }
        DigitValue {
            objectName: (digitColumn.markOut ? "MarkOutDigit" : "MarkInDigit") + digitColumn.place
            x: 1
            text: card.vm ? card.vm[(digitColumn.markOut ? "MarkOutDigit" : "MarkInDigit") + digitColumn.place] : ""
        }
        DigitButton {
            objectName: (digitColumn.markOut ? "MarkOutDown" : "MarkInDown") + digitColumn.place
            x: 1
            markOut: digitColumn.markOut
            text: "▼"
            onClicked: if (card.vm) card.vm[digitColumn.command].execute("-" + digitColumn.step)
        }
    }

    component MarkGroup: ColumnLayout {
        id: group
        property bool markOut: false
        property string caption
        Layout.preferredWidth: columns.third
        Layout.maximumWidth: columns.third
        Layout.alignment: Qt.AlignTop
        spacing: 4
        EditorText {
            Layout.alignment: Qt.AlignHCenter
            text: group.caption
            font.pixelSize: 10
            opacity: 0.6
        }
        Row {
            objectName: group.markOut ? "MarkOutDigits" : "MarkInDigits"
            Layout.alignment: Qt.AlignHCenter
            spacing: 2
            DigitColumn {
                markOut: group.markOut; place: "Thousands"; step: "1000.0"
                visible: card.vm ? card.vm.ShowThousandsDigit : false
                width: 22
            }
            DigitColumn {
                markOut: group.markOut; place: "Hundreds"; step: "100.0"
                visible: card.vm ? card.vm.ShowHundredsDigit : false
                width: 22
            }
            DigitColumn { markOut: group.markOut; place: "Tens"; step: "10.0"; width: 22 }
            DigitColumn { markOut: group.markOut; place: "Units"; step: "1.0"; width: 22 }
            EditorText {
                text: "."
                font.pixelSize: 18
                font.weight: Font.Bold
                leftPadding: 1
                rightPadding: 1
                // Centred on the row less the 8 below it.
                y: (parent.height - 8 - height) / 2
            }
            DigitColumn { markOut: group.markOut; place: "Tenths"; step: "0.1"; width: 22 }
            DigitColumn { markOut: group.markOut; place: "Hundredths"; step: "0.01"; width: 22 }
        }
    }

    component FadeRow: RowLayout {
        id: fadeRow
        property string caption
        property real value: 0
        property alias box: fadeBox
        signal edited(real value)
        Layout.fillWidth: true
        spacing: 0
        EditorText {
            Layout.preferredWidth: 60
            Layout.alignment: Qt.AlignVCenter
            text: fadeRow.caption
            font.pixelSize: 10
            opacity: 0.7
            elide: Text.ElideRight
        }
        NumberBox {
            id: fadeBox
            Layout.fillWidth: true
            implicitHeight: 26
            leftPadding: 6
            topPadding: 2
            bottomPadding: 2
            formatter: card.controller
            from: 0
            to: 10
            increment: 0.1
            format: "0.0"
            value: fadeRow.value
            onValueModified: v => fadeRow.edited(v)
        }
    }

    EditorCardHeader {
        text: Loc.Item["editor_fine_tune"]
    }

    RowLayout {
        id: columns
        readonly property real third: card.contentWidth / 3
        Layout.fillWidth: true
        spacing: 0

        MarkGroup {
            caption: Loc.Item["editor_mark_in"]
        }
        MarkGroup {
            markOut: true
            caption: Loc.Item["editor_mark_out"]
        }
        ColumnLayout {
            Layout.preferredWidth: columns.third - 10
            Layout.maximumWidth: columns.third - 10
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: 10
            spacing: 6
            FadeRow {
                box.objectName: "FadeInBox"
                caption: Loc.Item["editor_fade_in"]
                value: card.vm ? card.vm.FadeIn : 0
                onEdited: v => { if (card.vm) card.vm.FadeIn = v }
            }
            FadeRow {
                box.objectName: "FadeOutBox"
                caption: Loc.Item["editor_fade_out"]
                value: card.vm ? card.vm.FadeOut : 0
                onEdited: v => { if (card.vm) card.vm.FadeOut = v }
            }
        }
    }
}
