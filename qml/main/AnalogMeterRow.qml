import QtQuick
import Korvalinde

// The retro face of the console display: Main Out and Main In on the left, the large clock over the master
// meter in the centre, Super Out and Super In on the right, all standing on the face's bottom edge. The
// side groups follow the dashboard's width (inputs go first, then both sides); the master always shows.
Item {
    id: row

    required property var viewModel

    objectName: "RetroFace"
    visible: viewModel.IsRetroSkin
    height: centreColumn.height

    Row {
        objectName: "RetroLeftGroup"
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: 6
        visible: row.viewModel.ShowSideVuMeters
        MeterFrame {
            channelName: "Main Out"
            value: row.viewModel.MainOutVolume
            shadows: Theme.ThemeMainVuBoxShadow ?? ""
        }
        MeterFrame {
            channelName: "Main In"
            value: row.viewModel.MainInVolume
            shadows: Theme.ThemeMainVuBoxShadow ?? ""
            visible: row.viewModel.ShowDiagnosticMeters
        }
    }

    Column {
        id: centreColumn
        objectName: "RetroCentreColumn"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        // Where a narrow console makes the groups meet, the clock and the master stay in front.
        z: 1
        spacing: 4
        Item {
            width: retroClock.implicitWidth
            height: visible ? retroClock.implicitHeight + 8 : 0
            visible: row.viewModel.IsCenterClockVisible
            anchors.horizontalCenter: parent.horizontalCenter
            ConsoleClock {
                id: retroClock
                objectName: "RetroClock"
                viewModel: row.viewModel
                large: true
                width: implicitWidth
                height: implicitHeight
            }
        }
        MeterFrame {
            anchors.horizontalCenter: parent.horizontalCenter
            master: true
            channelName: "Master"
            value: row.viewModel.MasterVolume
            shadows: Theme.ThemeMasterVuBoxShadow ?? ""
        }
    }

    Row {
        objectName: "RetroRightGroup"
        anchors { right: parent.right; bottom: parent.bottom }
        spacing: 6
        visible: row.viewModel.ShowSideVuMeters
        MeterFrame {
            channelName: "Super Out"
            value: row.viewModel.SuperOutVolume
            shadows: Theme.ThemeSuperVuBoxShadow ?? ""
        }
        MeterFrame {
            channelName: "Super In"
            value: row.viewModel.SuperInVolume
            shadows: Theme.ThemeSuperVuBoxShadow ?? ""
            visible: row.viewModel.ShowDiagnosticMeters
        }
    }

    // One bordered, clipped box around a meter that fills it inside the 1-pixel border; its shadow is
    // painted behind it.
    component MeterFrame: Item {
        id: frame
        property bool master: false
        required property string channelName
        property real value
        property string shadows

        objectName: (master ? "MasterVuFrame" : channelName.replace(" ", "") + "VuFrame")
        width: master ? 136 : 146
        height: master ? 68 : 76

        BoxShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 4
            color: Theme.ThemeVuBackgroundBrush ?? "transparent"
            borderColor: Theme.ThemeVuBorderBrush ?? "transparent"
            borderWidth: 1
            shadows: frame.shadows
        }
        Item {
            anchors.fill: parent
            anchors.margins: 1
            clip: true
            AnalogVuMeter {
                id: meter
                objectName: frame.channelName
                anchors.fill: parent
                themeBorderBrush: Theme.ThemeVuBorderBrush ?? null
            }
        }
        // The meter's own properties start with a capital, which QML reads as an attached object in a
        // declaration: bind them through Binding elements.
        Binding { target: meter; property: "Value"; value: frame.value }
        Binding { target: meter; property: "ChannelName"; value: frame.channelName }
        Binding { target: meter; property: "IsModernStyle"; value: Theme.ThemeVuIsModern ?? false }
        Binding { target: meter; property: "IsMechaDark"; value: Theme.ThemeVuIsMechaDark ?? false }
        Binding { target: meter; property: "IsCyberHud"; value: Theme.ThemeVuIsCyberHud ?? false }
    }
}
