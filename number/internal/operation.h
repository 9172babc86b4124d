// The start and the end that every arithmetic operation and function shares.
#pragma once

#include "number/internal/fpflags.h"
#include "number/number.h"

namespace number_internal {

// Clears the exception flags and the register before a computation; returns
// the cleared state of the flags.
inline fpflags::State beginOperation()
{
    fpflags::State cleared = fpflags::clearAll();
    num_except = 0;
    return cleared;
}

// testFlags with flags already read: or-s the bits for them and for the
// class of `result` into the register, then clears the flags.
void recordOutcome(const Number& result, fpflags::State state);

// Wraps a computed value, pinned before the flags are read, and records the
// outcome of the computation in the register.
template <class T>
Number finishOperation(T value)
{
    fpflags::opaque(value);
    Number result(value);
    result.testFlags();
    return result;
}

// The value in binary128, widened exactly from double mode when needed.
inline __float128 wideValue(const Number& number)
{
    return number.prec == PREC::DOUBLE ? number.to_flt128() : number.flt128;
}

}  // namespace number_internal
