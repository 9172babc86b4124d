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

#include "number/quad_bits.h"

namespace quad {

using Bits = unsigned __int128;

constexpr int fractionBits = 112;
constexpr int exponentBias = 16383;
constexpr int exponentField = 0x7fff;  // all ones: infinity or NaN
constexpr Bits implicitBit = Bits{1} << fractionBits;
constexpr Bits fractionMask = implicitBit - 1;
constexpr Bits signBit = Bits{1} << 127;

// At least two bits below the rounding bit keep the jammed bit from ever
// landing on a halfway point, even after a one-bit left shift.
constexpr int guardBits = 14;
constexpr int leadPosition = fractionBits + guardBits;  // of a working significand

// Results closer than this to either end are left to the software routines,
// which know about overflow, underflow and subnormal numbers.
constexpr int lowestSafeExponent = 2;
constexpr int highestSafeExponent = exponentField - 2;

// A finite, nonzero, normal value.
struct Unpacked {
    bool negative;
    int exponent;      // biased
    Bits significand;  // with the implicit bit 112
};

inline bool isNormal(int exponent)
{
    return exponent > 0 && exponent < exponentField;
}

// False for a zero, a subnormal number, an infinity or a NaN.
inline bool unpack(__float128 x, Unpacked& out)
{
    auto bits = std::bit_cast<Bits>(x);
    out.negative = (bits & signBit) != 0;
    out.exponent = static_cast<int>(bits >> fractionBits) & exponentField;
    out.significand = (bits & fractionMask) | implicitBit;
    return isNormal(out.exponent);
}

inline __float128 pack(const Unpacked& u)
{
    return quadFromBits((Bits(u.negative) << 127) | (Bits(u.exponent) << fractionBits) |
                        (u.significand & fractionMask));
}

inline Bits shiftRightJam(Bits m, int n)
{
    if (n == 0)
        return m;
    if (n >= 128)
        return m != 0;
    return (m >> n) | Bits{(m << (128 - n)) != 0};
}

inline int leadingBit(Bits m)
{
    auto high = static_cast<std::uint64_t>(m >> 64);
    if (high != 0)
        return 127 - std::countl_zero(high);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// `m` is worth m * 2^(exponent - exponentBias - leadPosition) and has its
// lead at leadPosition or one above, as every sum of two magnitudes and every
// product has. False when the rounded result lies outside the safe range.
[[gnu::always_inline]] inline bool roundNormalized(bool negative, int exponent, Bits m, Unpacked& out)
{
    Bits above = m >> (leadPosition + 1);  // the lead one above: shift it down, jamming the bit it drops
    m = (m >> above) | (m & above);
    exponent += static_cast<int>(above);

    constexpr Bits half = Bits{1} << (guardBits - 1);
    Bits kept = m >> guardBits;
    Bits dropped = m & ((Bits{1} << guardBits) - 1);
    kept += (dropped > half) | ((dropped == half) & static_cast<bool>(kept & 1));
    if (kept >> (fractionBits + 1)) {  // rounded up to the next power of two
        kept >>= 1;
        ++exponent;
    }
    out = {negative, exponent, kept};
    return exponent >= lowestSafeExponent && exponent <= highestSafeExponent;
}

// The same for any nonzero `m`: a difference can cancel leading bits, which
// a shift to the left restores exactly.
[[gnu::always_inline]] inline bool roundWorking(bool negative, int exponent, Bits m, Unpacked& out)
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
    Bits mx = x.significand << guardBits;
    Bits my = shiftRightJam(y.significand << guardBits, x.exponent - y.exponent);
    if (x.negative == y.negative)
        return roundNormalized(x.negative, x.exponent, mx + my, sum);
    Bits m = mx - my;
    if (m == 0)
        return false;
    return roundWorking(x.negative, x.exponent, m, sum);
}

[[gnu::always_inline]] inline bool multiply(const Unpacked& x, const Unpacked& y, Unpacked& product)
{
    // The exact 226-bit product of two significands below 2^113.
    auto a0 = static_cast<std::uint64_t>(x.significand), a1 = static_cast<std::uint64_t>(x.significand >> 64);
    auto b0 = static_cast<std::uint64_t>(y.significand), b1 = static_cast<std::uint64_t>(y.significand >> 64);
    Bits low = Bits{a0} * b0;
    Bits middle = Bits{a1} * b0 + Bits{a0} * b1;  // each term below 2^113
    Bits high = Bits{a1} * b1;
    Bits sumLow = low + (middle << 64);
    high += (middle >> 64) + Bits{sumLow < low};
    // The product lies in [2^224, 2^226): its top bits from bit 98 up fill a
    // working significand with the lead at bit 126 or 127.
    constexpr int cut = 98;
    Bits m = (high << (128 - cut)) | (sumLow >> cut) | Bits{(sumLow & ((Bits{1} << cut) - 1)) != 0};
    return roundNormalized(x.negative != y.negative, x.exponent + y.exponent - exponentBias, m, product);
}

}  // namespace quad
