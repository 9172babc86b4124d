// Every operator, function and comparison of Number on two operands built from
// arbitrary bit patterns in either precision mode.
#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "number/internal/binary_format.h"
#include "number/shortcuts/quad_packed.h"
#include "reference/checks.h"
#include "reference/operator_forms.h"

using namespace number_internal;

using checks::require;

namespace {

void checkCleanExit(int reg)
{
    require(fetestexcept(FE_ALL_EXCEPT) == 0, "floating-point flags are clear after the operation");
    require(checks::registerIsClean(reg), "register holds only bits 0x02 to 0x40");
    require((reg & EXC_SYNTAX) == 0, "operations reset the register before they compute");
}

// An operand takes 17 bytes: a kind, then the bits of the value (missing
// bytes count as zero), so seeds and crash inputs read as plain hex.
constexpr std::size_t operandSize = 17;

// Sign and exponent from the first two bytes; each later non-zero byte sets
// one bit of the significand.
__float128 sparseQuadFrom(const std::uint8_t* bits)
{
    std::uint16_t signAndExponent = 0;
    std::memcpy(&signAndExponent, bits, sizeof signAndExponent);
    UInt128 all = UInt128{signAndExponent} << QuadFormat::fractionBits;
    for (int i = 2; i < 16; ++i) {
        if (bits[i] != 0)
            all |= UInt128{1} << (bits[i] % QuadFormat::fractionBits);
    }
    __float128 q = 0;
    std::memcpy(&q, &all, sizeof q);
    return q;
}

Number decode(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, operandSize> raw{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
    const std::uint8_t* bits = raw.data() + 1;

    // Small multiples of 1/4 reach the integer and gamma paths of factorial
    // and the exact cases of pow and root far more often than raw bits do.
    // A binary128 value with only a few significand bits set lands its sums and
    // products on halfway cases and carries, which random bits almost never do.
    enum Kind : std::uint8_t {
        doubleBits,
        quadBits,
        smallDouble,
        smallQuad,
        sparseQuad,
        kindCount
    };
    std::int16_t small = 0;
    std::memcpy(&small, bits, sizeof small);
    switch (raw[0] % kindCount) {
        case doubleBits: {
            double d = 0;
            std::memcpy(&d, bits, sizeof d);
            return Number(d);
        }
        case quadBits: {
            __float128 q = 0;
            std::memcpy(&q, bits, sizeof q);
            return Number(q);
        }
        case smallDouble:
            return Number(small / 4.0);
        case smallQuad:
            return Number(__float128(small) / 4);
        default:
            return Number(sparseQuadFrom(bits));
    }
}

// Keeps the compiler from moving a value's computation across the flag
// accesses around it.
template <class T>
T opaque(T x)
{
    asm volatile("" : "+m"(x));
    return x;
}

// One attempt of the operation: the bits its flags and its result's class
// give, as testFlags records them.
template <class T>
int attemptBits(Op op, T a, T b)
{
    feclearexcept(FE_ALL_EXCEPT);
    const T r = opaque(plainResult(op, opaque(a), opaque(b)));
    const int raised = fetestexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    return checks::registerBitsOf(raised, r);
}

using BinaryForm = Number (*)(Number& receiver, Number& argument);
using AliasedForm = Number (*)(Number& both);

// One operator: its lvalue and rvalue forms, and both with one object on
// either side (named twice, so the compiler sees no self-assignment).
// Compound forms report the receiver as their result.
struct Operator {
    const char* name;
    Op arithmetic;
    bool compound;
    BinaryForm byLvalue;
    BinaryForm byRvalue;
    AliasedForm aliasedLvalue;
    AliasedForm aliasedRvalue;
};

// clang-format off
const Operator operators[] = {
    {"+=", Op::add, true, [](Number& a, Number& b) { return Number(a += b); }, [](Number& a, Number& b) { return Number(a += std::move(b)); },
                 [](Number& x) { Number& same = x; return Number(x += same); }, [](Number& x) { Number& same = x; return Number(x += std::move(same)); }},
    {"-=", Op::subtract, true, [](Number& a, Number& b) { return Number(a -= b); }, [](Number& a, Number& b) { return Number(a -= std::move(b)); },
                 [](Number& x) { Number& same = x; return Number(x -= same); }, [](Number& x) { Number& same = x; return Number(x -= std::move(same)); }},
    {"*=", Op::multiply, true, [](Number& a, Number& b) { return Number(a *= b); }, [](Number& a, Number& b) { return Number(a *= std::move(b)); },
                 [](Number& x) { Number& same = x; return Number(x *= same); }, [](Number& x) { Number& same = x; return Number(x *= std::move(same)); }},
    {"/=", Op::divide, true, [](Number& a, Number& b) { return Number(a /= b); }, [](Number& a, Number& b) { return Number(a /= std::move(b)); },
                 [](Number& x) { Number& same = x; return Number(x /= same); }, [](Number& x) { Number& same = x; return Number(x /= std::move(same)); }},
    {"+", Op::add, false, [](Number& a, Number& b) { return a + b; }, [](Number& a, Number& b) { return a + std::move(b); },
                 [](Number& x) { Number& same = x; return x + same; }, [](Number& x) { Number& same = x; return x + std::move(same); }},
    {"-", Op::subtract, false, [](Number& a, Number& b) { return a - b; }, [](Number& a, Number& b) { return a - std::move(b); },
                 [](Number& x) { Number& same = x; return x - same; }, [](Number& x) { Number& same = x; return x - std::move(same); }},
    {"*", Op::multiply, false, [](Number& a, Number& b) { return a * b; }, [](Number& a, Number& b) { return a * std::move(b); },
                 [](Number& x) { Number& same = x; return x * same; }, [](Number& x) { Number& same = x; return x * std::move(same); }},
    {"/", Op::divide, false, [](Number& a, Number& b) { return a / b; }, [](Number& a, Number& b) { return a / std::move(b); },
                 [](Number& x) { Number& same = x; return x / same; }, [](Number& x) { Number& same = x; return x / std::move(same); }},
};
// clang-format on

// Everything an operator leaves behind.
struct Outcome {
    Number result;
    Number receiver;
    Number argument;
    int reg;
};

Outcome apply(BinaryForm form, const Number& x, const Number& y)
{
    Number receiver = x;
    Number argument = y;
    checks::dirtyTheState();
    const Number result = form(receiver, argument);
    const int reg = num_except;
    checkCleanExit(reg);
    return {result, receiver, argument, reg};
}

Outcome applyAliased(AliasedForm form, const Number& x)
{
    Number both = x;
    checks::dirtyTheState();
    const Number result = form(both);
    const int reg = num_except;
    checkCleanExit(reg);
    return {result, both, both, reg};
}

__float128 widened(const Number& n)
{
    return n.prec == PREC::DOUBLE ? __float128(n.dbl) : n.flt128;
}

bool holdsNan(const Number& n)
{
    return n.prec == PREC::DOUBLE ? std::isnan(n.dbl) : isnanq(n.flt128);
}

// testFlags classifies every result: an infinity or a NaN always leaves its bit.
void checkClassBits(const Number& result, int reg)
{
    const __float128 value = widened(result);
    if (isinfq(value))
        require((reg & (signbitq(value) ? EXC_NEG_INF : EXC_OVERFLOW)) != 0, "an infinite result sets its bit");
    if (isnanq(value))
        require((reg & EXC_INVALID) != 0, "a NaN result sets EXC_INVALID");
}

// The value an operator must deliver: the double result when the double
// attempt stands, otherwise the binary128 result from the exact operands.
void checkResultValue(const Operator& op, const Number& result, const Number& x, const Number& y)
{
    const Number expected = result.prec == PREC::DOUBLE ? Number(plainResult(op.arithmetic, x.dbl, y.dbl))
                                                        : Number(plainResult(op.arithmetic, widened(x), widened(y)));
    if (holdsNan(expected))
        require(holdsNan(result), "a NaN result where IEEE arithmetic gives one");
    else
        require(checks::sameValue(result, expected), "the result is the IEEE result of its mode");
}

bool bothDouble(const Number& x, const Number& y)
{
    return x.prec == PREC::DOUBLE && y.prec == PREC::DOUBLE;
}

// The register an operator must leave: the double attempt's bits, and when
// they show an overflow or underflow, or the attempt rounded two whole
// numbers, the bits of the binary128 retry as well.
int expectedRegister(const Operator& op, const Number& x, const Number& y)
{
    if (!bothDouble(x, y))
        return attemptBits(op.arithmetic, widened(x), widened(y));
    int bits = attemptBits(op.arithmetic, x.dbl, y.dbl);
    if ((bits & (EXC_OVERFLOW | EXC_UNDERFLOW)) || wholeNumbersRoundInDouble(op.arithmetic, x.dbl, y.dbl))
        bits |= attemptBits(op.arithmetic, widened(x), widened(y));
    return bits;
}

void checkResultMode(const Operator& op, const Outcome& out, const Number& x, const Number& y)
{
    require(checks::modeIsValid(out.result.prec), "result mode is FLT128 or DOUBLE");
    const bool retried = bothDouble(x, y) && ((out.reg & (EXC_OVERFLOW | EXC_UNDERFLOW)) != 0 ||
                                              wholeNumbersRoundInDouble(op.arithmetic, x.dbl, y.dbl));
    const PREC expected = bothDouble(x, y) && !retried ? PREC::DOUBLE : PREC::FLT128;
    require(out.result.prec == expected, "result mode follows the operands and the retry");
    if (!op.compound)
        require(checks::unusedFieldIsZero(out.result), "a binary operator zeroes the unused field");
    if (!bothDouble(x, y))
        require(out.receiver.prec == PREC::FLT128 && out.argument.prec == PREC::FLT128,
                "a quad operand promotes the other one");
    if (retried)
        require(out.receiver.prec == PREC::FLT128 && out.argument.prec == PREC::FLT128,
                "after a retry both operands are binary128: promoted, or a compound receiver holding the result");
}

void checkOperator(const Operator& op, const Number& x, const Number& y)
{
    const Outcome byLvalue = apply(op.byLvalue, x, y);
    const Outcome byRvalue = apply(op.byRvalue, x, y);
    checkResultMode(op, byLvalue, x, y);
    checkResultValue(op, byLvalue.result, x, y);
    require(byLvalue.reg == expectedRegister(op, x, y), "the register holds the bits of the attempt and retry");
    require(checks::sameValue(byLvalue.result, byRvalue.result), "&& and & forms give the same result");
    require(checks::sameValue(byLvalue.receiver, byRvalue.receiver), "&& and & forms leave the same receiver");
    require(checks::sameValue(byLvalue.argument, byRvalue.argument), "&& and & forms leave the same argument");
    require(byLvalue.reg == byRvalue.reg, "&& and & forms set the same register");

    // With one object on both sides, the retry must still start from the
    // value the object had before the operation.
    const Outcome apart = apply(op.byLvalue, x, x);
    for (AliasedForm form : {op.aliasedLvalue, op.aliasedRvalue}) {
        const Outcome aliased = applyAliased(form, x);
        require(checks::sameValue(aliased.result, apart.result), "x op x equals the same op on two copies");
        require(aliased.reg == apart.reg, "x op x sets the register as on two copies");
    }
}

// pow and root take the second operand as their argument; the others ignore it.
using FunctionCall = Number (*)(const Number& operand, const Number& argument);

struct Function {
    const char* name;
    FunctionCall call;
    bool alwaysQuad;
    bool setsBits;
};

const Function functions[] = {
    {"abs", [](const Number& x, const Number&) { return x.abs(); }, false, false},
    {"negate", [](const Number& x, const Number&) { return x.negate(); }, false, false},
    {"factorial", [](const Number& x, const Number&) { return x.factorial(); }, false, true},
    {"pow", [](const Number& x, const Number& y) { return x.pow(y); }, true, true},
    {"root", [](const Number& x, const Number& y) { return x.root(y); }, true, true},
};

void checkFunction(const Function& f, const Number& x, const Number& y)
{
    const Number operand = x;
    const Number argument = y;
    checks::dirtyTheState();
    const Number result = f.call(operand, argument);
    const int reg = num_except;
    checkCleanExit(reg);
    require(checks::sameValue(operand, x) && checks::sameValue(argument, y), "functions change no operand");
    require(f.setsBits || reg == 0, "abs and negate set no bit");
    require(result.prec == (f.alwaysQuad ? PREC::FLT128 : x.prec), "function result has its specified mode");
    require(checks::unusedFieldIsZero(result), "function results zero the unused field");
    if (f.setsBits)
        checkClassBits(result, reg);
}

// Promotion by a comparison: the double operand becomes its exact binary128
// extension, a quad operand is never written.
void checkPromotion(const Number& before, const Number& after, PREC otherMode)
{
    if (before.prec == otherMode || before.prec == PREC::FLT128) {
        require(checks::sameValue(before, after), "a comparison writes nothing without a mode change");
        return;
    }
    require(after.prec == PREC::FLT128, "a comparison promotes the double operand");
    const __float128 exact = widened(before);
    require(holdsNan(before) ? isnanq(after.flt128) : after.flt128 == exact, "promotion is exact");
}

void checkComparisons(const Number& x, const Number& y)
{
    const __float128 qx = widened(x);
    const __float128 qy = widened(y);
    constexpr int sentinel = EXC_INVALID | EXC_INPUT_INF | EXC_OVERFLOW;
    num_except = sentinel;

    Number a = x;
    Number b = y;
    const bool less = a < b;
    checkPromotion(x, a, y.prec);
    checkPromotion(y, b, x.prec);
    a = x;
    b = y;
    const bool greater = a > b;
    a = x;
    b = y;
    const bool equal = a == b;
    require(num_except == sentinel, "comparisons leave the register alone");
    require(less == (qx < qy) && greater == (qx > qy) && equal == (qx == qy), "comparisons give the exact IEEE answer");
}

void checkPrecisionChange(const Number& x)
{
    Number n = x;
    const PREC other = x.prec == PREC::DOUBLE ? PREC::FLT128 : PREC::DOUBLE;
    num_except = 0;
    n.setPrecision(other);
    require(num_except == 0, "setPrecision leaves the register alone");
    require(n.prec == other, "setPrecision sets the mode");
    if (holdsNan(x))
        require(holdsNan(n), "a NaN stays a NaN");
    else if (other == PREC::FLT128)
        require(n.flt128 == widened(x), "to quad is exact");
    else
        require(n.dbl == double(x.flt128), "to double rounds to nearest");
}

// The faster route of a run's binary128 sums, on a + b and a - b: wherever it
// gives a result, the bits of the binary128 sum, which raises nothing but
// inexact there.
void checkRunningSum(const Number& x, const Number& y)
{
    namespace packed = quad::packed;
    const __float128 a = widened(x);
    for (const __float128 b : {widened(y), -widened(y)}) {
        const packed::Value pa = packed::fromQuad(a), pb = packed::fromQuad(b);
        if (!packed::isSumInBinadeOperand(pa, pb))
            continue;
        packed::Value sum, likeSum;
        const bool taken = packed::sumInRun(pa, pb, sum);
        const bool likeTaken = packed::sumOfLikeSignsInRun(pa, pb, likeSum);
        require(!likeTaken || (taken && std::memcmp(&sum, &likeSum, sizeof sum) == 0),
                "the routes of like signs give a sum that the running sum gives");
        require(likeTaken || !taken || signbitq(a) != signbitq(b),
                "the routes of like signs take every sum of like signs that the running sum takes");
        if (!taken)
            continue;
        feclearexcept(FE_ALL_EXCEPT);
        const __float128 r = opaque(opaque(a) + opaque(b));
        const int raised = fetestexcept(FE_ALL_EXCEPT);
        feclearexcept(FE_ALL_EXCEPT);
        const __float128 fast = packed::toQuad(sum);
        require(std::memcmp(&fast, &r, sizeof r) == 0, "a run's faster sum has the bits of the binary128 sum");
        require((raised & ~FE_INEXACT) == 0, "a run's faster sum is taken only where the sum raises just inexact");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const Number x = decode(bytes);
    const Number y = decode(bytes.subspan(std::min(size, operandSize)));

    for (const Operator& op : operators)
        checkOperator(op, x, y);
    for (const Function& f : functions)
        checkFunction(f, x, y);
    checkComparisons(x, y);
    checkPrecisionChange(x);
    checkRunningSum(x, y);
    feclearexcept(FE_ALL_EXCEPT);
    return 0;
}
