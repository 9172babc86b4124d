// What the profiler's audit of its tokens has to find, worked out the plain
// way: the bytes cut into runs and pieces one byte at a time, every piece
// converted by the general text conversion with the register cleared, and
// the runs longer than a token counted as they end. The profiler looks only
// into the blocks whose conversion raised a bit and takes the split runs
// from its splitting; both must give the same faults.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

#include "number/internal/text_conversion.h"
#include "number/number.h"
#include "profiler/token_audit.h"
#include "profiler/tokens.h"

namespace profiler_reference {

// The fault of the piece `raw`, NUL bytes included, that begins at `at`.
inline void classifyPiece(std::string_view raw, std::size_t at, TokenFaults& faults)
{
    const std::string_view text = raw.substr(0, raw.find('\0'));
    num_except = 0;
    number_internal::convertText(text);
    if (num_except & (EXC_INPUT_INF | EXC_NEG_INF))
        faults.outOfRange.add(at);
    else if (num_except & EXC_SYNTAX || text.size() < raw.size())
        faults.notNumbers.add(at);
}

inline TokenFaults tokenFaults(std::string_view bytes)
{
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    TokenFaults faults;
    std::size_t start = 0;
    while (true) {
        start = static_cast<std::size_t>(std::find_if_not(bytes.begin() + start, bytes.end(), blank) - bytes.begin());
        if (start == bytes.size())
            return faults;
        const auto end =
            static_cast<std::size_t>(std::find_if(bytes.begin() + start, bytes.end(), blank) - bytes.begin());
        std::size_t pieces = 0;
        for (std::size_t at = start; at < end; at += maxTokenLength, ++pieces)
            classifyPiece(bytes.substr(at, std::min(maxTokenLength, end - at)), at, faults);
        if (pieces > 1) {
            faults.splits.runs.add(start);
            faults.splits.tokens += pieces;
        }
        start = end;
    }
}

}  // namespace profiler_reference
