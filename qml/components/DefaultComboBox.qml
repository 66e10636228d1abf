import QtQuick
import QtQuick.Controls.Basic
import Korvalinde

// The look of a drop-down list in the dialogs and tool windows: the theme's input face with a chevron,
// and a list on the theme's menu colours. For a C++ list of objects, `displayMember` names the member
// shown; `textRole` serves role-based models as usual. `translated` shows each item (a localisation
// key) as its text in the current language, the closed box included, following a language switch.
ComboBox {
    id: control

    property string displayMember: ""
    property bool translated: false

    function itemText(item) {
        if (item === undefined || item === null) return ""
        const raw = displayMember ? (item[displayMember] ?? "") : item
        return translated ? Converters.TranslationConverter([raw, Loc.CurrentLanguage]) : raw
    }

    // Point sizes, so elements can ask for the fractional pixel sizes of their layouts.
    font.pointSize: 13 * 72 / 96
    hoverEnabled: true
    opacity: enabled ? 1 : 0.5
    leftPadding: 10
    rightPadding: 30

    delegate: ItemDelegate {
        required property int index
        required property var model
        width: ListView.view ? ListView.view.width : implicitWidth
        height: 30
        highlighted: control.highlightedIndex === index
        contentItem: Text {
            text: control.textRole ? (model[control.textRole] ?? "") : control.itemText(model.modelData)
            font: control.font
            color: Theme.ThemeForegroundBrush
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: parent.highlighted ? Theme.ThemeControlHoverBrush : "transparent"
            radius: 3
        }
    }

    indicator: Item {
        x: control.width - width - 10
        y: (control.height - height) / 2
        width: 10
        height: 6
        Rectangle {
            x: 0; y: 1; width: 6.5; height: 1.5; radius: 0.75; rotation: 40
            color: Theme.ThemeForegroundBrush
        }
        Rectangle {
            x: 4; y: 1; width: 6.5; height: 1.5; radius: 0.75; rotation: -40
            color: Theme.ThemeForegroundBrush
        }
    }

    displayText: translated ? (currentIndex >= 0 && model ? itemText(model[currentIndex]) : "")
               : displayMember && currentIndex >= 0 && model && model.get
                 ? itemText(model.get(currentIndex)) : (displayMember ? "" : currentText)

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.ThemeForegroundBrush
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 30
        radius: 4
        color: control.down ? Theme.ThemeControlPressedBrush
             : control.hovered ? Theme.ThemeControlHoverBrush
             : Theme.ThemeGroupInputBackgroundBrush
        border.width: 1
        border.color: control.visualFocus ? Theme.ThemeDisplayAccentBrush : Theme.ThemeBorderBrush
    }

    popup: Popup {
        y: control.height + 2
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 300)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        // The menu colour is translucent in most themes: laid over the opaque backdrop, the list stays readable.
        background: Rectangle {
            radius: 4
            color: Theme.ThemeBackgroundBrush
            border.width: 1
            border.color: Theme.ThemeBorderBrush
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                radius: 3
                color: Theme.ThemeMenuBackgroundBrush
            }
        }
    }

    FocusFrame {
        owner: control
    }
}
