// The binary128 value with given bits, for code that builds results in
// integer arithmetic.
#pragma once

#include <bit>
#include <cstdint>

#include <emmintrin.h>

// Through an SSE register: a store of two halves followed by the 16-byte load
// of the result cannot be forwarded and stalls the caller.
inline __float128 quadFromBits(unsigned __int128 bits)
{
    auto high = static_cast<long long>(static_cast<std::uint64_t>(bits >> 64));
    auto low = static_cast<long long>(static_cast<std::uint64_t>(bits));
    return std::bit_cast<__float128>(_mm_set_epi64x(high, low));
}

// The binary128 bits of a double that is zero or normal: the same sign, the
// exponent rebiased, the 52 fraction bits at the top of the 112. Shifted down
// by four bits, the double's exponent field lands where binary128 keeps its
// own, with the top 48 fraction bits below it in the same word.
inline unsigned __int128 quadBitsOfDouble(double x)
{
    constexpr std::uint64_t sign = std::uint64_t{1} << 63;
    constexpr std::uint64_t rebias = std::uint64_t{16383 - 1023} << 48;
    auto bits = std::bit_cast<std::uint64_t>(x);
    std::uint64_t magnitude = bits & ~sign;
    std::uint64_t high = (bits & sign) | (magnitude == 0 ? 0 : (magnitude >> 4) + rebias);
    return static_cast<unsigned __int128>(high) << 64 | (bits << 60);
}
