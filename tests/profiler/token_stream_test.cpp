#include "profiler/token_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/case_names.h"

using namespace std::string_literals;

namespace {

using test_support::PrintTo;

struct CompleteCase {
    std::string name;
    std::string pending;
    std::size_t complete;
};

class CompleteTokens : public testing::TestWithParam<CompleteCase> {};

TEST_P(CompleteTokens, EndAtTheLastWhiteSpace)
{
    EXPECT_EQ(completeTokensLength(GetParam().pending, GetParam().pending.size()), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompleteTokens,
                         testing::Values(CompleteCase{"Nothing", "", 0}, CompleteCase{"ARunMayGoOn", "12", 0},
                                         CompleteCase{"EndsAtTheLastSpace", "1 2\n34", 4},
                                         CompleteCase{"AllEndedBySpace", "1 2\t", 4},
                                         CompleteCase{"EveryCLocaleSpaceEnds", "1\v2\f3\r4", 6},
                                         CompleteCase{"HighBytesAreNoSpace", "1 2\xa0", 2},
                                         CompleteCase{"NulIsNoSpace", "1 2\0"s, 2},
                                         CompleteCase{"ARunOfPiecesMayGoOn", std::string(130, '7'), 0}),
                         test_support::CaseName());

// A source that hands out `text` in reads of the sizes `sizes` gives in turn.
ReadSome readsOf(const std::string& text, std::vector<std::size_t> sizes)
{
    return [&text, sizes, at = std::size_t{0}, next = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t size = std::min({sizes[next++ % sizes.size()], room, text.size() - at});
        std::memcpy(into, text.data() + at, size);
        at += size;
        return static_cast<std::ptrdiff_t>(size);
    };
}

struct Handed {
    std::vector<std::string> tokens;
    bool offsetsRight = true;  // whether each token lies where the offsets put it in the input
    bool integerText = true;   // whether every list handed on was all integer text
};

Handed streamed(const std::string& text, const ReadSome& source, bool keep)
{
    Handed handed;
    GrowingBuffer buffer;
    std::chrono::steady_clock::duration waited{};
    const bool ok = streamTokens(
        source, {buffer, keep},
        [&](const TokenList& tokens, std::uint64_t offset) {
            handed.integerText = handed.integerText && tokens.onlyIntegerText();
            for (std::string_view token : tokens) {
                handed.tokens.emplace_back(token);
                const std::size_t at = offset + static_cast<std::size_t>(token.data() - tokens.text().data());
                handed.offsetsRight = handed.offsetsRight && text.compare(at, token.size(), token) == 0;
            }
        },
        waited);
    EXPECT_TRUE(ok);
    if (keep) {
        EXPECT_EQ(buffer.text(), text);
    }
    return handed;
}

// Texts whose tokens the reads cut anywhere: long runs, NUL bytes, runs of
// white space and an end without one; texts all of integers, and with one
// byte that is not in the last of many reads.
const std::vector<std::string> cutTexts = {
    "",
    "-1 +22 333\n" + std::string(150, '4') + "\t5-",
    std::string(300, '6') + " 1 2 3 4 5 6.",
    std::string(100, '6') + "e " + std::string(100, '7'),
    " \n\t ",
    "1 22 333\n4444\t\t55555 -6.5e3",
    std::string(200, '7') + " 8 " + std::string(63, '9') + "\n" + std::string(64, '1'),
    "1\0"
    "2 \0"
    "3 "s +
        std::string(70, '4') +
        "\0"
        "5"s,
};

TEST(StreamTokens, AnyReadsGiveTheTokensOfTheWholeText)
{
    std::mt19937 random(7);
    for (const std::string& text : cutTexts) {
        const TokenList whole = splitTokenList(text);
        const std::vector<std::string> expected(whole.begin(), whole.end());
        std::vector<std::vector<std::size_t>> readings = {{1}, {2}, {63}, {64}, {65}, {1 << 22}};
        for (int i = 0; i < 20; ++i)
            readings.push_back({1 + random() % 97, 1 + random() % 5, 1 + random() % 300});
        for (const std::vector<std::size_t>& sizes : readings)
            for (bool keep : {true, false}) {
                const Handed handed = streamed(text, readsOf(text, sizes), keep);
                EXPECT_EQ(handed.tokens, expected) << "first read " << sizes[0] << ", keep " << keep;
                EXPECT_TRUE(handed.offsetsRight) << "first read " << sizes[0] << ", keep " << keep;
                EXPECT_EQ(handed.integerText, whole.onlyIntegerText())
                    << "first read " << sizes[0] << ", keep " << keep;
            }
    }
}

// Where the bytes are forgotten once handed on, a run too long to hold goes
// in stretches of whole pieces; the pieces are those of the whole run.
// Each stretch is looked at for bytes other than digits, signs and white
// space: one at the end of a long run is seen.
TEST(StreamTokens, ARunLongerThanTheReadingHoldsGivesItsPieces)
{
    const std::string integers =
        "1 " + std::string(3 * longestHeldRun + 5, '7') + " 2\n" + std::string(longestHeldRun, '8');
    for (const std::string& text : {integers, integers + ".5"}) {
        const TokenList whole = splitTokenList(text);
        const std::vector<std::string> expected(whole.begin(), whole.end());
        for (bool keep : {true, false}) {
            const Handed handed = streamed(text, readsOf(text, {65536, 4097}), keep);
            EXPECT_EQ(handed.tokens, expected) << "keep " << keep;
            EXPECT_TRUE(handed.offsetsRight) << "keep " << keep;
            EXPECT_EQ(handed.integerText, whole.onlyIntegerText()) << "keep " << keep;
        }
    }
}

TEST(StreamTokens, AReadErrorEndsTheStreamWithItsErrorNumber)
{
    int reads = 0;
    const ReadSome failing = [&reads](char* into, std::size_t) -> std::ptrdiff_t {
        if (reads++ == 0) {
            std::memcpy(into, "1 2 3", 5);
            return 5;
        }
        errno = EIO;
        return -1;
    };
    GrowingBuffer buffer;
    std::chrono::steady_clock::duration waited{};
    EXPECT_FALSE(streamTokens(
        failing, {buffer, true}, [](const TokenList&, std::uint64_t) {}, waited));
    EXPECT_EQ(errno, EIO);
}

}  // namespace
