import QtQuick 2.15

// One key of the calculator: a framed label that reports clicks and never
// takes the keyboard focus, so typing keeps going to the window. To a screen
// reader it is a push button whose press action is a click; its spoken name
// is the label unless the window gives one that reads aloud better.
Item {
    id: buttonRoot

    property alias label: buttonLabel.text
    property real buttonHeight: 70
    property real fontSize: 22
    // The key has no colours of its own, so that the window's theme names
    // each colour once: the fill, the accent of frame and label, and the
    // frame's colour while the pointer is on the key.
    required property color accentColor
    required property color fillColor
    required property color hoverColor

    signal clicked()

    implicitWidth: 2 * buttonHeight
    implicitHeight: buttonHeight

    // Qt offers a screen reader "set focus" on focusable items, which would
    // take the keyboard from the window. The press action goes through the
    // accessible...Action() function rather than Accessible.onPressAction,
    // which this Qt lists as a second "Press" beside the one of the role.
    Accessible.role: Accessible.Button
    Accessible.focusable: false
    Accessible.name: label
    function accessiblePressAction() { buttonRoot.clicked() }

    Rectangle {
        anchors.fill: parent
        color: buttonRoot.fillColor
        border.color: mouseArea.containsMouse ? buttonRoot.hoverColor : buttonRoot.accentColor
        border.width: 1
        radius: 0.2 * buttonRoot.buttonHeight
    }

    Text {
        id: buttonLabel
        anchors.centerIn: parent
        color: buttonRoot.accentColor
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
