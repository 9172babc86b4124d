/*
 * Formats a run's clock readings and result as text, leaving the flush and the check for write
 * errors to the caller.
 */
#include "profiler/report.h"

#include <cstdint>

double milliseconds(Clock::duration time)
{
    std::int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(time).count();
    // 1234567 ns become 1.234567, which a stream at its default precision prints as 1.23457.
    return static_cast<double>(nanoseconds) / 1e6;
}

void writeLoaded(std::ostream& out, std::size_t tokenCount)
{
    out << "Loaded " << tokenCount << " tokens\n";
}

void writeReport(std::ostream& out, const StddevRun& run)
{
    const PhaseTimes& t = run.times;
    // The total is a clock span of its own, so it can exceed the four phases added up.
    out << "Parsing tokens: " << milliseconds(t.parsing) << " ms\n"
        << "Accumulation: " << milliseconds(t.accumulation) << " ms\n"
        << "Compute stddev: " << milliseconds(t.compute) << " ms\n"
        << "Formatting result: " << milliseconds(t.formatting) << " ms\n"
        << "Total (sum): " << milliseconds(t.total) << " ms\n\n"
        << "Sample stddev: " << run.result << "\n";
}
