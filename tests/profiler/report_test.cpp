/*
 * Checks the exact text of the report and of the loaded line. The run is filled in by hand instead
 * of being measured, so the times are known and the whole output can be compared.
 */
#include "profiler/report.h"

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Every phase takes `nanoseconds`, with one nanosecond between phases.
StddevRun runWithPhases(std::int64_t nanoseconds)
{
    const std::chrono::nanoseconds phase(nanoseconds);
    StddevRun run;
    // The 3 ns are the gaps between four phases: 12345 ns each make a total of 49383 ns, printed
    // as 0.049383 ms.
    run.times = {phase, phase, phase, phase, 4 * phase + std::chrono::nanoseconds(3)};
    run.result = "2.5";
    return run;
}

struct TimeCase {
    std::int64_t nanoseconds;
    // That format keeps six significant digits: 12345678 ns is 12.345678 ms and prints as 12.3457.
    std::string phaseText;  // milliseconds as the stream's default format prints them
    std::string totalText;
};

// GoogleTest finds this by argument type and uses it to describe a case.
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

// The total is printed as it is, not as the sum of the phases.
INSTANTIATE_TEST_SUITE_P(Cases, ReportTimes,
                         testing::Values(TimeCase{0, "0", "3e-06"}, TimeCase{12345, "0.012345", "0.049383"},
                                         TimeCase{12345678, "12.3457", "49.3827"},
                                         TimeCase{1234567000000, "1.23457e+06", "4.93827e+06"},
                                         TimeCase{1500000, "1.5", "6"}));

TEST(ReportLoaded, NamesTheTokenCount)
{
    std::ostringstream out;
    // The count must appear in full, not as 1e+07.
    writeLoaded(out, 10000000);
    EXPECT_EQ(out.str(), "Loaded 10000000 tokens\n");
}

}  // namespace
