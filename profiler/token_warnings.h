// The warnings on standard error, after the report, about tokens that were
// not plain numbers: how many of each kind, the first one and its line, and
// what they counted as.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "profiler/token_audit.h"

// One line for each kind of fault in `faults`, found among the `tokenCount`
// tokens of `text`; empty where every token was a number.
std::string tokenWarnings(const TokenFaults& faults, std::size_t tokenCount, std::string_view text);
