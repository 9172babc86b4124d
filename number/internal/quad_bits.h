// The binary128 value with given bits, for code that builds results in
// integer arithmetic.
#pragma once

#include <bit>
#include <cstdint>

#include <emmintrin.h>

#include "number/internal/binary_format.h"

namespace number_internal {

// Through an SSE register, where the value is returned: built in memory from
// two 8-byte halves, it would be read back in one 16-byte load, which spans
// both stores, so it cannot take its bytes from them and waits until they
// reach the cache.
inline __float128 quadFromBits(UInt128 bits)
{
    auto high = static_cast<long long>(static_cast<std::uint64_t>(bits >> 64));
    auto low = static_cast<long long>(static_cast<std::uint64_t>(bits));
    return std::bit_cast<__float128>(_mm_set_epi64x(high, low));
}

// The binary128 bits of a double that is zero or normal: the same sign, the
// exponent rebiased, the double's fraction at the top of the wider one.
// Shifted down by the four bits that binary128's exponent field has more, the
// double's exponent field lands where binary128 keeps its own, with the top
// 48 fraction bits below it in the same word.
inline UInt128 quadBitsOfDouble(double x)
{
    constexpr std::uint64_t sign = DoubleFormat::signBit;
    constexpr int shiftDown = QuadFormat::exponentBits - DoubleFormat::exponentBits;
    constexpr std::uint64_t rebias = std::uint64_t{widenedExponentRebias} << (QuadFormat::fractionBits - 64);
    auto bits = DoubleFormat::bitsOf(x);
    std::uint64_t magnitude = bits & ~sign;
    std::uint64_t high = (bits & sign) | (magnitude == 0 ? 0 : (magnitude >> shiftDown) + rebias);
    return static_cast<UInt128>(high) << 64 | (bits << widenedFractionShift);
}

}  // namespace number_internal
