// The decimals m * 10^e whose binary128 value 128-bit integer arithmetic
// finds exactly, with the powers of five and their reciprocals in 128 bits:
// the domain of decimal_to_quad.h and of the estimated quotient of
// decimal_quotient.h, and the test that sends a decimal to them.
#pragma once

namespace number_internal {

inline constexpr int minShortcutDecimalExponent = -54;  // 2 * 5^54 < 2^128
inline constexpr int maxShortcutDecimalExponent = 55;   // 5^55 < 2^128
// 10^34 - 1 < 2^113: 34 significant digits fit the binary128 significand.
inline constexpr int maxShortcutSignificantDigits = 34;

}  // namespace number_internal
