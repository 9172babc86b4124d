// When the one-pass formula's variance can be printed as it is.
#pragma once

#include <cstdint>

#include "number/number.h"

// The one-pass formula's terms: the sums as the accumulation left them, and
// the mean, N·mean, N·mean² and their difference from the sum of squares.
struct OnePassTerms {
    std::uint64_t count;
    bool integerValues;  // whether every value is known to be an integer
    const Number& sum;
    const Number& sumOfSquares;
    const Number& mean;
    const Number& countTimesMean;
    const Number& countTimesMeanSquared;
    const Number& difference;
};

struct OnePassVerdict {
    // Whether difference / (N − 1) is good to 25 significant digits by a bound
    // on the rounding the sums and the formula did, or whether the values hold
    // a NaN (which the formula's result shows). False where the variance has
    // to be computed again from the values: a bound too wide for the
    // difference, a difference of 0 or below that may be rounding, or sums or
    // a difference that are infinite.
    bool keepsItsDigits;
    // What Σ(x − mean)² is at least, by the same bound; 0 where nothing is known.
    __float128 leastDifference;
};

OnePassVerdict judgeOnePass(const OnePassTerms& terms);
