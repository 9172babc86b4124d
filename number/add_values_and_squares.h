// The accumulation loop of a one-pass variance, as one call:
//
//     for (Number& x : values)
//         addValueAndSquare(x, sum, sumOfSquares);
//
// with the same results as that loop, bit for bit: both sums' fields and
// modes, every value's fields and mode (promotions happen in place as the
// operators make them), the register and the exception flags after the last
// operation. Only the cost differs: between the operations nobody can look
// at the register or the flags, so runs of values whose operations all stay
// on the plain path are computed without touching either, with both sums
// kept in registers; any other value goes through addValueAndSquare itself.
// The state that the last operation leaves is set once at the end.
#pragma once

#include <span>

#include "number/number.h"

// sum += x; sumOfSquares += x * x, with the arithmetic of exact_double.h: a
// double sum or square that would round moves to binary128 instead. The
// general code, which the routine below stands in for.
void addValueAndSquare(Number& x, Number& sum, Number& sumOfSquares);

void addValuesAndSquares(std::span<Number> values, Number& sum, Number& sumOfSquares);
