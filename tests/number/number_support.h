// Helpers shared by the Number tests: value access, comparison that tells
// -0 from +0 and accepts any NaN, readable failure output, and the exact
// decimal digits of large integral binary128 values.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "number/number.h"

inline __float128 valueOf(Number const& n)
{
    return n.prec == PREC::DOUBLE ? static_cast<__float128>(n.dbl) : n.flt128;
}

inline bool sameValue(__float128 a, __float128 b)
{
    if (isnanq(a) || isnanq(b))
        return isnanq(a) && isnanq(b);
    return a == b && signbitq(a) == signbitq(b);
}

inline bool sameBits(Number const& a, Number const& b)
{
    return a.prec == b.prec && std::memcmp(&a.dbl, &b.dbl, sizeof a.dbl) == 0 &&
           std::memcmp(&a.flt128, &b.flt128, sizeof a.flt128) == 0;
}

inline std::string quadText(__float128 x)
{
    char text[64];
    quadmath_snprintf(text, sizeof text, "%.36Qg", x);
    return text;
}

inline char const* precName(PREC p)
{
    return p == PREC::DOUBLE ? "DOUBLE" : "FLT128";
}

inline void PrintTo(Number const& n, std::ostream* os)
{
    *os << precName(n.prec) << ' ' << quadText(valueOf(n));
}

inline void PrintTo(PREC p, std::ostream* os)
{
    *os << precName(p);
}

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

// Starts every test with a clear register and clear flags.
class NumberTest : public ::testing::Test {
protected:
    void SetUp() override { Number().clearFlags(); }
};
