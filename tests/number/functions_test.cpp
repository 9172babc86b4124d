/*
 * Checks abs, negate, pow and root of Number, and the free functions Gamma and Gammaq. The member
 * functions share one table: call() picks the function named by a row, and the test compares
 * value, mode, register, printed text and the untouched operands. The gamma tests measure relative
 * errors, since those results are approximations.
 */
#include <cmath>

#include "number_support.h"
#include "tests/support/case_names.h"

namespace {

using special_values::inf;
using special_values::nan;
using test_support::PrintTo;

enum class Fn {
    abs,
    negate,
    pow,
    root
};

Number call(Fn fn, const Number& x, const Number& y)
{
    switch (fn) {
        case Fn::abs:
            return x.abs();
        case Fn::negate:
            return x.negate();
        case Fn::pow:
            return x.pow(y);
        case Fn::root:
            return x.root(y);
    }
    // Reached only by a value outside the four enumerators; without it, control would run off the
    // end of a function that must return a Number.
    return Number();
}

struct FunctionCase {
    const char* name;
    Fn fn;
    Number x;
    Number y;  // exponent or index; unused by abs and negate
    __float128 value;
    // Mode of the result: abs and negate keep that of x, while pow and root give binary128 even
    // for two doubles.
    PREC prec;
    int bits;
    const char* text;  // nullptr: not checked
};

constexpr PREC D = PREC::DOUBLE;
constexpr PREC F = PREC::FLT128;

class Functions : public NumberTest, public ::testing::WithParamInterface<FunctionCase> {};

TEST_P(Functions, GiveValueModeAndRegister)
{
    const FunctionCase& c = GetParam();
    // The calls work on copies, so that the case itself stays as the original for the sameBits
    // checks at the end.
    Number x = c.x;
    Number y = c.y;
    num_except = 0x7e;  // wiped at the start of the function
    Number result = call(c.fn, x, y);
    EXPECT_EQ(raisedFlags(), 0);
    EXPECT_EQ(num_except, c.bits);
    EXPECT_EQ(result.prec, c.prec);
    EXPECT_TRUE(sameValue(valueOf(result), c.value)) << quadText(valueOf(result));
    // The text tells what the value cannot: the sign of a NaN, and that a result merely close to 3
    // prints as 3.
    if (c.text) {
        EXPECT_EQ(result.toString(), c.text);
    }
    EXPECT_TRUE(sameBits(x, c.x)) << "operand changed";
    EXPECT_TRUE(sameBits(y, c.y)) << "argument changed";
}

// The value column holds a plain nan whatever the sign, so the text is what proves that abs clears
// the sign of a NaN and negate flips it. For a zero it is the other way round: both signs print as
// 0, and the value column has the -0.
INSTANTIATE_TEST_SUITE_P(
    AbsAndNegate, Functions,
    ::testing::Values(FunctionCase{"abs -3", Fn::abs, Number(-3.0), Number(), 3, D, 0, "3"},
                      FunctionCase{"abs quad -0.1", Fn::abs, Number(-0.1Q), Number(), 0.1Q, F, 0, "0.1"},
                      FunctionCase{"abs -0", Fn::abs, Number(-0.0), Number(), 0, D, 0, nullptr},
                      FunctionCase{"abs -inf", Fn::abs, Number(-inf), Number(), inf, D, 0, nullptr},
                      FunctionCase{"abs -NaN loses sign", Fn::abs, Number(-nan), Number(), nan, D, 0, "nan"},
                      FunctionCase{"abs quad -NaN", Fn::abs, Number(-nanq("")), Number(), nan, F, 0, "nan"},
                      FunctionCase{"negate 0", Fn::negate, Number(0.0), Number(), -0.0Q, D, 0, "0"},
                      FunctionCase{"negate quad 0.1", Fn::negate, Number(0.1Q), Number(), -0.1Q, F, 0, "-0.1"},
                      FunctionCase{"negate inf", Fn::negate, Number(inf), Number(), -inf, D, 0, "-inf"},
                      FunctionCase{"negate NaN", Fn::negate, Number(nan), Number(), nan, D, 0, "-nan"},
                      FunctionCase{"negate quad NaN", Fn::negate, Number(nanq("")), Number(), nan, F, 0, "-nan"}));

// A root is the power with the exponent 1 / y. For 16 and 0.5 that is 16^2 = 256. An index of 0
// makes the exponent infinite, so 8 grows to infinity and 0.5 shrinks to 0; -0 makes it -infinity
// and takes 8 to 0. A negative base needs an integral exponent: -8 with index 1 gives -8, with
// index 3 it gives NaN.
INSTANTIATE_TEST_SUITE_P(
    PowAndRoot, Functions,
    ::testing::Values(FunctionCase{"2^10", Fn::pow, Number(2.0), Number(10.0), 1024, F, 0, "1024"},
                      FunctionCase{"quad 0.5^2", Fn::pow, Number(0.5Q), Number(2.0), 0.25Q, F, 0, "0.25"},
                      FunctionCase{"-8^(1/3)", Fn::pow, Number(-8.0), Number(1.0 / 3), nan, F, 0x02, nullptr},
                      FunctionCase{"0^-1", Fn::pow, Number(0.0), Number(-1.0), inf, F, 0x22, "inf"},
                      FunctionCase{"10^5000", Fn::pow, Number(10.0), Number(5000.0), inf, F, 0x20, "inf"},
                      FunctionCase{"10^-5000", Fn::pow, Number(10.0), Number(-5000.0), 0, F, 0x40, "0"},
                      FunctionCase{"root 27 3", Fn::root, Number(27.0), Number(3.0), powq(27, 1 / 3.0Q), F, 0, "3"},
                      FunctionCase{"root 16 0.5", Fn::root, Number(16.0), Number(0.5), 256, F, 0, "256"},
                      FunctionCase{"root 8 -3", Fn::root, Number(8.0), Number(-3.0), powq(8, -1 / 3.0Q), F, 0, "0.5"},
                      FunctionCase{"root -8 3", Fn::root, Number(-8.0), Number(3.0), nan, F, 0x02, nullptr},
                      FunctionCase{"root -8 1", Fn::root, Number(-8.0), Number(1.0), -8, F, 0, "-8"},
                      FunctionCase{"root 8 0", Fn::root, Number(8.0), Number(0.0), inf, F, 0x22, "inf"},
                      FunctionCase{"root 0.5 0", Fn::root, Number(0.5), Number(0.0), 0, F, 0x02, "0"},
                      FunctionCase{"root 8 -0", Fn::root, Number(8.0), Number(-0.0), 0, F, 0x02, "0"}));

// Power and root leave double-mode operands in double mode.
TEST_F(NumberTest, PowAndRootDoNotPromoteTheirOperands)
{
    Number base(2.0);
    Number exponent(3.0);
    // The results are dropped, since they are binary128 in any case; what counts is that the
    // conversion happened in copies and not in the operands.
    base.pow(exponent);
    base.root(exponent);
    EXPECT_EQ(base.prec, PREC::DOUBLE);
    EXPECT_EQ(exponent.prec, PREC::DOUBLE);
}

struct GammaCase {
    double x;
    // Serves both precisions; the double result is widened before the subtraction, so the error is
    // measured without rounding to double.
    __float128 expected;
};

void PrintTo(const GammaCase& gammaCase, std::ostream* out)
{
    *out << "x = " << gammaCase.x;
}

class GammaFunctions : public NumberTest, public ::testing::WithParamInterface<GammaCase> {};

// Both precisions approximate to about 15 significant digits, and neither
// free function touches the register.
TEST_P(GammaFunctions, ApproximateGammaInBothPrecisions)
{
    const GammaCase& c = GetParam();
    num_except = 0x04;
    double d = Gamma(c.x);
    __float128 q = Gammaq(c.x);
    EXPECT_LT(fabsq((d - c.expected) / c.expected), 1e-14Q) << d;
    EXPECT_LT(fabsq((q - c.expected) / c.expected), 1e-14Q) << quadText(q);
    EXPECT_EQ(num_except, 0x04);
}

// For whole x the value is (x - 1)!, so 10 gives 9! = 362880. The negative arguments follow from
// gamma(x) = gamma(x + 1) / x: gamma(-1.5) = -2 sqrt(pi) / -1.5 = 4 sqrt(pi) / 3.
INSTANTIATE_TEST_SUITE_P(Cases, GammaFunctions,
                         ::testing::Values(GammaCase{1, 1}, GammaCase{5, 24}, GammaCase{0.5, sqrtq(M_PIq)},
                                           GammaCase{1.5, sqrtq(M_PIq) / 2}, GammaCase{-0.5, -2 * sqrtq(M_PIq)},
                                           GammaCase{-1.5, 4 * sqrtq(M_PIq) / 3}, GammaCase{10, 362880}));

TEST_F(NumberTest, GammaqReachesBeyondTheDoubleRange)
{
    // The largest double is about 1.8e308, far below 199!, so the double version has to end in
    // infinity.
    EXPECT_TRUE(std::isinf(Gamma(200)));
    __float128 q = Gammaq(200);
    EXPECT_FALSE(isinfq(q));
    // 199! = 3.9432893368...e372; the 17-digit coefficients limit the accuracy.
    EXPECT_LT(fabsq(q / 3.943289336823952517761816069660925311475679888435866316473712e372Q - 1), 1e-12Q)
        << quadText(q);
}

}  // namespace
