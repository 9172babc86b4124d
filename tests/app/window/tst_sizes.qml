import QtQuick 2.15
import QtTest 1.15

CalculatorTestCase {
    name: "Sizes"

    function geometry(item) {
        const topLeft = item.mapToItem(win.contentItem, 0, 0)
        return { x: topLeft.x, y: topLeft.y, width: item.width, height: item.height }
    }

    // Centring snaps an item's position to whole pixels; sizes stay exact.
    function compareGeometry(item, expected, what) {
        const actual = geometry(item)
        fuzzyCompare(actual.x, expected.x, 0.5, what + " x")
        fuzzyCompare(actual.y, expected.y, 0.5, what + " y")
        fuzzyCompare(actual.width, expected.width, 0.01, what + " width")
        fuzzyCompare(actual.height, expected.height, 0.01, what + " height")
    }

    function test_startState() {
        compare(win.width, 940)
        compare(win.height, 580)
        compare(win.title, "Zorbel Calculator")
        compare(win.scaleFactor, 1)
        compare(expressionLine.text, "")
        compare(resultLine.text, "")
    }

    // Sizes of the content scale with s; the grid spacing does not.
    function test_layout_data() {
        return [
            { tag: "initial 940 x 580", width: 940, height: 580, s: 1 },
            { tag: "minimum 470 x 290", width: 470, height: 290, s: 0.5 },
            { tag: "wider than 940 : 580", width: 1600, height: 580, s: 1 },
            { tag: "taller than 940 : 580", width: 940, height: 1160, s: 1 },
            { tag: "larger, wider", width: 2000, height: 870, s: 1.5 }
        ]
    }

    function test_layout(data) {
        resizeWindow(data.width, data.height)
        const s = data.s
        fuzzyCompare(win.scaleFactor, s, 1e-9)

        const contentLeft = (data.width - 940 * s) / 2
        const contentTop = (data.height - 580 * s) / 2
        compareGeometry(findChild(win, "contentArea"),
                        { x: contentLeft, y: contentTop, width: 940 * s, height: 580 * s }, "content")
        compareGeometry(displayBox, { x: contentLeft + 20 * s, y: contentTop + 30 * s,
                                      width: 900 * s, height: 160 * s }, "display")
        fuzzyCompare(displayBox.radius, 12 * s, 1e-9)
        fuzzyCompare(expressionLine.font.pixelSize, 20 * s, 0.5)
        fuzzyCompare(resultLine.font.pixelSize, 30 * s, 0.5)

        const first = keyButton("ⁿ√")
        const second = keyButton("(")
        const below = keyButton("|x|")
        const gridWidth = 5 * 100 * s + 4 * 6
        compareGeometry(first, { x: contentLeft + (940 * s - gridWidth) / 2,
                                 y: contentTop + (30 + 160 + 25) * s,
                                 width: 100 * s, height: 50 * s }, "first key")
        fuzzyCompare(geometry(second).x - geometry(first).x, 100 * s + 6, 0.01)
        fuzzyCompare(geometry(below).y - geometry(first).y, 50 * s + 6, 0.01)
        fuzzyCompare(first.fontSize, 18 * s, 1e-9)

        const helpButton = findChild(win, "helpButton")
        compareGeometry(helpButton, { x: data.width - 40 * s, y: data.height - 40 * s,
                                      width: 30 * s, height: 30 * s }, "help button")
        fuzzyCompare(helpButton.radius, 15 * s, 1e-9)

        mouseClick(helpButton)
        compareGeometry(findChild(win, "helpOverlay"),
                        { x: data.width / 4, y: data.height / 4,
                          width: data.width / 2, height: data.height / 2 }, "help panel")
    }

    function test_minimumSizeFigures() {
        resizeWindow(470, 290)
        compare(displayBox.width, 450)
        compare(displayBox.height, 80)
        const key = keyButton("7")
        compare(key.width, 50)
        compare(key.height, 25)
        compare(expressionLine.font.pixelSize, 10)
        compare(resultLine.font.pixelSize, 15)
        compare(key.children[1].font.pixelSize, 9)
    }
}
