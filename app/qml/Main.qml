pragma ComponentBehavior: Bound

import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import org.example.apps.zorbelcalcbridge 1.0
import org.example.apps.zorbelclipboard 1.0

ApplicationWindow {
    id: root

    readonly property real aspectRatio: 940 / 580
    readonly property real scaleFactor: Math.min(width / 940, height / 580)
    property bool helpVisible: false
    // Kept apart from the view's contentX, which the Flickable itself moves
    // while a resize passes through intermediate sizes.
    property real scrollOffset: 0

    // The keys of the grid, row by row. A click types the key's label, or
    // `inserts` where the label is not what the expression language reads,
    // or runs the key's `action`. `spoken` is what a screen reader says where
    // the label read aloud would not say what the key does. The tests take
    // the keys from here and the help text from its panel, so that a new key
    // is its row, its line in the help text where it types a function, and
    // the pages that users read.
    readonly property var keys: [
        { label: "ⁿ√", inserts: "nroot(", spoken: "n-th root" },
        { label: "(", spoken: "left parenthesis" },
        { label: ")", spoken: "right parenthesis" },
        { label: "⌫", action: removeLastCharacter, spoken: "backspace" },
        { label: "=", action: evaluateExpression, spoken: "equals" },

        { label: "|x|", inserts: "abs(", spoken: "absolute value" },
        { label: "7" },
        { label: "8" },
        { label: "9" },
        { label: "÷", spoken: "divide" },

        { label: "xⁿ", inserts: "pow(", spoken: "power" },
        { label: "4" },
        { label: "5" },
        { label: "6" },
        { label: "×", spoken: "multiply" },

        { label: "x!", inserts: "fact(", spoken: "factorial" },
        { label: "1" },
        { label: "2" },
        { label: "3" },
        { label: "+", spoken: "plus" },

        { label: "C", action: clearLines, spoken: "clear" },
        { label: ",", spoken: "comma" },
        { label: "0" },
        { label: ".", spoken: "decimal point" },
        { label: "-", spoken: "minus" }
    ]

    function evaluateExpression() {
        const expr = expression.text.replace(/×/g, "*").replace(/÷/g, "/")
        result.text = calcBridge.evaluate(expr)
    }

    // W: wide enough for the longer line, never narrower than the display.
    // The right padding counts, or the first characters of a long line would
    // lie left of the content where no scroll offset reaches.
    function updateDisplayWidth() {
        const expressionWidth = exprMetrics.boundingRect(expression.text).width + expression.rightPadding
        const resultWidth = resMetrics.boundingRect(result.text).width + result.rightPadding
        displayFlick.contentWidth = Math.max(expressionWidth, resultWidth, displayBox.width)
        scrollTo(scrollOffset)
    }

    function scrollTo(offset) {
        scrollOffset = Math.max(0, Math.min(displayFlick.contentWidth - displayBox.width, offset))
        displayFlick.contentX = scrollOffset
    }

    // The pixel rows of a rounded frame's top corners that reach outside its
    // inner edge: how far in from the side they do so, as strips of equal rows
    // for the left corner and for the right. A pixel lies wholly inside the
    // edge when its corner farthest from the arc's centre does.
    function cornerStrips(radius, border) {
        const inner = radius - border
        const strips = []
        for (let row = 0; row < radius; ++row) {
            const rise = radius - row
            const width = Math.ceil(radius - Math.sqrt(Math.max(0, inner * inner - rise * rise)))
            const last = strips[strips.length - 1]
            if (last && last.width === width) {
                last.height += 1
                strips[strips.length - 2].height += 1
            } else {
                for (const onRight of [false, true])
                    strips.push({ y: row, height: 1, width: width, onRight: onRight })
            }
        }
        return strips
    }

    function removeLastCharacter() {
        expression.text = expression.text.slice(0, -1)
    }

    function clearLines() {
        expression.text = ""
        result.text = ""
    }

    function pressKey(key) {
        if (key.action)
            key.action()
        else
            expression.text += key.inserts ?? key.label
    }

    function toggleHelp() {
        helpVisible = !helpVisible
    }

    // The keypad's decimal key gives a comma on many layouts (German among
    // them), and Qt reports it as a comma or a period key from the keypad
    // whatever character it types; it is the keypad's point all the same.
    function isKeypadDecimalKey(event) {
        return (event.modifiers & Qt.KeypadModifier)
            && (event.key === Qt.Key_Comma || event.key === Qt.Key_Period)
    }

    function handleKeyPress(event) {
        event.accepted = true
        const step = 20 * scaleFactor
        if (isKeypadDecimalKey(event)) {
            expression.text += "."
        } else if (/[0-9+\-*\/().]/.test(event.text)) {
            expression.text += event.text
        } else if (event.key === Qt.Key_Backspace) {
            removeLastCharacter()
        } else if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
            evaluateExpression()
        } else if (event.key === Qt.Key_Right) {
            scrollTo(scrollOffset + step)
        } else if (event.key === Qt.Key_Left) {
            scrollTo(scrollOffset - step)
        } else {
            event.accepted = false
        }
    }

    width: 940
    height: 580
    minimumWidth: 470
    minimumHeight: 290
    visible: true
    title: "Zorbel Calculator"
    color: theme.background

    // Without a window manager, or with one that does not focus new windows,
    // typed keys would go nowhere until the first click.
    Component.onCompleted: {
        updateDisplayWidth()
        requestActivate()
    }
    // The fonts and the display width all follow the scale factor, but one
    // after the other; measuring once they have all landed keeps the scroll
    // offset from being clamped against a half-updated display.
    onScaleFactorChanged: Qt.callLater(updateDisplayWidth)

    // The window's colours; the keys are given theirs from here too.
    QtObject {
        id: theme
        readonly property color background: "#222"
        readonly property color accent: "#00FFD1"
        readonly property color bright: "#ffffff"
        readonly property color displayFill: "#1e1e2f"
        readonly property color keyFill: "#1e1e1e"
        readonly property color expressionText: "#aaa"
    }

    CalcBridge {
        id: calcBridge
    }

    Item {
        id: contentArea
        objectName: "contentArea"
        // Centred on whole pixels, for the display's frame below.
        x: Math.round((parent.width - width) / 2)
        y: Math.round((parent.height - height) / 2)
        width: Math.min(root.width, root.height * root.aspectRatio)
        height: width / root.aspectRatio

        Rectangle {
            id: displayBox
            objectName: "displayBox"
            // The software renderer loses a border edge that falls between
            // two pixels, and OpenGL blurs it over two: each edge lies on a
            // whole pixel. Rounding the edges rather than the size keeps the
            // keys below in place.
            x: Math.round(20 * root.scaleFactor)
            y: Math.round(30 * root.scaleFactor)
            width: Math.round(920 * root.scaleFactor) - x
            height: Math.round(190 * root.scaleFactor) - y
            color: theme.displayFill
            border.color: theme.accent
            border.width: 1
            radius: Math.round(12 * root.scaleFactor)
            clip: true

            // The lines stay inside the frame's border...
            Item {
                id: lineClip
                anchors.fill: parent
                anchors.margins: displayBox.border.width
                clip: true

                Flickable {
                    id: displayFlick
                    objectName: "displayFlick"
                    // Where the frame puts it; the clip around it is smaller.
                    x: -lineClip.x
                    y: -lineClip.y
                    width: displayBox.width
                    height: displayBox.height
                    contentHeight: height
                    interactive: false

                    // The two lines are read-only text inputs rather than plain
                    // texts: Qt gives a screen reader the contents of an editable
                    // text only, through the text interface, and announces each
                    // change there. They never take the focus, so typed keys keep
                    // going to the window. (They are written out twice: an inline
                    // component for them makes the first frame about 10 ms later.)
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: displayFlick.contentWidth
                        height: displayFlick.height
                        spacing: 30 * root.scaleFactor

                        TextInput {
                            id: expression
                            objectName: "expression"
                            width: displayFlick.contentWidth
                            horizontalAlignment: TextInput.AlignRight
                            rightPadding: 10 * root.scaleFactor
                            color: theme.expressionText
                            font.pixelSize: 20 * root.scaleFactor
                            readOnly: true
                            activeFocusOnPress: false
                            selectByMouse: false
                            // The window sizes the line to its text and scrolls the display itself.
                            autoScroll: false
                            onTextChanged: root.updateDisplayWidth()
                            // Qt tells a screen reader of a text input's changes only
                            // where the role is set in so many words.
                            Accessible.role: Accessible.EditableText
                            Accessible.name: "Expression"
                            Accessible.readOnly: true
                            Accessible.editable: false
                            Accessible.focusable: false
                        }

                        TextInput {
                            id: result
                            objectName: "result"
                            width: displayFlick.contentWidth
                            horizontalAlignment: TextInput.AlignRight
                            rightPadding: 10 * root.scaleFactor
                            color: theme.accent
                            font.pixelSize: 30 * root.scaleFactor
                            readOnly: true
                            activeFocusOnPress: false
                            selectByMouse: false
                            autoScroll: false
                            onTextChanged: root.updateDisplayWidth()
                            Accessible.role: Accessible.EditableText
                            Accessible.name: "Result"
                            Accessible.readOnly: true
                            Accessible.editable: false
                            Accessible.focusable: false
                        }
                    }
                }
            }

            // ...and out of its rounded corners. Qt Quick clips only to
            // rectangles, so the top corners, which the expression line passes
            // under, are drawn again above the lines wherever they lie outside
            // the frame's inner edge, in strips of pixel rows, each showing
            // the frame and the window behind it as they are drawn beneath.
            Repeater {
                model: root.cornerStrips(displayBox.radius, displayBox.border.width)

                Item {
                    id: cornerStrip
                    required property var modelData

                    x: modelData.onRight ? displayBox.width - width : 0
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    clip: true

                    Rectangle {
                        anchors.fill: parent
                        color: root.color
                    }

                    Rectangle {
                        x: -cornerStrip.x
                        y: -cornerStrip.y
                        width: displayBox.width
                        height: displayBox.height
                        color: displayBox.color
                        border.color: displayBox.border.color
                        border.width: displayBox.border.width
                        radius: displayBox.radius
                    }
                }
            }
        }

        FontMetrics {
            id: exprMetrics
            font: expression.font
        }

        FontMetrics {
            id: resMetrics
            font: result.font
        }

        Item {
            id: gridWrapper
            readonly property int columns: 5
            readonly property real buttonHeight: 50 * root.scaleFactor
            readonly property real buttonWidth: 2 * buttonHeight
            readonly property int spacing: 6

            anchors.top: displayBox.bottom
            anchors.topMargin: 25 * root.scaleFactor
            anchors.horizontalCenter: parent.horizontalCenter

            GridLayout {
                id: grid
                objectName: "grid"

                // The labels alone; each key finds the rest of its entry by its index.
                readonly property list<string> buttonLabels: root.keys.map(key => key.label)

                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                columns: gridWrapper.columns
                rowSpacing: gridWrapper.spacing
                columnSpacing: gridWrapper.spacing

                Repeater {
                    model: grid.buttonLabels

                    CalcButton {
                        required property string modelData
                        required property int index
                        readonly property var key: root.keys[index]

                        label: modelData
                        accentColor: theme.accent
                        fillColor: theme.keyFill
                        hoverColor: theme.bright
                        fontSize: 18 * root.scaleFactor
                        buttonHeight: gridWrapper.buttonHeight
                        Layout.preferredWidth: gridWrapper.buttonWidth
                        Layout.preferredHeight: gridWrapper.buttonHeight
                        Accessible.name: key.spoken ?? modelData
                        onClicked: root.pressKey(key)
                    }
                }
            }
        }
    }

    Item {
        id: keyboardInput
        focus: true
        Keys.onPressed: (event) => root.handleKeyPress(event)
    }

    // Qt lets a screen reader "set focus" on any static text, which would
    // leave typed keys with nobody to handle them; the focus item takes the
    // keyboard back at once.
    onActiveFocusItemChanged: {
        if (activeFocusItem && activeFocusItem !== keyboardInput)
            keyboardInput.forceActiveFocus()
    }

    // The focus item accepts no key that types none of the expression's
    // characters, so the copy key reaches the window's shortcuts. Paste
    // stays out: it would bring in what the keyboard may not type.
    Shortcut {
        sequences: [StandardKey.Copy]
        enabled: result.text !== ""
        onActivated: SystemClipboard.setText(result.text)
    }

    Rectangle {
        id: helpButton
        objectName: "helpButton"
        z: 10
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 10 * root.scaleFactor
        anchors.bottomMargin: 10 * root.scaleFactor
        width: 30 * root.scaleFactor
        height: width
        radius: width / 2
        color: theme.accent
        Accessible.role: Accessible.Button
        Accessible.focusable: false
        Accessible.name: "help"
        function accessiblePressAction() { root.toggleHelp() }

        Text {
            anchors.centerIn: parent
            text: "?"
            font.pixelSize: 16 * root.scaleFactor
            color: theme.background
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggleHelp()
        }
    }

    Rectangle {
        id: helpOverlay
        objectName: "helpOverlay"
        z: 20
        visible: root.helpVisible
        anchors.centerIn: parent
        width: parent.width / 2
        height: parent.height / 2
        color: theme.background
        radius: 12
        Accessible.role: Accessible.Pane
        Accessible.name: "Help"

        Text {
            objectName: "helpText"
            anchors.centerIn: parent
            width: 0.9 * parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: theme.bright
            font.pixelSize: 16 * root.scaleFactor
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: "x! - fact(x)\n"
                  + "xⁿ - pow(x, n)\n"
                  + "|x| - abs(x)\n"
                  + "ⁿ√ - nroot(x, n)\n"
                  + "Use -> or <- to scroll result\n"
                  + "\n"
                  + "Click on the '?' button to close this help."
        }

        // Swallows every click on the panel so that the keys beneath stay untouched.
        MouseArea {
            anchors.fill: parent
            onClicked: root.helpVisible = false
        }
    }
}
