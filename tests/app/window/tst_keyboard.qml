import QtQuick 2.15
import QtTest 1.15

CalculatorTestCase {
    name: "Keyboard"

    function test_typing_data() {
        return [
            { tag: "every accepted character is appended",
              keys: ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                     "+", "-", "*", "/", "(", ")", "."],
              expression: "0123456789+-*/().", result: "" },
            { tag: "keypad digits and operators",
              keys: [{ key: Qt.Key_7, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_Plus, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_1, modifiers: Qt.KeypadModifier }],
              expression: "7+1", result: "" },
            // Qt reports the keypad's decimal key as a comma or a period key
            // with the keypad modifier, whatever character the layout gives it.
            { tag: "the keypad's decimal key appends a point where it types a comma",
              keys: [{ key: Qt.Key_1, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_Comma, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_5, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_Enter, modifiers: Qt.KeypadModifier }],
              expression: "1.5", result: "1.5" },
            { tag: "the keypad's decimal key appends a point where it types one",
              keys: [{ key: Qt.Key_2, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_Period, modifiers: Qt.KeypadModifier },
                     { key: Qt.Key_5, modifiers: Qt.KeypadModifier }],
              expression: "2.5", result: "" },
            { tag: "Backspace removes the last character",
              keys: ["1", "2", { key: Qt.Key_Backspace }], expression: "1", result: "" },
            { tag: "Backspace on an empty line keeps it empty",
              keys: [{ key: Qt.Key_Backspace }], expression: "", result: "" },
            { tag: "Return evaluates and keeps the expression",
              keys: ["2", "*", "3", { key: Qt.Key_Return }], expression: "2*3", result: "6" },
            { tag: "keypad Enter evaluates",
              keys: ["8", "/", "2", "/", "2", { key: Qt.Key_Enter, modifiers: Qt.KeypadModifier }],
              expression: "8/2/2", result: "2" },
            { tag: "Backspace leaves the result alone",
              keys: ["9", { key: Qt.Key_Return }, { key: Qt.Key_Backspace }],
              expression: "", result: "9" },
            { tag: "a comma cannot be typed",
              keys: ["1", ","], expression: "1", result: "" },
            { tag: "letters cannot be typed",
              keys: ["1", "a", "e", "Z"], expression: "1", result: "" },
            { tag: "space and caret cannot be typed",
              keys: ["1", " ", "^"], expression: "1", result: "" },
            { tag: "a lone Shift changes nothing",
              keys: ["1", { key: Qt.Key_Shift }], expression: "1", result: "" },
            { tag: "Escape and Tab change nothing",
              keys: ["1", { key: Qt.Key_Escape }, { key: Qt.Key_Tab }], expression: "1", result: "" }
        ]
    }

    function test_typing(data) {
        typeKeys(data.keys)
        compare(expressionLine.text, data.expression)
        compare(resultLine.text, data.result)
    }

    function test_typingAndKeysShareOneLine() {
        typeKeys(["2"])
        clickKeys(["×"])
        typeKeys(["4", { key: Qt.Key_Return }])
        compare(expressionLine.text, "2×4")
        compare(resultLine.text, "8")
    }
}
