// The binary128 value of a decimal m * 10^e, rounded to nearest with ties to
// even as strtoflt128 rounds it, in integer arithmetic: no software
// floating-point routine and no access to the floating-point environment.
#pragma once

#include "number/shortcuts/wide_integer.h"

// The exponents for which the integer arithmetic below stays exact.
inline constexpr int minShortcutDecimalExponent = -54;  // 2 * 5^54 < 2^128
inline constexpr int maxShortcutDecimalExponent = 55;   // 5^55 < 2^128
// 10^34 - 1 < 2^113: 34 significant digits fit the binary128 significand.
inline constexpr int maxShortcutSignificantDigits = 34;

// The bits of the positive binary128 value nearest to m * 10^e, for
// 0 < m < 10^34 and e within the exponents above. Every such value is normal
// in double as well as in binary128.
UInt128 decimalToQuadBits(UInt128 m, int e);
