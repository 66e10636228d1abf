import QtQuick

// The drag overlay above the whole window: a plain item without handlers, so every press reaches the
// region below. It holds the drag preview, hidden while no drag runs.
Item {
    Item {
        objectName: "DragPreviewBorder"
        visible: false
    }
}
