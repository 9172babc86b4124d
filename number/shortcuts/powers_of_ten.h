// The powers of ten of every decimal exponent that a binary128 value of up to
// 38 significant digits can have, each to its leading 192 bits: enough to
// round the product with such a significand correctly, except for the few
// products that lie too near a rounding boundary, which a caller can tell.
// The table is generated at build time by make_powers_of_ten.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace number_internal {

// 10^q = (T + f) * 2^binaryExponent, where T is the 192-bit integer
// high:middle:low with its top bit set, and 0 <= f < 1: the bits are those of
// 10^q rounded down, exact where 10^q has at most 192 significant bits.
struct PowerOfTen {
    std::uint64_t high;
    std::uint64_t middle;
    std::uint64_t low;
    int binaryExponent;
};

// 10^38 * 10^-4971 lies below the least normal binary128 value (about
// 3.4e-4932), 10^4933 above the greatest (about 1.2e4932).
inline constexpr int minPowerOfTen = -4971;
inline constexpr int maxPowerOfTen = 4932;
// 5^82 < 2^192: the bits of 10^q are exact for 0 <= q <= 82.
inline constexpr int maxExactPowerOfTen = 82;
inline constexpr std::size_t powerOfTenCount = maxPowerOfTen - minPowerOfTen + 1;

// 10^q at index q - minPowerOfTen.
extern const std::array<PowerOfTen, powerOfTenCount> powerOfTenTable;

}  // namespace number_internal
