// The check of what the profiler program writes when a run ends in a report.
#pragma once

#include <cstddef>
#include <string>

#include <gmock/gmock.h>

// Checks the whole standard output: the "Loaded" line with the count, five
// timed lines, an empty line and the result line, whose value must match
// `result`; each line ended by a newline.
void expectReport(const std::string& out, std::size_t tokens, const testing::Matcher<const std::string&>& result);
