import QtQuick
import Korvalinde

// The centre clock: elapsed and total time of the cue on air around a slash, each over its caption with a
// black drop shadow. `large` gives the retro face's bigger form. `fit` (at most 1) draws it smaller where
// its place in a narrow console is smaller than its natural size (`naturalWidth`, `naturalHeight`).
Item {
    id: clock

    required property MainWindowViewModel viewModel
    property bool large: false
    property real fit: 1

    readonly property real timeSize: large ? 32 : 28
    readonly property real captionSize: large ? 8 : 7.5
    readonly property real dividerSize: large ? 28 : 24
    readonly property real dividerMargin: large ? 10 : 8
    readonly property real columnGap: large ? 8 : 4
    // Consolas where it is installed, else the packaged monospace face.
    readonly property string digitsFamily: Qt.fontFamilies().indexOf("Consolas") >= 0 ? "Consolas" : "DejaVu Sans Mono"

    readonly property real naturalWidth: 2 * Math.max(elapsedColumn.width, totalColumn.width) + divider.width + 2 * (dividerMargin + columnGap)
    readonly property real naturalHeight: Math.max(elapsedColumn.height, totalColumn.height, divider.height)

    visible: viewModel.IsCenterClockVisible
    implicitWidth: naturalWidth * fit
    implicitHeight: naturalHeight * fit

    component Caption: Item {
        id: caption
        property string text
        property real size
        width: face.implicitWidth + 1
        height: face.implicitHeight
        Text {
            x: 1
            y: 1
            text: caption.text
            font.pointSize: caption.size * 0.75
            font.bold: true
            font.letterSpacing: caption.size * 0.06
            color: "#FF000000"
        }
        Text {
            id: face
            text: caption.text
            font.pointSize: caption.size * 0.75
            font.bold: true
            font.letterSpacing: caption.size * 0.06
            color: Theme.ThemeDisplayMutedBrush
        }
    }

    component TimeColumn: Item {
        id: timeColumn
        property string time
        property string caption
        property color timeColor
        property string family
        property real timeSize
        property real captionSize
        width: Math.max(digits.implicitWidth, captionItem.width)
        height: digits.implicitHeight - 3 + captionItem.height
        Text {
            id: digits
            anchors.horizontalCenter: parent.horizontalCenter
            text: timeColumn.time
            font.family: timeColumn.family
            font.pointSize: timeColumn.timeSize * 0.75
            font.bold: true
            color: timeColumn.timeColor
        }
        // Pulled 3 up under the digits.
        Caption {
            id: captionItem
            objectName: timeColumn.objectName + "Caption"
            anchors.horizontalCenter: parent.horizontalCenter
            y: digits.implicitHeight - 3
            text: timeColumn.caption
            size: timeColumn.captionSize
        }
    }

    // Drawn at its natural size and scaled as a whole (text stays sharp), centred in the clock's box.
    Item {
        id: face
        width: clock.naturalWidth
        height: clock.naturalHeight
        x: (clock.width - width) / 2
        y: (clock.height - height) / 2
        scale: clock.fit

        // The two star columns push both times against the divider in the middle.
        TimeColumn {
            id: elapsedColumn
            objectName: clock.objectName + "Elapsed"
            anchors.right: divider.left
            anchors.rightMargin: clock.dividerMargin + clock.columnGap
            time: clock.viewModel.ElapsedTimeText
            caption: Loc.Item["console_elapsed"]
            family: clock.digitsFamily
            timeSize: clock.timeSize
            captionSize: clock.captionSize
            timeColor: Theme.ThemeElapsedTimeBrush ?? "transparent" // defined only once a theme is
        }
        Text {
            id: divider
            anchors.horizontalCenter: parent.horizontalCenter
            text: "/"
            font.family: clock.digitsFamily
            font.pointSize: clock.dividerSize * 0.75
            color: Theme.ThemeDisplayDividerBrush
        }
        TimeColumn {
            id: totalColumn
            objectName: clock.objectName + "Total"
            anchors.left: divider.right
            anchors.leftMargin: clock.dividerMargin + clock.columnGap
            time: clock.viewModel.TotalTimeText
            caption: Loc.Item["console_total"]
            family: clock.digitsFamily
            timeSize: clock.timeSize
            captionSize: clock.captionSize
            timeColor: Theme.ThemeTotalTimeBrush ?? "transparent"
        }
    }
}
