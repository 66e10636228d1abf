import QtQuick
import Korvalinde

// The retro face of the console display: Main Out and Main In on the left, the large clock over the master
// meter in the centre, Super Out and Super In on the right, all standing on the face's bottom edge. The
// side groups follow the dashboard's width (inputs go first, then both sides); the master always shows.
// The whole row is drawn at `fit` of its natural size, the largest that fits its width and
// `availableHeight`, so no meter overlaps another and the row never reaches below its place.
Item {
    id: row

    required property MainWindowViewModel viewModel
    property real availableHeight: naturalHeight
    // A theme switch announces here the backlight every meter of the row takes.
    readonly property OutputLook look: viewModel.Look

    // Natural sizes: the side meter and master frames, the gaps, and what each column needs.
    readonly property real sideGroupWidth: viewModel.ShowSideVuMeters ? (viewModel.ShowDiagnosticMeters ? 2 * 146 + 6 : 146) : 0
    readonly property real clockWidth: viewModel.IsCenterClockVisible ? retroClock.naturalWidth : 0
    readonly property real clockHeight: viewModel.IsCenterClockVisible ? retroClock.naturalHeight + 8 + 4 : 0
    readonly property real centreWidth: Math.max(136, clockWidth)
    // Both groups hug the edges and the centre stands in the middle: the row needs twice the wider side.
    readonly property real naturalWidth: centreWidth + (sideGroupWidth > 0 ? 2 * (sideGroupWidth + 8) : 0)
    readonly property real naturalHeight: Math.max(viewModel.ShowSideVuMeters ? 76 : 0, clockHeight + 68)
    readonly property real fit: Math.max(0.1, Math.min(1, width / naturalWidth, availableHeight / naturalHeight))

    objectName: "RetroFace"
    visible: viewModel.IsRetroSkin
    height: naturalHeight * fit

    Row {
        objectName: "RetroLeftGroup"
        anchors { left: parent.left; bottom: parent.bottom }
        spacing: 6 * row.fit
        visible: row.viewModel.ShowSideVuMeters
        MeterFrame {
            channelName: "Main Out"
            value: row.viewModel.MainOutVolume
            shadows: Theme.ThemeMainVuBoxShadow
        }
        MeterFrame {
            channelName: "Main In"
            value: row.viewModel.MainInVolume
            shadows: Theme.ThemeMainVuBoxShadow
            visible: row.viewModel.ShowDiagnosticMeters
        }
    }

    Column {
        id: centreColumn
        objectName: "RetroCentreColumn"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        spacing: 4 * row.fit
        Item {
            width: retroClock.implicitWidth
            height: visible ? retroClock.implicitHeight + 8 * row.fit : 0
            visible: row.viewModel.IsCenterClockVisible
            anchors.horizontalCenter: parent.horizontalCenter
            ConsoleClock {
                id: retroClock
                objectName: "RetroClock"
                viewModel: row.viewModel
                large: true
                fit: row.fit
                width: implicitWidth
                height: implicitHeight
            }
        }
        MeterFrame {
            id: masterFrame
            anchors.horizontalCenter: parent.horizontalCenter
            master: true
            channelName: "Master"
            value: row.viewModel.MasterVolume
            shadows: Theme.ThemeMasterVuBoxShadow
        }
    }

    // The master's backlight is the output look's: the meter's switch writes it there, and a change there
    // (the HUD's circuit lines follow it) reaches the meter.
    Binding { target: row.viewModel; property: "IsMasterBacklightOn"; value: masterFrame.backlightOn }
    Binding { target: masterFrame.vuMeter; property: "IsBacklightOn"; value: row.viewModel.IsMasterBacklightOn }

    Row {
        objectName: "RetroRightGroup"
        anchors { right: parent.right; bottom: parent.bottom }
        spacing: 6 * row.fit
        visible: row.viewModel.ShowSideVuMeters
        MeterFrame {
            channelName: "Super Out"
            value: row.viewModel.SuperOutVolume
            shadows: Theme.ThemeSuperVuBoxShadow
        }
        MeterFrame {
            channelName: "Super In"
            value: row.viewModel.SuperInVolume
            shadows: Theme.ThemeSuperVuBoxShadow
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
        readonly property AnalogVuMeter vuMeter: meter
        readonly property bool backlightOn: meter.IsBacklightOn

        objectName: (master ? "MasterVuFrame" : channelName.replace(" ", "") + "VuFrame")
        width: (master ? 136 : 146) * row.fit
        height: (master ? 68 : 76) * row.fit

        BoxShadow {
            anchors.fill: parent
            anchors.margins: -extent
            radius: 4
            color: Theme.ThemeVuBackgroundBrush
            borderColor: Theme.ThemeVuBorderBrush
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
                themeBorderBrush: Theme.ThemeVuBorderBrush
            }
        }
        // The meter's own properties start with a capital, which QML reads as an attached object in a
        // declaration: bind them through Binding elements.
        Binding { target: meter; property: "Value"; value: frame.value }
        Binding { target: meter; property: "ChannelName"; value: frame.channelName }
        Binding { target: meter; property: "IsModernStyle"; value: Theme.ThemeVuIsModern }
        Binding { target: meter; property: "IsMechaDark"; value: Theme.ThemeVuIsMechaDark ?? false }
        Binding { target: meter; property: "IsCyberHud"; value: Theme.ThemeVuIsCyberHud ?? false }
        // Set, not bound: the operator's press switches the backlight again until the next theme switch.
        Connections {
            target: row.look
            function onVuBacklightsReset(on) { meter.IsBacklightOn = on }
        }
    }
}
