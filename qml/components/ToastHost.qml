import QtQuick
import Korvalinde

// The window's toast notifications, stacked at the bottom right, newest last, at most five (the oldest
// goes first). Each shows its title and message in the colour of its kind and leaves after its duration.
Item {
    id: host

    readonly property int maxVisible: 5
    readonly property int count: toasts.count

    // kind: "Information", "Success", "Warning" or "Error"; durationMs 0 keeps it until clicked.
    function show(title, message, kind, durationMs) {
        if (toasts.count >= maxVisible) toasts.remove(0)
        toasts.append({ title: title, message: message, kind: kind, durationMs: durationMs })
    }

    function kindColor(kind) {
        switch (kind) {
        case "Success": return "#FF16A34A"
        case "Warning": return "#FFD97706"
        case "Error": return "#FFDC2626"
        default: return "#FF2563EB"
        }
    }

    ListModel { id: toasts }

    Column {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        spacing: 8

        Repeater {
            model: toasts
            Rectangle {
                id: toast
                required property int index
                required property string title
                required property string message
                required property string kind
                required property int durationMs

                objectName: "Toast"
                width: 300
                height: body.implicitHeight + 20
                radius: 6
                color: Theme.ThemePanelBackgroundBrush
                border.width: 1
                border.color: Theme.ThemeBorderBrush

                Rectangle {
                    width: 4
                    height: parent.height - 12
                    anchors.verticalCenter: parent.verticalCenter
                    x: 6
                    radius: 2
                    color: host.kindColor(toast.kind)
                }

                Column {
                    id: body
                    x: 18
                    y: 10
                    width: parent.width - 28
                    spacing: 2
                    Text {
                        width: parent.width
                        text: toast.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.ThemeForegroundBrush
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: toast.message
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        color: Theme.ThemeForegroundBrush
                        opacity: 0.85
                    }
                }

                TapHandler { onTapped: toasts.remove(toast.index) }

                Timer {
                    running: toast.durationMs > 0
                    interval: Math.max(1, toast.durationMs)
                    onTriggered: toasts.remove(toast.index)
                }
            }
        }
    }
}
