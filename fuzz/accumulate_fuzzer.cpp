// The accumulation routine against the loop of operators it stands in for, on
// value lists built from arbitrary bytes: both modes, zeros, subnormals, huge
// and tiny values whose squares or sums send a double attempt to the binary128
// retry in the middle of the list, infinities and NaNs, and runs of doubles of
// one binade.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "reference/accumulation_reference.h"
#include "reference/checks.h"

namespace {

// Hands out the input's bytes in order, zeros once they are used up.
class Bytes {
public:
    explicit Bytes(std::span<const std::uint8_t> bytes) : rest(bytes) {}

    bool empty() const { return rest.empty(); }

    template <class T>
    T take()
    {
        std::uint8_t raw[sizeof(T)] = {};
        std::size_t n = std::min(sizeof(T), rest.size());
        std::memcpy(raw, rest.data(), n);
        rest = rest.subspan(n);
        T value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }

private:
    std::span<const std::uint8_t> rest;
};

// m * 2^e with a 16-bit m: e from -1100 to 1100 reaches subnormal and
// overflowing doubles, and squares that leave the double range either way.
int doubleExponent(Bytes& in)
{
    return in.take<std::int16_t>() % 1101;
}
// The same for binary128, whose range ends near 2^16384.
int quadExponent(Bytes& in)
{
    return in.take<std::int16_t>() % 16500;
}

Number special(Bytes& in)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double specials[] = {
        0.0,
        -0.0,
        infinity,
        -infinity,
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
    };
    std::uint8_t pick = in.take<std::uint8_t>();
    double value = specials[(pick >> 1) % std::size(specials)];
    return (pick & 1) ? Number(static_cast<__float128>(value)) : Number(value);
}

Number decodeValue(Bytes& in)
{
    enum Kind : std::uint8_t {
        doubleBits,
        quadBits,
        smallDouble,
        decimalQuad,
        scaledDouble,
        scaledQuad,
        nearbyQuad,
        specialValue,
        kindCount
    };
    switch (in.take<std::uint8_t>() % kindCount) {
        case doubleBits:
            return Number(in.take<double>());
        case quadBits:
            return Number(in.take<__float128>());
        case smallDouble:
            return Number(in.take<std::int16_t>() / 4.0);
        case decimalQuad: {  // what a short decimal text gives: an integer of millionths
            auto millionths = static_cast<__float128>(in.take<std::int32_t>());
            return Number(millionths / 1000000);
        }
        case scaledDouble: {
            auto significand = in.take<std::int16_t>();
            return Number(std::ldexp(static_cast<double>(significand), doubleExponent(in)));
        }
        case scaledQuad: {
            auto significand = in.take<std::int16_t>();
            return Number(ldexpq(static_cast<__float128>(significand) + 0x1p-100Q, quadExponent(in)));
        }
        case nearbyQuad: {  // all 113 bits, 2^-128 to 2^127: the sums' routes for values near or far below them
            auto fraction = static_cast<__float128>(in.take<std::uint64_t>()) * 0x1p-64Q;
            return Number(ldexpq(1 + fraction + in.take<std::uint64_t>() * 0x1p-112Q, in.take<std::int8_t>()));
        }
        default:
            return special(in);
    }
}

// A run of doubles of one binade, as a column of integers about 10^8 gives,
// long enough to fill the routine's chunks, from a seed and a few parameters:
// the binade, how many significant bits the values have (few keep the sum of
// the squares exact in binary128, 53 do not), which share are negative, and
// now and then a value of the next binade up.
void appendRunOfOneBinade(Bytes& in, std::vector<Number>& values)
{
    auto count = in.take<std::uint16_t>() % 700;
    int exponent = in.take<std::int16_t>() % 530;
    int significantBits = 1 + in.take<std::uint8_t>() % 53;
    auto negativeShare = in.take<std::uint8_t>();
    auto state = in.take<std::uint64_t>();
    const std::uint64_t top = std::uint64_t{1} << (significantBits - 1);
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;  // Knuth's MMIX generator
        std::uint64_t random = state >> 11;
        double m = static_cast<double>(top | (random & (top - 1)));
        int binade = exponent + ((random >> 52) % 64 == 0);
        double x = std::ldexp(m, binade - significantBits + 1);
        values.push_back(Number((state >> 56) < negativeShare ? -x : x));
    }
}

}  // namespace

// The first byte chooses the start: both sums 0.0 as the profiler starts
// them, or the first two values as the sums; flags raised beforehand or not.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(std::span<const std::uint8_t>(data, size));
    auto setup = in.take<std::uint8_t>();
    accumulation::Start start{{}, Number(0.0), Number(0.0), (setup & 2) != 0};
    if (setup & 1) {
        start.sum = decodeValue(in);
        start.sumOfSquares = decodeValue(in);
    }
    while (!in.empty()) {
        // One value in 16 starts a run of one binade instead.
        if (in.take<std::uint8_t>() % 16 == 0)
            appendRunOfOneBinade(in, start.values);
        else
            start.values.push_back(decodeValue(in));
    }
    std::string difference = accumulation::mismatch(start);
    checks::require(difference.empty(), difference.c_str());
    return 0;
}
