// Exact in-place widening of a double-mode Number, shared by the
// comparisons and the arithmetic.
#pragma once

#include "number/number.h"

namespace number_internal {

// Writes only the mutable fields, so that const operands can be promoted.
inline void promote(const Number& number)
{
    number.flt128 = number.dbl;
    number.prec = PREC::FLT128;
}

// Promotes whichever operand is in double mode when the modes differ.
inline void alignModes(const Number& a, const Number& b)
{
    if (a.prec == b.prec)
        return;
    promote(a.prec == PREC::DOUBLE ? a : b);
}

}  // namespace number_internal
