// The rung of the text ladder for a nonzero scanned decimal of any exponent
// that powers_of_ten.h holds, and up to 38 significant digits with perhaps
// more behind them: its binary128 value from the 192-bit powers of ten
// (wide_decimal_to_quad.h).
#pragma once

#include <optional>

#include "number/internal/binary_format.h"
#include "number/number.h"
#include "number/shortcuts/decimal_text_scan.h"
#include "number/shortcuts/store_number.h"
#include "number/shortcuts/wide_decimal_to_quad.h"

namespace number_internal {

namespace {

// The Number of a value of any exponent, as the truncated power-of-ten
// product gives it: beyond the normal range of double it is never a double,
// except perhaps below it, where a value with the low 60 bits zero may be a
// subnormal double. Returns false for such a rare value.
bool storeValueOfAnyExponent(UInt128 bits, bool negative, Number& out)
{
    auto exponent = static_cast<unsigned>(bits >> QuadFormat::fractionBits);
    if (exponent >= minDoubleExponent && exponent <= maxDoubleExponent) {
        storeValue(bits, negative, out);
        return true;
    }
    if (exponent < minDoubleExponent && isDouble(bits))
        return false;
    storeNumber(out, 0.0, bits | UInt128{negative} << 127, PREC::FLT128);
    return true;
}

// Stores the Number of the decimal and returns true; false, leaving `out`
// alone, for a zero, where the 192-bit product cannot tell the rounding, and
// for a value below the normal doubles that may be a subnormal double.
[[gnu::always_inline]] inline bool convertDecimalOfAnyExponent(const Decimal& decimal, Number& out)
{
    if (decimal.digits == 0)
        return false;
    std::optional<UInt128> bits = wideDecimalToQuadBits(decimal.digits, decimal.exponent, decimal.moreDigits);
    return bits && storeValueOfAnyExponent(*bits, decimal.negative, out);
}

}  // namespace

}  // namespace number_internal
