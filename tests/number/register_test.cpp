/*
 * Exercises the exception register num_except together with the floating-point flags, and the
 * value operations of Number that must not write to it. The TestFlags cases preset the register,
 * raise flags, call testFlags and then look at both places. The rounding tables send inputs
 * through roundError and roundErrorq and compare the results. Three of the later tests put a
 * nonzero value in the register first, so that a constructor, conversion or rounding call that
 * wrote to it would show.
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
    // Bits testFlags must add, not counting the syntax bit that the test sets beforehand.
    int bits;
};

class TestFlags : public NumberTest, public ::testing::WithParamInterface<FlagCase> {};

// feraiseexcept raises invalid and divide-by-zero in MXCSR and the others in
// the x87 status word, so both places are covered.
TEST_P(TestFlags, OrsFlagAndClassBitsThenClearsAllFlags)
{
    const FlagCase& c = GetParam();
    // No case expects the syntax bit from testFlags, so finding it still set shows that the call
    // ORs into the register instead of assigning to it.
    num_except = EXC_SYNTAX;
    std::feraiseexcept(c.raised);
    c.value.testFlags();
    EXPECT_EQ(num_except, EXC_SYNTAX | c.bits);
    // Inexact must be cleared too, although it has no bit in the register.
    EXPECT_EQ(raisedFlags(), 0);
}

// Divide-by-zero shares 0x02 with invalid and NaN, and overflow shares 0x20 with +inf. Inexact
// adds nothing, so all five flags give 0x02 | 0x20 | 0x40 = 0x62. Flag and class bits combine:
// -inf with overflow raised gives 0x10 | 0x20 = 0x30.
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
    // testFlags would set 0x02 for a NaN, so a register of 0 afterwards shows that clearFlags does
    // not look at the value.
    Number(nan).clearFlags();
    EXPECT_EQ(num_except, 0);
    EXPECT_EQ(raisedFlags(), 0);
}

struct RoundCase {
    double in;
    double out;
};

class RoundError : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundError, SnapsOnlyWithinOneBillionth)
{
    double got = roundError(GetParam().in);
    // NaN is unequal to itself under ==, so the NaN row could not pass with EXPECT_EQ.
    EXPECT_TRUE(sameValue(got, GetParam().out)) << got;
}

// 2.9999999999 is 1e-10 from 3 and snaps, while 2.999999 is 1e-6 away and stays. The bound itself
// is excluded: 1e-9 comes back unchanged. -1e-10 becomes -0.0, so the sign survives the snap.
INSTANTIATE_TEST_SUITE_P(Cases, RoundError,
                         ::testing::Values(RoundCase{2.9999999999, 3}, RoundCase{-4.0000000001, -4},
                                           RoundCase{2.999999, 2.999999}, RoundCase{2.5, 2.5}, RoundCase{1e-9, 1e-9},
                                           RoundCase{-1e-10, -0.0}, RoundCase{1e300, 1e300}, RoundCase{inf, inf},
                                           RoundCase{-inf, -inf}, RoundCase{nan, nan}));

struct RoundqCase {
    __float128 in;
    __float128 out;
};

class RoundErrorq : public ::testing::TestWithParam<RoundqCase> {};

TEST_P(RoundErrorq, SnapsOnlyWithinTenToTheMinusThirty)
{
    __float128 got = roundErrorq(GetParam().in);
    EXPECT_TRUE(sameValue(got, GetParam().out)) << quadText(got);
}

// Just above 1, binary128 numbers are 2^-112 apart, about 1.9e-34, so 1 + 1e-31Q really differs
// from 1 before it snaps. The bound is excluded here too: 1e-30Q stays.
INSTANTIATE_TEST_SUITE_P(Cases, RoundErrorq,
                         ::testing::Values(RoundqCase{1 + 1e-31Q, 1}, RoundqCase{1 + 1e-29Q, 1 + 1e-29Q},
                                           RoundqCase{1e-30Q, 1e-30Q}, RoundqCase{-1e-31Q, -0.0Q},
                                           RoundqCase{2.5Q, 2.5Q}, RoundqCase{-7 - 1e-31Q, -7},
                                           RoundqCase{FLT128_MAX, FLT128_MAX}, RoundqCase{nanq(""), nanq("")}));

TEST_F(NumberTest, RoundingFunctionsLeaveRegisterAlone)
{
    num_except = 0x24;
    // Both inputs are close enough to snap, so the register is checked on the path that changes
    // the value.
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
    // 1.0 / 3 was already rounded to double, and widening must keep exactly that value, not the
    // nearer binary128 third.
    EXPECT_TRUE(third.flt128 == static_cast<__float128>(1.0 / 3));

    // Ties go to even: 1 + 2^-53 lies halfway between 1 and the next double.
    Number tie(1 + 0x1p-53Q);
    tie.setPrecision(PREC::DOUBLE);
    EXPECT_EQ(tie.dbl, 1.0);
    // Two of the three conversions above are inexact, yet none may leave a bit.
    EXPECT_EQ(num_except, 0x04);
}

TEST_F(NumberTest, ConversionsRoundToDoubleAndExtendExactly)
{
    EXPECT_EQ(Number(0.1Q).to_double(), 0.1);
    EXPECT_EQ(Number(1e400Q).to_double(), inf);
    EXPECT_TRUE(Number(0.1).to_flt128() == static_cast<__float128>(0.1));
    // 2^-1074 is subnormal in double but normal in binary128, so no bits are lost.
    EXPECT_TRUE(Number(DBL_TRUE_MIN).to_flt128() == 0x1p-1074Q);
}

TEST_F(NumberTest, ConstructorsZeroTheUnusedFieldAndWriteNoRegister)
{
    num_except = 0x40;
    Number zero;
    // Nonzero inputs make the check of the other field meaningful: a converted copy left there
    // would not compare equal to 0.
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
