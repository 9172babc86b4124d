import QtQuick 2.15
import QtTest 1.15

CalculatorTestCase {
    name: "Scrolling"

    FontMetrics {
        id: metrics
    }

    readonly property var rightArrow: ({ key: Qt.Key_Right })
    readonly property var leftArrow: ({ key: Qt.Key_Left })

    // 2^300 has 91 digits: far wider than the display at any window size.
    function showLongResult() {
        clickKeys(["xⁿ", "2", ",", "3", "0", "0", ")", "="])
        verify(resultLine.text.startsWith("2037035976"), resultLine.text)
    }

    function scrollLimit() {
        return displayFlick.contentWidth - displayBox.width
    }

    function scrollToLimit() {
        while (displayFlick.contentX < scrollLimit())
            typeKeys([rightArrow])
    }

    function test_widthMatchesDisplayAtStart() {
        compare(displayFlick.contentWidth, displayBox.width)
        compare(displayFlick.contentX, 0)
    }

    function test_arrowsChangeNothingWhileEverythingFits() {
        clickKeys(["1", "2", "+", "3", "="])
        typeKeys([rightArrow, rightArrow, leftArrow])
        compare(displayFlick.contentWidth, displayBox.width)
        compare(displayFlick.contentX, 0)
    }

    function test_arrowSteps_data() {
        return [
            { tag: "940 x 580", width: 940, height: 580, step: 20 },
            { tag: "470 x 290", width: 470, height: 290, step: 10 }
        ]
    }

    function test_arrowSteps(data) {
        resizeWindow(data.width, data.height)
        showLongResult()
        fuzzyCompare(displayFlick.contentWidth, expectedDisplayWidth(metrics), 0.01)
        verify(scrollLimit() > 3 * data.step, "the result overflows by several steps")

        let expected = 0
        while (expected < scrollLimit()) {
            typeKeys([rightArrow])
            expected = Math.min(scrollLimit(), expected + data.step)
            fuzzyCompare(displayFlick.contentX, expected, 1e-6)
        }
        typeKeys([rightArrow])
        fuzzyCompare(displayFlick.contentX, scrollLimit(), 1e-6)

        while (expected > 0) {
            typeKeys([leftArrow])
            expected = Math.max(0, expected - data.step)
            fuzzyCompare(displayFlick.contentX, expected, 1e-6)
        }
        typeKeys([leftArrow])
        compare(displayFlick.contentX, 0)
    }

    // Offset 0 must show the first digit whole, the limit the last digit.
    function test_bothEndsOfLongResultAreReachable() {
        showLongResult()
        metrics.font = resultLine.font
        const inkStart = metrics.boundingRect(resultLine.text).x
        const textLeft = resultLine.width - resultLine.rightPadding - resultLine.contentWidth
        verify(textLeft + inkStart >= -0.5, "the first digit begins at " + (textLeft + inkStart))
        scrollToLimit()
        const textRightInView = resultLine.width - resultLine.rightPadding - displayFlick.contentX
        verify(textRightInView <= displayBox.width, "the result ends at " + textRightInView)
    }

    function test_longExpressionWidensTheDisplay() {
        typeKeys(Array(120).fill("7"))
        fuzzyCompare(displayFlick.contentWidth, expectedDisplayWidth(metrics), 0.01)
        verify(displayFlick.contentWidth > displayBox.width)
        scrollToLimit()
        verify(displayFlick.contentX > 0)
    }

    function test_clearResetsWidthAndOffset() {
        showLongResult()
        typeKeys([rightArrow, rightArrow, rightArrow])
        verify(displayFlick.contentX > 0)
        clickKeys(["C"])
        compare(displayFlick.contentWidth, displayBox.width)
        compare(displayFlick.contentX, 0)
    }

    function test_offsetIsPulledBackWhenWidthShrinks() {
        showLongResult()
        scrollToLimit()
        const oldLimit = scrollLimit()
        // pow(2,300) becomes pow(2,200), 61 digits: still wider than the display.
        typeKeys([{ key: Qt.Key_Backspace }, { key: Qt.Key_Backspace }, { key: Qt.Key_Backspace },
                  { key: Qt.Key_Backspace }, "2", "0", "0", ")", { key: Qt.Key_Return }])
        compare(expressionLine.text, "pow(2,200)")
        verify(scrollLimit() > 0 && scrollLimit() < oldLimit)
        fuzzyCompare(displayFlick.contentX, scrollLimit(), 1e-6)
    }

    // The offset keeps its place across a resize unless it lies beyond the
    // new limit, which then pulls it back.
    function test_widthAndOffsetFollowWindowSize() {
        showLongResult()
        scrollToLimit()
        resizeWindow(470, 290)
        fuzzyCompare(displayFlick.contentWidth, expectedDisplayWidth(metrics), 0.01)
        verify(scrollLimit() > 0)
        fuzzyCompare(displayFlick.contentX, scrollLimit(), 1e-6)

        typeKeys([leftArrow, leftArrow])
        const offset = displayFlick.contentX
        resizeWindow(1400, 900)
        fuzzyCompare(displayFlick.contentWidth, expectedDisplayWidth(metrics), 0.01)
        fuzzyCompare(displayFlick.contentX, offset, 1e-6)
    }
}
