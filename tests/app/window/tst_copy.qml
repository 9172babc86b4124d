import QtQuick 2.15
import QtTest 1.15

// The copy key, with the clipboard seen through the test's clipboardProbe.
CalculatorTestCase {
    name: "Copy"

    readonly property string untouched: "clipboard before the copy key"
    readonly property var copyKey: ({ key: Qt.Key_C, modifiers: Qt.ControlModifier })

    function clickKeysThenCopy(labels) {
        clipboardProbe.setText(untouched)
        clickKeys(labels)
        typeKeys([copyKey])
    }

    function test_copiesTheResultAsShown_data() {
        return [
            { tag: "an integer", keys: ["2", "×", "3", "="], expression: "2×3", result: "6" },
            { tag: "a fraction cut to ten digits", keys: ["1", "÷", "3", "="],
              expression: "1÷3", result: "0.3333333333" },
            { tag: "an error text", keys: ["1", "÷", "0", "="], expression: "1÷0", result: "Error 22" },
            { tag: "a result older than the expression", keys: ["4", "=", "+", "1"],
              expression: "4+1", result: "4" }
        ]
    }

    function test_copiesTheResultAsShown(data) {
        clickKeysThenCopy(data.keys)
        compare(clipboardProbe.text(), data.result)
        compare(expressionLine.text, data.expression)
        compare(resultLine.text, data.result)
    }

    function test_emptyResultLeavesTheClipboardAlone_data() {
        return [
            { tag: "at start", keys: [], expression: "" },
            { tag: "while only the expression has text", keys: ["7", "+"], expression: "7+" },
            { tag: "after C", keys: ["7", "=", "C"], expression: "" }
        ]
    }

    function test_emptyResultLeavesTheClipboardAlone(data) {
        clickKeysThenCopy(data.keys)
        compare(clipboardProbe.text(), untouched)
        compare(expressionLine.text, data.expression)
        compare(resultLine.text, "")
    }

    // Ctrl+Insert is the platform's other copy key; Ctrl+V must not paste.
    function test_otherCopyKeyAndNoPaste() {
        clipboardProbe.setText(untouched)
        clickKeys(["9", "="])
        typeKeys([{ key: Qt.Key_Insert, modifiers: Qt.ControlModifier }])
        compare(clipboardProbe.text(), "9")
        clipboardProbe.setText("1,5abc")
        typeKeys([{ key: Qt.Key_V, modifiers: Qt.ControlModifier }])
        compare(expressionLine.text, "9")
    }
}
