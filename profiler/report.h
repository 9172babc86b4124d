// The profiler's report on standard output: the time of each phase and the result.
#pragma once

#include <cstddef>
#include <ostream>

#include "profiler/stddev.h"

// Whole nanoseconds, as a double, over 1e6.
double milliseconds(Clock::duration time);

// "Loaded N tokens", written before the timed phases start.
void writeLoaded(std::ostream& out, std::size_t tokenCount);

// The four phase times, the total from the first conversion to the end of
// the formatting, an empty line and the result.
void writeReport(std::ostream& out, const StddevRun& run);
