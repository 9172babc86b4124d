#include "app/calcbridge.h"

#include <string>

#include "expression/parser.h"
#include "number/decimal_separator.h"
#include "number/number.h"

namespace {

// The result line shows at most this many digits behind the separator.
constexpr std::size_t shownFractionDigits = 10;

}  // namespace

QString CalcBridge::evaluate(const QString& expr)
{
    const std::string text = expr.toStdString();
    // Cleared before the parser exists: nothing of an earlier call may count.
    num_except = 0;
    Parser parser(text);
    const Number value = parser.parse();
    const int except = num_except;
    if (except != 0)
        return QStringLiteral("Error ") + QString::number(except, 16);
    return QString::fromStdString(cutFraction(value.toString(), shownFractionDigits));
}
