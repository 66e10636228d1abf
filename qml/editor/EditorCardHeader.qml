import QtQuick
import QtQuick.Layouts

// A card's title line ("card-header"): bold 12, orange in every theme, 8 above what follows.
Text {
    objectName: "CardHeader"
    font.pixelSize: 12
    font.weight: Font.Bold
    color: "#FFFB923C"
    Layout.bottomMargin: 8
}
