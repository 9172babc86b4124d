import QtQuick 2.15
import QtTest 1.15

// A fresh calculator window per test function, with handles on the parts
// that the test cases look at and helpers to press its keys.
TestCase {
    id: testCase

    property var win: null
    property var expressionLine: null
    property var resultLine: null
    property var displayBox: null
    property var displayFlick: null

    when: windowShown

    function init() {
        const component = Qt.createComponent("qrc:/Main.qml")
        verify(component.status === Component.Ready, component.errorString())
        win = component.createObject(null)
        verify(win !== null, "the window document creates its window")
        win.requestActivate()
        tryVerify(() => win.active, 2000, "the window becomes active")
        expressionLine = findChild(win, "expression")
        resultLine = findChild(win, "result")
        displayBox = findChild(win, "displayBox")
        displayFlick = findChild(win, "displayFlick")
        verify(expressionLine && resultLine && displayBox && displayFlick)
    }

    function cleanup() {
        win.destroy()
        win = null
    }

    function resizeWindow(width, height) {
        win.width = width
        win.height = height
        tryCompare(win.contentItem, "width", width)
        tryCompare(win.contentItem, "height", height)
        wait(0)  // lets the window finish measuring at its new size
    }

    // The help text as the window shows it.
    function helpText() {
        return findChild(win, "helpText").text
    }

    // What the help text says each function key types: its label and the
    // function's name with the opening bracket, from lines like "x! - fact(x)".
    function functionsInHelp() {
        const functions = {}
        for (const line of helpText().split("\n")) {
            const named = /^(.+) - (\w+\()/.exec(line)
            if (named)
                functions[named[1]] = named[2]
        }
        return functions
    }

    // The keys of the grid, in the order they lie in it.
    function gridKeys() {
        const grid = findChild(win, "grid")
        const keys = []
        for (let i = 0; i < grid.children.length; ++i) {
            if (grid.children[i].label !== undefined)
                keys.push(grid.children[i])
        }
        return keys
    }

    function keyButton(label) {
        const key = gridKeys().find(key => key.label === label)
        if (!key)
            fail("no key labelled " + label)
        return key
    }

    function clickKeys(labels) {
        for (const label of labels)
            mouseClick(keyButton(label))
    }

    // Characters go in as typed text; numbers are Qt key codes.
    function typeKeys(keys) {
        for (const key of keys) {
            if (typeof key === "string")
                keyClick(key)
            else
                keyClick(key.key, key.modifiers ?? Qt.NoModifier)
        }
    }

    // The display's content width W, as the window must compute it.
    function expectedDisplayWidth(metrics) {
        metrics.font = expressionLine.font
        const expressionWidth = metrics.boundingRect(expressionLine.text).width
        metrics.font = resultLine.font
        const resultWidth = metrics.boundingRect(resultLine.text).width
        const padding = resultLine.rightPadding
        return Math.max(expressionWidth + padding, resultWidth + padding, displayBox.width)
    }
}
