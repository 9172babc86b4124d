// The decimal separator in the text of a Number, and cutting the digits behind
// it. The printing functions write the separator of the C locale, a "." in the
// programs' own "C" locale; a "," is looked for only when there is no ".".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where the first "." stands, or else the first ","; npos when there is neither.
inline std::size_t decimalSeparator(std::string_view text)
{
    std::size_t const point = text.find('.');
    return point != std::string_view::npos ? point : text.find(',');
}

// Truncates, without rounding, to at most `digits` characters behind the
// decimal separator. Zeros left at the end stay; a text without a separator
// stays whole.
inline std::string cutFraction(std::string text, std::size_t digits)
{
    std::size_t const separator = decimalSeparator(text);
    if (separator != std::string::npos && text.size() - separator - 1 > digits)
        text.resize(separator + 1 + digits);
    return text;
}
