import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The frame of the program's message dialogs: a fixed-size modal window, centred on its owner, in the
// window background colour, with the message (13 px, wrapped, scrolling when long) above a right-aligned row
// of buttons, 20 px margins. Buttons are its children and call `answer(result)`; closed by its frame it answers
// `closeResult`. Only the first answer after `open()` counts.
Window {
    id: dialog

    property Window owner: null
    property string message: ""
    property string closeResult: "Cancel"
    property bool answeredOnce: false
    default property alias buttons: buttonRow.data
    // The width the row of buttons needs with its margins, for a dialog that widens to show whole labels.
    readonly property real buttonsWidth: buttonRow.implicitWidth + 40

    signal answered(string result)

    flags: Qt.Dialog
    modality: Qt.WindowModal
    transientParent: owner
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: Theme.ThemeBackgroundBrush

    function open() {
        answeredOnce = false
        if (owner) {
            x = owner.x + Math.round((owner.width - width) / 2)
            y = owner.y + Math.round((owner.height - height) / 2)
        }
        show()
        requestActivate()
    }

    function answer(result) {
        if (answeredOnce) return
        answeredOnce = true
        answered(result)
    }

    onClosing: answer(closeResult)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The message scrolls inside its own area when it is longer than the dialog (release notes):
        // centred while it fits, read from its first line when it does not, never under the buttons.
        Flickable {
            id: messageView
            objectName: "MessageDialogScroll"
            readonly property bool overflows: messageText.implicitHeight > height
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 20
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: messageText.height
            // In the right margin, so the text keeps its width whether it scrolls or not.
            ScrollBar.vertical: ScrollBar {
                objectName: "MessageDialogScrollBar"
                parent: dialog.contentItem
                x: messageView.x + messageView.width + 4
                y: messageView.y
                height: messageView.height
                policy: messageView.overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Text {
                id: messageText
                objectName: "MessageDialogText"
                width: messageView.width
                height: Math.max(messageView.height, implicitHeight)
                text: dialog.message
                // Messages may carry outside text (release notes): never read as markup.
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                verticalAlignment: Text.AlignVCenter
                color: Theme.ThemeForegroundBrush
            }
        }

        RowLayout {
            id: buttonRow
            Layout.alignment: Qt.AlignRight
            // A layout fills its row by default: kept at its buttons' width, it sits at the right.
            Layout.fillWidth: false
            // Buttons wider than the dialog share its width rather than run past its edge.
            Layout.maximumWidth: dialog.width - 40
            Layout.margins: 20
            Layout.topMargin: 0
            spacing: 0
        }
    }
}
