// Faster routes to two results of quad_unpacked.h, for a loop that adds many
// values into a running sum: the sum and the square worked on the bits of
// binary128 values as they are stored, two 64-bit words with the sign and the
// biased exponent at the top of the high one.
//
// A running sum mostly takes values far smaller than itself and stays in its
// binade for long stretches. Then the sum needs no alignment of its own, no
// normalisation and no unpacking: the smaller value is shifted to the sum's
// last place and added to the stored bits, where a carry out of the fraction
// would reach the exponent field and tells that the binade has changed. Only
// 64-bit shifts are needed when the exponents are less than 64 apart. Every
// other case returns false and is left to the general code, which these
// functions must agree with bit for bit wherever they give a result.
#pragma once

#include <bit>
#include <cstdint>

#include "number/shortcuts/quad_unpacked.h"

namespace quad::packed {

using Word = std::uint64_t;

struct Value {
    Word high;  // sign, 15 exponent bits, the top 48 fraction bits
    Word low;   // the other 64 fraction bits
};

constexpr int highFractionBits = fractionBits - 64;
constexpr Word highFractionMask = (Word{1} << highFractionBits) - 1;
constexpr Word highImplicitBit = Word{1} << highFractionBits;

inline Value fromQuad(__float128 x)
{
    auto bits = std::bit_cast<Bits>(x);
    return {static_cast<Word>(bits >> 64), static_cast<Word>(bits)};
}

inline __float128 toQuad(Value v) { return quadFromBits((Bits{v.high} << 64) | v.low); }

inline int exponentOf(Value v) { return static_cast<int>(v.high >> highFractionBits) & exponentField; }
inline bool isSafeExponent(int exponent) { return exponent >= lowestSafeExponent && exponent <= highestSafeExponent; }

// The exact binary128 extension of a double whose exponent field is neither
// all zeros nor all ones, as quad::fromNormalDouble and pack give it.
inline Value fromNormalDouble(double x)
{
    constexpr Word doubleSign = Word{1} << 63;
    constexpr Word rebias = Word{exponentBias - 1023} << highFractionBits;
    auto bits = std::bit_cast<Word>(x);
    // Moved down by four bits, the double's exponent field lands where
    // binary128 keeps its own, with the top 48 of its 52 fraction bits below.
    return {(bits & doubleSign) | (((bits & ~doubleSign) >> 4) + rebias), bits << 60};
}

// a + b where both have the same sign, b lies 1 to 63 binades below a, a's
// exponent is in the safe range and the rounded sum stays in a's binade: as
// quad::add gives it. False in every other case.
[[gnu::always_inline]] inline bool sumInBinade(Value a, Value b, Value& sum)
{
    int exponent = exponentOf(a);
    int distance = exponent - exponentOf(b);
    bool sameSign = ((a.high ^ b.high) >> 63) == 0;
    if (!sameSign || distance < 1 || distance > 63 || !isSafeExponent(exponent) || exponentOf(b) == 0)
        return false;
    Word significand = (b.high & highFractionMask) | highImplicitBit;
    Word alignedLow = (b.low >> distance) | (significand << (64 - distance));
    Word alignedHigh = significand >> distance;
    Word shiftedOut = b.low << (64 - distance);  // at the top of the word
    Bits total = ((Bits{a.high} << 64) | a.low) + ((Bits{alignedHigh} << 64) | alignedLow);
    // Nearest, ties to even: up when above half a unit, or at half and odd.
    Word roundBit = shiftedOut >> 63;
    Word belowHalf = shiftedOut << 1;
    total += roundBit & ((belowHalf != 0) | static_cast<Word>(total & 1));
    sum = {static_cast<Word>(total >> 64), static_cast<Word>(total)};
    return exponentOf(sum) == exponent;  // a carry into the exponent: the binade changed
}

// x * x as quad::multiply gives it; false where that is false.
[[gnu::always_inline]] inline bool square(Value x, Value& product)
{
    int exponent = exponentOf(x);
    if (exponent == 0 || exponent == exponentField)
        return false;
    // With the significand as h * 2^64 + l, its square is
    // hh * 2^128 + 2 hl * 2^64 + ll: three partial products.
    Word h = (x.high & highFractionMask) | highImplicitBit;
    Word l = x.low;
    Bits ll = Bits{l} * l;
    Bits hl2 = (Bits{h} * l) << 1;  // below 2^114
    Bits hh = Bits{h} * h;          // below 2^98
    Bits middle = (ll >> 64) + static_cast<Word>(hl2);
    Word p0 = static_cast<Word>(ll);
    Word p1 = static_cast<Word>(middle);
    Bits top = hh + (hl2 >> 64) + (middle >> 64);
    Word p2 = static_cast<Word>(top);
    Word p3 = static_cast<Word>(top >> 64);
    // The square lies in [2^224, 2^226): its lead is at bit 224 + up.
    int up = static_cast<int>(p3 >> 33);
    int cut = highFractionBits + up;  // of p1: the bits below the last kept place
    Word keptLow = (p1 >> cut) | (p2 << (64 - cut));
    Word keptHigh = (p2 >> cut) | (p3 << (64 - cut));
    Word shiftedOut = p1 << (64 - cut);
    Bits kept = (Bits{keptHigh} << 64) | keptLow;
    Word roundBit = shiftedOut >> 63;
    Word belowHalf = (shiftedOut << 1) | p0;
    kept += roundBit & ((belowHalf != 0) | (keptLow & 1));
    // The implicit bit, or two after rounding up to 2^113, adds to the
    // exponent field: one less than the exponent goes there.
    int below = 2 * exponent - exponentBias + up - 1;
    int resultExponent = below + static_cast<int>(kept >> fractionBits);
    if (!isSafeExponent(resultExponent))
        return false;
    product = {(Word(below) << highFractionBits) + static_cast<Word>(kept >> 64), static_cast<Word>(kept)};
    return true;
}

}  // namespace quad::packed
