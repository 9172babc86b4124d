// Value helpers for tests of anything that computes a Number: the value in
// either mode, comparison that tells -0 from +0 and accepts any NaN, the
// comparison of every field, readable failure output, and the special values.
#pragma once

#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "number/number.h"

inline __float128 valueOf(const Number& n)
{
    return n.prec == PREC::DOUBLE ? static_cast<__float128>(n.dbl) : n.flt128;
}

inline bool sameValue(__float128 a, __float128 b)
{
    if (isnanq(a) || isnanq(b))
        return isnanq(a) && isnanq(b);
    return a == b && signbitq(a) == signbitq(b);
}

// The mode and both fields, the stale one included, bit for bit.
inline bool sameBits(const Number& a, const Number& b)
{
    return a.prec == b.prec && std::memcmp(&a.dbl, &b.dbl, sizeof a.dbl) == 0 &&
           std::memcmp(&a.flt128, &b.flt128, sizeof a.flt128) == 0;
}

// All 36 significant digits a binary128 value needs to be told apart.
inline std::string quadText(__float128 x)
{
    char text[64];
    quadmath_snprintf(text, sizeof text, "%.36Qg", x);
    return text;
}

inline const char* precName(PREC p)
{
    return p == PREC::DOUBLE ? "DOUBLE" : "FLT128";
}

inline void PrintTo(const Number& n, std::ostream* os)
{
    *os << precName(n.prec) << ' ' << quadText(valueOf(n));
}

inline void PrintTo(PREC p, std::ostream* os)
{
    *os << precName(p);
}

// Doubles, which both modes take. In a namespace of their own because a global
// `nan` would collide with the C library's nan(); a test names them with
// `using special_values::inf;` and `using special_values::nan;`. Through a
// double for binary128 too, because clang lacks gcc's __builtin_infq.
namespace special_values {
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
}  // namespace special_values
