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

// Runs the built profiler as a child process and compares its exit status, standard output and
// standard error with expected text. Tests with an input file write it through a shared fixture
// into a scratch directory and hand the child its path, while the option tests need no file.
// Reports, failures, option answers and unwritable output have separate case structs and
// parameterized suites, so a new case is usually one more table entry. Where standard output has
// to be redirected or the working directory changed, the profiler is started through /bin/sh.
const std::string profiler = PROFILER_PATH;

// A private directory for the input files of one test.
class ProfilerProgram : public testing::Test {
protected:
    // The name is fixed, so a second call within one test yields the same path again, as the case
    // with two file arguments does with identical content.
    std::string writeFile(const std::string& content) { return scratch.write("data.txt", content).string(); }

    // GoogleTest builds a new fixture object for every test, so cases that all write data.txt do
    // not share a directory.
    ScratchDir scratch;
};

// `tokens` is the count after long runs have been split, not the number of words in `content`.
// `result` is compared as text, so every printed digit matters.
struct ReportCase {
    std::string name;
    std::string content;
    std::size_t tokens;
    std::string result;
    std::string err;  // the warnings about tokens that were not plain numbers
};

// WithParamInterface rather than TestWithParam, because ProfilerProgram already derives from
// testing::Test and a second such base would be ambiguous.
class ProfilerReport : public ProfilerProgram, public testing::WithParamInterface<ReportCase> {};

TEST_P(ProfilerReport, WritesCountTimesAndResult)
{
    const auto& c = GetParam();
    // The first element of the list is the program name the child sees as argv[0], not an operand.
    ChildOutcome run = runChild(profiler, {"profiler", writeFile(c.content)});
    EXPECT_EQ(run.exitStatus, 0);
    // An exact comparison: a case with an empty `err` also asserts that no warning is printed.
    EXPECT_EQ(run.err, c.err);
    expectReport(run.out, c.tokens, testing::Eq(c.result));
}

// The results are sample standard deviations, dividing by n - 1. For 1 to 5 the mean is 3 and the
// squared deviations add up to 10, so the result is sqrt(10 / 4) = 1.58. "abc 2 4" counts as 0, 2,
// 4 and gives sqrt(8 / 2) = 2. In EveryKind the run of 64 characters becomes a token of 63 zeros
// and a token "5", so the seven values are 0, 2, 3, 0, 0, 5, 0. Its warnings come in order of
// kind, not of input line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerReport,
    testing::Values(ReportCase{"SmallIntegers", "1 2 3 4 5\n", 5, "1.581138830084189665999446772216359", ""},
                    ReportCase{"Decimals", "0.1\n0.2\n0.3\n", 3, "0.1", ""}, ReportCase{"NoSpread", "7 7", 2, "0", ""},
                    ReportCase{"CancellationGivesZero", "0.1 0.1 0.1\n", 3, "0", ""},
                    // 2 and 4, each padded with zeros to fill 63 and 37 characters.
                    ReportCase{"LongRunSplitsAt63", std::string(62, '0') + "2" + std::string(36, '0') + "4", 2,
                               "1.414213562373095048801688724209698",
                               "profiler: 1 run longer than 63 characters was split into 2 tokens (line 1)\n"},
                    ReportCase{"JunkCounts", "abc 2 4\n", 3, "2",
                               "profiler: 1 of 3 tokens is not a number (line 1: \"abc\"); it counts as 0\n"},
                    // What users' files hold that is not a number: a header, thousands
                    // separators, numbers longer than a token. The result stays the one
                    // the counting rule gives; the warning says what it counted.
                    ReportCase{"Header", "value\n1\n2\n3\n", 4, "1.290994448735805628393088466594133",
                               "profiler: 1 of 4 tokens is not a number (line 1: \"value\"); it counts as 0\n"},
                    ReportCase{"ThousandsSeparators", "1,234.5\n2,000.25\n", 2, "0.707106781186547524400844362104849",
                               "profiler: 2 of 2 tokens are not numbers (first at line 1: \"1,234.5\"); each counts "
                               "as the number it begins with, or 0 (the first as 1)\n"},
                    ReportCase{"SeventyDigitIntegers",
                               "1234567890123456789012345678901234567890123456789012345678901234567890\n"
                               "9876543210987654321098765432109876543210987654321098765432109876543210\n",
                               4, "476816058868691931765975853632109130790495396987459322771406848",
                               "profiler: 2 runs longer than 63 characters were split into 4 tokens (first at line "
                               "1)\n"},
                    ReportCase{"BeyondTheRange", "1\n2\n1e-5000\n-1e-5000\n", 4, "0.957427107756338109975101911369822",
                               "profiler: 2 of 4 tokens are outside binary128's range (first at line 3: \"1e-5000\"); "
                               "each counts as an infinity or a zero (the first as 0)\n"},
                    // Every kind at once, each first seen past the first line, and a
                    // token that a byte-order mark makes no number.
                    ReportCase{"EveryKind",
                               "\xef\xbb\xbf"
                               "1\n2\n3 1e-5000\n" +
                                   std::string(63, '0') + "5\nx\n",
                               7, "1.988059594776009822256412125476387",
                               "profiler: 2 of 7 tokens are not numbers (first at line 1: \"\\xef\\xbb\\xbf1\"); "
                               "each counts as the number it begins with, or 0 (the first as 0)\n"
                               "profiler: 1 of 7 tokens is outside binary128's range (line 3: \"1e-5000\"); it "
                               "counts as 0\n"
                               "profiler: 1 run longer than 63 characters was split into 2 tokens (line 4)\n"}),
    test_support::CaseName());

// `args` includes argv[0]. "{dir}" and "{missing}" are placeholders too, and `content` is written
// only when "{file}" occurs.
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
    // The parameter is const and the scratch paths exist only once the test runs, so the
    // placeholders are filled in on a copy.
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        // The whole argument has to match; a placeholder inside a longer argument stays as it is.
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

// The usage line repeats argv[0] as given, path included. A missing file fails in fopen, whereas a
// directory opens for reading and fails at the first fread, hence the different prefixes. White
// space yields no token, so such a file fails like an empty one.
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

// `out` is a matcher so that one case can demand the exact text and another just parts of it; a
// plain string converts to an equality matcher.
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
    // The arguments go to the child unchanged, without placeholders.
    ChildOutcome run = runChild(profiler, c.args);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_THAT(run.out, c.out);
}

// Help echoes argv[0] with its directory, while the version line starts with a fixed name. The
// version macro has to be a string literal, as it is joined to its neighbours at compile time.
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
    // The absolute path ends in "--help" but is not equal to it, so it is taken as a file.
    const std::string path = scratch.write("--help", "1 2 3 4 5\n").string();
    // After `sh -c`, the next arguments become $0, the profiler, and $1, the scratch directory.
    // Since $0 is resolved after the cd, a relative profiler path would be looked up from the
    // scratch directory. With exec, the status seen is the profiler's own.
    const std::string relative = "cd \"$1\" && exec \"$0\" ./--help";
    // Both children have finished before the first check, since the list is built before the loop
    // starts.
    for (const ChildOutcome& run : {runChild(profiler, {"profiler", path}),
                                    runChild("/bin/sh", {"sh", "-c", relative, profiler, scratch.path().string()})}) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, "");
        expectReport(run.out, 5, testing::Eq("1.581138830084189665999446772216359"));
    }
}

// Standard output is absent from the expectations because the redirection takes it away from the
// test.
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
    // The redirection is pasted in unquoted for the shell to interpret, while program and argument
    // stay quoted so that spaces in a path do no harm.
    std::string command = "exec \"$0\" \"$1\" " + c.redirection;
    std::string argument = c.argument == "{file}" ? writeFile("1 2 3 4 5\n") : c.argument;
    ChildOutcome run = runChild("/bin/sh", {"sh", "-c", command, profiler, argument});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, c.message);
}

// Writes to /dev/full fail with ENOSPC, and `>&-` starts the profiler with descriptor 1 closed,
// which gives EBADF. An input file opened then may itself receive descriptor 1, but being open for
// reading it refuses writes with the same error. Both failures are tried on a report and on an
// option's answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerWriteFailure,
    testing::Values(WriteFailureCase{"DeviceFull", "{file}", ">/dev/full", "write: No space left on device\n"},
                    WriteFailureCase{"Closed", "{file}", ">&-", "write: Bad file descriptor\n"},
                    WriteFailureCase{"HelpToDeviceFull", "--help", ">/dev/full", "write: No space left on device\n"},
                    WriteFailureCase{"VersionClosed", "--version", ">&-", "write: Bad file descriptor\n"}),
    test_support::CaseName());

}  // namespace
