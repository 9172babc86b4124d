/*
 * Checks the operators >, < and == on numbers held as double or as binary128, in either mix. The
 * table fixes the three answers for each pair and demands that the register num_except comes
 * through untouched. The fixture tests after it look at the operands: a mixed comparison turns its
 * double operand into binary128 in place, while a comparison of two doubles leaves both as they
 * were.
 */
#include "number_support.h"
#include "tests/support/case_names.h"

namespace {

using special_values::nan;
using test_support::PrintTo;

struct CompareCase {
    const char* name;
    Number a;
    Number b;
    // Exactly one is true for ordered operands; with a NaN on either side all three are false.
    bool greater, less, equal;
};

class Comparison : public NumberTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Comparison, GivesExactAnswerAcrossModes)
{
    const CompareCase& c = GetParam();
    num_except = 0x44;
    // Each operator gets fresh copies, since a mixed comparison converts its double operand: with
    // c.a and c.b themselves, the second and third operator would meet two binary128 values.
    EXPECT_EQ(Number(c.a) > Number(c.b), c.greater);
    EXPECT_EQ(Number(c.a) < Number(c.b), c.less);
    EXPECT_EQ(Number(c.a) == Number(c.b), c.equal);
    EXPECT_EQ(num_except, 0x44);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Comparison,
    ::testing::Values(CompareCase{"double 2 vs quad 2", Number(2.0), Number(2.0Q), false, false, true},
                      CompareCase{"double 1 vs double 2", Number(1.0), Number(2.0), false, true, false},
                      CompareCase{"quad 3 vs double 2", Number(3.0Q), Number(2.0), true, false, false},
                      // Rounded to double, 2^53 + 1 would equal 2^53.
                      CompareCase{"2^53 vs quad 2^53+1", Number(9007199254740992.0), Number(9007199254740993.0Q), false,
                                  true, false},
                      CompareCase{"0.1 double vs quad", Number(0.1), Number(0.1Q), true, false, false},
                      CompareCase{"+0 vs -0", Number(0.0), Number(-0.0Q), false, false, true},
                      CompareCase{"NaN vs 1", Number(nan), Number(1.0), false, false, false},
                      CompareCase{"1 vs quad NaN", Number(1.0), Number(nanq("")), false, false, false},
                      CompareCase{"quad NaN vs quad NaN", Number(nanq("")), Number(nanq("")), false, false, false}));

TEST_F(NumberTest, NanComparesFalseWithItself)
{
    Number n(nan);
    EXPECT_FALSE(n > n);
    EXPECT_FALSE(n < n);
    EXPECT_FALSE(n == n);
}

TEST_F(NumberTest, ComparisonPromotesTheDoubleOperandOnEitherSide)
{
    // Even a const operand changes its mode and gains a converted flt128.
    const Number two(2.0);
    const Number quadTwo(2.0Q);
    EXPECT_TRUE(two == quadTwo);
    EXPECT_EQ(two.prec, PREC::FLT128);
    EXPECT_TRUE(two.flt128 == 2);

    const Number three(3.0);
    const Number quadOne(1.0Q);
    EXPECT_TRUE(quadOne < three);
    EXPECT_EQ(three.prec, PREC::FLT128);
    EXPECT_EQ(quadOne.prec, PREC::FLT128);
}

TEST_F(NumberTest, ComparingTwoDoublesWritesNothing)
{
    Number a(1.0);
    Number b(2.0);
    // Marks that differ from the double values: a conversion would replace the 7 by 1 and show in
    // sameBits.
    a.flt128 = 7;
    b.flt128 = 9;
    Number beforeA = a, beforeB = b;
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(sameBits(a, beforeA));
    EXPECT_TRUE(sameBits(b, beforeB));
}

}  // namespace
