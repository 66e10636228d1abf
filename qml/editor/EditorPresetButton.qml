import QtQuick
import Korvalinde

// An equaliser preset button: the standard button face, its sizes set where it stands.
DefaultButton {
    leftPadding: 6
    rightPadding: 6
    topPadding: 3
    bottomPadding: 3
}
