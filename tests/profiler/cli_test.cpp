// The profiler program as a user runs it: its output, messages and exit status.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Times as the stream's default format writes them: up to six significant
// digits, exponent notation for large and small values.
std::string const time = R"([0-9]+(\.[0-9]+)?(e[-+][0-9]+)? ms\n)";

std::string reportPattern(std::size_t tokens, std::string const& result) {
    return "Loaded " + std::to_string(tokens) + " tokens\n"
           "Parsing tokens: " + time +
           "Accumulation: " + time +
           "Compute stddev: " + time +
           "Formatting result: " + time +
           "Total \\(sum\\): " + time + "\n"
           "Sample stddev: " + std::regex_replace(result, std::regex(R"(\.)"), R"(\.)") + "\n";
}

struct ReportCase {
    std::string name;
    std::string content;
    std::size_t tokens;
    std::string result;
};

class ProfilerReport : public ProfilerProgram, public testing::WithParamInterface<ReportCase> {};

TEST_P(ProfilerReport, WritesCountTimesAndResult) {
    auto const& c = GetParam();
    ProcessResult run = runProcess(profiler, {"profiler", writeFile(c.content)});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::regex_match(run.out, std::regex(reportPattern(c.tokens, c.result)))) << run.out;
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

}  // namespace
