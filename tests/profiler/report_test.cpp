#include "profiler/report.h"

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

Clock::time_point at(std::int64_t nanoseconds)
{
    return Clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

// Every phase takes `nanoseconds`, with one nanosecond between phases.
StddevRun runWithPhases(std::int64_t nanoseconds)
{
    StddevRun run;
    std::int64_t now = 1000;
    for (std::size_t i = 0; i < run.marks.size(); i += 2) {
        run.marks[i] = at(now);
        run.marks[i + 1] = at(now + nanoseconds);
        now += nanoseconds + 1;
    }
    run.result = "2.5";
    return run;
}

struct TimeCase {
    std::int64_t nanoseconds;
    std::string phaseText;  // milliseconds as the stream's default format prints them
    std::string totalText;
};

void PrintTo(const TimeCase& timeCase, std::ostream* out)
{
    *out << timeCase.nanoseconds << " ns";
}

class ReportTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(ReportTimes, AreMillisecondsInTheDefaultFormat)
{
    const auto& c = GetParam();
    std::ostringstream out;
    writeReport(out, runWithPhases(c.nanoseconds));
    std::string const t = c.phaseText;
    EXPECT_EQ(out.str(), "Parsing tokens: " + t + " ms\n" + "Accumulation: " + t + " ms\n" + "Compute stddev: " + t +
                             " ms\n" + "Formatting result: " + t + " ms\n" + "Total (sum): " + c.totalText + " ms\n\n" +
                             "Sample stddev: 2.5\n");
}

// The total runs from T0 to T7, three gaps of 1 ns included.
INSTANTIATE_TEST_SUITE_P(Cases, ReportTimes,
                         testing::Values(TimeCase{0, "0", "3e-06"}, TimeCase{12345, "0.012345", "0.049383"},
                                         TimeCase{12345678, "12.3457", "49.3827"},
                                         TimeCase{1234567000000, "1.23457e+06", "4.93827e+06"},
                                         TimeCase{1500000, "1.5", "6"}));

TEST(ReportLoaded, NamesTheTokenCount)
{
    std::ostringstream out;
    writeLoaded(out, 10000000);
    EXPECT_EQ(out.str(), "Loaded 10000000 tokens\n");
}

}  // namespace
