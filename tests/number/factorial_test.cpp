/*
 * Checks factorial() over its different routes: a product for whole counts, gamma(x + 1) for
 * fractions, and infinity at the negative integers. One parameterised test serves the three
 * tables; it compares the value, the mode of the result and the bits left in num_except. Fixture
 * tests then check the printed digits and that the operand is not modified.
 */
#include "number_support.h"
#include "tests/support/case_names.h"

namespace {

using special_values::inf;
using special_values::nan;
using test_support::PrintTo;

struct FactorialCase {
    const char* name;
    Number x;
    // Held in binary128 for both modes; a double result is widened by valueOf before the
    // comparison.
    __float128 value;
    __float128 relativeError;  // 0: exact
    int bits;
};

class Factorial : public NumberTest, public ::testing::WithParamInterface<FactorialCase> {};

TEST_P(Factorial, KeepsOperandModeAndReportsOutcome)
{
    const FactorialCase& c = GetParam();
    // A leftover bit that must be gone afterwards: the rows expecting 0 fail unless factorial()
    // wipes the register first.
    num_except = 0x04;
    Number result = c.x.factorial();
    // Read before the error computation below, whose own binary128 arithmetic could raise flags.
    EXPECT_EQ(raisedFlags(), 0);
    EXPECT_EQ(num_except, c.bits);
    EXPECT_EQ(result.prec, c.x.prec);
    __float128 got = valueOf(result);
    // Infinite and NaN results have to take this branch: (inf - inf) / inf is NaN, and no NaN
    // passes EXPECT_LT.
    if (c.relativeError == 0) {
        EXPECT_TRUE(sameValue(got, c.value)) << quadText(got);
    } else {
        EXPECT_LT(fabsq((got - c.value) / c.value), c.relativeError) << quadText(got);
    }
}

// Values a tiny step from an integer count as that integer: 4.9999999999 gives exactly 120. The
// bits tell two kinds of infinity apart: 171 and 4294967295 overflow with 0x20, while 4294967296,
// one more than 32 bits can hold, gives 0x22. The value for 170 is a double literal on purpose: it
// widens to the very double that the product ends in, which a binary128 literal of the same digits
// would not equal.
INSTANTIATE_TEST_SUITE_P(
    Counts, Factorial,
    ::testing::Values(
        FactorialCase{"0", Number(0.0), 1, 0, 0}, FactorialCase{"-0", Number(-0.0), 1, 0, 0},
        FactorialCase{"1", Number(1.0), 1, 0, 0}, FactorialCase{"quad 0", Number(0.0Q), 1, 0, 0},
        FactorialCase{"5", Number(5.0), 120, 0, 0}, FactorialCase{"4.9999999999", Number(4.9999999999), 120, 0, 0},
        FactorialCase{"quad 5", Number(5.0Q), 120, 0, 0},
        FactorialCase{"quad 5 + 1e-31", Number(5 + 1e-31Q), 120, 0, 0},
        FactorialCase{"25 quad", Number(25.0Q), 15511210043330985984000000.0Q, 0, 0},
        // The descending product rounds after every factor.
        FactorialCase{"170", Number(170.0), 7.257415615308004e306, 0, 0},
        FactorialCase{"171", Number(171.0), inf, 0, 0x20},
        // 1753 roundings of at most 2^-113 each from the exact 1754!.
        FactorialCase{"quad 1754", Number(1754.0Q), 1.979261890105010055381794327532605804610e4930Q, 2e-31Q, 0},
        FactorialCase{"quad 1755", Number(1755.0Q), inf, 0, 0x20},
        // The largest count and anything beyond it end as soon as the
        // product is infinite.
        FactorialCase{"4294967295", Number(4294967295.0), inf, 0, 0x20},
        FactorialCase{"quad 4294967295", Number(4294967295.0Q), inf, 0, 0x20},
        FactorialCase{"2^32", Number(4294967296.0), inf, 0, 0x22}, FactorialCase{"1e10", Number(1e10), inf, 0, 0x22},
        FactorialCase{"quad 1e10", Number(1e10Q), inf, 0, 0x22}, FactorialCase{"+inf", Number(inf), nan, 0, 0x02}));

// The expected values are gamma(x + 1): 0.5 gives gamma(1.5) = sqrt(pi) / 2, and -2.5 gives
// gamma(-1.5) = 4 sqrt(pi) / 3. Binary128 operands get the same 1e-13 as doubles, because Gammaq
// is no more accurate than about 15 digits. For -1e-10 the true result is about 1 + 5.8e-11, well
// within 1e-9 of 1.
INSTANTIATE_TEST_SUITE_P(GammaPath, Factorial,
                         ::testing::Values(FactorialCase{"0.5", Number(0.5), sqrtq(M_PIq) / 2, 1e-13Q, 0},
                                           FactorialCase{"quad 0.5", Number(0.5Q), sqrtq(M_PIq) / 2, 1e-13Q, 0},
                                           FactorialCase{"-0.5", Number(-0.5), sqrtq(M_PIq), 1e-13Q, 0},
                                           FactorialCase{"-2.5", Number(-2.5), 4 * sqrtq(M_PIq) / 3, 1e-13Q, 0},
                                           FactorialCase{"-1e-10", Number(-1e-10), 1, 1e-9Q, 0},
                                           FactorialCase{"4.5", Number(4.5), 52.34277778455352018114900849241819367Q,
                                                         1e-13Q, 0},
                                           FactorialCase{"NaN", Number(nan), nan, 0, 0x02},
                                           FactorialCase{"quad NaN", Number(nanq("")), nan, 0, 0x02}));

// Every negative integer is a pole of gamma(x + 1): +infinity from a division
// by zero, in both precisions, also within the integer tolerance.
INSTANTIATE_TEST_SUITE_P(Poles, Factorial,
                         ::testing::Values(FactorialCase{"-1", Number(-1.0), inf, 0, 0x22},
                                           FactorialCase{"quad -1", Number(-1.0Q), inf, 0, 0x22},
                                           FactorialCase{"-2", Number(-2.0), inf, 0, 0x22},
                                           FactorialCase{"-3", Number(-3.0), inf, 0, 0x22},
                                           FactorialCase{"quad -2", Number(-2.0Q), inf, 0, 0x22},
                                           FactorialCase{"-1.0000000001", Number(-1.0000000001), inf, 0, 0x22},
                                           FactorialCase{"-170.9999999999", Number(-170.9999999999), inf, 0, 0x22},
                                           FactorialCase{"quad -7 - 1e-31", Number(-7 - 1e-31Q), inf, 0, 0x22},
                                           FactorialCase{"-1e9", Number(-1e9), inf, 0, 0x22}));

TEST_F(NumberTest, FactorialPrintsTheCountsExactly)
{
    // These factorials are exact despite their length, since their low bits are zeros: 20! has 62
    // bits, 18 of them trailing zeros, and the other 44 fit in a double. 33! needs 92 significant
    // bits of the 113 in binary128.
    EXPECT_EQ(Number(25.0Q).factorial().toString(), "15511210043330985984000000");
    EXPECT_EQ(Number(33.0Q).factorial().toString(), "8683317618811886495518194401280000000");
    EXPECT_EQ(Number(20.0).factorial().toString(), "2432902008176640000");
}

TEST_F(NumberTest, FactorialLeavesItsOperandAlone)
{
    EXPECT_TRUE(leavesAlone(Number(1e10), [](Number& x) { x.factorial(); }));
}

}  // namespace
