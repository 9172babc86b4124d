// The warnings about tokens that were not plain numbers: their wording for
// one token and for several, the first token as it is shown, and its line.
#include <string>

#include <gtest/gtest.h>

#include "profiler/stddev.h"
#include "profiler/token_warnings.h"
#include "profiler/tokens.h"
#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;
using namespace std::string_literals;

std::string warningsFor(const std::string& text)
{
    const TokenList tokens = splitTokenList(text);
    return tokenWarnings(runStddev(tokens).faults, tokens.size(), text);
}

struct WarningCase {
    std::string name;
    std::string text;
    std::string warnings;
};

class TokenWarnings : public testing::TestWithParam<WarningCase> {};

TEST_P(TokenWarnings, SayWhatTheTokensCountedAs)
{
    EXPECT_EQ(warningsFor(GetParam().text), GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokenWarnings,
    testing::Values(
        // Every form that strtod reads is a number: nothing to say.
        WarningCase{"Numbers", "1 -2.5 0x1p3 1e400 inf -inf nan -0 +7 .5 1e-4900\n", ""},
        WarningCase{"OneNotANumber", "1 2\n3 x1\n",
                    "profiler: 1 of 4 tokens is not a number (line 2: \"x1\"); it counts as 0\n"},
        WarningCase{"SeveralNotNumbers", "1\n\n2\n7kg 3 8kg\n",
                    "profiler: 2 of 5 tokens are not numbers (first at line 4: \"7kg\"); each counts as the number it "
                    "begins with, or 0 (the first as 7)\n"},
        // A NUL byte ends what the conversion sees; the token is shown whole.
        WarningCase{"CutByANulByte",
                    "1 2\n1\0"
                    "5 3\n"s,
                    "profiler: 1 of 4 tokens is not a number (line 2: \"1\\x005\"); it counts as 1\n"},
        WarningCase{"OnlyANulByte", "1 2 \0\n"s,
                    "profiler: 1 of 3 tokens is not a number (line 1: \"\\x00\"); it counts as 0\n"},
        // Bytes outside printable ASCII are escaped, and the text is cut to 40 characters.
        WarningCase{"ShownEscapedAndCut", "1 2 \x1b[31m\xc3\xa9" + std::string(50, 'y') + "\n",
                    "profiler: 1 of 3 tokens is not a number (line 1: \"\\x1b[31m\\xc3\\xa9" + std::string(33, 'y') +
                        "\"); it counts as 0\n"},
        WarningCase{"OneBeyondTheRange", "1\n2\n1e5000\n",
                    "profiler: 1 of 3 tokens is outside binary128's range (line 3: \"1e5000\"); it counts as inf\n"},
        WarningCase{"SeveralBeyondTheRange", "1 -1e5000 1e-5000 1e5000",
                    "profiler: 3 of 4 tokens are outside binary128's range (first at line 1: \"-1e5000\"); each counts "
                    "as an infinity or a zero (the first as -inf)\n"},
        // Only a run longer than 63 characters is split; one of 63 is one token.
        WarningCase{"RunOfSixtyThree", "1 " + std::string(63, '2') + "\n", ""},
        WarningCase{"OneSplitRun", "1\n2 " + std::string(64, '3') + "\n",
                    "profiler: 1 run longer than 63 characters was split into 2 tokens (line 2)\n"},
        WarningCase{"SeveralSplitRuns", "1\n2\n3\n" + std::string(127, '4') + " " + std::string(200, '5'),
                    "profiler: 2 runs longer than 63 characters were split into 7 tokens (first at line 4)\n"},
        // A piece of a split run is a token of its own, and shown as one.
        WarningCase{"PieceOfASplitRun", "1 " + std::string(63, '2') + "e5000x\n",
                    "profiler: 1 of 3 tokens is not a number (line 1: \"e5000x\"); it counts as 0\n"
                    "profiler: 1 run longer than 63 characters was split into 2 tokens (line 1)\n"},
        WarningCase{"EveryKind", "a 1e5000\n" + std::string(70, '6'),
                    "profiler: 1 of 4 tokens is not a number (line 1: \"a\"); it counts as 0\n"
                    "profiler: 1 of 4 tokens is outside binary128's range (line 1: \"1e5000\"); it counts as inf\n"
                    "profiler: 1 run longer than 63 characters was split into 2 tokens (line 2)\n"}),
    test_support::CaseName());

}  // namespace
