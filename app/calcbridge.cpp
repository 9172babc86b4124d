#include "app/calcbridge.h"

#include <string>

#include "expression/parser.h"
#include "number/number.h"

namespace {

constexpr std::size_t shownFractionDigits = 10;

// Truncates, without rounding, to at most ten characters behind the first
// "." or, when there is none, the first ",".
std::string cutFraction(std::string text)
{
    std::size_t separator = text.find('.');
    if (separator == std::string::npos)
        separator = text.find(',');
    if (separator != std::string::npos && text.size() > separator + 1 + shownFractionDigits)
        text.resize(separator + 1 + shownFractionDigits);
    return text;
}

}  // namespace

QString CalcBridge::evaluate(const QString &expr)
{
    const std::string text = expr.toStdString();
    // Cleared before the parser exists: nothing of an earlier call may count.
    num_except = 0;
    Parser parser(text);
    const Number value = parser.parse();
    const int except = num_except;
    if (except != 0)
        return QStringLiteral("Error ") + QString::number(except, 16);
    return QString::fromStdString(cutFraction(value.toString()));
}
