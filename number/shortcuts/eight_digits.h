// Eight characters at a time in one 64-bit word, the first character in the
// lowest byte, as a little-endian load puts them.
#pragma once

#include <cstdint>
#include <cstring>

namespace number_internal {

// The high bit of each byte that is not a decimal digit. Each byte is
// tested on its low seven bits, with sums that cannot carry into the next
// byte, and on its high bit.
inline std::uint64_t nonDigitBytes(std::uint64_t word)
{
    constexpr std::uint64_t highBits = 0x8080808080808080;
    std::uint64_t low7 = word & ~highBits;
    std::uint64_t aboveNine = low7 + 0x4646464646464646;  // high bit where the byte is 0x3a or more
    std::uint64_t fromZero = low7 + 0x5050505050505050;   // high bit where the byte is 0x30 or more
    return (aboveNine | ~fromZero | word) & highBits;
}

// The value of eight digit values 0 to 9, one a byte: pairs, then
// quadruples, then all eight combined by multiplications that keep each
// partial sum in its own bytes. This is the SWAR ("SIMD within a register")
// digit combination known from fast number parsers such as fast_float.
inline std::uint64_t combineEightDigitValues(std::uint64_t word)
{
    constexpr std::uint64_t mask = 0x000000ff000000ff;
    constexpr std::uint64_t hundredAndMillion = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t oneAndTenThousand = 1 + (std::uint64_t{10000} << 32);
    word = word * 10 + (word >> 8);
    return ((word & mask) * hundredAndMillion + ((word >> 16) & mask) * oneAndTenThousand) >> 32;
}

// The value of eight decimal digits.
inline std::uint64_t parseEightDigits(std::uint64_t word)
{
    return combineEightDigitValues(word - 0x3030303030303030);
}

// The eight bytes that end at `end`, the `count` (1 to 8) last of them as
// they are and the ones ahead of those as '0' digits, which add nothing to
// the value: the last few digits of a text in one load, when eight bytes
// before `end` may be read.
inline std::uint64_t lastBytesWithZerosAhead(const char* end, long count)
{
    std::uint64_t word;
    std::memcpy(&word, end - 8, sizeof word);
    std::uint64_t ahead = ~std::uint64_t{0} >> (8 * count - 1) >> 1;  // the bytes before the last `count`
    return (word & ~ahead) | (0x3030303030303030 & ahead);
}

}  // namespace number_internal
