// The window's display shows the times and divide keys as "×" and "÷"; the
// expression language writes them "*" and "/". The window (Main.qml,
// evaluateExpression) and the terminal's --eval map them the same way, so a
// text typed in either gives the same result.
#pragma once

#include <QString>

inline QString expressionOfDisplayText(QString display)
{
    return display.replace(QChar(0x00D7), QLatin1Char('*')).replace(QChar(0x00F7), QLatin1Char('/'));
}
