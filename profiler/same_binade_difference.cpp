/*
 * Computes x − c exactly from the bit patterns of two normal binary128 numbers that share sign and
 * exponent: their implicit leading bits cancel, so the fraction fields subtract as plain integers.
 * A false return leaves `difference` unwritten.
 */
#include "profiler/same_binade_difference.h"

#include <bit>
#include <cstdint>

namespace {

using Bits = unsigned __int128;

constexpr int fractionBits = 112;
constexpr Bits fractionMask = (Bits{1} << fractionBits) - 1;
constexpr Bits signBit = Bits{1} << 127;
constexpr int infinityExponent = 0x7fff;

int exponentField(Bits bits)
{
    return static_cast<int>((bits >> fractionBits) & infinityExponent);
}

int bitLength(Bits value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const auto low = static_cast<std::uint64_t>(value);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
}

}  // namespace

bool sameBinadeDifference(__float128 x, __float128 c, __float128& difference)
{
    const Bits a = std::bit_cast<Bits>(x);
    const Bits b = std::bit_cast<Bits>(c);
    const int exponent = exponentField(a);
    if (exponent != exponentField(b) || exponent == 0 || exponent == infinityExponent || ((a ^ b) & signBit) != 0)
        return false;
    // x − c = sign · (|x| − |c|), the sign turning where |c| is the larger;
    // without a branch on it, which such data take at random.
    const auto signedDifference = static_cast<__int128>(a & fractionMask) - static_cast<__int128>(b & fractionMask);
    // Zero has no leading bit to normalise on, so equal values end here, with +0 for negative ones
    // too.
    if (signedDifference == 0) {
        difference = 0;
        return true;
    }
    const Bits flips = static_cast<Bits>(signedDifference >> 127);  // all ones where negative
    const Bits magnitude = (static_cast<Bits>(signedDifference) ^ flips) - flips;
    // Brings the leading bit to bit 112, where the mask drops it as implicit: 1.5 − 1.25 leaves
    // 2^110, 111 bits long, so shift is 2 and the result 2^-2.
    const int shift = fractionBits + 1 - bitLength(magnitude);
    // An exponent field below 1 would need a subnormal encoding, which has no implicit bit.
    if (exponent - shift < 1)
        return false;
    const Bits sign = (a & signBit) ^ (flips & signBit);
    const Bits result =
        sign | (static_cast<Bits>(exponent - shift) << fractionBits) | ((magnitude << shift) & fractionMask);
    difference = std::bit_cast<__float128>(result);
    return true;
}
