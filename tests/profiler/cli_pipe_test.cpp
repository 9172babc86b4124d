// The profiler reading its standard input through a pipe, as a user feeds it
// a decompressed file: the report is that of the same bytes in a file, and
// nothing of it comes before the input has ended; the warnings are those of
// the file.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/profiler_report.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::PrintTo;

const std::string profiler = PROFILER_PATH;

std::string repeated(const std::string& line, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += line;
    return text;
}

struct PipeCase {
    std::string name;
    std::string content;
    std::size_t piece;  // the bytes of each write
};

class ProfilerPipe : public testing::TestWithParam<PipeCase> {};

// Between the writes the profiler converts what has come; a report written
// before the end would show in its output.
TEST_P(ProfilerPipe, ReportsWhatTheFileGivesAndOnlyAtTheEnd)
{
    const PipeCase& c = GetParam();
    ScratchDir scratch;
    const ChildOutcome onFile = runChild(profiler, {"profiler", scratch.write("data.txt", c.content).string()});
    ASSERT_EQ(onFile.exitStatus, 0) << onFile.err;

    RunningChild child(profiler, {"profiler", "/dev/stdin"}, ChildInput::pipe);
    for (std::size_t at = 0; at < c.content.size(); at += c.piece)
        ASSERT_TRUE(child.writeInput(c.content.substr(at, c.piece)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(child.outputSoFar(), "");
    const ChildOutcome piped = child.wait();
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.err, onFile.err);  // the same warnings, if any
    const std::size_t tokens = std::stoul(onFile.out.substr(std::string("Loaded ").size()));
    const std::string result = onFile.out.substr(onFile.out.rfind(' ') + 1);
    expectReport(piped.out, tokens, testing::Eq(result.substr(0, result.size() - 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerPipe,
    testing::Values(PipeCase{"SmallIntegersAByteAtATime", "1 2 3 4 5\n", 1},
                    PipeCase{"LongRunsCutByTheWrites", std::string(100, '0') + "2 " + std::string(70, '0') + "4", 9},
                    PipeCase{"CancellationNeedsTheText", "0.1 0.1 0.1", 2},
                    PipeCase{"ManyBlocks", repeated("3.25 -17 1e-5 nan 400000\n", 20000), 65536},
                    PipeCase{"EndsInTheMiddleOfALine", repeated("12.5 7\n", 50000) + "99", 4096},
                    PipeCase{"WarnsAsOnTheFile", "x 1\n2 1e5000\n" + repeated("3 4\n", 30000) + "5kg\n", 1000}),
    test_support::CaseName());

TEST(ProfilerPipeFailure, FewerThanTwoTokensGiveTheMessageAndNoReport)
{
    for (const std::string content : {"", " \n", "7\n"}) {
        RunningChild child(profiler, {"profiler", "/dev/stdin"}, ChildInput::pipe);
        ASSERT_TRUE(child.writeInput(content));
        const ChildOutcome run = child.wait();
        EXPECT_EQ(run.exitStatus, 1) << content;
        EXPECT_EQ(run.out, "") << content;
        EXPECT_EQ(run.err, "Need >=2 numbers in the file\n") << content;
    }
}

}  // namespace
