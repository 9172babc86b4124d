// The variance computed again from the values, where the one-pass formula
// cannot be trusted with it.
#pragma once

#include <optional>

#include "number/number.h"
#include "profiler/one_pass_bound.h"
#include "profiler/value_replay.h"

// The sample standard deviation of the replayed values by the corrected
// two-pass formula, (Σd² − Σd·(Σd/N)) / (N − 1) with d = x − center, every
// step exact or in binary128: the deviations from a center next to the mean
// are small, so their squares add up without cancelling, and the correction
// takes out what the center's distance from the mean leaves. The center is
// the first pass's mean, or the double nearest it where the first pass's
// `sum` stayed in double (so every value is a double). Where the squares could overflow, the values
// are scaled by a power of two first, which is exact, and the root scaled
// back, infinite where the deviation is beyond binary128. Values all equal to
// the first give 0. Nothing where a value is a NaN or an infinity.
struct FirstPass {
    const OnePassTerms& terms;
    __float128 leastDifference;  // what Σ(x − mean)² is at least; 0 where nothing is known
};

std::optional<Number> secondPassStddev(const ValueReplay& replay, const FirstPass& first);
