import QtQuick 2.15
import QtTest 1.15

CalculatorTestCase {
    name: "Keys"

    // The grid shows the window's keys in their order.
    function test_gridHoldsTheKeysInOrder() {
        compare(gridKeys().map(key => key.label), win.keys.map(key => key.label))
    }

    // What users read of a key decides what a click on it does to a line
    // holding "1": a key that the help text names types that function and
    // its bracket, every other key its label, but for the three keys that
    // erase, clear and evaluate.
    function test_everyKeyTypesItsLabelOrTheFunctionTheHelpNames() {
        const editing = { "⌫": ["", ""], "C": ["", ""], "=": ["1", "1"] }
        const functions = functionsInHelp()
        for (const key of win.keys) {
            clickKeys(["C", "1", key.label])
            const lines = editing[key.label] ?? ["1" + (functions[key.label] ?? key.label), ""]
            compare([expressionLine.text, resultLine.text], lines, key.label)
        }
    }

    function test_clicks_data() {
        return [
            { tag: "keys append one after another",
              keys: ["7", "÷", "x!", "8", ","], expression: "7÷fact(8,", result: "" },
            { tag: "erase removes one character at a time",
              keys: ["x!", "⌫"], expression: "fact", result: "" },
            { tag: "erase on an empty line keeps it empty",
              keys: ["⌫", "⌫"], expression: "", result: "" },
            { tag: "erase leaves the result alone",
              keys: ["5", "=", "⌫"], expression: "", result: "5" },
            { tag: "C clears both lines",
              keys: ["2", "+", "3", "=", "C"], expression: "", result: "" },
            { tag: "times is evaluated as * and stays shown",
              keys: ["2", "×", "3", "="], expression: "2×3", result: "6" },
            { tag: "every times sign is evaluated as *",
              keys: ["2", "×", "3", "×", "4", "="], expression: "2×3×4", result: "24" },
            { tag: "every divide sign is evaluated as /",
              keys: ["8", "÷", "2", "÷", "2", "="], expression: "8÷2÷2", result: "2" },
            { tag: "the previous result stays while editing",
              keys: ["2", "+", "2", "=", "×", "3"], expression: "2+2×3", result: "4" },
            { tag: "a second evaluation replaces the result",
              keys: ["2", "+", "2", "=", "×", "3", "="], expression: "2+2×3", result: "8" },
            { tag: "the on-screen comma separates arguments",
              keys: ["xⁿ", "2", ",", "1", "0", ")", "="], expression: "pow(2,10)", result: "1024" },
            { tag: "root key",
              keys: ["ⁿ√", "1", "6", ",", "4", ")", "="], expression: "nroot(16,4)", result: "2" },
            { tag: "factorial key",
              keys: ["x!", "5", ")", "="], expression: "fact(5)", result: "120" },
            { tag: "absolute value key",
              keys: ["|x|", "-", "3", ")", "="], expression: "abs(-3)", result: "3" },
            { tag: "fractions are cut to ten digits",
              keys: ["1", "÷", "3", "="], expression: "1÷3", result: "0.3333333333" },
            { tag: "an error is shown as the bridge returns it",
              keys: ["1", "÷", "0", "="], expression: "1÷0", result: "Error 22" }
        ]
    }

    function test_clicks(data) {
        clickKeys(data.keys)
        compare(expressionLine.text, data.expression)
        compare(resultLine.text, data.result)
    }

    function test_keyDoesNotTakeKeyboardFocus() {
        clickKeys(["1"])
        keyClick("2")
        compare(expressionLine.text, "12")
    }

    function test_hoverHighlightsBorder() {
        const key = keyButton("7")
        const frame = key.children[0]
        verify(Qt.colorEqual(frame.border.color, "#00FFD1"))
        mouseMove(key, key.width / 2, key.height / 2)
        tryVerify(() => Qt.colorEqual(frame.border.color, "#ffffff"))
        mouseMove(win.contentItem, 1, 1)
        tryVerify(() => Qt.colorEqual(frame.border.color, "#00FFD1"))
    }
}
