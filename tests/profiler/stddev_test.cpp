#include "profiler/stddev.h"

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

struct StddevCase {
    std::string name;
    std::string text;  // of the file
    std::string result;
};

class RunStddev : public testing::TestWithParam<StddevCase> {};

StddevRun runOver(const std::string& text)
{
    return runStddev(splitTokenList(text));
}

TEST_P(RunStddev, PrintsTheSampleStandardDeviation)
{
    EXPECT_EQ(runOver(GetParam().text).result, GetParam().result);
}

// The same tokens one to a line among other white space.
TEST_P(RunStddev, OtherWhiteSpaceBetweenTheTokensGivesTheSameResult)
{
    std::string text = "\n";
    for (std::string_view token : splitTokenList(GetParam().text))
        text.append(token) += " \t\r\n";
    EXPECT_EQ(runOver(text).result, GetParam().result);
}

// Each token padded with leading zeros, which keep every case's value, to the
// 63 bytes of a piece, and followed by a digit in the same run: the
// conversion of a piece in the text must not read on into the next one,
// and gives what the same pieces apart do.
TEST_P(RunStddev, PiecesOfLongRunsAreReadNoFurtherThanTheirEnd)
{
    std::string text;
    std::string apart;
    for (std::string_view token : splitTokenList(GetParam().text)) {
        const std::string padded = std::string(maxTokenLength - token.size(), '0').append(token);
        text += padded + "5 ";
        apart += padded + " 5 ";
    }
    EXPECT_EQ(runOver(text).result, runOver(apart).result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStddev,
    testing::Values(
        // Double mode up to the square root, which is always binary128.
        StddevCase{"SmallIntegers", "1 2 3 4 5", "1.581138830084189665999446772216359"},
        StddevCase{"DecimalFractions", "0.1 0.2 0.3", "0.1"}, StddevCase{"NoSpread", "7 7", "0"},
        // The one-pass formula cancels to a tiny negative variance here; the values read again are all equal.
        StddevCase{"CancellationClampedToZero", "0.1 0.1 0.1", "0"},
        StddevCase{"TwoApart", "2 4", "1.414213562373095048801688724209698"},
        // Non-numbers count with the value of their numeric prefix, or 0.
        StddevCase{"JunkCountsAsZero", "abc 2 4", "2"},
        StddevCase{"JunkSuffixIgnored", "2abc 4xyz", "1.414213562373095048801688724209698"},
        StddevCase{"Halves", "0.5 1.5", "0.707106781186547524400844362104849"}),
    test_support::CaseName());

// The phases lie one after another inside the total, also over many blocks.
TEST(RunStddevClock, PhasesFitInTheTotal)
{
    std::string text;
    for (std::size_t i = 0; i < 3 * valuesPerBlock; ++i)
        text += "2\n";
    const PhaseTimes t = runOver(text + "4\n").times;
    for (Clock::duration phase : {t.parsing, t.accumulation, t.compute, t.formatting})
        EXPECT_GE(phase.count(), 0);
    EXPECT_LE(t.parsing + t.accumulation + t.compute + t.formatting, t.total);
}

}  // namespace
