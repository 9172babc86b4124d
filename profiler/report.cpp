#include "profiler/report.h"

#include <cstdint>

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    std::int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
    return static_cast<double>(nanoseconds) / 1e6;
}

void writeLoaded(std::ostream& out, std::size_t tokenCount)
{
    out << "Loaded " << tokenCount << " tokens\n";
}

void writeReport(std::ostream& out, const StddevRun& run)
{
    const auto& t = run.marks;
    out << "Parsing tokens: " << millisecondsBetween(t[0], t[1]) << " ms\n"
        << "Accumulation: " << millisecondsBetween(t[2], t[3]) << " ms\n"
        << "Compute stddev: " << millisecondsBetween(t[4], t[5]) << " ms\n"
        << "Formatting result: " << millisecondsBetween(t[6], t[7]) << " ms\n"
        << "Total (sum): " << millisecondsBetween(t[0], t[7]) << " ms\n\n"
        << "Sample stddev: " << run.result << "\n";
}
