import QtQuick 2.15
import QtTest 1.15

CalculatorTestCase {
    name: "Help"

    readonly property var helpButton: win ? findChild(win, "helpButton") : null
    readonly property var helpOverlay: win ? findChild(win, "helpOverlay") : null

    function test_hiddenAtStart() {
        verify(!win.helpVisible)
        verify(!helpOverlay.visible)
    }

    function test_buttonToggles() {
        mouseClick(helpButton)
        verify(win.helpVisible)
        verify(helpOverlay.visible)
        mouseClick(helpButton)
        verify(!win.helpVisible)
        verify(!helpOverlay.visible)
    }

    function test_panelShowsTheHelpText() {
        const text = findChild(helpOverlay, "helpText")
        verify(text, "the help text lies on the panel")
        verify(!text.visible)
        mouseClick(helpButton)
        verify(text.visible)
        verify(helpText().endsWith("\nUse -> or <- to scroll result\n\nClick on the '?' button to close this help."),
               helpText())
    }

    // Each key that types a function has its line, and each line its key.
    function test_helpNamesTheFunctionOfEveryKeyThatTypesOne() {
        const functions = functionsInHelp()
        const typed = {}
        for (const key of win.keys) {
            if (key.inserts)
                typed[key.label] = key.inserts
        }
        compare(functions, typed)
    }

    // The panel lies over the top row of keys; a click there must close the
    // panel and nothing else.
    function test_clickOnPanelClosesItAndMissesTheKeyBeneath() {
        const key = keyButton("(")
        const spot = key.mapToItem(win.contentItem, key.width / 2, key.height / 2)
        const onPanel = helpOverlay.mapFromItem(win.contentItem, spot.x, spot.y)
        verify(helpOverlay.contains(onPanel), "the key lies beneath the panel")

        mouseClick(helpButton)
        mouseClick(win.contentItem, spot.x, spot.y)
        verify(!win.helpVisible)
        compare(expressionLine.text, "")

        mouseClick(win.contentItem, spot.x, spot.y)
        compare(expressionLine.text, "(")
    }

    function test_keysWorkWhilePanelIsShown() {
        mouseClick(helpButton)
        typeKeys(["6", "*", "7", { key: Qt.Key_Return }])
        compare(resultLine.text, "42")
        verify(win.helpVisible)
    }
}
