#include "profiler/rounded_square_sum.h"

namespace {

using Bits = unsigned __int128;

constexpr int significandBits = 113;
constexpr Bits significandLimit = Bits{1} << significandBits;

// Rounds `kept`, the bits above the lowest `dropped` of a value whose lowest
// bits are `rest`, to nearest with ties to even, and renormalises a carry
// into bit 113. 1 ≤ dropped < 128.
void roundToNearest(Bits& kept, int& exponent, Bits rest, int dropped)
{
    const Bits half = Bits{1} << (dropped - 1);
    kept += static_cast<Bits>(rest > half || (rest == half && (kept & 1) != 0));
    if (kept == significandLimit) {
        kept >>= 1;
        ++exponent;
    }
}

// The square of a nonzero magnitude below 2^112, rounded to 113 bits.
WideFloat roundedSquare(Bits magnitude, int scale)
{
    const auto [top, bottom] = exactSquare(magnitude);
    const int length = top != 0 ? 128 + bitLength(top) : bitLength(bottom);
    if (length <= significandBits)
        return {bottom << (significandBits - length), 2 * scale - (significandBits - length)};
    const int dropped = length - significandBits;  // 1 … 111
    WideFloat square{(top << (128 - dropped)) | (bottom >> dropped), 2 * scale + dropped};
    roundToNearest(square.significand, square.exponent, bottom & ((Bits{1} << dropped) - 1), dropped);
    return square;
}

}  // namespace

void addRoundedSquare(WideFloat& sum, Bits magnitude, int scale)
{
    WideFloat square = roundedSquare(magnitude, scale);
    if (sum.significand == 0) {
        sum = square;
        return;
    }
    const bool sumIsLarger = sum.exponent >= square.exponent;
    WideFloat larger = sumIsLarger ? sum : square;
    const WideFloat smaller = sumIsLarger ? square : sum;
    const int distance = larger.exponent - smaller.exponent;
    // Below half an ulp of the larger one, the smaller one leaves it as it is.
    if (distance > significandBits) {
        sum = larger;
        return;
    }
    Bits total = larger.significand + (smaller.significand >> distance);
    Bits rest = distance == 0 ? 0 : smaller.significand & ((Bits{1} << distance) - 1);
    int dropped = distance;
    if (total >= significandLimit) {
        rest |= (total & 1) << dropped;
        total >>= 1;
        ++larger.exponent;
        ++dropped;
    }
    if (dropped > 0)
        roundToNearest(total, larger.exponent, rest, dropped);
    sum = {total, larger.exponent};
}
