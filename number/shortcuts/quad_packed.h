// Faster routes to two results of quad_unpacked.h, for a loop that adds many
// values into a running sum: the sum and the square worked on the bits of
// binary128 values as they are stored, two 64-bit words with the sign and the
// biased exponent at the top of the high one.
//
// A running sum mostly takes values far smaller than itself and stays in its
// binade for long stretches. Then the sum needs no alignment of its own, no
// normalisation and no unpacking: the smaller value is shifted to the sum's
// last place and added to the stored bits, or subtracted from them when the
// signs differ, where a carry out of the fraction or a borrow from it would
// reach the exponent field and tells that the binade has changed. Only 64-bit
// shifts are needed when the exponents are less than 64 apart. A difference
// that leaves the binade, down to the cancellation of nearly equal
// magnitudes, takes a slower route with a normalising shift. Every other case
// returns false and is left to the general code, which these functions must
// agree with bit for bit wherever they give a result.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "number/internal/binary_format.h"
#include "number/shortcuts/quad_unpacked.h"

namespace number_internal {

namespace quad::packed {

using Word = std::uint64_t;

struct Value {
    Word high;  // sign, 15 exponent bits, the top 48 fraction bits
    Word low;   // the other 64 fraction bits
};

constexpr int highFractionBits = quadHighFractionBits;
constexpr Word highFractionMask = (Word{1} << highFractionBits) - 1;
constexpr Word highImplicitBit = Word{1} << highFractionBits;

// Word by word from memory and back: through a vector register, the 16-byte
// value would cost a store and reload on the way between the two kinds of
// register.
inline Value fromQuad(const __float128& x)
{
    static_assert(std::endian::native == std::endian::little);
    Value v;
    std::memcpy(&v.low, &x, sizeof v.low);
    std::memcpy(&v.high, reinterpret_cast<const char*>(&x) + sizeof v.low, sizeof v.high);
    return v;
}

inline void store(Value v, __float128& x)
{
    std::memcpy(&x, &v.low, sizeof v.low);
    std::memcpy(reinterpret_cast<char*>(&x) + sizeof v.low, &v.high, sizeof v.high);
}

inline __float128 toQuad(Value v)
{
    return quadFromBits((UInt128{v.high} << 64) | v.low);
}

inline int exponentOf(Value v)
{
    return static_cast<int>(v.high >> highFractionBits) & QuadFormat::infinityExponent;
}
inline bool isSafeExponent(int exponent)
{
    return exponent >= lowestSafeExponent && exponent <= highestSafeExponent;
}

// The exact binary128 extension of a double whose exponent field is neither
// all zeros nor all ones: the same sign and value, the significand moved up.
inline Value fromNormalDouble(double x)
{
    UInt128 bits = quadBitsOfDouble(x);
    return {static_cast<Word>(bits >> 64), static_cast<Word>(bits)};
}

// Two-word arithmetic on plain 64-bit words: the compiler keeps them in
// registers, where 128-bit integers often go through the stack, and it
// shifts them with single-word shifts, where a 128-bit shift by a variable
// count takes a double-word one (shld or shrd) and a test of whether the
// count reaches 64.
inline Value plus(Value a, Value b)
{
    Word low = a.low + b.low;
    return {a.high + b.high + (low < b.low), low};
}

inline Value product(Word a, Word b)
{
    UInt128 p = UInt128{a} * b;
    return {static_cast<Word>(p >> 64), static_cast<Word>(p)};
}

// Nearest, ties to even, of `kept` with the bits shifted out below it: up
// when they are above half a unit, or at half and `kept` is odd. `shiftedOut`
// holds them from the top down; `sticky` is nonzero when any further ones are.
inline Value roundToNearest(Value kept, Word shiftedOut, Word sticky)
{
    Word roundBit = shiftedOut >> 63;
    Word aboveHalf = ((shiftedOut << 1) | sticky) != 0;
    return plus(kept, {0, roundBit & (aboveHalf | (kept.low & 1))});
}

inline Value minus(Value a, Value b)
{
    return {a.high - b.high - (a.low < b.low), a.low - b.low};
}

constexpr Word highSignBit = Word{1} << 63;

inline bool haveSameSign(Value a, Value b)
{
    return ((a.high ^ b.high) & highSignBit) == 0;
}

// What the sums take for granted: a running sum knows it once at its start,
// since the sum keeps an exponent in the safe range and each value added is
// normal.
inline bool isSumInBinadeOperand(Value a, Value b)
{
    return isSafeExponent(exponentOf(a)) && isNormal(exponentOf(b));
}

// The significand of a normal b at the last place of a value `distance`
// binades above it, the 64 bits shifted out below that place, from the top
// down, and whether any further ones are.
struct Aligned {
    Value kept;
    Word shiftedOut;
    Word sticky;  // nonzero where bits below shiftedOut are set
};

// For a distance of 1 to 63, where nothing goes past shiftedOut.
inline Aligned aligned(Value b, int distance)
{
    Word significand = (b.high & highFractionMask) | highImplicitBit;
    return {
        {significand >> distance, (b.low >> distance) | (significand << (64 - distance))}, b.low << (64 - distance), 0};
}

// For a distance of 64 to 127, so far that the significand reaches the last
// word at most.
inline Aligned alignedBelowTheLastWord(Value b, int distance)
{
    Word significand = (b.high & highFractionMask) | highImplicitBit;
    int shift = distance - 64;
    // Shifts of 1 and 63 - shift make the 64 - shift that shift 0 would leave undefined.
    return {
        {0, significand >> shift}, (significand << 1 << (63 - shift)) | (b.low >> shift), b.low << 1 << (63 - shift)};
}

// a + b, for a with an exponent in the safe range and a normal b, where both
// have the same sign, b lies `nearest` to `farthest` binades below a, as
// `align` takes it, and the rounded sum stays in a's binade: as quad::add
// gives it. False in every other case.
template <int nearest, int farthest, Aligned (*align)(Value, int)>
[[gnu::always_inline]] inline bool sumAligned(Value a, Value b, Value& sum)
{
    int exponent = exponentOf(a);
    int distance = exponent - exponentOf(b);
    if (!haveSameSign(a, b) || distance < nearest || distance > farthest)
        return false;
    Aligned y = align(b, distance);
    sum = roundToNearest(plus(a, y.kept), y.shiftedOut, y.sticky);
    return exponentOf(sum) == exponent;  // a carry into the exponent: the binade changed
}

// The same where the signs differ: a + b is |a| - |b| with a's sign, where
// the difference stays in a's binade.
//
// Bits of b shifted out below a's last place borrow one from it, and what
// they leave of that unit, 1 - 0.shiftedOut sticky, decides the rounding:
// its top word is the complement of shiftedOut where further bits are set,
// and its negation where none are, which leaves no further bits either. A
// difference below a's binade must be rounded at the place of the binade
// below, half as large, so the binade is checked before the rounding; after
// it there is no need, as a difference rounded up stays below a.
template <int nearest, int farthest, Aligned (*align)(Value, int)>
[[gnu::always_inline]] inline bool differenceAligned(Value a, Value b, Value& sum)
{
    int exponent = exponentOf(a);
    int distance = exponent - exponentOf(b);
    if (haveSameSign(a, b) || distance < nearest || distance > farthest)
        return false;
    Aligned y = align(b, distance);
    bool furtherBits = y.sticky != 0;
    Value kept = minus(a, plus(y.kept, {0, (y.shiftedOut | y.sticky) != 0}));
    if (exponentOf(kept) != exponent)
        return false;  // a borrow from the exponent: the binade changed
    sum = roundToNearest(kept, furtherBits ? ~y.shiftedOut : Word{0} - y.shiftedOut, furtherBits);
    return true;
}

// The routes of a running sum for a value 1 to 63 binades below it.
[[gnu::always_inline]] inline bool sumInBinade(Value a, Value b, Value& sum)
{
    return sumAligned<1, 63, aligned>(a, b, sum);
}
[[gnu::always_inline]] inline bool differenceInBinade(Value a, Value b, Value& sum)
{
    return differenceAligned<1, 63, aligned>(a, b, sum);
}

// The same for a value 64 to 127 binades below it: in a column of mixed
// magnitudes, the square of a small value added to a large sum of squares.
[[gnu::always_inline]] inline bool sumInLastWord(Value a, Value b, Value& sum)
{
    return sumAligned<64, 127, alignedBelowTheLastWord>(a, b, sum);
}
[[gnu::always_inline]] inline bool differenceInLastWord(Value a, Value b, Value& sum)
{
    return differenceAligned<64, 127, alignedBelowTheLastWord>(a, b, sum);
}

inline bool isSmallerInMagnitude(Value a, Value b)
{
    Word aHigh = a.high & ~highSignBit, bHigh = b.high & ~highSignBit;
    return aHigh < bHigh || (aHigh == bHigh && a.low < b.low);
}

inline UInt128 significandOf(Value v)
{
    return (UInt128{(v.high & highFractionMask) | highImplicitBit} << 64) | v.low;
}

// a + b, for operands as sumInBinade takes them, in either order, where the
// signs differ and the exponents are at most 63 apart: |a| - |b| with the
// sign of the larger, wherever it lands, as quad::add gives it. False for a
// zero difference (x + -x is +0, which quad::add leaves to the software
// routines), for a result outside the safe range and in every other case.
//
// The difference is more than half the larger magnitude when the operands
// lie two or more binades apart: it stays in the larger one's binade or
// falls into the next one below, a shift of one place, and rounds there.
// Operands at most one binade apart can cancel any number of leading bits;
// then at most one bit lies below the larger one's last place, the
// difference is exact, and the shift that normalises it loses nothing.
inline bool sumOfOppositeSigns(Value a, Value b, Value& sum)
{
    if (haveSameSign(a, b))
        return false;
    if (isSmallerInMagnitude(a, b))
        std::swap(a, b);  // a gives the sign
    int exponent = exponentOf(a);
    int distance = exponent - exponentOf(b);
    if (distance > 63)
        return false;
    UInt128 smaller = significandOf(b);
    Word shiftedOut = static_cast<Word>(smaller) << 1 << (63 - distance);  // none at distance 0
    UInt128 kept = significandOf(a) - (smaller >> distance) - (shiftedOut != 0);
    Word below = Word{0} - shiftedOut;
    if (kept == 0 && below == 0)
        return false;
    int shift = QuadFormat::fractionBits - leadingBit(kept);  // 113 when all that is left is the top bit of `below`
    if (shift > 0) {
        kept = (kept << shift) | (UInt128{below >> 63} << (shift - 1));
        below <<= 1;  // after a shift of two or more nothing is left below
    }
    int resultExponent = exponent - shift;
    if (resultExponent < lowestSafeExponent)
        return false;
    Value rounded = roundToNearest({static_cast<Word>(kept >> 64), static_cast<Word>(kept)}, below, 0);
    // The implicit bit, or two after rounding up to 2^113, adds to the
    // exponent field: one less than the exponent goes there.
    Word signAndExponent = (a.high & highSignBit) | (Word(resultExponent - 1) << highFractionBits);
    sum = {signAndExponent + rounded.high, rounded.low};
    return exponentOf(sum) <= highestSafeExponent;
}

// The fewest binades that b may lie below a for a + b to round to a itself,
// whatever the signs: |b| is then below a quarter of a's last place, and so
// below half the gap to either neighbour of a, the one below a power of two,
// half as far away, among them.
constexpr int farBelowDistance = QuadFormat::fractionBits + 3;

// a + b, for operands as sumInBinade takes them, where b lies so far below a
// that the sum rounds back to a: a, as quad::add gives it. False elsewhere.
// A column whose values span many orders of magnitude, such as readings in
// scientific notation, adds mostly such values to its sums once a large one
// has come.
[[gnu::always_inline]] inline bool sumFarBelow(Value a, Value b, Value& sum)
{
    if (exponentOf(a) - exponentOf(b) < farBelowDistance)
        return false;
    sum = a;
    return true;
}

// a + b for every binary128 addition of a loop that adds values into a
// running sum, for operands as sumInBinade takes them: as quad::add gives
// it, wherever one of the six routes above gives it; else false. They go
// from the most common case in such a run to the least. The first tests the
// signs with a branch, which the sum of squares, always of one sign, never
// misses.
[[gnu::always_inline]] inline bool sumInRun(Value a, Value b, Value& sum)
{
    return sumInBinade(a, b, sum) || differenceInBinade(a, b, sum) || sumOfOppositeSigns(a, b, sum) ||
           sumFarBelow(a, b, sum) || sumInLastWord(a, b, sum) || differenceInLastWord(a, b, sum);
}

// The same for a sum that has the sign of every value added to it, as a sum
// of squares has: only the routes of like signs, and sumFarBelow, which
// takes either sign; their fewer instructions leave the loop that adds both
// sums more registers. False for every other sum of opposite signs.
[[gnu::always_inline]] inline bool sumOfLikeSignsInRun(Value a, Value b, Value& sum)
{
    return sumInBinade(a, b, sum) || sumInLastWord(a, b, sum) || sumFarBelow(a, b, sum);
}

// x * x as quad::multiply gives it; false where that is false.
[[gnu::always_inline]] inline bool square(Value x, Value& result)
{
    int exponent = exponentOf(x);
    if (exponent == 0 || exponent == QuadFormat::infinityExponent)
        return false;
    // With the significand as h * 2^64 + l, its square p3 p2 p1 p0 (in
    // words) is hh * 2^128 + 2 hl * 2^64 + ll: three partial products.
    Word h = (x.high & highFractionMask) | highImplicitBit;
    Value ll = product(x.low, x.low);
    Value hl = product(h, x.low);  // below 2^113
    Value hh = product(h, h);      // below 2^98
    Value hl2 = plus(hl, hl);
    Word p0 = ll.low;
    Word p1 = ll.high + hl2.low;
    Value top = plus(hh, {0, hl2.high});
    top = plus(top, {0, p1 < hl2.low});
    // The square lies in [2^224, 2^226): its lead is at bit 224 + up, and
    // the 113 bits from there down end `cut` bits into p1.
    int up = static_cast<int>(top.high >> 33);
    int cut = highFractionBits + up;
    Value kept = {(top.low >> cut) | (top.high << (64 - cut)), (p1 >> cut) | (top.low << (64 - cut))};
    kept = roundToNearest(kept, p1 << (64 - cut), p0);
    // The implicit bit, or two after rounding up to 2^113, adds to the
    // exponent field: one less than the exponent goes there.
    int below = 2 * exponent - QuadFormat::exponentBias + up - 1;
    int resultExponent = below + static_cast<int>(kept.high >> highFractionBits);
    if (!isSafeExponent(resultExponent))
        return false;
    result = {(Word(below) << highFractionBits) + kept.high, kept.low};
    return true;
}

}  // namespace quad::packed

}  // namespace number_internal
