// Binary128 values taken apart into sign, biased exponent and significand, and
// their correctly rounded (nearest, ties to even) sum and product in integer
// arithmetic, for the usual case only: both operands finite, nonzero and
// normal, the result normal, nonzero and at least one binade away from both
// ends of the exponent range. Such an operation can raise nothing but inexact.
// Inline, so that the parts of the values stay in registers.
//
// The significands are worked on as 128-bit integers with guard bits below
// the last place of the result; bits shifted out further down are jammed into
// the lowest bit, which keeps the rounding decision of the exact result.
#pragma once

#include <bit>
#include <cstdint>
#include <utility>

#include "number/internal/binary_format.h"
#include "number/internal/quad_bits.h"

namespace number_internal {

namespace quad {

// At least two bits below the rounding bit keep the jammed bit from ever
// landing on a halfway point, even after a one-bit left shift.
constexpr int guardBits = 14;
constexpr int leadPosition = QuadFormat::fractionBits + guardBits;  // of a working significand

// Results closer than this to either end are left to the software routines,
// which know about overflow, underflow and subnormal numbers.
constexpr int lowestSafeExponent = QuadFormat::minNormalExponent + 1;
constexpr int highestSafeExponent = QuadFormat::maxNormalExponent - 1;

// A finite, nonzero, normal value.
struct Unpacked {
    bool negative;
    int exponent;         // biased
    UInt128 significand;  // with the implicit bit
};

inline bool isNormal(int exponent)
{
    return exponent >= QuadFormat::minNormalExponent && exponent <= QuadFormat::maxNormalExponent;
}

// False for a zero, a subnormal number, an infinity or a NaN.
inline bool unpack(__float128 x, Unpacked& out)
{
    UInt128 bits = QuadFormat::bitsOf(x);
    out.negative = (bits & QuadFormat::signBit) != 0;
    out.exponent = QuadFormat::exponentOfBits(bits);
    out.significand = (bits & QuadFormat::fractionMask) | QuadFormat::implicitBit;
    return isNormal(out.exponent);
}

inline __float128 pack(const Unpacked& u)
{
    return quadFromBits((UInt128(u.negative) << (QuadFormat::totalBits - 1)) |
                        (UInt128(u.exponent) << QuadFormat::fractionBits) | (u.significand & QuadFormat::fractionMask));
}

// m >> n with every bit shifted out gathered into the lowest one, the sticky
// bit, so that a later rounding to nearest still sees whether anything lay
// below the half: the "shift right and jam" of software floating point, as
// softfloat_shiftRightJam128 in John Hauser's Berkeley SoftFloat.
inline UInt128 shiftRightJam(UInt128 m, int n)
{
    if (n == 0)
        return m;
    if (n >= 128)
        return m != 0;
    return (m >> n) | UInt128{(m << (128 - n)) != 0};
}

inline int leadingBit(UInt128 m)
{
    auto high = static_cast<std::uint64_t>(m >> 64);
    if (high != 0)
        return 127 - std::countl_zero(high);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// `m` is worth m * 2^(exponent - bias - leadPosition) and has its
// lead at leadPosition or one above, as every sum of two magnitudes and every
// product has. False when the rounded result lies outside the safe range.
[[gnu::always_inline]] inline bool roundNormalized(bool negative, int exponent, UInt128 m, Unpacked& out)
{
    UInt128 above = m >> (leadPosition + 1);  // the lead one above: shift it down, jamming the bit it drops
    m = (m >> above) | (m & above);
    exponent += static_cast<int>(above);

    constexpr UInt128 half = UInt128{1} << (guardBits - 1);
    UInt128 kept = m >> guardBits;
    UInt128 dropped = m & ((UInt128{1} << guardBits) - 1);
    kept += (dropped > half) | ((dropped == half) & static_cast<bool>(kept & 1));
    if (kept >> QuadFormat::significandBits) {  // rounded up to the next power of two
        kept >>= 1;
        ++exponent;
    }
    out = {negative, exponent, kept};
    return exponent >= lowestSafeExponent && exponent <= highestSafeExponent;
}

// The same for any nonzero `m`: a difference can cancel leading bits, which
// a shift to the left restores exactly.
[[gnu::always_inline]] inline bool roundWorking(bool negative, int exponent, UInt128 m, Unpacked& out)
{
    int lead = leadingBit(m);
    if (lead < leadPosition) {
        m <<= leadPosition - lead;
        exponent -= leadPosition - lead;
    }
    return roundNormalized(negative, exponent, m, out);
}

// False as well for an exact zero, which the software routines give its sign.
[[gnu::always_inline]] inline bool add(Unpacked x, Unpacked y, Unpacked& sum)
{
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);  // x has the larger magnitude and gives the sign
    UInt128 mx = x.significand << guardBits;
    UInt128 my = shiftRightJam(y.significand << guardBits, x.exponent - y.exponent);
    if (x.negative == y.negative)
        return roundNormalized(x.negative, x.exponent, mx + my, sum);
    UInt128 m = mx - my;
    if (m == 0)
        return false;
    return roundWorking(x.negative, x.exponent, m, sum);
}

[[gnu::always_inline]] inline bool multiply(const Unpacked& x, const Unpacked& y, Unpacked& product)
{
    // The exact 226-bit product of two significands below 2^113.
    auto a0 = static_cast<std::uint64_t>(x.significand), a1 = static_cast<std::uint64_t>(x.significand >> 64);
    auto b0 = static_cast<std::uint64_t>(y.significand), b1 = static_cast<std::uint64_t>(y.significand >> 64);
    UInt128 low = UInt128{a0} * b0;
    UInt128 middle = UInt128{a1} * b0 + UInt128{a0} * b1;  // each term below 2^113
    UInt128 high = UInt128{a1} * b1;
    UInt128 sumLow = low + (middle << 64);
    high += (middle >> 64) + UInt128{sumLow < low};
    // The product lies in [2^224, 2^226): its top bits from bit 98 up fill a
    // working significand with the lead at bit 126 or 127.
    constexpr int cut = 98;
    UInt128 m = (high << (128 - cut)) | (sumLow >> cut) | UInt128{(sumLow & ((UInt128{1} << cut) - 1)) != 0};
    return roundNormalized(x.negative != y.negative, x.exponent + y.exponent - QuadFormat::exponentBias, m, product);
}

}  // namespace quad

}  // namespace number_internal
