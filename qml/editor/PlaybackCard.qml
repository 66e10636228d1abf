import QtQuick
import QtQuick.Layouts
import Korvalinde

// Playback and loop card: play once, stop (twice, the second with a pause glyph) and the three loop
// previews of the view model. The glyphs are drawn outlines, in the buttons' white.
EditorCard {
    id: card

    required property AudioEditorViewModel vm

    function run(command) {
        if (card.vm) card.vm[command].execute()
    }

    EditorCardHeader {
        text: Loc.Item["editor_playback_controls"]
    }

    Flow {
        Layout.fillWidth: true
        spacing: 4

        GlyphButton {
            objectName: "PlayPreviewButton"
            glyph: TransportGlyphs.play
            backgroundColor: "#FF16A34A"
            onClicked: card.run("PlayPreviewCommand")
        }
        GlyphButton {
            objectName: "StopPreviewButton"
            glyph: TransportGlyphs.stop
            backgroundColor: "#FFDC2626"
            onClicked: card.run("StopPreviewCommand")
        }
        GlyphButton {
            objectName: "PausePreviewButton"
            glyph: TransportGlyphs.pause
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

    // A 55-wide transport button showing its glyph as an outline, as tall as the text buttons beside it.
    component GlyphButton: EditorControlButton {
        id: glyphButton
        property string glyph
        width: 55
        contentItem: Item {
            implicitHeight: Math.ceil(glyphMetrics.height)
            FontMetrics {
                id: glyphMetrics
                font: glyphButton.font
            }
            IconPath {
                objectName: glyphButton.objectName + "Glyph"
                anchors.centerIn: parent
                width: 11
                height: 11
                pathData: glyphButton.glyph
                stretch: IconPath.Uniform
                fill: glyphButton.foregroundColor
            }
        }
    }
}
