// The binary128 value of a decimal m * 10^e, rounded to nearest with ties to
// even as strtoflt128 rounds it, in integer arithmetic: no software
// floating-point routine and no access to the floating-point environment.
#pragma once

#include <bit>

#include "number/internal/binary_format.h"
#include "number/shortcuts/exact_decimal_limits.h"
#include "number/shortcuts/wide_integer.h"

namespace number_internal {

// The bits of the positive binary128 value nearest to m * 10^e, for
// 0 < m < 10^34 and e within the exponents of exact_decimal_limits.h, where
// the integer arithmetic stays exact, but not 0. Every such value is normal
// in double as well as in binary128.
UInt128 decimalToQuadBits(UInt128 m, int e);

// The bits of a positive integer m < 2^113, which binary128 holds exactly:
// the case of an exponent of 0, inline since integers are the commonest
// texts. Below 2^64 it stays in 64-bit words, where a shift by a variable
// count is one instruction; a 128-bit one takes a double-word shift (shld or
// shrd) and a test of whether the count reaches 64.
inline UInt128 integerToQuadBits(UInt128 m)
{
    if ((m >> 64) == 0) {
        auto low = static_cast<std::uint64_t>(m);
        int top = 63 - std::countl_zero(low);
        std::uint64_t fraction = low << (63 - top) << 1;  // the bits below the leading one, at the top
        auto exponent = static_cast<std::uint64_t>(QuadFormat::exponentBias + top);
        std::uint64_t high = exponent << quadHighFractionBits | fraction >> (64 - quadHighFractionBits);
        return static_cast<UInt128>(high) << 64 | static_cast<UInt128>(fraction << quadHighFractionBits);
    }
    int top = std::bit_width(m) - 1;
    return static_cast<UInt128>(QuadFormat::exponentBias + top) << QuadFormat::fractionBits |
           ((m << (QuadFormat::fractionBits - top)) & QuadFormat::fractionMask);
}

}  // namespace number_internal
