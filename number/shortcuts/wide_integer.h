// 128-bit unsigned integers and their full 256-bit products, for the integer
// arithmetic that builds binary128 values exactly.
#pragma once

#include <cstdint>

#include "number/internal/binary_format.h"

namespace number_internal {

struct UInt256 {
    UInt128 high;
    UInt128 low;
};

// The product of a 64-bit and a 128-bit factor, from two partial products.
inline UInt256 multiplyWide(std::uint64_t a, UInt128 b)
{
    UInt128 low = static_cast<UInt128>(a) * static_cast<std::uint64_t>(b);
    UInt128 high = static_cast<UInt128>(a) * static_cast<std::uint64_t>(b >> 64) + (low >> 64);
    return {high >> 64, high << 64 | static_cast<std::uint64_t>(low)};
}

// The schoolbook product of the 64-bit halves.
inline UInt256 multiplyWide(UInt128 a, UInt128 b)
{
    auto a0 = static_cast<std::uint64_t>(a);
    auto a1 = static_cast<std::uint64_t>(a >> 64);
    auto b0 = static_cast<std::uint64_t>(b);
    auto b1 = static_cast<std::uint64_t>(b >> 64);
    UInt128 p00 = static_cast<UInt128>(a0) * b0;
    UInt128 p01 = static_cast<UInt128>(a0) * b1;
    UInt128 p10 = static_cast<UInt128>(a1) * b0;
    UInt128 p11 = static_cast<UInt128>(a1) * b1;
    // Three terms below 2^64 each: no carry is lost.
    UInt128 middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), middle << 64 | static_cast<std::uint64_t>(p00)};
}

}  // namespace number_internal
