// The random draws that the generators of texts, operands and files, the
// tests and the benchmarks make, in one place: every draw comes from a
// seeded Mersenne Twister, so a seed names the same data on every machine.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

#include "number/internal/binary_format.h"

namespace random_draws {

using Random = std::mt19937_64;
using number_internal::UInt128;

// A whole number from `low` to `high`, both included.
inline int uniform(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

inline bool coin(Random& random)
{
    return (random() & 1) != 0;
}

template <typename Choices>
auto pick(Random& random, const Choices& choices)
{
    return choices[static_cast<std::size_t>(uniform(random, 0, static_cast<int>(std::size(choices)) - 1))];
}

// `count` digits, a 0 first as likely as any other.
inline std::string digits(Random& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + uniform(random, 0, 9));
    return text;
}

// `count` digits of which the first is not 0.
inline std::string leadingDigits(Random& random, int count)
{
    std::string text(1, static_cast<char>('0' + uniform(random, 1, 9)));
    return text + digits(random, count - 1);
}

// 128 bits, each as likely 0 as 1.
inline UInt128 uniformBits(Random& random)
{
    UInt128 high = random();
    return high << 64 | random();
}

// A value below 2^bits, of that bit width half of the time or more.
inline UInt128 bitsOfWidth(Random& random, int bits)
{
    UInt128 value = uniformBits(random);
    if (bits < 128)
        value &= (UInt128{1} << bits) - 1;
    if (bits > 0 && coin(random))
        value |= UInt128{1} << (bits - 1);
    return value;
}

}  // namespace random_draws
