import QtQuick
import Korvalinde

// One page of the selected group in the left panel: its name in the interface language, the page menu
// on a right click, and in sort mode a drag that moves the page onto another one.
ListEntry {
    id: entry

    required property string modelData
    required property int index
    required property MainWindowViewModel viewModel
    required property MainWindowCommands commands
    required property PageItemContextMenu pageMenu

    objectName: "PageEntry_" + index
    width: ListView.view ? ListView.view.width : implicitWidth
    leftPadding: 4
    rightPadding: 4
    topPadding: 8
    bottomPadding: 8
    selected: modelData === viewModel.SelectedPage
    text: Converters.LocalizedPageNameConverter([modelData, Loc.CurrentLanguage])

    contentItem: Text {
        objectName: "PageEntryText"
        text: entry.text
        font.weight: Font.DemiBold
        font.pixelSize: entry.viewModel.PageFontSize
        color: entry.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    onClicked: viewModel.SelectedPage = modelData

    HoverHandler {
        cursorShape: entry.viewModel.IsSortMode ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: entry.pageMenu.openFor(entry.modelData)
    }

    // What is dragged: the page's name under the key "PageName".
    Item {
        id: dragProxy
        width: entry.width
        height: entry.height
        Drag.keys: ["PageName"]
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
        Drag.supportedActions: Qt.MoveAction
        Drag.active: dragHandler.active
    }

    DragHandler {
        id: dragHandler
        target: dragProxy
        enabled: entry.viewModel.IsSortMode
        yAxis.enabled: true
        xAxis.enabled: false
        onGrabChanged: (transition, point) => {
            if (transition === PointerDevice.GrabExclusive) entry.commands.OnPagePointerPressed(entry.modelData)
        }
        onActiveChanged: {
            if (active) return
            dragProxy.Drag.drop()
            dragProxy.x = 0
            dragProxy.y = 0
            entry.commands.OnPageDragEnded()
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["PageName"]
        onEntered: drag => drag.accepted = entry.commands.CanDropPage(entry.modelData, drag.keys)
        onDropped: drop => {
            entry.commands.OnPageDrop(entry.modelData)
            drop.accept(Qt.MoveAction)
        }
    }
}
