// Helpers of the Number tests beyond the shared value helpers: the flags left
// raised, the exact decimal digits of large integral binary128 values, whether
// an operation leaves its operand alone, and the fixture that starts every
// test clean.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "number/number.h"
#include "reference/number_values.h"

// Every operation must leave the floating-point exception flags clear.
inline int raisedFlags()
{
    return std::fetestexcept(FE_ALL_EXCEPT);
}

// Exact decimal digits of a normal binary128 value of 2^112 or more (all of
// which are integers), built from its significand bits by long
// multiplication, independent of any printing function.
inline std::string exactDecimal(__float128 integral)
{
    std::uint64_t words[2];
    std::memcpy(words, &integral, sizeof words);
    int exponent = static_cast<int>((words[1] >> 48) & 0x7fff) - 16383 - 112;
    std::uint64_t high = (words[1] & 0xffffffffffffULL) | (1ULL << 48);

    std::vector<std::uint32_t> limbs{0};  // base 1e9, least significant first
    auto timesTwoPlus = [&limbs](unsigned bit) {
        std::uint64_t carry = bit;
        for (auto& limb : limbs) {
            std::uint64_t v = std::uint64_t{limb} * 2 + carry;
            limb = static_cast<std::uint32_t>(v % 1000000000);
            carry = v / 1000000000;
        }
        if (carry)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    };
    for (int bit = 48; bit >= 0; --bit)
        timesTwoPlus((high >> bit) & 1);
    for (int bit = 63; bit >= 0; --bit)
        timesTwoPlus((words[0] >> bit) & 1);
    for (int i = 0; i < exponent; ++i)
        timesTwoPlus(0);

    std::string text = std::to_string(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        std::string part = std::to_string(*it);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

// Whether `operation` leaves every bit of its operand as it was.
template <typename Operation>
bool leavesAlone(Number x, Operation operation)
{
    const Number before = x;
    operation(x);
    return sameBits(x, before);
}

// Starts every test with a clear register and clear flags.
class NumberTest : public ::testing::Test {
protected:
    void SetUp() override { Number().clearFlags(); }
};
