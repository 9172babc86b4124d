// The product with a power of ten truncated to its top bits and a bound on
// the error that truncation leaves, which settles the rounding of almost every
// decimal and declines the rest: the technique of Eisel and Lemire (Lemire,
// "Number Parsing at a Gigabyte per Second", 2021) as fast_float uses it for
// double with 128-bit powers, here with 192-bit ones for binary128.
//
// With m shifted up to its top bit, n = m * 2^s, the product n * T of the
// 192-bit power T is known to the bits that a binary128 significand keeps
// and 78 or 79 below them, in units of 2^128 of the product: n * T / 2^128
// rounded down lies below n * 10^e / 2^(binaryExponent + 128) by less than 2,
// as n < 2^128 and T lies below the power's exact bits by less than 1. A tail
// adds less than 2^s * 2^192 / 2^128 = 2^(s + 64), where s <= 5 since
// m >= 10^37 then. The estimate decides the rounding unless the bits below the significand lie
// within that error below the half way point. Where the power is exact and
// there is no tail, the product is exact and decides every rounding, ties
// included.
#include "number/shortcuts/wide_decimal_to_quad.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "number/internal/binary_format.h"
#include "number/shortcuts/decimal_quotient.h"
#include "number/shortcuts/powers_of_ten.h"

namespace number_internal {

namespace {

constexpr UInt128 one = 1;
// Unbiased: one binade above the least normal value, so no underflow near it;
// and one below the largest binade, so a round-up reaches its start at most,
// which is finite.
constexpr int minExponent = QuadFormat::minNormalExponent + 1 - QuadFormat::exponentBias;
constexpr int maxExponent = QuadFormat::maxNormalExponent - 1 - QuadFormat::exponentBias;

// The bits of n * T from 2^128 up: 192 bits, the top 128 in `high`; and
// whether any bit below them is set.
struct Product {
    UInt128 high;
    std::uint64_t low;
    bool belowNonzero;
};

Product multiplyByPower(UInt128 n, const PowerOfTen& power)
{
    UInt256 lower = multiplyWide(n, static_cast<UInt128>(power.middle) << 64 | power.low);
    UInt256 upper = multiplyWide(power.high, n);  // scaled by 2^128 against `lower`
    UInt128 sum = lower.high + upper.low;
    UInt128 carry = sum < lower.high;
    // upper.high + carry is below 2^64: the product has at most 320 bits.
    return {(upper.high + carry) << 64 | sum >> 64, static_cast<std::uint64_t>(sum), lower.low != 0};
}

}  // namespace

std::optional<UInt128> wideDecimalToQuadBits(UInt128 m, int e, bool moreDigits)
{
    const PowerOfTen& power = powerOfTenTable[static_cast<std::size_t>(e - minPowerOfTen)];
    int s = std::countl_zero(m);
    Product product = multiplyByPower(m << s, power);

    // The product lies in [2^318, 2^320): its top bit is bit 126 or 127 of `high`.
    int topBit = 126 + static_cast<int>(product.high >> 127);
    int dropped = topBit + 1 - QuadFormat::significandBits;  // bits of `high` below the significand
    UInt128 significand = product.high >> dropped;
    UInt128 rest = (product.high & ((one << dropped) - 1)) << 64 | product.low;
    UInt128 half = one << (dropped + 63);
    bool up;
    if (!moreDigits && e >= 0 && e <= maxExactPowerOfTen) {
        up = rest > half || (rest == half && (product.belowNonzero || (significand & 1) != 0));
    } else {
        UInt128 error = moreDigits ? (one << (s + 64)) + 2 : 2;
        if (rest <= half && rest + error > half)
            return std::nullopt;
        up = rest > half;
    }

    int exponent = topBit + 192 + power.binaryExponent - s;  // of the leading bit
    if (exponent < minExponent || exponent > maxExponent)
        return std::nullopt;
    // A round-up that carries out of the fraction moves into the exponent
    // field, which is the next power of two.
    UInt128 fraction = significand & QuadFormat::fractionMask;
    return (static_cast<UInt128>(QuadFormat::exponentBias + exponent) << QuadFormat::fractionBits) + fraction + up;
}

}  // namespace number_internal
