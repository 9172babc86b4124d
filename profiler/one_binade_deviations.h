// The sums of the second look computed on integers, for a block of values
// of one binade.
#pragma once

#include <span>

#include "number/number.h"

// The deviations d = x − center of values with the center's sign and
// binade are exact, d = ±k · 2^scale with k the difference of the
// significands, and so is every step that the second look's general code
// takes with them (a deviation, then addValuesAndSquares over a block of
// them) the exact result rounded to binary128. This gives `sum` and
// `sumOfSquares` the values that those steps leave, in binary128 mode: Σd as
// an integer, where a bound on its partial sums shows that none of them
// rounds, and Σd² with each square and each sum rounded to nearest on
// integers (for doubles, an integer sum that shows itself exact). False,
// with nothing changed, for any other block: a value of another sign or
// binade (a NaN, an infinity, a zero), a sum off the deviations' grid or
// one that could round. `allEqualToFirst` is and-ed with whether every value
// equals `first`.
bool addOneBinadeDeviations(std::span<const Number> values, __float128 center, __float128 first, Number& sum,
                            Number& sumOfSquares, bool& allEqualToFirst);
