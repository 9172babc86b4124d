import QtQuick 2.15

// One key of the calculator: a framed label that reports clicks and never
// takes the keyboard focus, so typing keeps going to the window.
Item {
    id: buttonRoot

    property alias label: buttonLabel.text
    property real buttonHeight: 70
    property real fontSize: 22

    signal clicked()

    implicitWidth: 2 * buttonHeight
    implicitHeight: buttonHeight

    Rectangle {
        anchors.fill: parent
        color: "#1e1e1e"
        border.color: mouseArea.containsMouse ? "#ffffff" : "#00FFD1"
        border.width: 1
        radius: 0.2 * buttonRoot.buttonHeight
    }

    Text {
        id: buttonLabel
        anchors.centerIn: parent
        color: "#00FFD1"
        font.pixelSize: buttonRoot.fontSize
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: buttonRoot.clicked()
    }
}
