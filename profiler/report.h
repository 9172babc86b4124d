// The profiler's report on standard output: the time of each phase and the result.
#pragma once

#include <cstddef>
#include <ostream>

#include "profiler/stddev.h"

// Milliseconds from `from` to `to`: whole nanoseconds, as a double, over 1e6.
double millisecondsBetween(Clock::time_point from, Clock::time_point to);

// "Loaded N tokens", written before the timed phases start.
void writeLoaded(std::ostream& out, std::size_t tokenCount);

// The four phase times, the total from T0 to T7, an empty line and the result.
void writeReport(std::ostream& out, const StddevRun& run);
