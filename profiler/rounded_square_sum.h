// A running binary128 sum of binary128 squares, computed on integers: the
// second look adds one square a value, and its accumulation in the software
// arithmetic took some 20 ns a value.
#pragma once

#include <bit>
#include <cstdint>

// A positive binary128 value, or zero, as significand · 2^exponent with the
// significand in [2^112, 2^113) (or 0 for zero).
struct WideFloat {
    unsigned __int128 significand = 0;
    int exponent = 0;
};

// The number of significant bits of a 128-bit integer.
inline int bitLength(unsigned __int128 value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    const auto low = static_cast<std::uint64_t>(value);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
}

// The square of a magnitude below 2^112, exactly: top · 2^128 + bottom.
struct WideSquare {
    unsigned __int128 top;
    unsigned __int128 bottom;
};

[[gnu::always_inline]] inline WideSquare exactSquare(unsigned __int128 magnitude)
{
    using Bits = unsigned __int128;
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const auto low = static_cast<std::uint64_t>(magnitude);
    const Bits lowSquare = Bits{low} * low;
    const Bits middle = (Bits{high} * low) << 1;  // below 2^113
    const Bits bottom = lowSquare + (middle << 64);
    return {Bits{high} * high + (middle >> 64) + static_cast<Bits>(bottom < lowSquare), bottom};
}

// sum += x * x in binary128 for x = k · 2^scale, 0 < |k| < 2^112: the square
// rounded first and the sum after, each to nearest with ties to even. No
// overflow or underflow is looked for: the caller keeps the exponents inside
// the normal range. The reference for SquareSum's own route.
void addRoundedSquare(WideFloat& sum, unsigned __int128 magnitude, int scale);

// The same sum over many squares of one scale, most of them on a route of
// its own. Where the sum's last place lies at least `guard` bits above the
// last place that the square's own rounding keeps, the two roundings give
// what one rounding of the exact square to the sum's last place gives,
// unless the exact square lies within the first rounding's reach of a
// midpoint of that last place: the route takes the steps clear of such a
// midpoint that leave the sum in its binade, and the reference the others
// (about one in 2^guard, besides the first ones of a sum).
//
// The caller keeps the significand of the sum in a local of its own, so that
// it stays in a register along a loop: add() returns it grown, and sum()
// gives the whole sum back.
class SquareSum {
public:
    SquareSum(WideFloat sum, int scale) : exponent_(sum.exponent), scale_(scale) { refresh(sum.significand); }

    [[gnu::always_inline]] unsigned __int128 add(unsigned __int128 significand, unsigned __int128 magnitude)
    {
        const auto [top, bottom] = exactSquare(magnitude);
        if (highLastPlace_) {
            // The same on the high words: the sum's last place at 2^(64 + shift),
            // half of it and the reach at the high word's bits shift − 1 and
            // shift − guard − 1; a rest near enough to half in its high word
            // goes to the reference, whatever its low word.
            const auto word = [](Bits value, int index) { return static_cast<std::uint64_t>(value >> (64 * index)); };
            const int shift = lastPlace_ - 64;
            const std::uint64_t restHigh = word(bottom, 1) & ((std::uint64_t{1} << shift) - 1);
            const Bits quotient = (Bits{(word(top, 0) >> shift) | (word(top, 1) << (64 - shift))} << 64) |
                                  ((word(bottom, 1) >> shift) | (word(top, 0) << (64 - shift)));
            const std::uint64_t halfHigh = std::uint64_t{1} << (shift - 1);
            const std::uint64_t reachHigh = std::uint64_t{1} << (shift - guard - 1);
            const Bits grown = significand + quotient + static_cast<Bits>(restHigh >= halfHigh);
            if (top < topLimit_ && restHigh - (halfHigh - reachHigh - 1) > 2 * reachHigh + 1 && grown < limit)
                [[likely]]
                return grown;
            return addByReference(significand, magnitude);
        }
        const Bits rest = bottom & lastPlaceMask_;
        const Bits quotient = (top << (128 - lastPlace_)) | (bottom >> lastPlace_);
        const Bits grown = significand + quotient + static_cast<Bits>(rest > half_);
        // top below topLimit_: the square has at most 113 + lastPlace − guard
        // bits, so its rounding drops fewer than lastPlace − guard of them.
        if (top < topLimit_ && rest - nearMidpoint_ > midpointZone_ && grown < limit) [[likely]]
            return grown;
        return addByReference(significand, magnitude);
    }

    WideFloat sum(unsigned __int128 significand) const { return {significand, exponent_}; }

private:
    using Bits = unsigned __int128;
    static constexpr Bits limit = Bits{1} << 113;
    static constexpr int guard = 12;

    [[gnu::noinline]] Bits addByReference(Bits significand, Bits magnitude)
    {
        WideFloat sum{significand, exponent_};
        addRoundedSquare(sum, magnitude, scale_);
        exponent_ = sum.exponent;
        refresh(sum.significand);
        return sum.significand;
    }

    // The sum's last place is 2^lastPlace_ of the squares' grid; the route
    // needs 15 + guard ≤ lastPlace_ < 128 (and a nonzero sum), else it is
    // closed: no top is below a topLimit_ of 0.
    void refresh(Bits significand)
    {
        lastPlace_ = exponent_ - 2 * scale_;
        const bool open = significand != 0 && lastPlace_ >= 15 + guard && lastPlace_ < 128;
        if (!open)
            lastPlace_ = 64;  // keeps the route's shifts defined
        highLastPlace_ = open && lastPlace_ > 64 + guard;
        topLimit_ = open ? Bits{1} << (lastPlace_ - guard - 15) : 0;
        lastPlaceMask_ = (Bits{1} << lastPlace_) - 1;
        half_ = Bits{1} << (lastPlace_ - 1);
        const Bits reach = Bits{1} << (lastPlace_ - guard - 1);  // at least half the square's last kept place
        nearMidpoint_ = half_ - reach;
        midpointZone_ = 2 * reach;
    }

    int exponent_;
    int scale_;
    int lastPlace_ = 64;
    bool highLastPlace_ = false;  // then the route looks only at the high words of the rest
    Bits topLimit_ = 0;
    Bits lastPlaceMask_ = 0;
    Bits half_ = 0;
    // A rest within that reach of half_ is one whose rest − nearMidpoint_ is
    // at most midpointZone_.
    Bits nearMidpoint_ = 0;
    Bits midpointZone_ = 0;
};
