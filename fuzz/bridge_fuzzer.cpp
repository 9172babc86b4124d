// CalcBridge::evaluate on arbitrary UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include <QByteArray>
#include <QString>

#include "app/calcbridge.h"
#include "expression/parser.h"
#include "reference/checks.h"

using checks::require;

namespace {

// "Error " and the register in lower-case hexadecimal without leading zeros.
std::string errorText(int reg)
{
    return "Error " + QString::number(reg, 16).toStdString();
}

// The value text as the bridge has to show it: toString's text with at most
// ten characters kept behind the first "." (or, without one, the first ",").
std::string cutToTenPlaces(std::string text)
{
    auto separator = text.find('.');
    if (separator == std::string::npos)
        separator = text.find(',');
    if (separator != std::string::npos && text.size() > separator + 11)
        text.resize(separator + 11);
    return text;
}

std::string parsedText(const std::string& utf8)
{
    Parser parser(utf8);
    return parser.parse().toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CalcBridge bridge;
    const QString expr = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const std::string shown = bridge.evaluate(expr).toStdString();
    const int reg = num_except;
    require(checks::registerIsClean(reg), "register holds only bits 0x02 to 0x40");
    if (reg != 0) {
        require(shown == errorText(reg), "a set register shows as its error text");
        return 0;
    }
    // A value: at most ten characters behind the separator; an inf or nan
    // text comes from abs or neg of a non-finite value, which set no bit.
    require(checks::isNumberText(shown, 10), "a clean register shows a number text cut to ten places");
    require(shown == cutToTenPlaces(parsedText(expr.toStdString())), "the shown text is the value's text, cut");
    return 0;
}
