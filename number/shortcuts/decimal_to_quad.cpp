// m * 10^e = m * 5^e * 2^e. For e >= 0 the product m * 5^e is an exact
// integer of at most 241 bits; for e < 0 the quotient m / 5^-e comes from a
// 128-bit reciprocal, corrected by its exact remainder. Either way the result
// is an integer part with a flag for a nonzero rest below it, rounded once.
// Significands and powers below 2^64, the common case, take 64-bit products.
// A quotient is first estimated from the reciprocal alone; only the few that
// lie too near a rounding boundary for the estimate take the exact division.
#include "number/shortcuts/decimal_to_quad.h"

#include <bit>
#include <cstddef>
#include <optional>

#include "number/internal/binary_format.h"
#include "number/shortcuts/decimal_quotient.h"

namespace number_internal {

namespace {

using namespace decimal_quotient;

constexpr UInt128 one = 1;

// The value (x + rest) * 2^exponent, where rest lies strictly between 0 and 1
// when `inexact` is set and is 0 otherwise.
struct ScaledInteger {
    UInt128 x;
    int exponent;
    bool inexact;
};

// Rounds to the 113-bit significand, to nearest with ties to even, and packs
// the bits. An inexact value always has more than 113 bits in x.
UInt128 roundAndPack(ScaledInteger value)
{
    int width = std::bit_width(value.x);
    UInt128 significand;
    if (width <= QuadFormat::significandBits) {
        significand = value.x << (QuadFormat::significandBits - width);
    } else {
        int drop = width - QuadFormat::significandBits;
        UInt128 dropped = value.x & ((one << drop) - 1);
        UInt128 half = one << (drop - 1);
        significand = value.x >> drop;
        bool up = dropped > half || (dropped == half && (value.inexact || (significand & 1) != 0));
        significand += up;
        if (significand >> QuadFormat::significandBits) {  // rounded up to the next power of two
            significand >>= 1;
            ++width;
        }
    }
    auto biased = static_cast<UInt128>(QuadFormat::exponentBias + value.exponent + width - 1);
    return biased << QuadFormat::fractionBits | (significand & QuadFormat::fractionMask);
}

// m * 5^e exactly; beyond 128 bits it is cut to its top 128, which keeps the
// rounding bit and more, with a flag for any nonzero bit cut off.
ScaledInteger multiplyByPowerOfTen(UInt128 m, int e)
{
    UInt128 power = powersOfFive[static_cast<std::size_t>(e)];
    UInt256 product = (m >> 64) == 0 ? multiplyWide(static_cast<std::uint64_t>(m), power) : multiplyWide(m, power);
    if (product.high == 0)
        return {product.low, e, false};
    int cut = std::bit_width(product.high);  // at most 113: the product has at most 241 bits
    UInt128 top = product.high << (128 - cut) | product.low >> cut;
    return {top, e + cut, (product.low & ((one << cut) - 1)) != 0};
}

// m / 5^k scaled by 2^t into [2^113, 2^115). The reciprocal gives the
// truncated quotient q or q - 1; the exact remainder, below 2 * 5^k < 2^128
// and so exact in 128-bit wrap-around arithmetic, tells which. Significand
// and divisor come as 64-bit types where they fit.
template <typename Significand, typename Divisor>
ScaledInteger divideByPowerOfTen(Significand m, Divisor d, int k)
{
    UInt128 reciprocal = reciprocalsOfFive[static_cast<std::size_t>(k)];
    int mBits = std::bit_width(m);
    int t = 114 - mBits + std::bit_width(d);

    UInt256 product = multiplyWide(m, reciprocal);
    int shift = 13 + mBits;  // m * reciprocal / 2^shift is below m * 2^t / d by less than 1
    UInt128 q = product.high << (128 - shift) | product.low >> shift;

    UInt128 scaled = t < 128 ? static_cast<UInt128>(m) << t : 0;
    UInt128 r = scaled - q * d;
    if (r >= d) {
        ++q;
        r -= d;
    }
    return {q, -t - k, r != 0};
}

ScaledInteger divideByPowerOfTen(UInt128 m, int k)
{
    UInt128 d = powersOfFive[static_cast<std::size_t>(k)];
    if ((m >> 64) == 0 && k < powersOfFiveIn64Bits)
        return divideByPowerOfTen(static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(d), k);
    return divideByPowerOfTen(m, d, k);
}

}  // namespace

UInt128 decimalToQuadBits(UInt128 m, int e)
{
    if (e < 0) {
        std::optional<UInt128> bits = (m >> 64) == 0 ? divideByPowerOfTenEstimated(static_cast<std::uint64_t>(m), -e)
                                                     : divideByPowerOfTenEstimated(m, -e);
        if (bits)
            return *bits;
    }
    return roundAndPack(e > 0 ? multiplyByPowerOfTen(m, e) : divideByPowerOfTen(m, -e));
}

}  // namespace number_internal
