// Fixed-point decimal text of a Number: 34 digits in all, never an exponent.
#include <algorithm>
#include <cstdio>
#include <string>

#include "number/decimal_separator.h"
#include "number/internal/format_functions.h"
#include "number/number.h"

using namespace number_internal;

namespace {

// The printing functions report the length they need even when the buffer is
// too small, so neither the digit count nor the text is ever cut.
template <class T>
int integerDigits(T x)
{
    char probe[256];
    int length = formats::print(probe, sizeof probe, formats::integerConversion(x), x);
    return probe[0] == '-' ? length - 1 : length;
}

template <class T>
std::string printWhole(const char* conversion, T x)
{
    char buffer[512];
    int length = formats::print(buffer, sizeof buffer, conversion, x);
    if (length < static_cast<int>(sizeof buffer))
        return std::string(buffer, length);
    std::string text(length, '\0');
    formats::print(text.data(), text.size() + 1, conversion, x);
    return text;
}

void trimFraction(std::string& text)
{
    std::size_t separator = decimalSeparator(text);
    if (separator == std::string::npos)
        return;
    std::size_t last = text.find_last_not_of('0');
    text.erase(last == separator ? separator : last + 1);
}

template <class T>
std::string fixedText(T x)
{
    int fractionDigits = std::max(0, 34 - integerDigits(x));
    char conversion[32];
    std::snprintf(conversion, sizeof conversion, formats::fixedConversionBuilder(x), fractionDigits);
    std::string text = printWhole(conversion, x);
    trimFraction(text);
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string Number::toString() const
{
    return prec == PREC::DOUBLE ? fixedText(formats::snappedToInteger(dbl))
                                : fixedText(formats::snappedToInteger(flt128));
}
