// A file of integers whose one-pass formula keeps its digits only because
// every value is known to be an integer: values of 10^8 and a spread of 10^5,
// so that the squares go to binary128 and the formula cancels about 24 bits,
// as much as its own steps allow but more than the rounding the sum of
// squares would do if it rounded.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace test_support {

// `count` such integers, one a line; `sign` is written before each.
inline std::string offsetIntegers(std::size_t count, const std::string& sign = "")
{
    std::mt19937 random(11);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += sign + std::to_string(100000000 + random() % 100000) + "\n";
    return text;
}

}  // namespace test_support
