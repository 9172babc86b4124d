#include "number/add_values_and_squares.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "number/exact_double.h"
#include "number/internal/binary_format.h"
#include "number/internal/fpflags.h"
#include "number/internal/plain_results.h"
#include "number/internal/promotion.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/page_ahead.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"

using namespace number_internal;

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
// value is normal, and the general unpacked arithmetic, the reference, for
// the values that they leave. Double ones are the same either way.
enum class Route {
    runningSum,
    general
};

// The binary128 operations where they can raise nothing but inexact; false elsewhere.
template <Route route>
[[gnu::always_inline]] inline bool plainSum(Value a, Value b, Value& sum)
{
    if constexpr (route == Route::runningSum) {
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

// The same for the sum of squares of a binary128 run: on the running-sum
// route only the routes of like signs, as a square is never negative; where
// the sum of squares is, the general route takes the step.
template <Route route>
[[gnu::always_inline]] inline bool plainSumOfSquares(Value a, Value b, Value& sum)
{
    if constexpr (route == Route::runningSum)
        return quad::packed::sumOfLikeSignsInRun(a, b, sum);
    else
        return plainSum<route>(a, b, sum);
}

template <Route route>
[[gnu::always_inline]] inline bool plainSquare(Value x, Value& square)
{
    if constexpr (route == Route::runningSum) {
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
std::size_t lookingSteps(std::span<Number> values, Sums<PREC::DOUBLE, squaresMode>& sums)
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

// Steps with a double sum, a binary128 sum of squares and squares exact in
// double, with the squares summed in double and added to the sum of squares
// once at the end: the same sums as one step after another where that
// addedExactly. For data of integers, whose squares need a binary128 sum
// once it passes 2^53, that is one binary128 addition a chunk in place of one
// a value (accumulate_bench, accumulation/routine_double). Returns how many
// steps it took, the sums moved on past them; none where the flags or the
// last addition say otherwise.
std::size_t groupedSteps(std::span<Number> chunk, Sums<PREC::DOUBLE, PREC::FLT128>& sums)
{
    double total = sums.total;
    double partial = 0;
    fpflags::opaque(total);
    fpflags::opaque(partial);
    int lowestSquareBit = noLowestBit;
    std::size_t stepped = 0;
    for (Number& x : chunk) {
        prefetchAPageAhead(&x);
        if (x.prec != PREC::DOUBLE)
            break;
        double value = x.dbl;
        SquareOfDouble square = squareOfDouble(value);
        if (square.kind != DoubleSquare::exact)
            break;
        total += value;
        partial += value * value;
        lowestSquareBit = std::min(lowestSquareBit, square.lowestBit);
        ++stepped;
    }
    fpflags::opaque(total);
    fpflags::opaque(partial);
    Value totalOfSquares;
    if (stepped == 0 || raisedAny() || !addedExactly(sums.totalOfSquares, partial, lowestSquareBit, totalOfSquares))
        return 0;
    sums = {total, totalOfSquares};
    return stepped;
}

// An integer times 2^scale, nonzero, as a binary128 value where it is one
// exactly; false where it has more significant bits than binary128 holds.
bool unpackExactly(UInt128 integer, int scale, quad::Unpacked& out)
{
    int lead = quad::leadingBit(integer);
    int excess = lead - QuadFormat::fractionBits;
    if (excess > 0 && (integer & ((UInt128{1} << excess) - 1)) != 0)
        return false;
    UInt128 significand = excess > 0 ? integer >> excess : integer << -excess;
    out = {false, QuadFormat::exponentBias + scale + lead, significand};
    return true;
}

// Where the double squares of a chunk round, as those of integers above
// 94906265 do, each takes the binary128 square and sum, some 80 instructions
// and a branch on the kind of square, which such data take at random. Within
// one binade x = m * 2^scale with a 53-bit integer m, so x * x is m^2 *
// 2^(2 scale), exact in a 64 x 64 -> 128-bit multiply: the squares of a chunk
// of one binade are summed as integers, exactly, and added to the sum of
// squares once, as groupedSteps does, where addedExactly says that the steps
// one by one leave the same. Rounding squares promote their values, as the
// binary128 retry of their product does. Returns how many steps it took.
// Out of line: inlined into runningSumSteps, it left the profiler's
// conversion of the interleaved data 15 % slower, a code layout effect
// measured on one AMD machine and not understood further.
[[gnu::noinline]] std::size_t sameBinadeSteps(std::span<Number> chunk, Sums<PREC::DOUBLE, PREC::FLT128>& sums)
{
    static_assert(stepsBetweenLooks <= std::size_t{1} << (128 - 2 * DoubleFormat::significandBits),
                  "the integer sum of a chunk's squares must not wrap");
    chunk = chunk.first(std::min(chunk.size(), stepsBetweenLooks));
    if (chunk.empty() || chunk[0].prec != PREC::DOUBLE)
        return 0;
    std::uint64_t exponentField =
        DoubleFormat::bitsOf(chunk[0].dbl) >> DoubleFormat::fractionBits & DoubleFormat::infinityExponent;
    int scale = static_cast<int>(exponentField) - DoubleFormat::exponentBias - DoubleFormat::fractionBits;
    // Normal, with a square well inside the double range, like squareOfDouble's bounds.
    if (scale + DoubleFormat::fractionBits < -510 || scale + DoubleFormat::fractionBits > 510)
        return 0;
    double total = sums.total;
    fpflags::opaque(total);
    UInt128 partial = 0;
    std::uint64_t significands = 0;  // or-ed together: their lowest set bit is that of the lowest square
    // Where the squares round, listed without a branch on it: such data have
    // them at random, and a branch there took 4 ns a value.
    std::array<std::uint16_t, stepsBetweenLooks> rounding;
    std::size_t roundingCount = 0;
    std::size_t stepped = 0;
    for (Number& x : chunk) {
        prefetchAPageAhead(&x);
        std::uint64_t bits = DoubleFormat::bitsOf(x.dbl);
        if (x.prec != PREC::DOUBLE ||
            (bits >> DoubleFormat::fractionBits & DoubleFormat::infinityExponent) != exponentField)
            break;
        std::uint64_t significand = (bits & DoubleFormat::fractionMask) | DoubleFormat::implicitBit;
        partial += UInt128{significand} * significand;
        significands |= significand;
        total += x.dbl;
        rounding[roundingCount] = static_cast<std::uint16_t>(stepped);
        roundingCount += doubleSquare(x.dbl) == DoubleSquare::rounds;
        ++stepped;
    }
    fpflags::opaque(total);
    quad::Unpacked wide;
    Value totalOfSquares;
    if (stepped == 0 || raisedAny() || !unpackExactly(partial, 2 * scale, wide) ||
        !addedExactly(sums.totalOfSquares, wide, 2 * (scale + std::countr_zero(significands)), totalOfSquares))
        return 0;
    for (std::size_t i = 0; i < roundingCount; ++i)
        promoteInPlace(chunk[rounding[i]]);
    sums = {total, totalOfSquares};
    return stepped;
}

// Double steps on the running-sum route, as many as it takes, in chunks between
// looks at the flags: a chunk that raised one is taken again step by step up
// to that step. A loop of its own, on copies of the sums that never need an
// address: so they stay in registers.
template <PREC squaresMode>
[[gnu::noinline]] std::size_t runningSumSteps(std::span<Number> values, Sums<PREC::DOUBLE, squaresMode>& sums)
{
    Sums<PREC::DOUBLE, squaresMode> local = sums;
    if (!canStartRunningSum(local.total) || !canStartRunningSum(local.totalOfSquares))
        return 0;
    fpflags::State cleared = fpflags::clearAll();
    std::size_t taken = 0;
    while (taken < values.size()) {
        std::span<Number> chunk = values.subspan(taken, std::min(stepsBetweenLooks, values.size() - taken));
        Sums<PREC::DOUBLE, squaresMode> before = local;
        fpflags::dropRaisedSince(cleared);
        if constexpr (squaresMode == PREC::FLT128) {
            if (std::size_t grouped = groupedSteps(chunk, local)) {
                taken += grouped;
                continue;
            }
            fpflags::dropRaisedSince(cleared);
            if (std::size_t grouped = sameBinadeSteps(chunk, local)) {
                taken += grouped;
                continue;
            }
            fpflags::dropRaisedSince(cleared);
        }
        pin(local);
        std::size_t stepped = 0;
        std::size_t rounded = 0;
        for (Number& x : chunk) {
            // Without it a run of doubles would wait for the first lines of every page.
            prefetchAPageAhead(&x);
            bool squareRounds = false;
            if (!doubleStep<Route::runningSum>(x, local, squareRounds))
                break;
            rounded += squareRounds;
            ++stepped;
        }
        pin(local);
        if (raisedAny()) {
            local = before;
            taken += lookingSteps<Route::runningSum>(chunk.first(stepped), local);
            break;
        }
        // Promoted only now that the steps are kept.
        for (std::size_t i = 0; rounded > 0 && i < stepped; ++i) {
            if (doubleSquare(chunk[i].dbl) == DoubleSquare::rounds) {
                promoteInPlace(chunk[i]);
                --rounded;
            }
        }
        taken += stepped;
        if (stepped < chunk.size())
            break;
    }
    sums = local;
    return taken;
}

template <PREC squaresMode>
[[gnu::noinline]] std::size_t runningSumSteps(std::span<Number> values, Sums<PREC::FLT128, squaresMode>& sums)
{
    Sums<PREC::FLT128, squaresMode> local = sums;
    if (!canStartRunningSum(local.total) || !canStartRunningSum(local.totalOfSquares))
        return 0;
    std::size_t taken = 0;
    for (Number& x : values) {
        prefetchAPageAhead(&x);
        if (!quadStep<Route::runningSum>(x, local))
            break;
        ++taken;
    }
    sums = local;
    return taken;
}

// One step on the general route, where the running-sum one declines it.
template <PREC squaresMode>
bool generalStep(Number& x, Sums<PREC::DOUBLE, squaresMode>& sums)
{
    if (!canStartRunningSum(sums.total))
        return false;
    if constexpr (squaresMode == PREC::DOUBLE) {
        if (!canStartRunningSum(sums.totalOfSquares))
            return false;
    }
    return lookingSteps<Route::general>(std::span<Number>(&x, 1), sums) == 1;
}
bool generalStep(Number& x, Sums<PREC::FLT128, PREC::FLT128>& sums)
{
    return quadStep<Route::general>(x, sums);
}

// sum += x; sumOfSquares += x * x for as many values from the front of the
// list as keep every operation plain and both sums in their modes. A value
// that does not is left as it was, apart from the promotion that its first
// operator would make as well, for the operators to take. Returns how many
// values it took.
template <PREC sumMode, PREC squaresMode>
[[gnu::noinline]] std::size_t plainRun(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    Sums<sumMode, squaresMode> sums;
    load(sum, sums.total);
    load(sumOfSquares, sums.totalOfSquares);
    std::size_t taken = 0;
    while (taken < values.size()) {
        taken += runningSumSteps(values.subspan(taken), sums);
        if (taken == values.size() || !generalStep(values[taken], sums))
            break;
        ++taken;
    }
    if (taken > 0) {
        sum = stored(sums.total);
        sumOfSquares = stored(sums.totalOfSquares);
    }
    return taken;
}

// A binary128 NaN or infinity that adding a finite value leaves as it is:
// the arithmetic returns the quiet NaN operand, or the infinity, and raises
// nothing. The sum of squares must not be -infinity, which a square of
// +infinity would turn into a NaN.
bool absorbsFiniteValues(Value sum)
{
    constexpr quad::packed::Word quietBit = quad::packed::Word{1} << (quad::packed::highFractionBits - 1);
    bool isInfinity = (sum.high & quad::packed::highFractionMask) == 0 && sum.low == 0;
    return quad::packed::exponentOf(sum) == QuadFormat::infinityExponent && (isInfinity || (sum.high & quietBit) != 0);
}

// Sums that are NaNs or infinities in binary128 stay so for every finite
// value, which is only promoted. Returns how many values it took.
std::size_t absorbedRun(std::span<Number> values, const Number& sum, const Number& sumOfSquares)
{
    if (sum.prec != PREC::FLT128 || sumOfSquares.prec != PREC::FLT128)
        return 0;
    Value total = quad::packed::fromQuad(sum.flt128);
    Value totalOfSquares = quad::packed::fromQuad(sumOfSquares.flt128);
    if (!absorbsFiniteValues(total) || !absorbsFiniteValues(totalOfSquares) || isNegative(totalOfSquares))
        return 0;
    std::size_t taken = 0;
    for (Number& x : values) {
        promoteInPlace(x);
        if (quad::packed::exponentOf(quad::packed::fromQuad(x.flt128)) == QuadFormat::infinityExponent)
            break;
        ++taken;
    }
    return taken;
}

// A binary128 sum with a double sum of squares has no run: the next square is
// binary128 and promotes the sum of squares.
std::size_t plainRun(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    using enum PREC;
    if (sum.prec == DOUBLE)
        return sumOfSquares.prec == DOUBLE ? plainRun<DOUBLE, DOUBLE>(values, sum, sumOfSquares)
                                           : plainRun<DOUBLE, FLT128>(values, sum, sumOfSquares);
    if (sumOfSquares.prec == DOUBLE)
        return 0;
    if (std::size_t taken = absorbedRun(values, sum, sumOfSquares))
        return taken;
    return plainRun<FLT128, FLT128>(values, sum, sumOfSquares);
}

}  // namespace

void addValueAndSquare(Number& x, Number& sum, Number& sumOfSquares)
{
    exact_double::add(sum, x);
    exact_double::add(sumOfSquares, exact_double::product(x, x));
}

void addValuesAndSquares(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    if constexpr (!shortcutsEnabled) {
        // The loop that this routine stands in for.
        for (Number& x : values)
            addValueAndSquare(x, sum, sumOfSquares);
        return;
    }
    if (values.empty())
        return;  // no operation runs, so the register and the flags stay as they are
    bool lastWasPlain = false;
    std::size_t next = 0;
    while (next < values.size()) {
        std::size_t taken = plainRun(values.subspan(next), sum, sumOfSquares);
        next += taken;
        lastWasPlain = taken > 0;
        if (next < values.size()) {
            addValueAndSquare(values[next++], sum, sumOfSquares);
            lastWasPlain = false;
        }
    }
    // Each operator leaves the flags clear. A step of a run raises nothing,
    // so its last operation leaves in the register only the class of the sum
    // of squares (a NaN or an infinity where the sums have taken one).
    fpflags::clearAll();
    if (lastWasPlain) {
        num_except = 0;
        sumOfSquares.testFlags();
    }
}
