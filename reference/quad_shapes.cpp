/*
 * Draws pairs of binary128 operands in shapes that stress rounding, cancellation, carries and the
 * exponent limits, and checks faster ways of computing on them against the compiler's own
 * binary128 operators. Drawing starts at randomPair, which mostly goes through quadPair and builds
 * operands from sign, exponent and fraction bits. The mismatch functions compute one pair both
 * ways and return an empty string on agreement, else a text with the operands in hex. The
 * floating-point flags are shared state, so a check clears them just before the reference
 * operation and reads them right after.
 */
#include "quad_shapes.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "checks.h"
#include "number/internal/binary_format.h"
#include "number/shortcuts/quad_arithmetic.h"
#include "number/shortcuts/quad_packed.h"
#include "number_values.h"
#include "random_draws.h"

using namespace number_internal;

namespace {

using random_draws::coin;
using random_draws::uniform;
using random_draws::uniformBits;

// `exponent` is the biased field and must fit its 15 bits, or it would spill into the sign. The
// fraction is masked here, so callers may pass 128 random bits. An exponent field of 16383 with
// fraction 0 gives 1.0.
__float128 compose(bool negative, int exponent, UInt128 fraction)
{
    return std::bit_cast<__float128>((UInt128{negative} << 127) | (UInt128(exponent) << QuadFormat::fractionBits) |
                                     (fraction & QuadFormat::fractionMask));
}

// Keeps a computed exponent field out of 0 (zero and subnormals) and out of the field of
// infinities and NaNs.
int clampNormal(int exponent)
{
    return exponent < 1 ? 1 : exponent > QuadFormat::maxNormalExponent ? QuadFormat::maxNormalExponent : exponent;
}

// A fraction whose significand has only its top `kept` bits of 113 random.
UInt128 shortFraction(std::mt19937_64& random, int kept)
{
    // The implicit leading bit counts as kept: kept = 8 clears 105 low bits and leaves 7 fraction
    // bits, while kept = 1 leaves none, a power of two.
    int zeros = QuadFormat::significandBits - kept;
    UInt128 fraction = uniformBits(random) & QuadFormat::fractionMask;
    return zeros >= QuadFormat::fractionBits ? 0 : fraction >> zeros << zeros;
}

__float128 randomNormal(std::mt19937_64& random, int exponent)
{
    return compose(coin(random), exponent, uniformBits(random));
}

__float128 anyNormal(std::mt19937_64& random)
{
    return randomNormal(random, uniform(random, 1, QuadFormat::maxNormalExponent));
}

__float128 withExponent(std::mt19937_64& random, int exponent)
{
    return randomNormal(random, clampNormal(exponent));
}

std::pair<__float128, __float128> nearBounds(Op op, std::mt19937_64& random)
{
    bool low = coin(random);
    if (op == Op::multiply) {
        // ea + eb - bias lands within a few binades of either end.
        int ea = uniform(random, 1, QuadFormat::maxNormalExponent);
        int target = low ? uniform(random, -3, 5)
                         : uniform(random, QuadFormat::maxNormalExponent - 5, QuadFormat::maxNormalExponent + 3);
        // Solves ea + eb - bias = target for eb. With ea = 100 and target = 2, eb is 2 - 100 +
        // 16383 = 16285, unless withExponent has to clamp it.
        return {withExponent(random, ea), withExponent(random, target - ea + QuadFormat::exponentBias)};
    }
    // For the other operators both operands sit near the same end, so that a sum can carry past
    // the largest exponent or a difference can fall below the smallest normal one.
    int e =
        low ? uniform(random, 1, 6) : uniform(random, QuadFormat::maxNormalExponent - 4, QuadFormat::maxNormalExponent);
    return {withExponent(random, e), withExponent(random, e - uniform(random, 0, 3))};
}

std::pair<__float128, __float128> quadPair(QuadShape shape, Op op, std::mt19937_64& random)
{
    switch (shape) {
        case QuadShape::randomBits:
            return {std::bit_cast<__float128>(uniformBits(random)), std::bit_cast<__float128>(uniformBits(random))};
        case QuadShape::closeExponents: {
            int e = uniform(random, 1, QuadFormat::maxNormalExponent);
            return {withExponent(random, e), withExponent(random, e + uniform(random, -3, 3))};
        }
        case QuadShape::cancellation: {
            UInt128 a = std::bit_cast<UInt128>(anyNormal(random));
            int low = uniform(random, 0, 113);
            // b repeats a above bit `low` and is random below it: with low = 3 the magnitudes
            // differ by at most 7 units in the last place. At 113 the mask also covers the lowest
            // exponent bit, so b may be subnormal, infinite or a NaN.
            UInt128 mask = low == 0 ? 0 : (UInt128{1} << low) - 1;
            UInt128 b = ((a & ~mask) | (uniformBits(random) & mask)) & ~(UInt128{1} << 127);
            // A sign drawn independently of a's lets both add and subtract meet the cancelling
            // case.
            b |= UInt128{coin(random)} << 127;
            return {std::bit_cast<__float128>(a), std::bit_cast<__float128>(b)};
        }
        case QuadShape::carries: {
            int e = uniform(random, 1, QuadFormat::maxNormalExponent);
            auto nearOnes = [&] {
                // Subtracts less than 2^64 from the all-ones fraction, so at least its top 48 bits
                // stay ones and a small addition ripples through them.
                return QuadFormat::fractionMask - (uniformBits(random) >> uniform(random, 64, 127));
            };
            return {compose(coin(random), e, nearOnes()),
                    compose(coin(random), clampNormal(e - uniform(random, 0, 2)), nearOnes())};
        }
        case QuadShape::nearBounds:
            return nearBounds(op, random);
        case QuadShape::shortSignificands: {
            int e = uniform(random, 1, QuadFormat::maxNormalExponent);
            // Exponents up to 120 apart exceed the 113 significand bits, so a sum also meets
            // addends wholly below the other operand's last place.
            int eb = op == Op::multiply ? uniform(random, 1, QuadFormat::maxNormalExponent)
                                        : clampNormal(e - uniform(random, -120, 120));
            return {compose(coin(random), e, shortFraction(random, uniform(random, 1, QuadFormat::significandBits))),
                    compose(coin(random), eb, shortFraction(random, uniform(random, 1, QuadFormat::significandBits)))};
        }
        case QuadShape::halfUnitAddends: {
            // Starting at 200 keeps e - 118 a normal exponent without clamping. An addend at e -
            // 113 with a zero fraction is exactly half a unit in the last place of the first
            // operand, a tie.
            int e = uniform(random, 200, QuadFormat::maxNormalExponent);
            return {randomNormal(random, e),
                    compose(coin(random), e - uniform(random, 110, 118), shortFraction(random, uniform(random, 1, 8)))};
        }
        // randomPair builds this shape itself, because its second operand has to stay a double
        // inside the Number.
        case QuadShape::doubleArgument:
            break;
    }
    return {anyNormal(random), 0};
}

double randomDouble(std::mt19937_64& random)
{
    // Half of them plain numbers of a moderate size, half any bits at all.
    if (coin(random))
        return std::bit_cast<double>(random());
    return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), uniform(random, -60, 60));
}

__float128 reference(Op op, __float128 a, __float128 b)
{
    // The volatile operands force the operation to run here, between the caller's clearing and
    // reading of the flags, instead of being folded or moved.
    volatile __float128 x = a, y = b;
    return plainResult<__float128>(op, x, y);
}

std::optional<__float128> shortcut(Op op, __float128 a, __float128 b)
{
    switch (op) {
        case Op::add:
            return sumIfPlain(a, b);
        case Op::subtract:
            return differenceIfPlain(a, b);
        case Op::multiply:
            return productIfPlain(a, b);
        case Op::divide:
            break;
    }
    return std::nullopt;
}

// Stricter than ==: it tells -0 from +0 and compares NaNs by their payload.
bool sameQuadBits(__float128 x, __float128 y)
{
    return std::memcmp(&x, &y, sizeof x) == 0;
}

std::string describe(Op op, __float128 a, __float128 b)
{
    return std::string(nameOf(op)) + " " + hexBits(a) + " " + hexBits(b);
}

}  // namespace

const char* nameOf(QuadShape shape)
{
    switch (shape) {
        case QuadShape::randomBits:
            return "randomBits";
        case QuadShape::closeExponents:
            return "closeExponents";
        case QuadShape::cancellation:
            return "cancellation";
        case QuadShape::carries:
            return "carries";
        case QuadShape::nearBounds:
            return "nearBounds";
        case QuadShape::shortSignificands:
            return "shortSignificands";
        case QuadShape::halfUnitAddends:
            return "halfUnitAddends";
        case QuadShape::doubleArgument:
            return "doubleArgument";
    }
    return "?";
}

const char* nameOf(Op op)
{
    switch (op) {
        case Op::add:
            return "add";
        case Op::subtract:
            return "subtract";
        case Op::multiply:
            return "multiply";
        case Op::divide:
            return "divide";
    }
    return "?";
}

std::string hexBits(__float128 x)
{
    UInt128 bits = std::bit_cast<UInt128>(x);
    // 32 hex digits and the terminator fit in 40 bytes. The high half comes first, so 1.0 prints
    // as 3fff followed by 28 zeros.
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(bits >> 64),
                  static_cast<unsigned long long>(bits));
    return text;
}

QuadPair randomPair(QuadShape shape, Op op, std::mt19937_64& random)
{
    if (shape == QuadShape::doubleArgument) {
        // Multiplying by 0.1Q usually gives a significand with bits beyond the 53 of a double.
        __float128 a = coin(random) ? anyNormal(random) : __float128(randomDouble(random)) * 0.1Q;
        return {a, Number(randomDouble(random))};
    }
    auto [a, b] = quadPair(shape, op, random);
    return {a, Number(b)};
}

// shortcutMismatch returns an empty string for a declined pair too; this tells a declined pair
// from one that agreed.
bool shortcutTakes(Op op, __float128 a, __float128 b)
{
    return shortcut(op, a, b).has_value();
}

namespace {

// Where `fast` has a value: the routine's bits, and no flag but inexact.
std::string mismatchWithTheRoutine(Op op, __float128 a, __float128 b, std::optional<__float128> fast)
{
    if (!fast)
        return {};
    // `fast` was computed before this call, so clearing now leaves only the routine's flags in
    // `raised`.
    std::feclearexcept(FE_ALL_EXCEPT);
    __float128 r = reference(op, a, b);
    int raised = std::fetestexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!sameQuadBits(*fast, r))
        return describe(op, a, b) + ": shortcut " + hexBits(*fast) + ", routine " + hexBits(r);
    // A shortcut may take only operands for which the routine raises nothing besides inexact.
    if (raised & ~FE_INEXACT)
        return describe(op, a, b) + ": the routine raised flags " + std::to_string(raised);
    return {};
}

std::optional<__float128> packedRoute(Op op, __float128 a, __float128 b)
{
    namespace packed = quad::packed;
    packed::Value result, x = packed::fromQuad(a), y = packed::fromQuad(b);
    auto runSum = [&](packed::Value addend) {
        // The operand test comes first and guards sumInRun through the short circuit.
        return packed::isSumInBinadeOperand(x, addend) && packed::sumInRun(x, addend, result);
    };
    // Subtraction adds y with its sign bit flipped. Multiplication squares x and ignores b, and
    // division has no packed route.
    bool taken = op == Op::add        ? runSum(y)
                 : op == Op::subtract ? runSum({y.high ^ packed::highSignBit, y.low})
                 : op == Op::multiply ? packed::square(x, result)
                                      : false;
    if (!taken)
        return std::nullopt;
    return packed::toQuad(result);
}

}  // namespace

std::string shortcutMismatch(Op op, __float128 a, __float128 b)
{
    return mismatchWithTheRoutine(op, a, b, shortcut(op, a, b));
}

bool packedRouteTakes(Op op, __float128 a, __float128 b)
{
    return packedRoute(op, a, b).has_value();
}

std::string packedRouteMismatch(Op op, __float128 a, __float128 b)
{
    // The packed multiplication computes a·a, so the reference must be given a twice.
    return mismatchWithTheRoutine(op, a, op == Op::multiply ? a : b, packedRoute(op, a, b));
}

std::string operatorMismatch(Op op, __float128 a, Number b)
{
    // Widened before the flags are cleared, since converting a signalling NaN can raise invalid,
    // which is not part of the operation under test.
    __float128 wideB = valueOf(b);
    std::feclearexcept(FE_ALL_EXCEPT);
    __float128 r = reference(op, a, wideB);
    int expected = checks::registerBitsOf(std::fetestexcept(FE_ALL_EXCEPT), r);
    for (Form form : allForms) {
        // Fresh operands for each form, because a compound form overwrites its receiver and the
        // argument gets promoted.
        Number receiver(a);
        Number argument = b;
        checks::dirtyTheState();
        Number result = run(op, form, receiver, argument);
        // Read before anything else runs, then cleared so that nothing leaks into the next form.
        int left = std::fetestexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
        std::string where = describe(op, a, wideB) + " form " + std::to_string(static_cast<int>(form));
        if (result.prec != PREC::FLT128 || !sameQuadBits(result.flt128, r))
            return where + ": value " + hexBits(result.flt128) + ", routine " + hexBits(r);
        // A compound form returns its receiver, whose double field may hold an older value, so
        // only the binary forms are held to zero.
        if (result.dbl != 0.0 && !isCompound(form))
            return where + ": the stale double field of a new result is not zero";
        if (num_except != expected)
            return where + ": register " + std::to_string(num_except) + ", expected " + std::to_string(expected);
        if (left != 0)
            return where + ": flags left raised " + std::to_string(left);
        // Even a double argument must end in binary128 mode, holding its widened value bit for
        // bit.
        if (argument.prec != PREC::FLT128 || !sameQuadBits(argument.flt128, wideB))
            return where + ": the argument is not promoted exactly";
    }
    return {};
}
