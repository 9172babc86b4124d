// CalcBridge: the one object through which the QML window reaches the
// expression parser. It keeps no state between calls.
#pragma once

#include <QObject>
#include <QString>

class CalcBridge : public QObject {
    Q_OBJECT

public:
    // The result line's text for an expression: the value in fixed-point
    // decimal, cut to at most ten digits behind the separator, or "Error "
    // followed by the error register in hexadecimal.
    Q_INVOKABLE QString evaluate(const QString& expr);
};
