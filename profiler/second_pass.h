// The variance computed again from the values, where the one-pass formula
// cannot be trusted with it.
#pragma once

#include <cstdint>
#include <optional>

#include "number/number.h"
#include "profiler/value_replay.h"

// The sample standard deviation of the replayed values by the corrected
// two-pass formula, (Σd² − (Σd)²/N) / (N − 1) with d = x − `mean`, every step
// in binary128: the deviations from the first pass's mean are small, so their
// squares add up without cancelling, and the correction takes out what the
// mean's own rounding leaves. Where the squares could overflow, the values
// are scaled by a power of two first, which is exact, and the root scaled
// back, infinite where the deviation is beyond binary128. Values all equal to
// the first give 0. Nothing where a value is a NaN or an infinity.
std::optional<Number> secondPassStddev(const ValueReplay& replay, const Number& mean, const Number& sumOfSquares,
                                       std::uint64_t count);
