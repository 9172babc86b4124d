// The powers of five and their reciprocals for dividing by powers of ten,
// and the quotient estimated from a reciprocal alone, which settles the
// rounding of almost every decimal with a fraction without the exact
// division. Inline, for the shortcut of the commonest texts.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "number/internal/binary_format.h"
#include "number/shortcuts/exact_decimal_limits.h"
#include "number/shortcuts/wide_integer.h"

namespace number_internal {

namespace decimal_quotient {

inline constexpr std::size_t powerCount = maxShortcutDecimalExponent + 1;
inline constexpr int powersOfFiveIn64Bits = 28;  // 5^27 < 2^63

inline constexpr std::array<UInt128, powerCount> powersOfFive = [] {
    std::array<UInt128, powerCount> powers{};
    UInt128 power = 1;
    for (UInt128& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// floor(2^(127 + w) / d), w the bit width of d: a reciprocal of d with its
// top bit at 2^127, by bitwise long division. Division by multiplying with a
// precomputed reciprocal, as in Granlund and Montgomery, "Division by
// invariant integers using multiplication" (1994).
constexpr UInt128 reciprocalOf(UInt128 d)
{
    int top = 127 + std::bit_width(d);
    UInt128 quotient = 0;
    UInt128 remainder = 0;
    for (int bit = top; bit >= 0; --bit) {
        UInt128 twice = remainder * 2 + (bit == top);  // below 2d < 2^128
        bool fits = twice >= d;
        quotient = quotient * 2 + fits;
        remainder = fits ? twice - d : twice;
    }
    return quotient;
}

inline constexpr std::size_t reciprocalCount = -minShortcutDecimalExponent + 1;

inline constexpr std::array<UInt128, reciprocalCount> reciprocalsOfFive = [] {
    std::array<UInt128, reciprocalCount> reciprocals{};
    for (std::size_t k = 1; k < reciprocals.size(); ++k)
        reciprocals[k] = reciprocalOf(powersOfFive[k]);
    return reciprocals;
}();

// Without the remainder and without shifts of 128-bit values by a variable
// count, m being 64 or 128 bits wide. With m shifted to its top bit, the top
// 128 bits T of m * reciprocal lie below the exact scaled quotient V by less
// than 2 and at or above 2^126; T shifted to its top bit (doubled at most
// once) lies below it by less than 4. The bits below the 113 kept ones then
// decide the rounding unless they lie within 4 below the half way point: such
// a rare text takes the exact division instead. V is never exactly half way,
// since then m / 10^k would be a binary fraction of at most 113 bits.
// For 0 < m < 2^113 and k from 1 up.
template <typename Significand>
inline std::optional<UInt128> divideByPowerOfTenEstimated(Significand m, int k)
{
    constexpr int significandWidth = sizeof(Significand) * 8;
    constexpr int droppedBits = 128 - QuadFormat::significandBits;  // 15
    constexpr std::uint64_t droppedMask = (std::uint64_t{1} << droppedBits) - 1;
    constexpr std::uint64_t half = std::uint64_t{1} << (droppedBits - 1);

    int leadingZeros = std::countl_zero(m);
    Significand normalized = m << leadingZeros;
    UInt256 product = multiplyWide(normalized, reciprocalsOfFive[static_cast<std::size_t>(k)]);
    UInt128 top = significandWidth == 64 ? product.high << 64 | product.low >> 64 : product.high;
    // Without a branch: the top bit is set for about half of all texts.
    auto doubled = static_cast<int>((top >> 127) ^ 1);
    top += top & (UInt128{0} - static_cast<UInt128>(doubled));

    auto dropped = static_cast<std::uint64_t>(top) & droppedMask;
    if (dropped <= half && dropped + 4 > half)
        return std::nullopt;

    int w = std::bit_width(powersOfFive[static_cast<std::size_t>(k)]);
    int exponent = significandWidth - w - leadingZeros - k - doubled;  // of the leading bit
    UInt128 fraction = (top << 1) >> (droppedBits + 1);
    // A round-up carries out of the fraction into the exponent field, which is
    // the next power of two.
    return (static_cast<UInt128>(QuadFormat::exponentBias + exponent) << QuadFormat::fractionBits) + fraction +
           (dropped > half);
}

}  // namespace decimal_quotient

}  // namespace number_internal
