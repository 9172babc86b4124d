// Absolute value, negation, power and root.
#include <cmath>

#include "number/internal/operation.h"

using namespace number_internal;

Number Number::abs() const
{
    beginOperation();
    // Changing a sign raises no flag, so no outcome is recorded: the register stays 0 even for a
    // NaN or an infinity.
    return prec == PREC::DOUBLE ? Number(std::fabs(dbl)) : Number(fabsq(flt128));
}

Number Number::negate() const
{
    beginOperation();
    return prec == PREC::DOUBLE ? Number(-dbl) : Number(-flt128);
}

Number Number::pow(const Number& exponent) const
{
    beginOperation();
    __float128 base = wideValue(*this);
    __float128 power = wideValue(exponent);
    fpflags::opaque(base);
    fpflags::opaque(power);
    return finishOperation(powq(base, power));
}

Number Number::root(const Number& index) const
{
    beginOperation();
    __float128 radicand = wideValue(*this);
    __float128 divisor = wideValue(index);
    __float128 one = 1;
    fpflags::opaque(radicand);
    fpflags::opaque(divisor);
    fpflags::opaque(one);
    // The reciprocal is rounded before powq sees it, so the cube root of -8 becomes a non-integer
    // power of a negative base: NaN, with EXC_INVALID. An index of 0 sets EXC_INVALID too, through
    // the division by zero.
    return finishOperation(powq(radicand, one / divisor));
}
