import QtQuick 2.15
import QtTest 1.15

// Typed keys reach the window's focus item whatever else took the focus.
CalculatorTestCase {
    name: "Focus"

    Window {
        id: otherWindow
        width: 100
        height: 100
    }

    function cleanup() {
        otherWindow.visible = false
    }

    // A screen reader's "set focus" on a line ends in forceActiveFocus().
    function test_focusGivenToALineComesBack_data() {
        return [{ tag: "expression" }, { tag: "result" }]
    }

    function test_focusGivenToALineComesBack(data) {
        findChild(win, data.tag).forceActiveFocus()
        typeKeys(["5", "+", "1", { key: Qt.Key_Return }])
        compare(expressionLine.text, "5+1")
        compare(resultLine.text, "6")
    }

    function test_typingWorksAgainAfterAnotherWindowWasActive() {
        otherWindow.visible = true
        otherWindow.requestActivate()
        tryVerify(() => otherWindow.active && !win.active, 2000, "the other window takes over")
        win.requestActivate()
        tryVerify(() => win.active, 2000, "the calculator is active again")
        typeKeys(["4", "2"])
        compare(expressionLine.text, "42")
    }
}
