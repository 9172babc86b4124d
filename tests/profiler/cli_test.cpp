// The profiler program as a user runs it: its output, messages and exit status.
#include <filesystem>
#include <string>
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

// A private directory for the input files of one test.
class ProfilerProgram : public testing::Test {
protected:
    std::string writeFile(const std::string& content) { return scratch.write("data.txt", content).string(); }

    ScratchDir scratch;
};

struct ReportCase {
    std::string name;
    std::string content;
    std::size_t tokens;
    std::string result;
};

class ProfilerReport : public ProfilerProgram, public testing::WithParamInterface<ReportCase> {};

TEST_P(ProfilerReport, WritesCountTimesAndResult)
{
    const auto& c = GetParam();
    ChildOutcome run = runChild(profiler, {"profiler", writeFile(c.content)});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    expectReport(run.out, c.tokens, testing::Eq(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerReport,
    testing::Values(ReportCase{"SmallIntegers", "1 2 3 4 5\n", 5, "1.581138830084189665999446772216359"},
                    ReportCase{"Decimals", "0.1\n0.2\n0.3\n", 3, "0.1"}, ReportCase{"NoSpread", "7 7", 2, "0"},
                    ReportCase{"CancellationGivesZero", "0.1 0.1 0.1\n", 3, "0"},
                    // 2 and 4, each padded with zeros to fill 63 and 37 characters.
                    ReportCase{"LongRunSplitsAt63", std::string(62, '0') + "2" + std::string(36, '0') + "4", 2,
                               "1.414213562373095048801688724209698"},
                    ReportCase{"JunkCounts", "abc 2 4\n", 3, "2"}),
    test_support::CaseName());

struct FailureCase {
    std::string name;
    std::vector<std::string> args;  // "{file}" stands for a file with `content`
    std::string content;
    std::string message;
};

class ProfilerFailure : public ProfilerProgram, public testing::WithParamInterface<FailureCase> {};

TEST_P(ProfilerFailure, WritesOnlyTheMessageAndExitsWithOne)
{
    const auto& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "{file}")
            arg = writeFile(c.content);
        else if (arg == "{dir}")
            arg = scratch.path().string();
        else if (arg == "{missing}")
            arg = (scratch.path() / "missing.txt").string();
    }
    ChildOutcome run = runChild(profiler, args);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerFailure,
    testing::Values(
        FailureCase{"NoArgument", {"./prof"}, "", "Usage: ./prof data.txt\n"},
        FailureCase{
            "TwoArguments", {"/opt/x/profiler", "{file}", "{file}"}, "1 2", "Usage: /opt/x/profiler data.txt\n"},
        FailureCase{"HelpBesideAFile", {"profiler", "--help", "{file}"}, "1 2", "Usage: profiler data.txt\n"},
        FailureCase{"VersionTwice", {"profiler", "--version", "--version"}, "", "Usage: profiler data.txt\n"},
        FailureCase{"MissingFile", {"profiler", "{missing}"}, "", "fopen: No such file or directory\n"},
        FailureCase{"Directory", {"profiler", "{dir}"}, "", "fread: Is a directory\n"},
        FailureCase{"EmptyFile", {"profiler", "{file}"}, "", "Need >=2 numbers in the file\n"},
        FailureCase{"OnlyWhiteSpace", {"profiler", "{file}"}, " \n\t\n", "Need >=2 numbers in the file\n"},
        FailureCase{"OneToken", {"profiler", "{file}"}, "  42\n", "Need >=2 numbers in the file\n"}),
    test_support::CaseName());

struct AnswerCase {
    std::string name;
    std::vector<std::string> args;
    testing::Matcher<std::string> out;
};

class ProfilerAnswer : public ProfilerProgram, public testing::WithParamInterface<AnswerCase> {};

// Only the single argument --help or --version is an option; it needs no file.
TEST_P(ProfilerAnswer, OnStandardOutputWithZero)
{
    const auto& c = GetParam();
    ChildOutcome run = runChild(profiler, c.args);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerAnswer,
    testing::Values(AnswerCase{"Help",
                               {"/opt/x/profiler", "--help"},
                               testing::AllOf(testing::StartsWith("Usage: /opt/x/profiler data.txt\n"),
                                              testing::HasSubstr("\n  --version "), testing::EndsWith("\n"))},
                    AnswerCase{
                        "Version", {"profiler", "--version"}, "profiler (Zorbel Calculator) " ZORBEL_VERSION "\n"}),
    test_support::CaseName());

// A file of that name is a file all the same, reached by any other spelling of its path.
TEST_F(ProfilerProgram, ReadsAFileNamedLikeAnOption)
{
    const std::string path = scratch.write("--help", "1 2 3 4 5\n").string();
    const std::string relative = "cd \"$1\" && exec \"$0\" ./--help";
    for (const ChildOutcome& run : {runChild(profiler, {"profiler", path}),
                                    runChild("/bin/sh", {"sh", "-c", relative, profiler, scratch.path().string()})}) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        expectReport(run.out, 5, testing::Eq("1.581138830084189665999446772216359"));
    }
}

struct WriteFailureCase {
    std::string name;
    std::string argument;     // "{file}" stands for a file of five numbers
    std::string redirection;  // of standard output, in the shell's words
    std::string message;
};

class ProfilerWriteFailure : public ProfilerProgram, public testing::WithParamInterface<WriteFailureCase> {};

// An answer that cannot be written is a failure, not a success without output.
TEST_P(ProfilerWriteFailure, NamesTheFailureAndExitsWithOne)
{
    const auto& c = GetParam();
    std::string command = "exec \"$0\" \"$1\" " + c.redirection;
    std::string argument = c.argument == "{file}" ? writeFile("1 2 3 4 5\n") : c.argument;
    ChildOutcome run = runChild("/bin/sh", {"sh", "-c", command, profiler, argument});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerWriteFailure,
    testing::Values(WriteFailureCase{"DeviceFull", "{file}", ">/dev/full", "write: No space left on device\n"},
                    WriteFailureCase{"Closed", "{file}", ">&-", "write: Bad file descriptor\n"},
                    WriteFailureCase{"HelpToDeviceFull", "--help", ">/dev/full", "write: No space left on device\n"},
                    WriteFailureCase{"VersionClosed", "--version", ">&-", "write: Bad file descriptor\n"}),
    test_support::CaseName());

}  // namespace
