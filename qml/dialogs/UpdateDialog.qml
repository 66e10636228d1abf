import QtQuick
import QtQuick.Layouts
import Korvalinde

// The update offer: the release notes and Yes / No on the message-dialog frame. Closed by its frame it
// answers "No".
MessageDialog {
    id: dialog

    required property UpdateDialogController controller
    required property var texts

    objectName: "UpdateDialog"
    // Never larger than the window it is asked over; long notes scroll inside the frame.
    width: owner ? Math.min(400, owner.width) : 400
    height: owner ? Math.min(220, owner.height) : 220
    closeResult: "No"
    title: texts.Title
    message: texts.Message
    onAnswered: (result) => controller.OnAnswered(result)

    SecondaryButton {
        objectName: "UpdateDialogYes"
        Layout.preferredWidth: 85
        Layout.preferredHeight: 30
        Layout.rightMargin: 10
        padding: 0
        text: dialog.texts.Yes
        onClicked: dialog.answer("Yes")
    }
    SecondaryButton {
        objectName: "UpdateDialogNo"
        Layout.preferredWidth: 85
        Layout.preferredHeight: 30
        padding: 0
        text: dialog.texts.No
        onClicked: dialog.answer("No")
    }
}
