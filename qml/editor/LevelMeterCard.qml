import QtQuick
import QtQuick.Layouts
import Korvalinde

// Level meter card: the preview's left and right levels as bars on a -60 to 0 dB scale, each in the
// colour of its level band, over a fixed row of scale labels.
EditorCard {
    id: card

    required property AudioEditorViewModel vm
    // The scale row stands under the bars only: the content less the meter's side margins and labels.
    readonly property real scaleColumn: (contentWidth - 2 * 5 - 15) / 5

    component ChannelLabel: EditorText {
        Layout.preferredWidth: 15
        Layout.alignment: Qt.AlignVCenter
        font.pixelSize: 10
        font.weight: Font.Bold
    }

    // A track that fills from the left in proportion to a level of 0 to 1.
    component LevelBar: Rectangle {
        property real level: 0
        property color fill: "#FF10B981"
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        implicitHeight: 6
        radius: 3
        color: "#FF1E293B"
        Rectangle {
            objectName: "Fill"
            width: parent.width * Math.max(0, Math.min(1, parent.level))
            height: parent.height
            radius: 3
            color: parent.fill
        }
    }

    component ScaleLabel: EditorText {
        Layout.preferredWidth: card.scaleColumn
        Layout.maximumWidth: card.scaleColumn
        font.pixelSize: 9
        opacity: 0.5
    }

    EditorCardHeader {
        text: Loc.Item["editor_vu_meter"]
    }

    GridLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 5
        Layout.rightMargin: 5
        columns: 2
        columnSpacing: 0
        rowSpacing: 0

        ChannelLabel { text: "L" }
        LevelBar {
            objectName: "LeftLevelBar"
            level: card.vm ? card.vm.LeftLevel : 0
            fill: card.vm ? card.vm.LeftDbColor : "#FF10B981"
        }
        ChannelLabel { text: "R" }
        LevelBar {
            objectName: "RightLevelBar"
            level: card.vm ? card.vm.RightLevel : 0
            fill: card.vm ? card.vm.RightDbColor : "#FF10B981"
        }
        Item { implicitWidth: 1 }
        RowLayout {
            id: scale
            objectName: "LevelScale"
            Layout.fillWidth: true
            Layout.topMargin: 2
            spacing: 0
            ScaleLabel { text: "-60" }
            ScaleLabel { text: "-36"; horizontalAlignment: Text.AlignHCenter }
            ScaleLabel { text: "-12"; horizontalAlignment: Text.AlignHCenter }
            ScaleLabel { text: "-6"; horizontalAlignment: Text.AlignHCenter }
            ScaleLabel { text: "0 dB"; horizontalAlignment: Text.AlignRight }
        }
    }
}
