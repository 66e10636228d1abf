import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvalinde

// The Save and Cancel pair that closes a settings window: a blue Save and the toolkit's own Cancel, 10 apart.
RowLayout {
    id: bar

    signal saveClicked()
    signal cancelClicked()

    spacing: 10
    Button {
        id: saveButton
        objectName: "SaveButton"
        text: Loc.Item["hotkey_save"]
        leftPadding: 20
        rightPadding: 20
        topPadding: 6
        bottomPadding: 6
        contentItem: Text {
            text: saveButton.text
            color: "#FFFFFFFF"
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 4
            color: "#FF2563EB"
            opacity: saveButton.down ? 0.8 : saveButton.hovered ? 0.9 : 1
        }
        onClicked: bar.saveClicked()
    }
    Button {
        objectName: "CancelButton"
        text: Loc.Item["hotkey_cancel"]
        // The toolkit's own look, sized by its text and padding like its neighbour.
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: saveButton.implicitHeight
        leftPadding: 15
        rightPadding: 15
        topPadding: 6
        bottomPadding: 6
        onClicked: bar.cancelClicked()
    }
}
