// Writes the table of powers_of_ten.h into the file its argument names, one
// initializer a line, from exact integer arithmetic: 10^q for q >= 0 is
// 5^q * 2^q, and for q < 0 the leading bits of 2^K / 5^-q, where dividing
// floor(2^K / 5^j) by 5 once more gives floor(2^K / 5^(j+1)) exactly.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "number/internal/binary_format.h"
#include "number/shortcuts/powers_of_ten.h"

using namespace number_internal;

namespace {

// A natural number in 64-bit words, the lowest first.
using Natural = std::vector<std::uint64_t>;

constexpr int tableBits = 192;

void multiplyByFive(Natural& n)
{
    std::uint64_t carry = 0;
    for (std::uint64_t& word : n) {
        UInt128 product = static_cast<UInt128>(word) * 5 + carry;
        word = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
    }
    if (carry != 0)
        n.push_back(carry);
}

void divideByFive(Natural& n)
{
    std::uint64_t remainder = 0;
    for (auto word = n.rbegin(); word != n.rend(); ++word) {
        UInt128 dividend = static_cast<UInt128>(remainder) << 64 | *word;
        *word = static_cast<std::uint64_t>(dividend / 5);
        remainder = static_cast<std::uint64_t>(dividend % 5);
    }
    while (!n.empty() && n.back() == 0)
        n.pop_back();
}

int bitLength(const Natural& n)
{
    if (n.empty())
        return 0;
    return static_cast<int>(64 * n.size()) - __builtin_clzll(n.back());
}

bool bitAt(const Natural& n, long i)
{
    if (i < 0 || i >= 64 * static_cast<long>(n.size()))
        return false;
    return (n[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1) != 0;
}

// 10^q = n * 2^shift: the leading 192 bits of n, rounded down, with bits
// below n's lowest taken as zeros.
PowerOfTen leadingBits(const Natural& n, int shift)
{
    int length = bitLength(n);
    std::uint64_t words[3] = {0, 0, 0};  // high, middle, low
    for (int i = 0; i < tableBits; ++i) {
        if (bitAt(n, length - 1 - i))
            words[i / 64] |= std::uint64_t{1} << (63 - i % 64);
    }
    return {words[0], words[1], words[2], shift + length - tableBits};
}

void print(std::FILE* out, const PowerOfTen& p, int q)
{
    std::fprintf(out, "{0x%016llxu, 0x%016llxu, 0x%016llxu, %d},  // 10^%d\n", static_cast<unsigned long long>(p.high),
                 static_cast<unsigned long long>(p.middle), static_cast<unsigned long long>(p.low), p.binaryExponent,
                 q);
}

}  // namespace

int main(int argc, char** argv)
{
    std::FILE* out = argc == 2 ? std::fopen(argv[1], "w") : nullptr;
    if (out == nullptr) {
        std::fprintf(stderr, "usage: make_powers_of_ten OUTPUT-FILE\n");
        return 2;
    }
    Natural powerOfFive{1};
    for (int j = 0; j < -minPowerOfTen; ++j)
        multiplyByFive(powerOfFive);
    // 2^K with K so large that 2^K / 5^-minPowerOfTen keeps more than 192 bits.
    const int k = bitLength(powerOfFive) + tableBits;
    Natural quotient(static_cast<std::size_t>(k / 64 + 1), 0);
    quotient.back() = std::uint64_t{1} << (k % 64);

    std::vector<PowerOfTen> negative;  // 10^-1, 10^-2, ...
    for (int j = 1; j <= -minPowerOfTen; ++j) {
        divideByFive(quotient);
        negative.push_back(leadingBits(quotient, -k - j));  // 10^-j = 2^-j / 5^j
    }
    for (int q = minPowerOfTen; q < 0; ++q)
        print(out, negative[static_cast<std::size_t>(-q - 1)], q);

    powerOfFive = {1};
    for (int q = 0; q <= maxPowerOfTen; ++q) {
        if (q <= maxExactPowerOfTen && bitLength(powerOfFive) > tableBits) {
            std::fprintf(stderr, "make_powers_of_ten: 10^%d has more than %d bits\n", q, tableBits);
            return 1;
        }
        print(out, leadingBits(powerOfFive, q), q);  // 10^q = 5^q * 2^q
        multiplyByFive(powerOfFive);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
