// Text to Number: binary128 first, double mode whenever that is exact.
#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "number/internal/text_conversion.h"

namespace number_internal {

namespace {

// The text lies beyond the binary128 range or underflows it: the value is
// taken from strtod, whose result is an infinity, a zero or a subnormal.
Number outOfRange(const char* text, __float128 quad)
{
    if (isinfq(quad))
        num_except |= signbitq(quad) ? EXC_NEG_INF : EXC_INPUT_INF;
    Number number;
    number.flt128 = quad;
    errno = 0;
    number.dbl = std::strtod(text, nullptr);
    bool positiveInfinity = std::isinf(number.dbl) && !std::signbit(number.dbl);
    num_except |= positiveInfinity ? EXC_INPUT_INF : EXC_NEG_INF;
    return number;
}

// Whether the text is written in digits, rather than as inf, infinity or nan.
bool isNumeral(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (*text == '+' || *text == '-')
        ++text;
    return std::isdigit(static_cast<unsigned char>(*text)) || *text == '.';
}

// strtoflt128 misses some overflows at the top of the binary128 range: a
// value that rounds past the largest number comes back as an infinity or
// even a NaN, with errno 0 (0x8p16381 and 1.1897314953572317650857593266280071e4932
// give infinity, 0x9p16381 a NaN). In digits, no finite text has either value.
bool isUnreportedOverflow(const char* text, __float128 quad)
{
    return !finiteq(quad) && isNumeral(text);
}

}  // namespace

Number convertText(const char* text)
{
    char* end = nullptr;
    errno = 0;
    __float128 quad = strtoflt128(text, &end);
    if (isUnreportedOverflow(text, quad)) {
        constexpr __float128 infinity = std::numeric_limits<double>::infinity();
        return outOfRange(text, copysignq(infinity, quad));
    }
    if (errno == ERANGE)
        return outOfRange(text, quad);
    if (*end != '\0')
        num_except |= EXC_SYNTAX;
    Number number(quad);
    double rounded = static_cast<double>(quad);
    // A NaN never compares equal and so stays in binary128.
    if (static_cast<__float128>(rounded) == quad) {
        number.dbl = rounded;
        number.prec = PREC::DOUBLE;
    }
    return number;
}

Number convertText(std::string_view text)
{
    // Texts of data files are short: most are terminated in place on the stack.
    constexpr std::size_t shortText = 127;
    if (text.size() > shortText)
        return convertText(std::string(text).c_str());
    std::array<char, shortText + 1> terminated;
    text.copy(terminated.data(), text.size());
    terminated[text.size()] = '\0';
    return convertText(terminated.data());
}

}  // namespace number_internal
