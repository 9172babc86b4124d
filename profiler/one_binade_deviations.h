// The sums of the second look computed on integers, for a block of values
// of one binade.
#pragma once

#include <span>

#include "number/number.h"

// The deviations d = x − center of a block of values with the center's sign
// and binade are exact: d = k · 2^scale with an integer k, the difference of
// the significands. addOneBinadeDeviations gives `sum` and `sumOfSquares` the values that
//
//     for each x: deviation d (exact); addValuesAndSquares over the d's
//
// leaves them, every step of which is the exact result rounded to binary128
// (a double step that would round goes to binary128): Σd as an integer,
// where the bound on its partial sums shows that none of them rounds, and
// Σd² with each square and each sum rounded to nearest on integers (or, for
// doubles, an integer sum that shows itself exact). The sums come back in
// binary128 mode, with those values. False, with nothing changed, for any
// other block: a value of another sign or binade, a NaN or an infinity, a
// sum that is not on the grid or would round.
// `allEqualToFirst` is and-ed with whether every value equals `first`.
bool addOneBinadeDeviations(std::span<const Number> values, __float128 center, __float128 first, Number& sum,
                            Number& sumOfSquares, bool& allEqualToFirst);
