import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// A grid of rows under a header row, for the result lists of the tool windows. Each entry of `columns`
// is one column, left to right:
//   { header: text, width: pixels or "*", role: "PropertyName" }      read-only text of the row's property
//   { header: text, width: pixels or "*", delegate: Component }       a cell built per row; its root declares
//                                                                       `required property var modelData`
// "*" columns share what the fixed columns leave. Dragging a header border resizes the column to its
// left (a "*" column then keeps its dragged width). Rows are selected by a click; a double tap selects
// and reports the row. Header clicks neither sort nor reorder.
Item {
    id: table

    // An ObjectListModel (its rows' `modelData`) or a plain list of objects.
    property var model: null
    property var columns: []
    // "Horizontal": a line under every row; "All": lines between the columns too.
    property string gridLines: "Horizontal"
    property int rowHeight: 30
    property int headerHeight: 30
    property int fontPixelSize: 12
    property color lineColor: Theme.ThemeBorderBrush
    property color textColor: Theme.ThemeForegroundBrush
    property color headerColor: Theme.ThemeBackgroundBrush
    property color selectionColor: Theme.ThemeControlHoverBrush

    property int selectedIndex: -1
    readonly property var selectedItem: selectedIndex >= 0 && selectedIndex < rows.count
                                        ? rowObject(selectedIndex) : null
    // The widths in force, one per column, after "*" columns took their share and drags were applied.
    readonly property var columnWidths: layoutWidths(width, columns, dragged)
    readonly property real contentWidth: sum(columnWidths)
    readonly property alias rowCount: rows.count

    signal rowDoubleTapped(int index, var item)

    // A new or refilled list holds other rows: a kept selection would point at a row nobody picked.
    onModelChanged: selectedIndex = -1
    Connections {
        target: table.model && typeof table.model.rowCount === "function" ? table.model : null
        function onModelReset() { table.selectedIndex = -1 }
    }

    // Pixel widths set by header drags, by column index.
    property var dragged: ({})

    function sum(list) {
        var total = 0
        for (var i = 0; i < list.length; ++i) total += list[i]
        return total
    }

    function layoutWidths(available, cols, fixed) {
        var widths = []
        var stars = 0
        var used = 0
        for (var i = 0; i < cols.length; ++i) {
            var w = fixed[i] !== undefined ? fixed[i] : cols[i].width
            if (w === "*") {
                ++stars
                widths.push(-1)
            } else {
                widths.push(Number(w))
                used += Number(w)
            }
        }
        var share = stars > 0 ? Math.max(40, (available - used) / stars) : 0
        for (var j = 0; j < widths.length; ++j)
            if (widths[j] < 0) widths[j] = share
        return widths
    }

    function columnOffset(column) {
        var x = 0
        for (var i = 0; i < column; ++i) x += columnWidths[i]
        return x
    }

    function resizeColumn(column, newWidth) {
        var next = Object.assign({}, dragged)
        next[column] = Math.max(20, Math.round(newWidth))
        dragged = next
    }

    function rowObject(index) {
        if (!model) return null
        return model.get !== undefined ? model.get(index) : model[index]
    }

    clip: true

    // Header row, kept over the visible part of the rows when they scroll sideways.
    Rectangle {
        id: header
        objectName: "DataTableHeader"
        x: -rows.contentX
        width: Math.max(table.contentWidth, table.width)
        height: table.headerHeight
        color: table.headerColor

        Repeater {
            model: table.columns.length
            delegate: Item {
                id: headerCell
                required property int index
                objectName: "DataTableHeaderCell" + index
                x: table.columnOffset(index)
                width: table.columnWidths[index] !== undefined ? table.columnWidths[index] : 0
                height: header.height

                Text {
                    id: headerText
                    objectName: "DataTableHeaderText" + headerCell.index
                    anchors.fill: parent
                    // A header keeps 8 on either side while it fits; in a narrow column it gives up the side
                    // room (down to 2) before it is shortened.
                    anchors.leftMargin: Math.max(2, Math.min(8, (headerCell.width - implicitWidth) / 2))
                    anchors.rightMargin: anchors.leftMargin
                    text: table.columns[headerCell.index].header
                    color: table.textColor
                    font.pixelSize: table.fontPixelSize
                    font.weight: 600
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    width: 1
                    color: table.lineColor
                }
                // The border grip: a drag moves the right edge of this column.
                MouseArea {
                    id: grip
                    objectName: "DataTableResizer" + headerCell.index
                    anchors.right: parent.right
                    anchors.rightMargin: -4
                    width: 8
                    height: parent.height
                    cursorShape: Qt.SizeHorCursor
                    property real startX: 0
                    property real startWidth: 0
                    onPressed: mouse => {
                        startX = mapToItem(table, mouse.x, 0).x
                        startWidth = headerCell.width
                    }
                    onPositionChanged: mouse => {
                        if (pressed)
                            table.resizeColumn(headerCell.index, startWidth + mapToItem(table, mouse.x, 0).x - startX)
                    }
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: table.lineColor
        }
    }

    ListView {
        id: rows
        objectName: "DataTableRows"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: table.model
        contentWidth: table.contentWidth
        flickableDirection: Flickable.AutoFlickIfNeeded
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: rows.contentHeight > rows.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        ScrollBar.horizontal: ScrollBar { policy: table.contentWidth > rows.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        delegate: Rectangle {
            id: row
            required property int index
            required property var modelData
            objectName: "DataTableRow" + index
            width: Math.max(table.contentWidth, rows.width)
            height: table.rowHeight
            color: table.selectedIndex === index ? table.selectionColor : "transparent"

            TapHandler {
                onTapped: table.selectedIndex = row.index
                onDoubleTapped: {
                    table.selectedIndex = row.index
                    table.rowDoubleTapped(row.index, row.modelData)
                }
            }

            Repeater {
                model: table.columns.length
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property var column: table.columns[index]
                    objectName: "DataTableCell" + index
                    x: table.columnOffset(index)
                    width: table.columnWidths[index] !== undefined ? table.columnWidths[index] : 0
                    height: row.height
                    clip: true

                    Text {
                        visible: cell.column.role !== undefined
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        text: visible && row.modelData ? String(row.modelData[cell.column.role]) : ""
                        color: table.textColor
                        font.pixelSize: table.fontPixelSize
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    // A template cell: built once for the row, with the row's object as its data.
                    Repeater {
                        model: cell.column.delegate !== undefined && row.modelData ? [row.modelData] : []
                        delegate: cell.column.delegate !== undefined ? cell.column.delegate : null
                    }
                    Rectangle {
                        visible: table.gridLines === "All" && cell.index < table.columns.length - 1
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: table.lineColor
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: table.lineColor
            }
        }
    }
}
