// The functions that the C library and libquadmath, or Number itself, give
// each format under a name of its own, under one name for both: for code
// written once, as a template, for double and binary128.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdio>

#include "number/number.h"

namespace number_internal {

namespace formats {

inline double nearestInteger(double x)
{
    return std::round(x);
}
inline __float128 nearestInteger(__float128 x)
{
    return roundq(x);
}

inline bool isInfinite(double x)
{
    return std::isinf(x);
}
inline bool isInfinite(__float128 x)
{
    return isinfq(x);
}

inline double snappedToInteger(double x)
{
    return roundError(x);
}
inline __float128 snappedToInteger(__float128 x)
{
    return roundErrorq(x);
}

inline double gamma(double x)
{
    return Gamma(x);
}
inline __float128 gamma(__float128 x)
{
    return Gammaq(x);
}

// printf formatting of one value, with the length modifier Q for binary128.
inline int print(char* out, std::size_t size, const char* format, double x)
{
    return std::snprintf(out, size, format, x);
}
inline int print(char* out, std::size_t size, const char* format, __float128 x)
{
    return quadmath_snprintf(out, size, format, x);
}

// "%.0f": the integer part, all of it.
inline const char* integerConversion(double)
{
    return "%.0f";
}
inline const char* integerConversion(__float128)
{
    return "%.0Qf";
}

// The format of a format: printed with a digit count, it gives the fixed
// conversion with that many fraction digits.
inline const char* fixedConversionBuilder(double)
{
    return "%%.%df";
}
inline const char* fixedConversionBuilder(__float128)
{
    return "%%.%dQf";
}

}  // namespace formats

}  // namespace number_internal
