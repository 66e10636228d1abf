import QtQuick
import QtQuick.Layouts
import Korvalinde

// Playback and loop card: play once, stop (twice, the second with a pause glyph) and the three loop
// previews of the view model.
EditorCard {
    id: card

    required property var vm

    function run(command) {
        if (card.vm) card.vm[command].execute()
    }

    EditorCardHeader {
        text: Loc.Item["editor_playback_controls"]
    }

    Flow {
        Layout.fillWidth: true
        spacing: 4

        EditorControlButton {
            objectName: "PlayPreviewButton"
            width: 55
            text: "▶"
            backgroundColor: "#FF16A34A"
            onClicked: card.run("PlayPreviewCommand")
        }
        EditorControlButton {
            objectName: "StopPreviewButton"
            width: 55
            text: "■"
            backgroundColor: "#FFDC2626"
            onClicked: card.run("StopPreviewCommand")
        }
        EditorControlButton {
            objectName: "PausePreviewButton"
            width: 55
            text: "⏸"
            backgroundColor: "#FFEAB308"
            onClicked: card.run("StopPreviewCommand")
        }
        EditorControlButton {
            objectName: "LoopSelectionButton"
            text: Loc.Item["editor_loop_selection"]
            backgroundColor: "#FF4B5563"
            onClicked: card.run("PlayLoopSelectionCommand")
        }
        EditorControlButton {
            objectName: "LoopStartButton"
            text: Loc.Item["editor_loop_start"]
            backgroundColor: "#FF4B5563"
            onClicked: card.run("PlayLoopStartCommand")
        }
        EditorControlButton {
            objectName: "LoopEndButton"
            text: Loc.Item["editor_loop_end"]
            backgroundColor: "#FF4B5563"
            onClicked: card.run("PlayLoopEndCommand")
        }
    }
}
