#include "profiler/streamed_input.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "profiler/stddev.h"
#include "profiler/token_replay.h"
#include "profiler/tokens.h"
#include "tests/support/case_names.h"
#include "tests/support/offset_integers.h"

namespace {

using test_support::PrintTo;

std::string repeated(const std::string& token, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        (text += token) += '\n';
    return text;
}

struct StreamCase {
    std::string name;
    std::string text;
};

// Data with spread, data whose result needs a second look at the values, and
// both over several blocks; integers whose result depends on every read
// being all integer text, and the same with a point in the last read.
const std::vector<StreamCase> streamCases = {
    {"IntegersOverBlocks", test_support::offsetIntegers(3 * valuesPerBlock + 5)},
    {"APointInTheLastRead", test_support::offsetIntegers(3 * valuesPerBlock + 5) + "100000000.0\n"},
    {"SmallIntegers", "1 2 3 4 5\n"},
    {"CancellationNeedsTheSecondLook", "0.1 0.1 0.1\n"},
    {"NoSpreadOverBlocks", repeated("-62.4802", 3 * valuesPerBlock + 5)},
    {"AlmostNoSpreadOverBlocks", repeated("0.1", 2 * valuesPerBlock) + "0.1000000000000001\n"},
    {"SpreadOverBlocks", repeated("123.25 -7 1e300 nan", valuesPerBlock + 3)},
    {"FaultsAcrossReads", repeated("1.5 2", 40000) + "abc 1e5000 " + std::string(130, '3') + repeated(" 4 x7", 30000) +
                              std::string("5\0"
                                          "6 7")},
};

// `text` handed out in reads of random sizes, as a pipe does.
ReadSome pipeOf(const std::string& text, unsigned seed)
{
    return [&text, random = std::mt19937(seed), at = std::size_t{0}](char* into, std::size_t room) mutable {
        const std::size_t size = std::min({std::size_t{1} + random() % 70000, room, text.size() - at});
        std::memcpy(into, text.data() + at, size);
        at += size;
        return static_cast<std::ptrdiff_t>(size);
    };
}

// A regular file of `text`, its descriptor at its beginning.
int fileOf(const std::string& text)
{
    const int fd = memfd_create("streamed-input-test", 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::vector<std::string> replayed(const ValueReplay& replay)
{
    std::vector<std::string> values;
    replay([&values](std::span<const Number> block) {
        for (const Number& value : block)
            values.push_back(Number(value).toString());
    });
    return values;
}

// What `input` reads, replays and finds is what the list of the whole `text` gives.
template <typename Input>
void expectTheWholeList(Input& input, const std::string& text)
{
    const TokenList tokens = splitTokenList(text);
    StddevPasses passes;
    ASSERT_TRUE(input.read(passes));
    EXPECT_EQ(passes.count(), tokens.size());
    EXPECT_EQ(replayed(input.replay()), replayed(replayTokens(tokens)));
    const StddevRun whole = runStddev(tokens);
    const StddevRun run = passes.finish(input.replay(), input.waited());
    EXPECT_EQ(run.result, whole.result);
    EXPECT_EQ(run.faults, whole.faults);
    EXPECT_TRUE(input.unchangedSinceRead());
    EXPECT_EQ(input.text(), text);  // what the warnings quote
}

class StreamedInput : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamedInput, KeptTextGivesTheResultAndValuesOfTheWholeList)
{
    KeptInput input(pipeOf(GetParam().text, 3));
    expectTheWholeList(input, GetParam().text);
}

TEST_P(StreamedInput, AFileReadOnceGivesTheResultAndValuesOfTheWholeList)
{
    const int fd = fileOf(GetParam().text);
    ReadOnceFile input(fd);
    expectTheWholeList(input, GetParam().text);
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamedInput, testing::ValuesIn(streamCases), test_support::CaseName());

TEST(ReadOnceFile, AFileWrittenToAfterTheReadIsSeenToHaveChanged)
{
    const int fd = fileOf("1 2 3\n");
    ReadOnceFile input(fd);
    StddevPasses passes;
    ASSERT_TRUE(input.read(passes));
    ASSERT_EQ(pwrite(fd, "4\n", 2, 6), 2);
    EXPECT_FALSE(input.unchangedSinceRead());
    close(fd);
}

TEST(ReadOnceFileDeathTest, AReplayThatCannotReadEndsInTheMessage)
{
    const int fd = fileOf("1 2 3\n");
    ReadOnceFile input(fd);
    StddevPasses passes;
    ASSERT_TRUE(input.read(passes));
    close(fd);  // the next read fails
    EXPECT_EXIT(replayed(input.replay()), testing::ExitedWithCode(1), "while it was being read");
}

}  // namespace
