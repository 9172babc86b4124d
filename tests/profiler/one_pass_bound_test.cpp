#include "profiler/one_pass_bound.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "number/number.h"
#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

// Sums of 2^20 values whose formula cancels 27 bits: the formula's own steps
// keep 25 digits, the rounding of the sums in binary128 would not.
constexpr std::uint64_t count = std::uint64_t{1} << 20;

struct BoundCase {
    std::string name;
    bool integerValues;
    Number sumOfSquares;
    bool sumInBinary128;
    int cancelledBits;  // log2 of Σx² / the difference
    bool keepsItsDigits;
};

class JudgeOnePass : public testing::TestWithParam<BoundCase> {};

TEST_P(JudgeOnePass, DropsTheSumsRoundingOnlyWhereTheyAreKnownExact)
{
    const BoundCase& c = GetParam();
    const __float128 squares = c.sumOfSquares.prec == PREC::DOUBLE ? c.sumOfSquares.dbl : c.sumOfSquares.flt128;
    const __float128 sum = sqrtq(count * squares) / 2;
    const Number sumNumber = c.sumInBinary128 ? Number(sum) : Number(static_cast<double>(sum));
    const Number mean(sum / count);
    const Number countTimesMean(sum);
    const Number countTimesMeanSquared(sum * (sum / count));
    const Number difference(ldexpq(squares, -c.cancelledBits));
    const OnePassVerdict verdict = judgeOnePass(
        {count, c.integerValues, sumNumber, c.sumOfSquares, mean, countTimesMean, countTimesMeanSquared, difference});
    EXPECT_EQ(verdict.keepsItsDigits, c.keepsItsDigits);
}

const Number justBelow(0x1p113Q - 1);
const Number at(0x1p113Q);

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeOnePass,
    testing::Values(BoundCase{"IntegersJustBelow2To113", true, justBelow, true, 27, true},
                    BoundCase{"IntegersAt2To113", true, at, true, 27, false},
                    BoundCase{"ValuesNotKnownIntegers", false, justBelow, true, 27, false},
                    // Σx² in double is exact anyway; Σx in binary128 is what it tells of.
                    BoundCase{"IntegersWithOnlyTheSumInBinary128", true, Number(0x1p100), true, 27, true},
                    BoundCase{"OnlyTheSumInBinary128", false, Number(0x1p100), true, 27, false},
                    BoundCase{"OnlyTheSquaresInBinary128", false, justBelow, false, 27, false},
                    BoundCase{"IntegersWithOnlyTheSquaresInBinary128", true, justBelow, false, 27, true},
                    // The formula's own roundings still count.
                    BoundCase{"IntegersCancellingTooMuch", true, justBelow, true, 40, false}),
    test_support::CaseName());

}  // namespace
