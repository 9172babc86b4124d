// A count of things found in a text, and where the first of them begins:
// enough to say how many there were and to show the first, whose line is
// counted only when it is shown.
#pragma once

#include <cstddef>

struct Tally {
    std::size_t count = 0;
    std::size_t firstAt = 0;  // a byte offset into the text

    void add(std::size_t at)
    {
        if (count++ == 0)
            firstAt = at;
    }
    bool operator==(const Tally&) const = default;
};
