import QtQuick
import QtQuick.Shapes
import Korvalinde

// One sound cell of a cue-group card: the face of its button in every state, its clicks, its menu, the
// files dropped on it and, in sort mode, the start of a drag onto another cell. The cell stands in its
// slot of the card with a margin of 3; its look comes whole from `CellStyle`. A cell stays while the
// grid shows other buttons in it: every part exists and only shows or hides, so that a page switch
// changes data, not items.
Item {
    id: cell

    required property SoundButtonViewModel button
    required property MainWindowViewModel viewModel
    required property MainWindowController controller
    required property SoundGridController grid

    // How the grid's hit test and scroll find cells.
    readonly property string dropTargetKind: "sound-cell"
    readonly property alias hovered: mouse.containsMouse
    readonly property alias pressed: mouse.pressed

    // From this height the padlock fits between the top strip and the hotkey badge. Below it a loaded
    // cell is compact: marks and badges 14 high in a top row (number, marks, duration) and a bottom row
    // (padlock, hotkey), the title between them where a line fits, else in the row with more room; so
    // that none covers another down to the smallest cell.
    readonly property real roomyHeight: 56
    readonly property bool compact: height < roomyHeight
    readonly property real markSize: compact ? 14 : 16

    objectName: "SoundCell"
    height: viewModel.CellHeight
    z: look.z

    CellStyle {
        id: look
        button: cell.button
        theme: Theme
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }

    component Badge: Rectangle {
        property alias text: label.text
        property alias bold: label.font.bold
        width: label.implicitWidth + 8
        height: label.implicitHeight + 2
        radius: 3
        color: look.badgeBackground
        border.width: look.flatBadges ? 0 : 1
        border.color: "transparent"
        Text {
            id: label
            anchors.centerIn: parent
            font.pointSize: 9.5 * 72 / 96
            color: look.text
            opacity: look.badgeTextOpacity
        }
    }

    // A round status mark.
    component StatusIcon: Rectangle {
        id: mark
        property bool shown: false
        property color edge
        property alias pathData: glyph.pathData
        property alias fill: glyph.fill
        property alias iconWidth: glyph.width
        property alias iconHeight: glyph.height
        visible: shown
        width: cell.markSize
        height: cell.markSize
        radius: cell.markSize / 2
        border.width: 1
        border.color: mark.edge
        IconPath {
            id: glyph
            anchors.centerIn: parent
            width: 10
            height: 10
            stretch: IconPath.Uniform
        }
    }

    // The face grows when lifted; the pointer and drop areas keep the cell's own place.
    Item {
        id: face
        anchors.fill: parent
        transform: Scale {
            origin.x: face.width / 2
            origin.y: face.height / 2
            xScale: look.scale
            yScale: look.scale
            Behavior on xScale { NumberAnimation { duration: look.transitionMs } }
            Behavior on yScale { NumberAnimation { duration: look.transitionMs } }
        }

        BoxShadow {
            objectName: "CellShadow"
            visible: look.shadow !== ""
            anchors.fill: frame
            anchors.margins: -extent
            radius: 4
            color: "transparent"
            shadows: look.shadow
            transitionDuration: look.transitionMs
        }

        Rectangle {
            id: frame
            objectName: "PART_Border"
            anchors.fill: parent
            radius: 4
            color: look.surface
            border.color: look.edge
            border.width: look.edgeWidth
            Behavior on color { ColorAnimation { duration: look.transitionMs } }
            Behavior on border.color { ColorAnimation { duration: look.transitionMs } }
        }

        Item {
            id: loadedFace
            objectName: "LoadedFace"
            anchors.fill: parent
            visible: look.hasFile

            BrushRectangle {
                anchors.fill: parent
                radius: 4
                brush: Theme.ThemeGlassHighlightBrush
            }

            Row {
                id: topStrip
                x: 2
                y: cell.compact ? 1 : 2
                spacing: 0
                Badge {
                    objectName: "NumberBadge"
                    text: look.displayIndex
                    bold: true
                }
                Row {
                    objectName: "StatusIcons"
                    leftPadding: 4
                    spacing: 4
                    anchors.verticalCenter: parent.verticalCenter
                    StatusIcon {
                        objectName: "PlayedIcon"
                        shown: look.played
                        color: "#30000000"
                        edge: "#15FFFFFF"
                        pathData: "M 9,16.17 L 4.83,12 L 3.41,13.41 L 9,19 L 21,7 L 19.59,5.59 Z"
                        fill: "#FF10B981"
                    }
                    StatusIcon {
                        objectName: "LoopIcon"
                        shown: look.looping
                        color: "#30000000"
                        edge: "#15FFFFFF"
                        pathData: "M 7,7 L 17,7 L 17,10 L 21,6 L 17,2 L 17,2 L 17,5 L 5,5 L 5,11 L 7,11 L 7,7 Z M 17,17 L 7,17 L 7,14 L 3,18 L 7,22 L 7,19 L 19,19 L 19,13 L 17,13 L 17,17 Z"
                        fill: Theme.ThemeDisplayAccentBrush
                    }
                    StatusIcon {
                        objectName: "PlaylistIcon"
                        shown: look.inPlaylist
                        color: "#308B5CF6"
                        edge: "#FF8B5CF6"
                        pathData: "M 4,6 H 20 V 8 H 4 Z M 4,11 H 20 V 13 H 4 Z M 4,16 H 20 V 18 H 4 Z"
                        fill: "#FF8B5CF6"
                        iconWidth: 9
                        iconHeight: 8
                    }
                    StatusIcon {
                        objectName: "CuedIcon"
                        shown: look.cuedIcon
                        color: "#30EAB308"
                        edge: "#FFEAB308"
                        pathData: "M 12,2 C 6.48,2 2,6.48 2,12 C 2,17.52 6.48,22 12,22 C 17.52,22 22,17.52 22,12 C 22,6.48 17.52,2 12,2 Z M 12,20 C 7.58,20 4,16.42 4,12 C 4,7.58 7.58,4 12,4 C 16.42,4 20,7.58 20,12 C 20,16.42 16.42,20 12,20 Z M 12,8 C 9.79,8 8,9.79 8,12 C 8,14.21 9.79,16 12,16 C 14.21,16 16,14.21 16,12 C 16,9.79 14.21,8 12,8 Z"
                        fill: "#FFEAB308"
                        iconWidth: 9
                        iconHeight: 9
                    }
                }
            }

            Badge {
                id: duration
                objectName: "DurationBadge"
                x: parent.width - 2 - width
                y: cell.compact ? 1 : 2
                visible: text !== ""
                text: look.durationText
            }

            // Roomy: the top strip, the title below it and the hotkey badge in the bottom right corner,
            // the padlock at the right between them.
            Item {
                id: centre
                readonly property real inset: lock.visible ? cell.width - lock.x - 2 : 0
                readonly property real bottomEdge: hotkey.visible ? hotkey.y - 2 : cell.height - 4
                // Compact: the band between the rows, else the wider gap of a row.
                readonly property real rowTop: topStrip.y + topStrip.height + 1
                readonly property real rowBottom: Math.min(hotkey.visible ? hotkey.y : cell.height - 1,
                                                           lock.visible ? lock.y : cell.height - 1) - 1
                readonly property real cluster: lock.visible ? lock.x : hotkey.visible ? hotkey.x : cell.width
                // A title line, from the font's pixel size (the title's point size is that times 72/96).
                readonly property bool inBand: rowBottom - rowTop >= Math.max(1, cell.viewModel.CellFontSize) * 1.3
                readonly property real topGap: (duration.visible ? duration.x : cell.width - 2) - topStrip.x - topStrip.width - 8
                readonly property bool inTopRow: !inBand && topGap > cluster - 8
                x: !cell.compact ? 4 + inset : inBand ? 4 : inTopRow ? topStrip.x + topStrip.width + 4 : 4
                y: !cell.compact ? 20 : inBand ? rowTop : inTopRow ? topStrip.y : cell.height - 15
                width: Math.max(0, !cell.compact ? cell.width - 4 - inset - x
                                   : inBand ? cell.width - 8 : inTopRow ? topGap : cluster - 8)
                height: Math.max(0, !cell.compact ? bottomEdge - y : inBand ? rowBottom - rowTop : 14)

                Row {
                    anchors.centerIn: parent
                    Row {
                        id: bars
                        objectName: "PlayingBars"
                        visible: look.playing
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 1.5
                        rightPadding: 6
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 2; height: 10; color: "#FFFFFFFF" }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 2; height: 14; color: "#FFFFFFFF" }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: 2; height: 8; color: "#FFFFFFFF" }
                    }
                    Text {
                        id: title
                        objectName: "TitleText"
                        anchors.verticalCenter: parent.verticalCenter
                        // In a compact cell the title takes its row or band: a line fits, so one shows.
                        readonly property real room: Math.max(0, centre.width - (bars.visible ? bars.width : 0))
                        // The natural width comes from the metrics: a wrapping text's own implicit width
                        // follows its width, and so would loop.
                        width: cell.compact ? room : Math.min(Math.ceil(titleFont.advanceWidth(text)), room)
                        height: centre.height
                        text: look.title
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight
                        font.pointSize: Math.max(1, cell.viewModel.CellFontSize) * 72 / 96
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: look.text
                        // Only the advance: text metrics would also measure every glyph's outline.
                        FontMetrics {
                            id: titleFont
                            font: title.font
                        }
                    }
                }
            }

            Rectangle {
                id: hotkey
                objectName: "HotkeyBadge"
                visible: look.hotkey !== ""
                // A key a global action takes never fires the cell: the badge says so, struck out. Read from
                // the label, which stays while the badge hides, so that hiding it changes nothing else.
                readonly property bool blocked: look.hotkeyLabel !== "" && cell.viewModel.GlobalHotkeysRevision >= 0
                                                && cell.viewModel.HotkeyConflictText(look.hotkeyLabel) !== ""
                opacity: blocked ? 0.55 : 1
                x: cell.width - 2 - width
                y: cell.height - (cell.compact ? 1 : 2) - height
                width: hotkeyText.implicitWidth + 8
                height: hotkeyText.implicitHeight + 2
                radius: 3
                color: "#E0000000"
                border.color: "#15FFFFFF"
                border.width: 1
                Text {
                    id: hotkeyText
                    anchors.centerIn: parent
                    text: look.hotkeyLabel
                    font.pointSize: 8.5 * 72 / 96
                    font.bold: true
                    font.strikeout: hotkey.blocked
                    color: "#FFFFFFFF"
                }
            }
        }

        Item {
            objectName: "EmptyFace"
            anchors.fill: parent
            visible: !look.hasFile
            Shape {
                anchors.fill: parent
                opacity: 0.5
                ShapePath {
                    id: outline
                    // A rounded rectangle of radius 4 on the cell's edge, stroked down the middle of its pixel.
                    readonly property real l: 0.5
                    readonly property real t: 0.5
                    readonly property real r: cell.width - 0.5
                    readonly property real b: cell.height - 0.5
                    strokeColor: Theme.ThemeGroupEmptyTextBrush
                    strokeWidth: 1
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4, 4]
                    fillColor: "transparent"
                    startX: outline.l + 4
                    startY: outline.t
                    PathLine { x: outline.r - 4; y: outline.t }
                    PathArc { x: outline.r; y: outline.t + 4; radiusX: 4; radiusY: 4 }
                    PathLine { x: outline.r; y: outline.b - 4 }
                    PathArc { x: outline.r - 4; y: outline.b; radiusX: 4; radiusY: 4 }
                    PathLine { x: outline.l + 4; y: outline.b }
                    PathArc { x: outline.l; y: outline.b - 4; radiusX: 4; radiusY: 4 }
                    PathLine { x: outline.l; y: outline.t + 4 }
                    PathArc { x: outline.l + 4; y: outline.t; radiusX: 4; radiusY: 4 }
                }
            }
            Text {
                objectName: "EmptyNumber"
                anchors.centerIn: parent
                text: look.displayIndex
                font.pixelSize: 11
                font.bold: true
                color: Theme.ThemeGroupEmptyTextBrush
            }
        }

        // On either face. In a compact loaded cell it stands in the bottom row, left of the hotkey.
        Rectangle {
            id: lock
            objectName: "LockOverlay"
            visible: look.locked
            readonly property bool inRow: cell.compact && loadedFace.visible
            x: inRow ? (hotkey.visible ? hotkey.x - 3 : cell.width - 2) - width : cell.width - 8 - width
            y: inRow ? cell.height - 1 - height : (cell.height - height) / 2
            width: inRow ? cell.markSize : 22
            height: width
            radius: width / 2
            color: "#B01E1E24"
            border.color: "#80E2E2E6"
            border.width: 1.2
            IconPath {
                anchors.centerIn: parent
                width: 10
                height: 10
                stretch: IconPath.Uniform
                pathData: "M 18,8 L 17,8 L 17,6 A 5,5 0 0,0 7,6 L 7,8 L 6,8 A 2,2 0 0,0 4,10 L 4,20 A 2,2 0 0,0 6,22 L 18,22 A 2,2 0 0,0 20,20 L 20,10 A 2,2 0 0,0 18,8 Z M 9,6 A 3,3 0 0,1 15,6 L 15,8 L 9,8 Z"
                fill: "#FFFFFFFF"
            }
        }
    }

    MouseArea {
        id: mouse
        objectName: "CellMouseArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: cell.viewModel.IsSortMode ? Qt.AllButtons : (Qt.LeftButton | Qt.RightButton)
        cursorShape: Converters.SortModeCursorConverter(cell.viewModel.IsSortMode)

        property bool dragging: false

        function scenePoint(mouseEvent) { return mapToItem(null, mouseEvent.x, mouseEvent.y) }

        onPressed: mouseEvent => {
            dragging = cell.grid.pressCell(cell.button, scenePoint(mouseEvent))
        }
        onPositionChanged: mouseEvent => {
            if (dragging) cell.grid.moveDrag(scenePoint(mouseEvent))
        }
        onReleased: mouseEvent => {
            if (!dragging) return
            dragging = false
            cell.grid.releaseDrag(scenePoint(mouseEvent))
        }
        onCanceled: {
            if (dragging) cell.grid.cancelDrag()
            dragging = false
        }
        onClicked: mouseEvent => {
            if (cell.viewModel.IsSortMode) return
            if (mouseEvent.button === Qt.LeftButton) cell.controller.OnButtonClick(cell.button)
            else if (mouseEvent.button === Qt.RightButton) cell.openMenu(mouseEvent.x, mouseEvent.y)
        }
        onDoubleClicked: mouseEvent => {
            if (mouseEvent.button !== Qt.LeftButton || cell.viewModel.IsSortMode) return
            cell.controller.OnButtonDoubleTapped(cell.button)
            // Without double-click-to-play the second click acts as a click of its own.
            cell.controller.OnButtonClick(cell.button)
        }
    }

    DropArea {
        objectName: "CellDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: dragEvent => {
            dragEvent.accepted = cell.controller.OnButtonDragOver(cell.button, dragEvent.urls)
            if (dragEvent.accepted) dragEvent.action = Qt.CopyAction
        }
        onDropped: dropEvent => {
            if (!cell.controller.OnButtonDrop(cell.button, dropEvent.urls)) return
            dropEvent.action = Qt.CopyAction
            dropEvent.accept()
        }
    }

    // The menu is built the first time it opens.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: SoundCellMenu {
            button: cell.button
            viewModel: cell.viewModel
            controller: cell.controller
        }
    }

    function openMenu(x, y) {
        menuLoader.active = true
        menuLoader.item.popup(cell, x, y)
    }
}
