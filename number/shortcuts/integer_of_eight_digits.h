// The rung of the text ladder for the commonest token of all, an integer of
// one to eight digits without a sign inside a file: the text read from the
// eight bytes that end where it ends, the bytes ahead of it taken as zeros,
// in a handful of word operations.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/number.h"
#include "number/shortcuts/eight_digits.h"
#include "number/shortcuts/store_number.h"

namespace number_internal {

namespace {

// Stores the Number of the token `text`, which lies in `readable`, and
// returns true where it is one to eight digits with eight bytes readable up
// to its end; false, leaving `out` alone, for every other text. The test goes
// by the last eight bytes first and by the length after it, so that the
// branches follow the kind of text: a decimal with a point among them, or an
// integer.
bool convertIntegerOfEightDigits(std::string_view text, std::string_view readable, Number& out)
{
    const char* end = text.data() + text.size();
    if (end - readable.data() < 8 || text.empty())
        return false;
    long length = static_cast<long>(text.size());
    std::uint64_t word = lastBytesWithZerosAhead(end, length < 8 ? length : 8);
    if (nonDigitBytes(word) != 0 || length > 8)
        return false;
    storeExactInteger(parseEightDigits(word), false, out);
    return true;
}

}  // namespace

}  // namespace number_internal
