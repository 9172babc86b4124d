// The binary128 value of a decimal whose significand or exponent lies beyond
// the exact integer arithmetic of decimal_to_quad.h: up to 38 significant
// digits, perhaps followed by more that are not all zero, times a power of ten
// anywhere in the binary128 range.
#pragma once

#include <optional>

#include "number/shortcuts/wide_integer.h"

namespace number_internal {

// 10^38 - 1 < 2^127: the digits a significand holds.
inline constexpr int maxWideSignificantDigits = 38;

// The bits of the positive binary128 value nearest to (m + tail) * 10^e,
// rounded to nearest with ties to even, for 0 < m < 10^38 and
// minPowerOfTen <= e <= maxPowerOfTen; the tail lies strictly between 0 and 1
// when `moreDigits` is set, which needs m to have 38 digits, and is 0
// otherwise. Empty when the value is below 2^-16381 or hardly above it, or
// from 2^16383 on; and when it lies too near the half way point between two
// binary128 values for the 192 bits of the power to decide the rounding.
std::optional<UInt128> wideDecimalToQuadBits(UInt128 m, int e, bool moreDigits);

}  // namespace number_internal
