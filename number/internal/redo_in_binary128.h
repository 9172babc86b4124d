// When a double step is redone in binary128, the way the operators' quad
// retry does it: the operands promoted, the operation computed from their
// values as they were. A step that overflows or underflows is redone
// everywhere (the operators' own rule). Beside it, a step whose result
// merely rounds is redone under one of two conditions:
//
//  - the operators, for a sum, difference or product of two whole numbers:
//    a double rounds those once they pass 2^53, and 999999999 * 999999999
//    would show every digit of a wrong integer;
//  - the arithmetic of long computations over data (exact_double.h), for
//    any step on two doubles: a one-pass variance cancels its sums down to
//    the digits that a rounding sum would have lost.
//
// The operators keep the double result of a quotient and of a step on an
// operand with a fraction: neither is a whole number in general, and a
// quotient such as 1 / 3 rounds in binary128 as well.
#pragma once

#include <cfenv>
#include <functional>
#include <type_traits>

#include "number/internal/binary_format.h"

namespace number_internal {

namespace redo {

// The step raised inexact and nothing else: its result rounded, in range.
inline bool merelyRounded(int raised)
{
    return raised == FE_INEXACT;
}

template <class Operation>
inline constexpr bool isWholeNumberOperation =
    std::is_same_v<Operation, std::plus<>> || std::is_same_v<Operation, std::minus<>> ||
    std::is_same_v<Operation, std::multiplies<>>;

// Finite, with no significand bit below the binary point. Read from the
// bits, so that it raises no flag before the flags are read.
inline bool isWhole(double x)
{
    int exponent = DoubleFormat::exponentOf(x) - DoubleFormat::exponentBias;
    if (exponent < 0)
        return (DoubleFormat::bitsOf(x) << 1) == 0;
    if (exponent >= DoubleFormat::fractionBits)
        return DoubleFormat::exponentOf(x) != DoubleFormat::infinityExponent;
    return (DoubleFormat::bitsOf(x) & (DoubleFormat::fractionMask >> exponent)) == 0;
}

// The operators' condition. Whole operands raise no invalid operation,
// division by zero or underflow: for them "merely rounded" is the inexact
// flag without overflow (an overflow takes the retry of its own).
template <class Operation>
bool byOperators(double a, double b, int raised)
{
    return isWholeNumberOperation<Operation> && merelyRounded(raised) && isWhole(a) && isWhole(b);
}

// The condition of the long computations over data.
inline bool byLongComputations(int raised)
{
    return merelyRounded(raised);
}

// The exact sum, difference or product of two whole numbers is whole, and a
// double holds every whole number below 2^53: so one that rounds lies at 2^53
// or beyond, before the rounding and after it. byOperators holds only where
// this does, which costs no reading of the flags.
template <class Operation>
bool operatorsMayRedo(double a, double b, double result)
{
    constexpr int exponentOfTwoTo53 = DoubleFormat::exponentBias + DoubleFormat::significandBits;
    return isWholeNumberOperation<Operation> && DoubleFormat::exponentOf(result) >= exponentOfTwoTo53 && isWhole(a) &&
           isWhole(b);
}

}  // namespace redo

}  // namespace number_internal
