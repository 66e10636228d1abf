import QtQuick
import Korvalinde

// The four super keys in a 2 by 2 grid, in the order of `SuperButtons`, each with a margin of 2.
Item {
    id: panel

    required property MainWindowViewModel viewModel
    required property MainWindowController controller

    objectName: "SuperCellPanel"

    Repeater {
        model: panel.viewModel.SuperButtons
        SuperCell {
            required property SoundButtonViewModel modelData
            required property int index
            button: modelData
            viewModel: panel.viewModel
            controller: panel.controller
            x: (index % 2) * panel.width / 2 + 2
            y: Math.floor(index / 2) * panel.height / 2 + 2
            width: panel.width / 2 - 4
            height: panel.height / 2 - 4
        }
    }
}
