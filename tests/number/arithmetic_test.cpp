/*
 * Runs the arithmetic operators of Number and checks the value, the mode (double or binary128),
 * the register num_except and the state the operands are left in. A table of fixed cases feeds two
 * parameterized tests: one pins down the binary operator on lvalues, the other holds the remaining
 * forms to the same outcome. Separate tests cover one object on both sides, random whole numbers
 * against a plain computation, mixed modes and operands read from text. num_except is shared state
 * that the next operator overwrites, so it has to be read before another operation runs.
 */
#include <cfloat>
#include <cmath>
#include <random>

#include "number_support.h"
#include "reference/operator_forms.h"
#include "tests/support/case_names.h"

namespace {

using special_values::inf;
using special_values::nan;
using test_support::PrintTo;

// One row: the operands, the operator, and what must be seen afterwards. An operator may promote
// its operands in place, so their modes are expected values as well.
struct ArithmeticCase {
    const char* name;
    Number a;
    Op op;
    Number b;
    // Held in binary128, which represents every double exactly, so one field serves both modes.
    // How the expectation is written matters: 1.0 / 3 is the quotient rounded to double, while
    // 0.1Q * 3 is computed in binary128.
    __float128 value;
    PREC prec;
    // The whole of num_except after the operator, compared for equality, so an extra bit fails the
    // row just as a missing one does.
    int bits;
    // Checked for the binary form only, because a compound operator overwrites its receiver with
    // the result.
    PREC receiverAfter;  // after a binary operator
    PREC argumentAfter;
};

constexpr PREC D = PREC::DOUBLE;
constexpr PREC F = PREC::FLT128;

// The sign of an infinity matters in double mode: inf+1 and 1/0 end in binary128, while -inf+1 and
// -1/0 stay double. Results out of double's range are redone: DBL_TRUE_MIN/2 is 2^-1075, half the
// smallest subnormal, so it needs binary128, whereas DBL_MIN/2 is itself a subnormal and stays
// double.
const ArithmeticCase cases[] = {
    {"2+3", Number(2.0), Op::add, Number(3.0), 5, D, 0, D, D},
    {"1/3 inexact", Number(1.0), Op::divide, Number(3.0), 1.0 / 3, D, 0, D, D},
    {"1e300*1e300", Number(1e300), Op::multiply, Number(1e300),
     static_cast<__float128>(1e300) * static_cast<__float128>(1e300), F, 0x20, F, F},
    {"-1e300*1e300", Number(-1e300), Op::multiply, Number(1e300),
     static_cast<__float128>(-1e300) * static_cast<__float128>(1e300), F, 0x30, F, F},
    {"1e-300*1e-300", Number(1e-300), Op::multiply, Number(1e-300),
     static_cast<__float128>(1e-300) * static_cast<__float128>(1e-300), F, 0x40, F, F},
    {"DBL_MAX+DBL_MAX", Number(DBL_MAX), Op::add, Number(DBL_MAX), 2 * static_cast<__float128>(DBL_MAX), F, 0x20, F, F},
    {"-DBL_MAX-DBL_MAX", Number(-DBL_MAX), Op::subtract, Number(DBL_MAX), -2 * static_cast<__float128>(DBL_MAX), F,
     0x30, F, F},
    {"DBL_MIN/2 exact subnormal", Number(DBL_MIN), Op::divide, Number(2.0), DBL_MIN / 2, D, 0, D, D},
    {"DBL_TRUE_MIN/2", Number(DBL_TRUE_MIN), Op::divide, Number(2.0), 0x1p-1075Q, F, 0x40, F, F},
    {"1/0", Number(1.0), Op::divide, Number(0.0), inf, F, 0x22, F, F},
    {"-1/0", Number(-1.0), Op::divide, Number(0.0), -inf, D, 0x12, D, D},
    {"0/0", Number(0.0), Op::divide, Number(0.0), nan, D, 0x02, D, D},
    {"inf+1", Number(inf), Op::add, Number(1.0), inf, F, 0x20, F, F},
    {"-inf+1", Number(-inf), Op::add, Number(1.0), -inf, D, 0x10, D, D},
    {"inf-inf", Number(inf), Op::subtract, Number(inf), nan, D, 0x02, D, D},
    {"0*inf", Number(0.0), Op::multiply, Number(inf), nan, D, 0x02, D, D},
    {"nan+1", Number(nan), Op::add, Number(1.0), nan, D, 0x02, D, D},
    {"quad 0-5 (unary minus)", Number(0.0Q), Op::subtract, Number(5.0), -5, F, 0, F, F},
    {"0.5+quad 0.1", Number(0.5), Op::add, Number(0.1Q), 0.5Q + 0.1Q, F, 0, F, F},
    {"quad 0.1*3", Number(0.1Q), Op::multiply, Number(3.0), 0.1Q * 3, F, 0, F, F},
    {"FLT128_MAX*2", Number(FLT128_MAX), Op::multiply, Number(2.0), inf, F, 0x20, F, F},
    {"-FLT128_MAX*2", Number(-FLT128_MAX), Op::multiply, Number(2.0Q), -inf, F, 0x30, F, F},
    {"quad 1e-4000*1e-4000", Number(1e-4000Q), Op::multiply, Number(1e-4000Q), 0, F, 0x40, F, F},
    {"quad 0/0", Number(0.0Q), Op::divide, Number(0.0Q), nan, F, 0x02, F, F},
    {"quad 1/0", Number(1.0Q), Op::divide, Number(0.0Q), inf, F, 0x22, F, F},
    {"quad -1/0", Number(-1.0Q), Op::divide, Number(0.0), -inf, F, 0x12, F, F},

    // Whole numbers whose sum, difference or product a double rounds: redone
    // in binary128, where inexactness sets no bit.
    {"999999999*999999999", Number(999999999.0), Op::multiply, Number(999999999.0), 999999998000000001.0Q, F, 0, F, F},
    {"123456789*987654321", Number(123456789.0), Op::multiply, Number(987654321.0), 121932631112635269.0Q, F, 0, F, F},
    {"987654321*123456789", Number(987654321.0), Op::multiply, Number(123456789.0), 121932631112635269.0Q, F, 0, F, F},
    {"2^53+1", Number(0x1p53), Op::add, Number(1.0), 9007199254740993.0Q, F, 0, F, F},
    {"1+2^53", Number(1.0), Op::add, Number(0x1p53), 9007199254740993.0Q, F, 0, F, F},
    {"1e20*1e20", Number(1e20), Op::multiply, Number(1e20), 1e40Q, F, 0, F, F},
    {"-1-2^53 across zero", Number(-1.0), Op::subtract, Number(0x1p53), -9007199254740993.0Q, F, 0, F, F},
    {"2^53-(-1) across zero", Number(0x1p53), Op::subtract, Number(-1.0), 9007199254740993.0Q, F, 0, F, F},
    {"-2^53+-1", Number(-0x1p53), Op::add, Number(-1.0), -9007199254740993.0Q, F, 0, F, F},
    {"2^63+1", Number(0x1p63), Op::add, Number(1.0), 9223372036854775809.0Q, F, 0, F, F},
    {"2^63-1", Number(0x1p63), Op::subtract, Number(1.0), 9223372036854775807.0Q, F, 0, F, F},
    {"-2^63-1", Number(-0x1p63), Op::subtract, Number(1.0), -9223372036854775809.0Q, F, 0, F, F},
    {"-1*(2^63+2048) exact", Number(-1.0), Op::multiply, Number(0x1p63 + 2048), -(0x1p63Q + 2048), D, 0, D, D},
    // The most bits a product of two doubles can have, 106: binary128 holds it.
    {"(2^53-1)*(2^53-1)", Number(0x1p53 - 1), Op::multiply, Number(0x1p53 - 1), 81129638414606663681390495662081.0Q, F,
     0, F, F},
    // A sum too wide for binary128 as well rounds there and still sets no bit.
    {"2^1000+1 rounds in binary128 too", Number(0x1p1000), Op::add, Number(1.0), 0x1p1000Q, F, 0, F, F},
    // Whole results that a double holds stay double, at 2^53 and beyond.
    {"(2^53-1)+1 exact", Number(0x1p53 - 1), Op::add, Number(1.0), 0x1p53Q, D, 0, D, D},
    {"1-2^53 exact across zero", Number(1.0), Op::subtract, Number(0x1p53), -9007199254740991.0Q, D, 0, D, D},
    {"-2^53-2 exact", Number(-0x1p53), Op::subtract, Number(2.0), -9007199254740994.0Q, D, 0, D, D},
    {"2^63*2 exact", Number(0x1p63), Op::multiply, Number(2.0), 0x1p64Q, D, 0, D, D},
    // An operand with a fraction, or a quotient, keeps the rounded double.
    {"(2^53-1)*1.5", Number(0x1p53 - 1), Op::multiply, Number(1.5), (0x1p53 - 1) * 1.5, D, 0, D, D},
    {"1.5*(2^53-1)", Number(1.5), Op::multiply, Number(0x1p53 - 1), (0x1p53 - 1) * 1.5, D, 0, D, D},
    {"2^53+0.5", Number(0x1p53), Op::add, Number(0.5), 0x1p53, D, 0, D, D},
    {"2^60/3", Number(0x1p60), Op::divide, Number(3.0), 0x1p60 / 3, D, 0, D, D},
};

// NumberTest is already a complete fixture, used directly by TEST_F below, so only the parameter
// interface is added; TestWithParam would bring in a second testing::Test base.
class Arithmetic : public NumberTest, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(Arithmetic, BinaryOperatorGivesValueModeAndRegister)
{
    // A copy, because GetParam returns a const reference and the operator may promote c.a and c.b,
    // whose modes are read below.
    ArithmeticCase c = GetParam();
    // If the operator merged its bits into old ones instead of replacing them, 2+3 would end with
    // 0x0c rather than 0.
    num_except = 0x0c;  // left by literals; the operator starts afresh
    Number result = run(c.op, Form::binaryLvalue, c.a, c.b);
    // Zero is expected even on rows that overflow or divide by zero: the operator reports those
    // through num_except and must leave no flag raised behind it.
    EXPECT_EQ(raisedFlags(), 0);
    EXPECT_EQ(result.prec, c.prec);
    // The NaN rows rule out a plain ==, which is false when both sides are NaN.
    EXPECT_TRUE(sameValue(valueOf(result), c.value)) << quadText(valueOf(result));
    EXPECT_EQ(num_except, c.bits);
    EXPECT_EQ(c.a.prec, c.receiverAfter);
    EXPECT_EQ(c.b.prec, c.argumentAfter);
    // prec selects which member holds the value, and the other must be zero. For 1e300*1e300 this
    // means that the infinity of the double attempt may not linger in dbl.
    if (result.prec == D) {
        EXPECT_TRUE(result.flt128 == 0);
    } else {
        EXPECT_EQ(result.dbl, 0.0);
    }
}

// Promotion never changes a value, and a compound operator's receiver holds
// the result in the result's mode.
TEST_P(Arithmetic, AllFormsAgreeAndRvalueFormsMatchLvalueForms)
{
    const ArithmeticCase& c = GetParam();
    // Everything one run leaves behind. The operands are kept along with the result because
    // promotion changes them.
    struct Run {
        Number result, receiver, argument;
        int bits;
    };
    // Each call works on fresh copies, so a promotion made by one form cannot change the mode in
    // which the next form starts.
    auto runForm = [&c](Form form) {
        Number a = c.a;
        Number b = c.b;
        Number result = run(c.op, form, a, b);
        EXPECT_EQ(raisedFlags(), 0);
        // num_except is captured here because the next run replaces it. It is not reset between
        // runs, so the forms also have to start it afresh themselves.
        return Run{result, a, b, num_except};
    };
    // Two references are needed because the receivers end differently: the compound form stores
    // the result there, the binary form leaves the operand's value.
    Run compound = runForm(Form::compoundLvalue);
    Run binary = runForm(Form::binaryLvalue);
    for (Form form : allForms) {
        Run r = runForm(form);
        const Run& twin = isCompound(form) ? compound : binary;
        EXPECT_TRUE(sameBits(r.result, twin.result)) << static_cast<int>(form);
        EXPECT_TRUE(sameBits(r.receiver, twin.receiver)) << static_cast<int>(form);
        EXPECT_TRUE(sameBits(r.argument, twin.argument)) << static_cast<int>(form);
        EXPECT_EQ(r.bits, c.bits);
        EXPECT_EQ(r.result.prec, c.prec);
        EXPECT_TRUE(sameValue(valueOf(r.result), c.value));
        EXPECT_EQ(r.argument.prec, c.argumentAfter);
        EXPECT_TRUE(sameValue(valueOf(r.argument), valueOf(c.b)));
        // After a compound form the receiver must equal the result in mode as well as value. After
        // a binary form only the value is compared with the original: 0.5 + 0.1Q leaves 0.5 in the
        // receiver, but in binary128.
        if (isCompound(form)) {
            EXPECT_TRUE(sameBits(r.receiver, r.result));
        } else {
            EXPECT_TRUE(sameValue(valueOf(r.receiver), valueOf(c.a)));
        }
    }
}

// Without a name generator gtest numbers the cases by position, so inserting a row shifts the test
// names of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, Arithmetic, ::testing::ValuesIn(cases));

// With one object on both sides, a retry starts again from the value it had
// before the double attempt, not from the overflowed result.
TEST_F(NumberTest, SameObjectOnBothSidesRetriesFromOriginalValue)
{
    Number sum(DBL_MAX);
    sum += sum;
    EXPECT_EQ(sum.prec, PREC::FLT128);
    EXPECT_TRUE(sum.flt128 == 2 * static_cast<__float128>(DBL_MAX));
    EXPECT_EQ(num_except, EXC_OVERFLOW);

    // The binary form must not store into x: it is promoted, yet still holds 1e300.
    Number x(1e300);
    Number square = x * x;
    EXPECT_EQ(square.prec, PREC::FLT128);
    EXPECT_TRUE(square.flt128 == static_cast<__float128>(1e300) * static_cast<__float128>(1e300));
    EXPECT_EQ(x.prec, PREC::FLT128);
    EXPECT_TRUE(x.flt128 == static_cast<__float128>(1e300));

    // The exact square is odd and takes 60 bits, more than the 53 of a double, so it is redone
    // without setting a bit.
    Number whole(999999999.0);
    whole *= whole;
    EXPECT_EQ(whole.prec, PREC::FLT128);
    EXPECT_TRUE(whole.flt128 == 999999998000000001.0Q);
    EXPECT_EQ(num_except, 0);

    // The double attempt gives 0, since 1e-600 is far below the smallest subnormal. A retry
    // starting from that stored 0 would give 0 again.
    Number tiny(1e-300);
    tiny *= tiny;
    EXPECT_TRUE(tiny.flt128 == static_cast<__float128>(1e-300) * static_cast<__float128>(1e-300));
    EXPECT_EQ(num_except, EXC_UNDERFLOW);
    EXPECT_EQ(raisedFlags(), 0);
}

// Whole numbers of every size from a few bits to well past 2^64, both signs,
// with the ones next to 2^53 and 2^63 where a double starts to round them: each
// operator gives the double result where that is exact, and the binary128
// result where a double rounds a whole sum, difference or product.
TEST_F(NumberTest, WholeNumbersStayWholeOnRandomPairs)
{
    std::mt19937_64 random(20270102);
    auto randomWhole = [&random] {
        int bits = std::uniform_int_distribution<int>(1, 70)(random);
        // The shift leaves 53 random bits, which convert to double exactly, and the scaling puts
        // the magnitude below 2^bits: with bits = 3 it lies in [0, 8).
        double magnitude = std::ldexp(static_cast<double>(random() >> 11), bits - 53);
        if (random() % 4 == 0)
            magnitude = (random() % 2 ? 0x1p53 : 0x1p63) + static_cast<double>(random() % 5) - 2;
        // Small magnitudes carry a fraction, which truncation removes. The result can be 0 or
        // -0.0, and the test for b == 0 below catches both.
        return std::trunc(random() % 2 ? magnitude : -magnitude);
    };
    for (int i = 0; i < 20000; ++i) {
        double a = randomWhole();
        double b = randomWhole();
        for (Op op : {Op::add, Op::subtract, Op::multiply, Op::divide}) {
            if (op == Op::divide && b == 0)
                continue;  // an infinity, with a retry of its own
            // Built anew for each operator: a multiplication that was redone leaves its operands
            // in binary128, and the next operator would then never try double.
            Number receiver(a);
            Number argument(b);
            Number result = run(op, Form::binaryLvalue, receiver, argument);
            // The expected mode comes from the plain operands, not from Number. For 2^53 + 1 the
            // sum is redone and must be 9007199254740993, where double gives 9007199254740992.
            bool redone = wholeNumbersRoundInDouble(op, a, b);
            __float128 expected = redone ? plainResult<__float128>(op, a, b) : plainResult<double>(op, a, b);
            ASSERT_EQ(result.prec, redone ? F : D)
                << quadText(a) << " op " << static_cast<int>(op) << " " << quadText(b);
            ASSERT_TRUE(sameValue(valueOf(result), expected)) << quadText(a) << " " << quadText(b);
            // Operands stay within 2^70, so nothing here overflows or underflows, and rounding
            // alone sets no bit.
            ASSERT_EQ(num_except, 0);
        }
    }
}

// The mode follows the operands, not the size of the result: 2.5 would fit a double, but the
// binary128 argument takes the receiver with it.
TEST_F(NumberTest, CompoundReceiverIsPromotedByBinary128Argument)
{
    Number receiver(2.0);
    Number argument(0.5Q);
    receiver += argument;
    EXPECT_EQ(receiver.prec, PREC::FLT128);
    EXPECT_TRUE(receiver.flt128 == 2.5Q);
    EXPECT_EQ(argument.prec, PREC::FLT128);
}

// The operands come from run-time text so nothing is known at compile time in
// this file either; the flags must still come out of the library.
TEST_F(NumberTest, ResultsOfConvertedTextsCarryTheirFlags)
{
    Number big(std::string("1e300"));
    // Going through to_double yields an operand in double mode, so the product overflows there
    // first. 1e600 itself is well within binary128.
    Number bigDouble(big.to_double());
    Number overflow = bigDouble * bigDouble;
    EXPECT_EQ(num_except, EXC_OVERFLOW);
    // The largest finite binary128 value. Doubling it has no wider format to retry in, so the
    // result stays infinite.
    Number quadMax(std::string("1.18973149535723176508575932662800702e4932"));
    Number two(std::string("2"));
    Number quadOverflow = quadMax * two;
    EXPECT_EQ(num_except, EXC_OVERFLOW);
    EXPECT_TRUE(isinfq(quadOverflow.flt128));
    Number tenth(std::string("0.1"));
    // A binary128 zero that comes from a subtraction at run time, which makes the division below
    // an invalid 0/0.
    Number quadZero = tenth - tenth;
    Number invalid = quadZero / quadZero;
    EXPECT_EQ(num_except, EXC_INVALID);
    EXPECT_TRUE(isnanq(invalid.flt128));
    EXPECT_EQ(raisedFlags(), 0);
    EXPECT_EQ(overflow.prec, PREC::FLT128);
}

}  // namespace
