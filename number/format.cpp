// Fixed-point decimal text of a Number: 34 digits in all, never an exponent.
#include <algorithm>
#include <cstdio>
#include <string>

#include "number/decimal_separator.h"
#include "number/number.h"

namespace {

int print(char* out, std::size_t size, const char* format, double x)
{
    return std::snprintf(out, size, format, x);
}

int print(char* out, std::size_t size, const char* format, __float128 x)
{
    return quadmath_snprintf(out, size, format, x);
}

const char* integerFormat(double)
{
    return "%.0f";
}
const char* integerFormat(__float128)
{
    return "%.0Qf";
}
const char* conversionBuilder(double)
{
    return "%%.%df";
}
const char* conversionBuilder(__float128)
{
    return "%%.%dQf";
}

// The printing functions report the length they need even when the buffer is
// too small, so neither the digit count nor the text is ever cut.
template <class T>
int integerDigits(T x)
{
    char probe[256];
    int length = print(probe, sizeof probe, integerFormat(x), x);
    return probe[0] == '-' ? length - 1 : length;
}

template <class T>
std::string printWhole(const char* conversion, T x)
{
    char buffer[512];
    int length = print(buffer, sizeof buffer, conversion, x);
    if (length < static_cast<int>(sizeof buffer))
        return std::string(buffer, length);
    std::string text(length, '\0');
    print(text.data(), text.size() + 1, conversion, x);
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
    std::snprintf(conversion, sizeof conversion, conversionBuilder(x), fractionDigits);
    std::string text = printWhole(conversion, x);
    trimFraction(text);
    return text == "-0" ? "0" : text;
}

}  // namespace

std::string Number::toString() const
{
    return prec == PREC::DOUBLE ? fixedText(roundError(dbl)) : fixedText(roundErrorq(flt128));
}
