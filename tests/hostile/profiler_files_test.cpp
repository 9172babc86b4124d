// The profiler program on files a user might hand it by mistake or on
// purpose: each run ends with a report, or with a message and status 1.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/case_names.h"
#include "tests/support/child_process.h"
#include "tests/support/profiler_report.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::PrintTo;

const std::string needTwo = "Need >=2 numbers in the file\n";

ChildOutcome runProfiler(const std::string& input)
{
    return runChild({PROFILER_PATH, input});
}

void expectRefusal(const ChildOutcome& run, const std::string& message)
{
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
}

// The result line's value as a case expects it.
using ResultCheck = bool (*)(const std::string& value);

bool isZero(const std::string& value)
{
    return value == "0";
}

bool isNotANumber(const std::string& value)
{
    return value == "nan" || value == "-nan";
}

bool isDecimal(const std::string& value)
{
    return !value.empty() && value.find_first_not_of("0123456789.") == std::string::npos;
}

// The deviation of 1e300, -1e300, 1e300: sqrt(4/3) * 1e300, all 301 digits.
bool isRootOfFourThirdsTimesTen300(const std::string& value)
{
    return value.size() == 301 && value.starts_with("115470053837925152") && isDecimal(value);
}

struct FileCase {
    const char* name;
    std::string contents;
    int exitStatus;
    std::optional<std::size_t> tokens;  // the count of the "Loaded" line; no report without it
    ResultCheck result;
    std::string err;
};

class ProfilerFile : public testing::TestWithParam<FileCase> {};

TEST_P(ProfilerFile, EndsInAReportOrAMessage)
{
    const FileCase& c = GetParam();
    ScratchDir scratch;
    const ChildOutcome run = runProfiler(scratch.write("input", c.contents));
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.err, c.err);
    if (c.tokens)
        expectReport(run.out, *c.tokens, testing::Truly(c.result));
    else
        EXPECT_EQ(run.out, "");
}

using namespace std::string_literals;
const std::string garbage = "\0\x01\xfe\xff \x7f\x80\x1b[31m\r\n\0\0\0"s;

INSTANTIATE_TEST_SUITE_P(
    Hostile, ProfilerFile,
    testing::Values(FileCase{"WhiteSpaceOnly", " \t\n\v\f\r  \n\n", 1, std::nullopt, nullptr, needTwo},
                    FileCase{"OneNumber", "42\n", 1, std::nullopt, nullptr, needTwo},
                    // NUL bytes end a token's text, so two of the three tokens are empty:
                    // every one of them still counts, each with the value 0.
                    FileCase{
                        "BinaryWithNulBytes", garbage, 0, 3, isZero,
                        "profiler: 3 of 3 tokens are not numbers (first at line 1: \"\\x00\\x01\\xfe\\xff\"); each "
                        "counts as the number it begins with, or 0 (the first as 0)\n"},
                    FileCase{"RunWithoutWhiteSpace", std::string(63 * 100 + 5, '7'), 0, 101, isDecimal,
                             "profiler: 1 run longer than 63 characters was split into 101 tokens (line 1)\n"},
                    FileCase{"BeyondTheQuadRange", "1e5000 -1e5000\n", 0, 2, isNotANumber,
                             "profiler: 2 of 2 tokens are outside binary128's range (first at line 1: \"1e5000\"); "
                             "each counts as an infinity or a zero (the first as inf)\n"},
                    FileCase{"NotANumberTokens", "nan nan nan\n", 0, 3, isNotANumber, ""},
                    // Squares of 1e300 overflow double; the quad retry keeps them finite.
                    FileCase{"SquaresBeyondDouble", "1e300 -1e300 1e300\n", 0, 3, isRootOfFourThirdsTimesTen300, ""}),
    test_support::CaseName());

struct PathCase {
    const char* name;
    std::string path;
    std::string err;
};

class ProfilerPath : public testing::TestWithParam<PathCase> {};

TEST_P(ProfilerPath, EndsInTheSystemsMessage)
{
    const PathCase& c = GetParam();
    expectRefusal(runProfiler(c.path), c.err);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ProfilerPath,
                         testing::Values(PathCase{"Missing", "/nonexistent/dir/data.txt",
                                                  "fopen: No such file or directory\n"},
                                         PathCase{"EmptyPath", "", "fopen: No such file or directory\n"},
                                         PathCase{"PathTooLong", std::string(5000, 'a'), "fopen: File name too long\n"},
                                         PathCase{"DeviceWithoutData", "/dev/null", needTwo}),
                         test_support::CaseName());

// Root reads every file whatever its mode, so the unreadable file is opened
// by the unprivileged user "nobody" when the tests run as root.
TEST(ProfilerSpecialPath, UnreadableFileEndsInTheSystemsMessage)
{
    ScratchDir scratch;
    const fs::path file = scratch.write("secret", "1 2 3\n");
    fs::permissions(file, fs::perms::none);

    std::vector<std::string> argv{PROFILER_PATH, file.string()};
    if (geteuid() == 0) {
        const ChildOutcome probe =
            runChild({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", PROFILER_PATH});
        if (probe.exitStatus != 1 || probe.err.find("Usage:") == std::string::npos)
            GTEST_SKIP() << "running as root, and user nobody cannot start " << PROFILER_PATH;
        argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    expectRefusal(runChild(argv), "fopen: Permission denied\n");
}

}  // namespace
