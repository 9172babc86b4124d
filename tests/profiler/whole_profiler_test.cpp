// The whole profiler against its reference, the plain loop of operators with
// the exact_double rule, and its warnings against every token looked at: known
// results, and long files of every shape users feed it, each spanning several
// blocks, with the texts that change a value's route placed at the blocks'
// edges.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profiler/stddev.h"
#include "profiler/token_warnings.h"
#include "profiler/tokens.h"
#include "reference/data_shapes.h"
#include "reference/profiler_reference.h"
#include "reference/token_faults_reference.h"
#include "tests/support/case_names.h"
#include "tests/support/offset_integers.h"

using namespace std::string_literals;

namespace {

using test_support::PrintTo;

std::string referenceResult(const std::string& text)
{
    return profiler_reference::stddevOfBytes(text);
}

std::string profilerResult(const std::string& text)
{
    return runStddev(splitTokenList(text)).result;
}

struct KnownCase {
    std::string name;
    std::string text;
    std::string result;
};

class KnownResult : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownResult, ReferenceAndProfilerGiveIt)
{
    EXPECT_EQ(referenceResult(GetParam().text), GetParam().result) << "the reference";
    EXPECT_EQ(profilerResult(GetParam().text), GetParam().result) << "the profiler";
}

INSTANTIATE_TEST_SUITE_P(Cases, KnownResult,
                         testing::Values(
                             // The sum of squares passes 2^53 and its double additions round.
                             KnownCase{"IntegerSumsBeyondDouble", "100000000 100000001 100000002", "1"},
                             // Every double step exact: double mode until the square root.
                             KnownCase{"SmallIntegers", "1 2 3 4 5", "1.581138830084189665999446772216359"},
                             KnownCase{"DecimalFractions", "0.1 0.2 0.3", "0.1"}, KnownCase{"NoSpread", "7 7", "0"}),
                         test_support::CaseName());

std::string repeated(const std::string& text, std::size_t times)
{
    std::string file;
    for (std::size_t i = 0; i < times; ++i)
        file += text + "\n";
    return file;
}

// Every value equal to the first: the formula's rounding leaves a few units
// of the last place, the answer is 0, also where the squares overflow. Texts
// of other forms than the first's count as equal when their values are. Then
// controls: a spread, nearly equal values of two precisions (read again: the
// formula's rounding is as large as their deviation, which the second look
// gets to the last digit), a NaN (equal to nothing) and infinities.
INSTANTIATE_TEST_SUITE_P(
    NoSpread, KnownResult,
    testing::Values(KnownCase{"FiveTimes", repeated("7.2", 5), "0"},
                    KnownCase{"FifteenTimes", repeated("62.4802", 15), "0"},
                    KnownCase{"AHundredTimes", repeated("3565.60404", 100), "0"},
                    KnownCase{"AThousandTimes", repeated("123456789.123456789", 1000), "0"},
                    KnownCase{"HugeValues", repeated("1e300", 3), "0"},
                    KnownCase{"OverSeveralBlocks", repeated("-62.4802", 3 * valuesPerBlock + 5), "0"},
                    KnownCase{"TextsOfOtherForms", "7.2 7.20 7.200 72e-1 0.72e1", "0"},
                    KnownCase{"NegativeTextsOfOtherForms", "-62.4802 -62.48020 -6.24802e1 -624802e-4 -62.4802", "0"},
                    KnownCase{"FractionTextsOfOtherForms", "0.1 0.10 0.100 1e-1 0.01e1 0.1 0.1", "0"},
                    KnownCase{"Spread", repeated("7.2", 4) + "7.3", "0.044721359549995793928183473374608"},
                    KnownCase{"DoubleBesideQuad", "0x1.ccccccccccccdp+2 7.2 7.2",
                              "0.000000000000000102558009940456743"},
                    KnownCase{"NotANumber", "nan nan", "nan"}, KnownCase{"Infinities", "inf inf", "-nan"},
                    KnownCase{"SquaresBeyondTheRange", "1e3000 1e3000", "0"}),
    test_support::CaseName());

using test_support::offsetIntegers;

struct IntegerFileCase {
    std::string name;
    std::string text;
    bool integerValues;  // whether its bytes tell that every value is an integer
};

class IntegerFile : public testing::TestWithParam<IntegerFileCase> {};

// The result is the reference's with the knowledge the bytes give, and the
// knowledge decides it: without it the values are read again, which rounds
// differently in the last digits.
TEST_P(IntegerFile, ProfilerKnowsWhatTheBytesTellOfIntegers)
{
    const std::string& text = GetParam().text;
    const std::vector<std::string> tokens = profiler_reference::scanTokens(text);
    const bool integers = GetParam().integerValues;
    EXPECT_EQ(profilerResult(text), profiler_reference::stddevText(tokens, integers));
    EXPECT_NE(profiler_reference::stddevText(tokens, integers), profiler_reference::stddevText(tokens, !integers));
}

// The same values in texts of only digits, signs and white space, and with
// one other byte that leaves the values as they are.
const std::string integerFile = offsetIntegers(3 * valuesPerBlock + 5);

// Each run of 126 characters is two tokens of 63: 54 zeros and one of the values.
std::string inRunsOfTwoPieces(const std::string& lines)
{
    std::string text;
    std::size_t piece = 0;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t end = lines.find('\n', at);
        text += std::string(54, '0') + lines.substr(at, end - at) + (++piece % 2 == 0 ? "\n" : "");
        at = end + 1;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerFile,
    testing::Values(IntegerFileCase{"Integers", integerFile, true},
                    IntegerFileCase{"PlusSigns", offsetIntegers(3 * valuesPerBlock + 5, "+"), true},
                    IntegerFileCase{"Negative", offsetIntegers(3 * valuesPerBlock + 5, "-"), true},
                    IntegerFileCase{"OtherWhiteSpace", "\t\v" + integerFile + "\f\r ", true},
                    IntegerFileCase{"RunsSplitAt63", inRunsOfTwoPieces(offsetIntegers(3 * valuesPerBlock + 6)), true},
                    IntegerFileCase{"APointFirst", "100000000.0\n" + integerFile, false},
                    IntegerFileCase{"AnExponentLast", integerFile + "1e8\n", false},
                    IntegerFileCase{"ANulAfterAValue", "100000000\0\n"s + integerFile, false}),
    test_support::CaseName());

using data_shapes::Placement;
namespace special = data_shapes::special;

// Three blocks and a few values of a fourth.
constexpr std::size_t fileTokens = 3 * valuesPerBlock + 5;
constexpr std::size_t seed = 16;

struct Variant {
    std::string_view name;
    std::vector<Placement> placements;
};

// Every shape plain, with texts of other routes at block edges (a square
// that rounds in double, zeros of both signs, a square that underflows, which
// takes the sum of squares to binary128, a binary128 value, which takes the
// sum there, a text that is not a number), and with a NaN at an edge.
const std::vector<Variant> variants{
    {"plain", {}},
    {"edges",
     {{valuesPerBlock - 1, special::squareRounds},
      {valuesPerBlock, special::zero},
      {valuesPerBlock + 1, special::minusZero},
      {2 * valuesPerBlock - 1, special::squareUnderflows},
      {2 * valuesPerBlock, special::quad},
      {3 * valuesPerBlock, special::junk}}},
    {"nan_at_edge", {{2 * valuesPerBlock, special::nan}}},
    // Texts that the warnings tell of, the blocks around them clean; a NUL
    // byte, which no register bit tells of, has every token looked at.
    {"faults_at_edges",
     {{valuesPerBlock - 1, special::junk},
      {valuesPerBlock, special::belowQuad},
      {3 * valuesPerBlock + 2, special::junk}}},
    {"nul_inside", {{2 * valuesPerBlock + 1, special::nulInside}}},
};

// Files of one shape each: a NaN first, infinities at edges and last, a
// square that overflows, a value beyond the double range.
const std::vector<std::pair<std::string_view, Variant>> singleFiles{
    {"integers", {"nan_first", {{0, special::nan}}}},
    {"prices", {"infinities", {{valuesPerBlock, special::inf}, {2 * valuesPerBlock + 1, special::minusInf}}}},
    {"decimals", {"last_is_inf", {{fileTokens, special::inf}}}},
    {"mix", {"square_overflows_at_edge", {{valuesPerBlock, special::squareOverflows}}}},
    {"signed_readings", {"beyond_double_at_edge", {{valuesPerBlock - 1, special::beyondDouble}}}},
};

struct ShapedCase {
    std::string name;
    std::string_view shapeName;  // looked up in the test, which an unknown name fails
    const Variant* variant;
};

std::vector<ShapedCase> shapedCases()
{
    std::vector<ShapedCase> cases;
    for (const data_shapes::Shape& shape : data_shapes::shapes)
        for (const Variant& variant : variants)
            cases.push_back({std::string(shape.name) + "_" + std::string(variant.name), shape.name, &variant});
    for (const auto& [shapeName, variant] : singleFiles)
        cases.push_back({std::string(shapeName) + "_" + std::string(variant.name), shapeName, &variant});
    return cases;
}

class ShapedFile : public testing::TestWithParam<ShapedCase> {};

// The result, and the faults found in the blocks that raised a bit, against
// those of every token looked at.
TEST_P(ShapedFile, ProfilerPrintsWhatTheReferenceGives)
{
    const ShapedCase& c = GetParam();
    const std::string text =
        data_shapes::shapedFile(data_shapes::shapeNamed(c.shapeName), seed, fileTokens, c.variant->placements);
    const StddevRun run = runStddev(splitTokenList(text));
    EXPECT_EQ(run.result, referenceResult(text));
    const TokenFaults expected = profiler_reference::tokenFaults(text);
    const std::size_t tokens = splitTokenList(text).size();
    EXPECT_EQ(run.faults, expected) << tokenWarnings(run.faults, tokens, text) << "against\n"
                                    << tokenWarnings(expected, tokens, text);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapedFile, testing::ValuesIn(shapedCases()), test_support::CaseName());

}  // namespace
