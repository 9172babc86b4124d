// The significands are worked on as 128-bit integers with guard bits below
// the last place of the result; bits shifted out further down are jammed into
// the lowest bit, which keeps the rounding decision of the exact result.
#include "number/shortcuts/quad_arithmetic.h"
#include "number/quad_bits.h"

#include <bit>
#include <cstdint>
#include <utility>

namespace {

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

// Results closer than this to either end take the general path, which knows
// about overflow, underflow and subnormal numbers.
constexpr int lowestSafeExponent = 2;
constexpr int highestSafeExponent = exponentField - 2;

Bits bitsOf(__float128 x) { return std::bit_cast<Bits>(x); }

int exponentOf(Bits bits) { return static_cast<int>(bits >> fractionBits) & exponentField; }

bool isNormal(int exponent) { return exponent > 0 && exponent < exponentField; }

Bits significandOf(Bits bits) { return (bits & fractionMask) | implicitBit; }

Bits shiftRightJam(Bits m, int n)
{
    if (n == 0)
        return m;
    if (n >= 128)
        return m != 0;
    return (m >> n) | Bits{(m & ((Bits{1} << n) - 1)) != 0};
}

int leadingBit(Bits m)
{
    auto high = static_cast<std::uint64_t>(m >> 64);
    if (high != 0)
        return 127 - std::countl_zero(high);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(m));
}

// `m` is nonzero and worth m * 2^(exponent - exponentBias - leadPosition).
// Inlined into both callers: as a call it costs a tenth of the operation.
[[gnu::always_inline]] inline std::optional<__float128> roundAndPack(Bits sign, int exponent, Bits m)
{
    int lead = leadingBit(m);
    if (lead > leadPosition)
        m = shiftRightJam(m, lead - leadPosition);
    else
        m <<= leadPosition - lead;
    exponent += lead - leadPosition;

    constexpr Bits half = Bits{1} << (guardBits - 1);
    Bits kept = m >> guardBits;
    Bits dropped = m & ((Bits{1} << guardBits) - 1);
    if (dropped > half || (dropped == half && (kept & 1)))
        ++kept;
    if (kept >> (fractionBits + 1)) {  // rounded up to the next power of two
        kept >>= 1;
        ++exponent;
    }
    if (exponent < lowestSafeExponent || exponent > highestSafeExponent)
        return std::nullopt;
    return quadFromBits(sign | (Bits(exponent) << fractionBits) | (kept & fractionMask));
}

struct Product {
    Bits high;
    Bits low;
};

// The exact 226-bit product of two significands below 2^113.
Product multiplySignificands(Bits a, Bits b)
{
    auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    Bits low = Bits{a0} * b0;
    Bits middle = Bits{a1} * b0 + Bits{a0} * b1;  // each term below 2^113
    Bits high = Bits{a1} * b1;
    Bits sumLow = low + (middle << 64);
    high += (middle >> 64) + Bits{sumLow < low};
    return {high, sumLow};
}

}  // namespace

std::optional<__float128> fastSum(__float128 a, __float128 b)
{
    Bits x = bitsOf(a), y = bitsOf(b);
    if ((x & ~signBit) < (y & ~signBit))
        std::swap(x, y);  // x has the larger magnitude and gives the sign
    int ex = exponentOf(x), ey = exponentOf(y);
    if (!isNormal(ex) || !isNormal(ey))
        return std::nullopt;
    Bits mx = significandOf(x) << guardBits;
    Bits my = shiftRightJam(significandOf(y) << guardBits, ex - ey);
    Bits m = ((x ^ y) & signBit) ? mx - my : mx + my;
    if (m == 0)
        return std::nullopt;  // an exact zero, left to the general path
    return roundAndPack(x & signBit, ex, m);
}

std::optional<__float128> fastDifference(__float128 a, __float128 b)
{
    return fastSum(a, quadFromBits(bitsOf(b) ^ signBit));
}

std::optional<__float128> fastProduct(__float128 a, __float128 b)
{
    Bits x = bitsOf(a), y = bitsOf(b);
    int ex = exponentOf(x), ey = exponentOf(y);
    if (!isNormal(ex) || !isNormal(ey))
        return std::nullopt;
    Product p = multiplySignificands(significandOf(x), significandOf(y));
    // The product lies in [2^224, 2^226): its top bits from bit 98 up fill a
    // working significand with the lead at bit 126 or 127.
    constexpr int cut = 98;
    Bits m = (p.high << (128 - cut)) | (p.low >> cut) | Bits{(p.low & ((Bits{1} << cut) - 1)) != 0};
    return roundAndPack((x ^ y) & signBit, ex + ey - exponentBias, m);
}
