// The value of a Number whichever of its two fields holds it.
#pragma once

#include "number/number.h"

inline __float128 valueOf(const Number& x)
{
    return x.prec == PREC::DOUBLE ? x.to_flt128() : x.flt128;
}
