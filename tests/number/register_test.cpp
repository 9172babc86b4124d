/*
 * Checks how a Number reports floating-point trouble through the global num_except, how values
 * close to an integer snap to it, and how a Number moves between double and binary128. The flag
 * cases preset num_except, raise FE_* flags and look at both places after testFlags or clearFlags.
 * The remaining register checks preset a nonzero value and expect it back, since snapping,
 * converting and constructing must not write there. The NumberTest fixture clears both places
 * before its tests, so flags left by one test cannot reach the next.
 */
#include <cfloat>

#include "number_support.h"
#include "tests/support/case_names.h"

namespace {

using special_values::inf;
using special_values::nan;
using test_support::PrintTo;

struct FlagCase {
    const char* name;
    Number value;
    int raised;  // FE_* flags raised before testFlags
    // Bits that testFlags must add, without the EXC_SYNTAX that the test puts there first.
    int bits;
};

// NumberTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TestFlags : public NumberTest, public ::testing::WithParamInterface<FlagCase> {};

// feraiseexcept raises invalid and divide-by-zero in MXCSR and the others in
// the x87 status word, so both places are covered.
TEST_P(TestFlags, OrsFlagAndClassBitsThenClearsAllFlags)
{
    const FlagCase& c = GetParam();
    // A bit set beforehand tells OR from assignment: an assignment would lose it.
    num_except = EXC_SYNTAX;
    std::feraiseexcept(c.raised);
    c.value.testFlags();
    EXPECT_EQ(num_except, EXC_SYNTAX | c.bits);
    EXPECT_EQ(raisedFlags(), 0);
}

// Flag bits and class bits combine: all five flags give 0x02 | 0x20 | 0x40 = 0x62, with invalid
// and divide-by-zero sharing 0x02 and inexact adding nothing; -inf with overflow gives 0x10 | 0x20
// = 0x30. The names contain spaces, which gtest does not allow in test names, so this suite keeps
// the default numbering instead of CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, TestFlags,
                         ::testing::Values(FlagCase{"finite, nothing raised", Number(1.5), 0, 0},
                                           FlagCase{"inexact sets nothing", Number(1.5), FE_INEXACT, 0},
                                           FlagCase{"invalid", Number(1.5), FE_INVALID, 0x02},
                                           FlagCase{"divide-by-zero", Number(1.5Q), FE_DIVBYZERO, 0x02},
                                           FlagCase{"overflow", Number(1.5), FE_OVERFLOW, 0x20},
                                           FlagCase{"underflow", Number(1.5Q), FE_UNDERFLOW, 0x40},
                                           FlagCase{"all five", Number(1.5), FE_ALL_EXCEPT, 0x62},
                                           FlagCase{"double -inf", Number(-inf), 0, 0x10},
                                           FlagCase{"double +inf", Number(inf), 0, 0x20},
                                           FlagCase{"double NaN", Number(nan), 0, 0x02},
                                           FlagCase{"quad -inf", Number(-static_cast<__float128>(inf)), 0, 0x10},
                                           FlagCase{"quad +inf", Number(static_cast<__float128>(inf)), 0, 0x20},
                                           FlagCase{"quad NaN", Number(nanq("")), 0, 0x02},
                                           FlagCase{"quad -NaN", Number(-nanq("")), 0, 0x02},
                                           FlagCase{"double -inf with overflow", Number(-inf), FE_OVERFLOW, 0x30}));

TEST_F(NumberTest, ClearFlagsEmptiesRegisterAndBothFlagPlaces)
{
    num_except = 0x7e;
    std::feraiseexcept(FE_ALL_EXCEPT);
    // Called on a NaN, for which testFlags would set 0x02: clearing must not depend on the value
    // held.
    Number(nan).clearFlags();
    EXPECT_EQ(num_except, 0);
    EXPECT_EQ(raisedFlags(), 0);
}

// Each mode's snapping function on the field of its mode: roundError within
// a billionth of an integer, roundErrorq within 1e-30.
struct RoundCase {
    const char* name;
    Number in;
    Number out;
};

Number snapped(const Number& x)
{
    // prec selects the field that holds the value; the constructors leave the other one zero, so
    // reading it would snap 0 instead.
    return x.prec == PREC::DOUBLE ? Number(roundError(x.dbl)) : Number(roundErrorq(x.flt128));
}

class RoundError : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundError, SnapsOnlyWithinItsModesDistance)
{
    const Number got = snapped(GetParam().in);
    // Compares bits because == would take -0.0 for 0.0 and never match a NaN.
    EXPECT_TRUE(sameBits(got, GetParam().out)) << testing::PrintToString(got);
}

// The distance is exclusive: 1e-9 and 1e-30Q lie exactly that far from 0 and stay, while -1e-10
// snaps and keeps its sign as -0.0. In binary128 the last place of 1 is 2^-112, about 1.9e-34, so
// 1 + 1e-31Q really differs from 1 before it snaps.
INSTANTIATE_TEST_SUITE_P(Cases, RoundError,
                         ::testing::Values(RoundCase{"DoubleBelowAnInteger", Number(2.9999999999), Number(3.0)},
                                           RoundCase{"DoubleAboveANegativeInteger", Number(-4.0000000001),
                                                     Number(-4.0)},
                                           RoundCase{"DoubleAMillionthAway", Number(2.999999), Number(2.999999)},
                                           RoundCase{"DoubleHalf", Number(2.5), Number(2.5)},
                                           RoundCase{"DoubleOneBillionth", Number(1e-9), Number(1e-9)},
                                           RoundCase{"DoubleTinyNegativeToMinusZero", Number(-1e-10), Number(-0.0)},
                                           RoundCase{"DoubleHuge", Number(1e300), Number(1e300)},
                                           RoundCase{"DoubleInfinity", Number(inf), Number(inf)},
                                           RoundCase{"DoubleMinusInfinity", Number(-inf), Number(-inf)},
                                           RoundCase{"DoubleNan", Number(nan), Number(nan)},
                                           RoundCase{"QuadAboveAnInteger", Number(1 + 1e-31Q), Number(1.0Q)},
                                           RoundCase{"QuadTenToTheMinus29Away", Number(1 + 1e-29Q), Number(1 + 1e-29Q)},
                                           RoundCase{"QuadTenToTheMinus30", Number(1e-30Q), Number(1e-30Q)},
                                           RoundCase{"QuadTinyNegativeToMinusZero", Number(-1e-31Q), Number(-0.0Q)},
                                           RoundCase{"QuadHalf", Number(2.5Q), Number(2.5Q)},
                                           RoundCase{"QuadBelowANegativeInteger", Number(-7 - 1e-31Q), Number(-7.0Q)},
                                           RoundCase{"QuadLargest", Number(FLT128_MAX), Number(FLT128_MAX)},
                                           RoundCase{"QuadNan", Number(nanq("")), Number(nanq(""))}),
                         test_support::CaseName());

TEST_F(NumberTest, RoundingFunctionsLeaveRegisterAlone)
{
    num_except = 0x24;
    roundError(2.9999999999);
    roundErrorq(1 + 1e-31Q);
    EXPECT_EQ(num_except, 0x24);
}

TEST_F(NumberTest, SetPrecisionConvertsBetweenModesWithoutTouchingRegister)
{
    num_except = 0x04;
    Number tenth(0.1Q);
    tenth.setPrecision(PREC::DOUBLE);
    EXPECT_EQ(tenth.prec, PREC::DOUBLE);
    EXPECT_EQ(tenth.dbl, 0.1);

    Number third(1.0 / 3);
    third.setPrecision(PREC::FLT128);
    EXPECT_EQ(third.prec, PREC::FLT128);
    // Widening adds no digits: the result is the double nearest to a third, not the closer
    // binary128 value.
    EXPECT_TRUE(third.flt128 == static_cast<__float128>(1.0 / 3));

    // Ties go to even: 1 + 2^-53 lies halfway between 1 and the next double.
    Number tie(1 + 0x1p-53Q);
    tie.setPrecision(PREC::DOUBLE);
    EXPECT_EQ(tie.dbl, 1.0);
    // Narrowing 0.1Q and the tie is inexact, yet the register keeps its preset bit.
    EXPECT_EQ(num_except, 0x04);
}

TEST_F(NumberTest, ConversionsRoundToDoubleAndExtendExactly)
{
    EXPECT_EQ(Number(0.1Q).to_double(), 0.1);
    // 1e400 is beyond the largest double, about 1.8e308, so it becomes infinity.
    EXPECT_EQ(Number(1e400Q).to_double(), inf);
    EXPECT_TRUE(Number(0.1).to_flt128() == static_cast<__float128>(0.1));
    // The smallest subnormal double, 2^-1074, is a normal binary128 value, so it extends without
    // loss.
    EXPECT_TRUE(Number(DBL_TRUE_MIN).to_flt128() == 0x1p-1074Q);
}

TEST_F(NumberTest, ConstructorsZeroTheUnusedFieldAndWriteNoRegister)
{
    num_except = 0x40;
    Number zero;
    Number fromDouble(-2.5);
    Number fromQuad(3.0Q);
    EXPECT_EQ(zero.prec, PREC::DOUBLE);
    EXPECT_TRUE(sameValue(zero.dbl, 0.0));
    EXPECT_TRUE(zero.flt128 == 0);
    EXPECT_EQ(fromDouble.prec, PREC::DOUBLE);
    EXPECT_TRUE(fromDouble.flt128 == 0);
    EXPECT_EQ(fromQuad.prec, PREC::FLT128);
    EXPECT_EQ(fromQuad.dbl, 0.0);
    EXPECT_EQ(num_except, 0x40);
}

}  // namespace
