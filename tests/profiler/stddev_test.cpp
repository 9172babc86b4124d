#include "profiler/stddev.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

struct StddevCase {
    std::string name;
    std::vector<std::string> tokens;
    std::string result;
};

class RunStddev : public testing::TestWithParam<StddevCase> {};

TEST_P(RunStddev, PrintsTheSampleStandardDeviation)
{
    EXPECT_EQ(runStddev(GetParam().tokens).result, GetParam().result);
}

// The profiler's own path: the tokens as pieces of one text.
TEST_P(RunStddev, TokensOfTheFileTextGiveTheSameResult)
{
    std::string text = "\n";
    for (const std::string& token : GetParam().tokens)
        text += token + " \t";
    EXPECT_EQ(runStddev(splitTokenList(text)).result, GetParam().result);
}

// Each token padded with leading zeros, which keep every case's value, to the
// 63 bytes of a piece, and followed by a digit in the same run: the
// conversion of a piece in the text must not read on into the next one.
TEST_P(RunStddev, PiecesOfLongRunsAreReadNoFurtherThanTheirEnd)
{
    std::string text;
    for (const std::string& token : GetParam().tokens)
        text += std::string(maxTokenLength - token.size(), '0') + token + "5 ";
    EXPECT_EQ(runStddev(splitTokenList(text)).result, runStddev(splitTokens(text)).result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStddev,
    testing::Values(
        // Double mode up to the square root, which is always binary128.
        StddevCase{"SmallIntegers", {"1", "2", "3", "4", "5"}, "1.581138830084189665999446772216359"},
        StddevCase{"DecimalFractions", {"0.1", "0.2", "0.3"}, "0.1"}, StddevCase{"NoSpread", {"7", "7"}, "0"},
        // The one-pass formula cancels to a tiny negative variance here.
        StddevCase{"CancellationClampedToZero", {"0.1", "0.1", "0.1"}, "0"},
        StddevCase{"TwoApart", {"2", "4"}, "1.414213562373095048801688724209698"},
        // Non-numbers count with the value of their numeric prefix, or 0.
        StddevCase{"JunkCountsAsZero", {"abc", "2", "4"}, "2"},
        StddevCase{"JunkSuffixIgnored", {"2abc", "4xyz"}, "1.414213562373095048801688724209698"},
        StddevCase{"Halves", {"0.5", "1.5"}, "0.707106781186547524400844362104849"}),
    test_support::CaseName());

// The phases lie one after another inside the total, also over many blocks.
TEST(RunStddevClock, PhasesFitInTheTotal)
{
    std::vector<std::string> tokens(3 * valuesPerBlock + 1, "2");
    tokens.back() = "4";
    const PhaseTimes t = runStddev(tokens).times;
    for (Clock::duration phase : {t.parsing, t.accumulation, t.compute, t.formatting})
        EXPECT_GE(phase.count(), 0);
    EXPECT_LE(t.parsing + t.accumulation + t.compute + t.formatting, t.total);
}

}  // namespace
