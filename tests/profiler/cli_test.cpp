// The profiler program as a user runs it: its output, messages and exit status.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <regex.h>

#include "process.h"

namespace fs = std::filesystem;

namespace {

std::string const profiler = PROFILER_PATH;

// A private directory for the input files of one test.
class ProfilerProgram : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "profiler-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string writeFile(std::string const& content) {
        fs::path path = dir_ / "data.txt";
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    fs::path dir_;
};

// A time as the stream's default format writes it: up to six significant
// digits, exponent notation for large and small values.
bool isTimeText(std::string const& text) {
    regex_t pattern;
    if (regcomp(&pattern, "^[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?$", REG_EXTENDED | REG_NOSUB) != 0)
        return false;
    bool matches = regexec(&pattern, text.c_str(), 0, nullptr, 0) == 0;
    regfree(&pattern);
    return matches;
}

std::vector<std::string> linesOf(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Checks the whole standard output: the count, five timed lines, an empty
// line and the result, each line ended by a newline.
void expectReport(std::string const& out, std::size_t tokens, std::string const& result) {
    static std::vector<std::string> const timed = {"Parsing tokens: ", "Accumulation: ", "Compute stddev: ",
                                                   "Formatting result: ", "Total (sum): "};
    std::vector<std::string> lines = linesOf(out);
    ASSERT_EQ(lines.size(), 8u) << out;
    EXPECT_TRUE(out.ends_with("\n"));
    EXPECT_EQ(lines[0], "Loaded " + std::to_string(tokens) + " tokens");
    for (std::size_t i = 0; i < timed.size(); ++i) {
        std::string const& line = lines[i + 1];
        ASSERT_TRUE(line.starts_with(timed[i]) && line.ends_with(" ms")) << line;
        EXPECT_TRUE(isTimeText(line.substr(timed[i].size(), line.size() - timed[i].size() - 3))) << line;
    }
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "Sample stddev: " + result);
}

struct ReportCase {
    std::string name;
    std::string content;
    std::size_t tokens;
    std::string result;
};

// Names the case in test output; the default printer would dump raw bytes, padding included.
void PrintTo(ReportCase const& reportCase, std::ostream* out) { *out << reportCase.name; }

class ProfilerReport : public ProfilerProgram, public testing::WithParamInterface<ReportCase> {};

TEST_P(ProfilerReport, WritesCountTimesAndResult) {
    auto const& c = GetParam();
    ProcessResult run = runProcess(profiler, {"profiler", writeFile(c.content)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expectReport(run.out, c.tokens, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerReport,
    testing::Values(
        ReportCase{"SmallIntegers", "1 2 3 4 5\n", 5, "1.581138830084189665999446772216359"},
        ReportCase{"Decimals", "0.1\n0.2\n0.3\n", 3, "0.1"},
        ReportCase{"NoSpread", "7 7", 2, "0"},
        ReportCase{"CancellationGivesZero", "0.1 0.1 0.1\n", 3, "0"},
        // 2 and 4, each padded with zeros to fill 63 and 37 characters.
        ReportCase{"LongRunSplitsAt63", std::string(62, '0') + "2" + std::string(36, '0') + "4", 2,
                   "1.414213562373095048801688724209698"},
        ReportCase{"JunkCounts", "abc 2 4\n", 3, "2"}),
    [](auto const& info) { return info.param.name; });

struct FailureCase {
    std::string name;
    std::vector<std::string> args;  // "{file}" stands for a file with `content`
    std::string content;
    std::string message;
};

// Names the case in test output; the default printer would dump raw bytes, padding included.
void PrintTo(FailureCase const& failureCase, std::ostream* out) { *out << failureCase.name; }

class ProfilerFailure : public ProfilerProgram, public testing::WithParamInterface<FailureCase> {};

TEST_P(ProfilerFailure, WritesOnlyTheMessageAndExitsWithOne) {
    auto const& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "{file}")
            arg = writeFile(c.content);
        else if (arg == "{dir}")
            arg = dir_.string();
        else if (arg == "{missing}")
            arg = (dir_ / "missing.txt").string();
    }
    ProcessResult run = runProcess(profiler, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerFailure,
    testing::Values(
        FailureCase{"NoArgument", {"./prof"}, "", "Usage: ./prof data.txt\n"},
        FailureCase{"TwoArguments", {"/opt/x/profiler", "{file}", "{file}"}, "1 2", "Usage: /opt/x/profiler data.txt\n"},
        FailureCase{"MissingFile", {"profiler", "{missing}"}, "", "fopen: No such file or directory\n"},
        FailureCase{"Directory", {"profiler", "{dir}"}, "", "fread: Is a directory\n"},
        FailureCase{"EmptyFile", {"profiler", "{file}"}, "", "Need >=2 numbers in the file\n"},
        FailureCase{"OnlyWhiteSpace", {"profiler", "{file}"}, " \n\t\n", "Need >=2 numbers in the file\n"},
        FailureCase{"OneToken", {"profiler", "{file}"}, "  42\n", "Need >=2 numbers in the file\n"}),
    [](auto const& info) { return info.param.name; });

struct WriteFailureCase {
    std::string name;
    std::string redirection;  // of standard output, in the shell's words
    std::string message;
};

void PrintTo(WriteFailureCase const& writeCase, std::ostream* out) { *out << writeCase.name; }

class ProfilerWriteFailure : public ProfilerProgram, public testing::WithParamInterface<WriteFailureCase> {};

// A report that cannot be written is a failure, not a success without output.
TEST_P(ProfilerWriteFailure, NamesTheFailureAndExitsWithOne) {
    auto const& c = GetParam();
    std::string command = "exec \"$0\" \"$1\" " + c.redirection;
    ProcessResult run = runProcess("/bin/sh", {"sh", "-c", command, profiler, writeFile("1 2 3 4 5\n")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfilerWriteFailure,
    testing::Values(WriteFailureCase{"DeviceFull", ">/dev/full", "write: No space left on device\n"},
                    WriteFailureCase{"Closed", ">&-", "write: Bad file descriptor\n"}),
    [](auto const& info) { return info.param.name; });

}  // namespace
