// The rung of the text ladder for a scanned decimal within the limits of
// exact_decimal_limits.h, zero among them: its binary128 value built exactly
// in integer arithmetic (decimal_to_quad.h).
#pragma once

#include "number/internal/binary_format.h"
#include "number/number.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/decimal_to_quad.h"
#include "number/shortcuts/exact_decimal_limits.h"
#include "number/shortcuts/store_number.h"

namespace number_internal {

namespace {

constexpr UInt128 maxShortcutSignificand = [] {
    UInt128 power = 1;
    for (int i = 0; i < maxShortcutSignificantDigits; ++i)
        power *= 10;
    return power - 1;
}();

// Stores the Number of the decimal and returns true where the exact
// arithmetic takes it; a zero is stored as it is. False, leaving `out`
// alone, for every other decimal.
[[gnu::always_inline]] inline bool convertDecimalWithinExactLimits(const Decimal& decimal, Number& out)
{
    if (decimal.digits != 0 &&
        (decimal.exponent < minShortcutDecimalExponent || decimal.exponent > maxShortcutDecimalExponent ||
         decimal.digits > maxShortcutSignificand || decimal.moreDigits))
        return false;
    UInt128 bits = decimal.digits == 0     ? 0
                   : decimal.exponent == 0 ? integerToQuadBits(decimal.digits)
                                           : decimalToQuadBits(decimal.digits, decimal.exponent);
    storeValue(bits, decimal.negative, out);
    return true;
}

}  // namespace

}  // namespace number_internal
