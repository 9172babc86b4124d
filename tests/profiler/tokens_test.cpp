#include "profiler/tokens.h"

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "reference/profiler_reference.h"
#include "reference/token_faults_reference.h"
#include "tests/support/case_names.h"

using namespace std::string_literals;

// Names the fields where a test of the split runs fails.
void PrintTo(const SplitRuns& splits, std::ostream* out)
{
    *out << splits.runs.count << " runs, " << splits.tokens << " tokens, the first at " << splits.runs.firstAt;
}

namespace {

using test_support::PrintTo;

struct SplitCase {
    // Becomes part of the test's name through CaseName, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    std::string name;
    std::string text;
    std::vector<std::string> tokens;
};

class SplitTokens : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTokens, YieldsTheTokensInFileOrder)
{
    TokenList tokens = splitTokenList(GetParam().text);
    EXPECT_EQ(std::vector<std::string>(tokens.begin(), tokens.end()), GetParam().tokens);
    EXPECT_EQ(tokens.size(), GetParam().tokens.size());
}

std::string run(std::size_t length, char c)
{
    return std::string(length, c);
}

// Literals are broken after \xa0 and \0 because a digit right behind would be read as part of the
// escape. The s suffix keeps the bytes after a NUL, which a plain C string would lose. Runs are
// cut every 63 bytes, so 127 gives 63, 63 and 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTokens,
    testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"OnlyWhiteSpace", " \t\n\v\f\r", {}},
                    SplitCase{"EveryCLocaleSpaceSeparates", "1 2\t3\n4\v5\f6\r7", {"1", "2", "3", "4", "5", "6", "7"}},
                    SplitCase{"SpaceAroundAndRepeated", "  \n 0.1 \t\t-2e3  \n", {"0.1", "-2e3"}},
                    SplitCase{"JunkIsAToken", "abc 12abc", {"abc", "12abc"}},
                    SplitCase{"HighBytesAreNoSpace",
                              "1\xa0"
                              "2 3\x85",
                              {"1\xa0"
                               "2",
                               "3\x85"}},
                    SplitCase{"Exactly63", run(63, '7'), {run(63, '7')}},
                    SplitCase{"Run64Splits", run(64, '7'), {run(63, '7'), "7"}},
                    SplitCase{"Run100Is63And37", run(100, '7'), {run(63, '7'), run(37, '7')}},
                    SplitCase{"Run127", run(127, '1'), {run(63, '1'), run(63, '1'), "1"}},
                    SplitCase{"NulEndsTheStoredText",
                              "1\0"
                              "2 3"s,
                              {"1", "3"}},
                    SplitCase{"LeadingNulGivesAnEmptyToken",
                              "\0"
                              "5 6"s,
                              {"", "6"}}),
    test_support::CaseName());

// The reference: the C library's own "%63s", token for token.
using profiler_reference::scanTokens;

std::string randomText(std::mt19937& random)
{
    // A list of characters rather than a string literal, so no terminator is added and sizeof - 1
    // is the index of the last entry.
    static constexpr char alphabet[] = {' ', '\t', '\n', '\v', '\f', '\r', '\0', '1', '.', 'x', '\xa0', '\xff'};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 1);
    std::bernoulli_distribution longRun(0.2);
    std::uniform_int_distribution<std::size_t> runLength(2, 140);
    std::uniform_int_distribution<int> pieces(0, 40);
    std::string text;
    // Each piece repeats one character, once or, in one case of five, 2 to 140 times, which is
    // enough to pass the cuts at 63 and 126. Zero pieces give the empty text.
    for (int i = pieces(random); i > 0; --i)
        text.append(longRun(random) ? runLength(random) : 1, alphabet[pick(random)]);
    return text;
}

struct Split {
    std::vector<std::string> tokens;
    bool counted;  // whether the list's count is the number of tokens it yields
    bool inText;   // whether every token is a view into the text
    SplitRuns splits;
};

Split split(const std::string& text)
{
    TokenList list = splitTokenList(text);
    Split result{{}, true, true, list.splitRuns()};
    for (std::string_view token : list) {
        result.tokens.emplace_back(token);
        result.inText &= token.data() >= text.data() && token.data() + token.size() <= text.data() + text.size();
    }
    result.counted = list.size() == result.tokens.size();
    return result;
}

// Random texts with their NUL bytes kept, or replaced by a blank or a digit:
// texts without NUL bytes take the splitter's mask-driven path.
struct RandomTexts {
    std::string name;
    unsigned seed;
    std::string nulBecomes;  // empty: NUL bytes stay
};

class SplitTokensAgainstScanf : public testing::TestWithParam<RandomTexts> {};

TEST_P(SplitTokensAgainstScanf, RandomTextsGiveTheSameTokensInTheTextAndTheirCount)
{
    std::mt19937 random(GetParam().seed);
    const std::string& replacements = GetParam().nulBecomes;
    for (std::size_t i = 0; i < 5000; ++i) {
        std::string text = randomText(random);
        if (!replacements.empty())
            std::replace(text.begin(), text.end(), '\0', replacements[i % replacements.size()]);
        Split tokens = split(text);
        ASSERT_EQ(tokens.tokens, scanTokens(text)) << testing::PrintToString(text);
        ASSERT_TRUE(tokens.counted) << testing::PrintToString(text);
        ASSERT_TRUE(tokens.inText) << testing::PrintToString(text);
        ASSERT_EQ(tokens.splits, profiler_reference::tokenFaults(text).splits) << testing::PrintToString(text);
        ASSERT_EQ(splitTokenList(text).onlyIntegerText(), profiler_reference::onlyIntegerBytes(text))
            << testing::PrintToString(text);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitTokensAgainstScanf,
                         testing::Values(RandomTexts{"WithNulBytes", 20261222, ""},
                                         RandomTexts{"WithoutNulBytes", 20261224, "7\t"}),
                         test_support::CaseName());

// Long runs are cut at 63 bytes wherever they lie relative to the blocks the
// splitter works in, and the runs it cut are counted from where they begin.
// After the run comes a short token, nothing, or a second run, itself cut
// where it is longer than 63 bytes.
TEST(LongRunsAgainstScanf, RunsOfEveryLengthAtEveryOffset)
{
    for (std::size_t offset = 0; offset < 70; ++offset) {
        for (std::size_t length = 1; length <= 200; ++length) {
            std::string longRun(offset + 61, '7');
            longRun.front() = ' ';
            for (const std::string& after : {" 1"s, ""s, longRun}) {
                std::string text = std::string(offset, ' ') + std::string(length, '5') + after;
                Split tokens = split(text);
                const std::string where = "offset " + std::to_string(offset) + ", length " + std::to_string(length) +
                                          ", then " + std::to_string(after.size());
                ASSERT_EQ(tokens.tokens, scanTokens(text)) << where;
                ASSERT_TRUE(tokens.counted) << where;
                ASSERT_EQ(tokens.splits, profiler_reference::tokenFaults(text).splits) << where;
            }
        }
    }
}

struct IntegerTextCase {
    std::string name;
    std::string text;
    bool onlyIntegerText;
};

class IntegerText : public testing::TestWithParam<IntegerTextCase> {};

TEST_P(IntegerText, TellsWhetherEveryByteIsADigitASignOrWhiteSpace)
{
    EXPECT_EQ(splitTokenList(GetParam().text).onlyIntegerText(), GetParam().onlyIntegerText);
}

// The bytes next to the allowed ones on either side, and texts whose tokens
// are no numbers yet convert to an integer or 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerText,
    testing::Values(IntegerTextCase{"Empty", "", true}, IntegerTextCase{"Integers", "1 22 333\n", true},
                    IntegerTextCase{"Signs", "+1 -2 -0 +0", true},
                    IntegerTextCase{"SignsAndDigitsInAnyOrder", "5-3 - + --7 1+", true},
                    IntegerTextCase{"EveryCLocaleSpace", "1\t2\n3\v4\f5\r6 7", true},
                    IntegerTextCase{"ALongRunInPieces", std::string(200, '9') + " " + std::string(63, '1'), true},
                    IntegerTextCase{"APoint", "1 2.5 3", false}, IntegerTextCase{"AnExponent", "1 2e5 3", false},
                    IntegerTextCase{"Hexadecimal", "0x10 1", false}, IntegerTextCase{"Infinity", "1 inf", false},
                    IntegerTextCase{"ANul", "1 2\0 3"s, false}, IntegerTextCase{"AComma", "1,5", false},
                    IntegerTextCase{"ASlash", "1/2", false}, IntegerTextCase{"AColon", "1:2", false},
                    IntegerTextCase{"AnAsterisk", "1*2", false}, IntegerTextCase{"Backspace", "1\b2", false},
                    IntegerTextCase{"ShiftOut",
                                    "1\x0e"
                                    "2",
                                    false},
                    IntegerTextCase{"AHighByte", "1 \xb9", false},
                    IntegerTextCase{"NoBreakSpace",
                                    "1\xa0"
                                    "2",
                                    false},
                    IntegerTextCase{"ThePointInTheLastPartialBlock", std::string(130, '1') + ".", false}),
    test_support::CaseName());

// Every byte at every place of a text of digits, within the 64-byte blocks
// the splitter classifies and in the short rest after them.
TEST(IntegerTextEveryByte, EveryByteValueAtEveryOffset)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || (c >= '\t' && c <= '\r');
        for (std::size_t at = 0; at < 140; ++at) {
            std::string text(140, '4');
            text[at] = c;
            ASSERT_EQ(splitTokenList(text).onlyIntegerText(), allowed) << "byte " << byte << " at " << at;
        }
    }
}

}  // namespace
