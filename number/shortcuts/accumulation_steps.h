// What the rungs of the accumulation ladder (number/add_values_and_squares.cpp)
// share: the forms a run keeps its sums in, the binary128 routes, the kinds of
// double square, one step of either mode, the looks at the flags, and the
// test that a group of squares adds to the sum of squares exactly.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "number/internal/binary_format.h"
#include "number/internal/fpflags.h"
#include "number/internal/plain_results.h"
#include "number/internal/promotion.h"
#include "number/number.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"

namespace number_internal {

namespace {

using quad::packed::Value;
using quad::packed::Word;

// A sum in the form a run keeps it in: a double, or the bits of a binary128
// value as two words, the form that the running-sum routes of quad_packed.h
// take.
template <PREC mode>
using Local = std::conditional_t<mode == PREC::DOUBLE, double, Value>;

void load(const Number& number, double& local)
{
    local = number.dbl;
}
void load(const Number& number, Value& local)
{
    local = quad::packed::fromQuad(number.flt128);
}

Number stored(double local)
{
    return Number(local);
}
Number stored(Value local)
{
    return Number(quad::packed::toQuad(local));
}

// Binary128 operations go the routes of quad_packed.h for a running sum,
// which take its operations while the sum keeps a safe exponent and each
// value is normal (packed), or the unpacked arithmetic of quad_unpacked.h,
// for the values that those leave (unpacked). Double ones are the same
// either way.
enum class Route {
    packed,
    unpacked
};

// The binary128 operations where they can raise nothing but inexact; false elsewhere.
template <Route route>
[[gnu::always_inline]] inline bool plainSum(Value a, Value b, Value& sum)
{
    if constexpr (route == Route::packed) {
        return quad::packed::sumInRun(a, b, sum);
    } else {
        quad::Unpacked x, y, result;
        if (!quad::unpack(quad::packed::toQuad(a), x) || !quad::unpack(quad::packed::toQuad(b), y) ||
            !quad::add(x, y, result))
            return false;
        sum = quad::packed::fromQuad(quad::pack(result));
        return true;
    }
}

// The same for the sum of squares of a binary128 run: on the packed route
// only the routes of like signs, as a square is never negative; where the
// sum of squares is, the unpacked route takes the step.
template <Route route>
[[gnu::always_inline]] inline bool plainSumOfSquares(Value a, Value b, Value& sum)
{
    if constexpr (route == Route::packed)
        return quad::packed::sumOfLikeSignsInRun(a, b, sum);
    else
        return plainSum<route>(a, b, sum);
}

template <Route route>
[[gnu::always_inline]] inline bool plainSquare(Value x, Value& square)
{
    if constexpr (route == Route::packed) {
        return quad::packed::square(x, square);
    } else {
        quad::Unpacked value, result;
        if (!quad::unpack(quad::packed::toQuad(x), value) || !quad::multiply(value, value, result))
            return false;
        square = quad::packed::fromQuad(quad::pack(result));
        return true;
    }
}

bool isNormal(Value v)
{
    return quad::isNormal(quad::packed::exponentOf(v));
}

bool isNegative(Value v)
{
    return (v.high >> 63) != 0;
}

bool isZero(Value v)
{
    return ((v.high << 1) | v.low) == 0;
}

// How x * x comes out in double, told from the bits of x so that a square
// which would round is never computed there: exact, when x is zero or the odd
// part of its significand squared fits in 53 bits; rounding and raising
// nothing else, when it does not; anything else (a square that overflows or
// underflows or is not finite) is left to the operators. The bounds keep the
// square between 2^-1020 and 2^1022.
enum class DoubleSquare {
    exact,
    rounds,
    other
};

struct SquareOfDouble {
    DoubleSquare kind;
    int lowestBit;  // the exponent of the lowest set bit of an exact square; high for a zero
};

constexpr int noLowestBit = 1 << 20;

[[gnu::always_inline]] inline SquareOfDouble squareOfDouble(double x)
{
    constexpr std::uint64_t exactLimit = std::uint64_t{1} << DoubleFormat::significandBits;
    constexpr std::uint64_t largestOddWithExactSquare = 94906265;  // floor(sqrt(exactLimit))
    static_assert(largestOddWithExactSquare * largestOddWithExactSquare < exactLimit &&
                  (largestOddWithExactSquare + 1) * (largestOddWithExactSquare + 1) > exactLimit);
    std::uint64_t bits = DoubleFormat::bitsOf(x);
    if ((bits << 1) == 0)
        return {DoubleSquare::exact, noLowestBit};
    // Spelled out: through exponentOfBits, gcc 12 laid out the loops that
    // inline this with the usual case, a nonzero x, off the straight line.
    int exponent = static_cast<int>((bits >> DoubleFormat::fractionBits) & DoubleFormat::infinityExponent) -
                   DoubleFormat::exponentBias;
    if (exponent < -510 || exponent > 510)
        return {DoubleSquare::other, 0};
    std::uint64_t significand = (bits & DoubleFormat::fractionMask) | DoubleFormat::implicitBit;
    int trailingZeros = std::countr_zero(significand);
    bool exact = significand >> trailingZeros <= largestOddWithExactSquare;
    return {exact ? DoubleSquare::exact : DoubleSquare::rounds,
            2 * (exponent - DoubleFormat::fractionBits + trailingZeros)};
}

[[gnu::always_inline]] inline DoubleSquare doubleSquare(double x)
{
    return squareOfDouble(x).kind;
}

// The exact binary128 extension of a double x, promoted in place, as an
// operator aligning it with a binary128 operand, or its binary128 retry, does.
void promoteInPlace(Number& x)
{
    if (x.prec != PREC::DOUBLE)
        return;
    if (plain::isPlainOperand(x.dbl) && !plain::isZero(x.dbl)) {
        // A normal double, promoted by hand: the extension is exact, so its
        // bits are those that the conversion in promote() gives.
        quad::packed::store(quad::packed::fromNormalDouble(x.dbl), x.flt128);
        x.prec = PREC::FLT128;
    } else {
        promote(x);
    }
}

template <PREC sumMode, PREC squaresMode>
struct Sums {
    Local<sumMode> total;
    Local<squaresMode> totalOfSquares;
};

// sum += x; sumOfSquares += x * x with a double sum and a double x, where
// the square stays double or, rounding there, is exact in binary128 instead
// (where it promotes x, which the caller does: `squareRounds`). The double
// additions are taken on trust: whoever calls this reads the flags after it
// and drops the step where they raised anything, a sum that rounds say,
// which moves it to binary128. False, with the sums as they were, where a
// step needs the operators.
template <Route route, PREC squaresMode>
[[gnu::always_inline]] inline bool doubleStep(const Number& x, Sums<PREC::DOUBLE, squaresMode>& sums,
                                              bool& squareRounds)
{
    if (x.prec != PREC::DOUBLE)
        return false;
    double value = x.dbl;
    DoubleSquare square = doubleSquare(value);
    if (square == DoubleSquare::other)
        return false;
    squareRounds = square == DoubleSquare::rounds;
    if constexpr (squaresMode == PREC::DOUBLE) {
        if (squareRounds)
            return false;  // the sum of squares moves to binary128
        sums = {sums.total + value, sums.totalOfSquares + value * value};
        return true;
    } else {
        Value wideSquare;
        Value totalOfSquares = sums.totalOfSquares;
        if (squareRounds) {
            if (!plainSquare<route>(quad::packed::fromNormalDouble(value), wideSquare))
                return false;
        } else if (value != 0) {
            wideSquare = quad::packed::fromNormalDouble(value * value);
        } else if (!isNormal(totalOfSquares)) {
            return false;  // adding a zero leaves any other finite sum as it is
        }
        if (value != 0 && !plainSum<route>(sums.totalOfSquares, wideSquare, totalOfSquares))
            return false;
        sums = {sums.total + value, totalOfSquares};
        return true;
    }
}

// The same for binary128 sums, whose x is promoted in place, as `sum += x`
// aligns it. A zero leaves sums that are neither zero nor infinite nor NaN
// as they are.
template <Route route>
[[gnu::always_inline]] inline bool quadStep(Number& x, Sums<PREC::FLT128, PREC::FLT128>& sums)
{
    promoteInPlace(x);
    Value value = quad::packed::fromQuad(x.flt128);
    if (isZero(value))
        return isNormal(sums.total) && isNormal(sums.totalOfSquares);
    Value total, square, totalOfSquares;
    if (!isNormal(value) || !plainSum<route>(sums.total, value, total) || !plainSquare<route>(value, square) ||
        !plainSumOfSquares<route>(sums.totalOfSquares, square, totalOfSquares))
        return false;
    sums = {total, totalOfSquares};
    return true;
}

// Whether a run may start from these sums, and so it may go on from them: a
// double sum that is not +infinity, which the operators would retry in
// binary128 (NaN, -infinity and the rest take finite values without raising
// anything), and a binary128 sum that keeps its exponent.
bool canStartRunningSum(double sum)
{
    return std::bit_cast<std::uint64_t>(sum) != std::bit_cast<std::uint64_t>(__builtin_inf());
}
bool canStartRunningSum(Value sum)
{
    return quad::packed::isSafeExponent(quad::packed::exponentOf(sum));
}

template <PREC sumMode, PREC squaresMode>
bool canStartRunningSums(const Sums<sumMode, squaresMode>& sums)
{
    return canStartRunningSum(sums.total) && canStartRunningSum(sums.totalOfSquares);
}

// Double steps between two looks at the flags, which cost several ns each
// (number_bench, flagAccess/readMxcsr).
constexpr std::size_t stepsBetweenLooks = 256;

// Keeps the double sums' additions between the clearing of the flags and
// the look at them: each addition depends on the sum pinned before it, and
// the look comes after the sum is pinned once more.
template <PREC squaresMode>
void pin(Sums<PREC::DOUBLE, squaresMode>& sums)
{
    fpflags::opaque(sums.total);
    if constexpr (squaresMode == PREC::DOUBLE)
        fpflags::opaque(sums.totalOfSquares);
}

// Double arithmetic writes only MXCSR, so a look at it tells what a step raised.
bool raisedAny()
{
    return fpflags::raised(fpflags::readAfterDoubleArithmetic()) != 0;
}

// Double steps one at a time, each kept only where it raised no flag; stops
// at the first that is not kept. Returns how many it kept.
template <Route route, PREC squaresMode>
std::size_t doubleStepsUntilOneRaises(std::span<Number> values, Sums<PREC::DOUBLE, squaresMode>& sums)
{
    fpflags::State cleared = fpflags::clearAll();
    std::size_t taken = 0;
    for (Number& x : values) {
        Sums<PREC::DOUBLE, squaresMode> next = sums;
        pin(next);
        bool squareRounds = false;
        bool stepped = doubleStep<route>(x, next, squareRounds);
        pin(next);
        if (!stepped || raisedAny())
            break;
        sums = next;
        if (squareRounds)
            promoteInPlace(x);
        ++taken;
    }
    fpflags::dropRaisedSince(cleared);
    return taken;
}

// The exponent of the lowest set bit of a normal binary128 value.
int lowestBit(Value v)
{
    Word high = (v.high & quad::packed::highFractionMask) | quad::packed::highImplicitBit;
    int trailingZeros = v.low != 0 ? std::countr_zero(v.low) : 64 + std::countr_zero(high);
    return quad::packed::exponentOf(v) - QuadFormat::exponentBias - QuadFormat::fractionBits + trailingZeros;
}

// sumOfSquares + partial, where partial is the exact sum of squares of which
// the lowest set bit lies at 2^lowestSquareBit or above, as the steps one
// by one would leave it: where every sum on the way is exact in binary128,
// as it is when all of them, multiples of the lower of the two lowest bits
// and no larger than the last since no square is negative, have fewer than
// 114 significant bits. False elsewhere.
bool addedExactly(Value sumOfSquares, const quad::Unpacked& partial, int lowestSquareBit, Value& grown)
{
    quad::Unpacked a, result;
    if (isNegative(sumOfSquares) || !quad::unpack(quad::packed::toQuad(sumOfSquares), a) ||
        !quad::add(a, partial, result))
        return false;
    grown = quad::packed::fromQuad(quad::pack(result));
    int grid = std::min(lowestBit(sumOfSquares), lowestSquareBit);
    return quad::packed::isSafeExponent(result.exponent) &&
           result.exponent - QuadFormat::exponentBias < grid + QuadFormat::significandBits;
}

bool addedExactly(Value sumOfSquares, double partial, int lowestSquareBit, Value& grown)
{
    if (partial == 0) {
        grown = sumOfSquares;
        return true;
    }
    quad::Unpacked b;
    return quad::unpack(static_cast<__float128>(partial), b) && addedExactly(sumOfSquares, b, lowestSquareBit, grown);
}

}  // namespace

}  // namespace number_internal
