import QtQuick

// Five-pixel handles along the window's edges and corners that start the platform's resize.
Item {
    id: handles

    readonly property int grip: 5
    readonly property Window window: Window.window
    visible: window !== null && window.visibility !== Window.Maximized && window.visibility !== Window.FullScreen

    component Handle: MouseArea {
        property int edges: 0
        acceptedButtons: Qt.LeftButton
        onPressed: handles.window.startSystemResize(edges)
    }

    Handle { objectName: "ResizeLeft"; x: 0; y: handles.grip; width: handles.grip; height: parent.height - 2 * handles.grip; edges: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor }
    Handle { objectName: "ResizeRight"; x: parent.width - handles.grip; y: handles.grip; width: handles.grip; height: parent.height - 2 * handles.grip; edges: Qt.RightEdge; cursorShape: Qt.SizeHorCursor }
    Handle { objectName: "ResizeTop"; x: handles.grip; y: 0; width: parent.width - 2 * handles.grip; height: handles.grip; edges: Qt.TopEdge; cursorShape: Qt.SizeVerCursor }
    Handle { objectName: "ResizeBottom"; x: handles.grip; y: parent.height - handles.grip; width: parent.width - 2 * handles.grip; height: handles.grip; edges: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor }
    Handle { objectName: "ResizeTopLeft"; x: 0; y: 0; width: handles.grip; height: handles.grip; edges: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor }
    Handle { objectName: "ResizeTopRight"; x: parent.width - handles.grip; y: 0; width: handles.grip; height: handles.grip; edges: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor }
    Handle { objectName: "ResizeBottomLeft"; x: 0; y: parent.height - handles.grip; width: handles.grip; height: handles.grip; edges: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor }
    Handle { objectName: "ResizeBottomRight"; x: parent.width - handles.grip; y: parent.height - handles.grip; width: handles.grip; height: handles.grip; edges: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor }
}
