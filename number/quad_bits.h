// The binary128 value with given bits, for code that builds results in
// integer arithmetic.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Through an SSE register: a store of two halves followed by the 16-byte load
// of the result cannot be forwarded and stalls the caller.
inline __float128 quadFromBits(unsigned __int128 bits)
{
#if defined(__SSE2__)
    auto high = static_cast<long long>(static_cast<std::uint64_t>(bits >> 64));
    auto low = static_cast<long long>(static_cast<std::uint64_t>(bits));
    return std::bit_cast<__float128>(_mm_set_epi64x(high, low));
#else
    return std::bit_cast<__float128>(bits);
#endif
}
