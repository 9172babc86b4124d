#include "number/shortcuts/add_values_and_squares.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "number/fpflags.h"
#include "number/plain_results.h"
#include "number/promotion.h"
#include "number/shortcuts/quad_unpacked.h"

namespace {

// A sum in the form a run keeps it in: a double, or a binary128 value taken
// apart, which saves taking it apart and packing it again at every step.
template <PREC mode>
using Local = std::conditional_t<mode == PREC::DOUBLE, double, quad::Unpacked>;

bool load(Number const& number, double& local)
{
    local = number.dbl;
    return true;
}

[[gnu::always_inline]] inline bool load(Number const& number, quad::Unpacked& local)
{
    return quad::unpack(number.flt128, local);
}

Number stored(double local) { return Number(local); }
Number stored(quad::Unpacked const& local) { return Number(quad::pack(local)); }

// The operations where they can raise nothing but inexact; false elsewhere.
// The binary128 ones are forced inline, so that the parts of the values stay
// in registers: handed through memory, they cost a stalled load at every step.
bool plainSum(double a, double b, double& sum)
{
    sum = a + b;
    return plain::isPlainOperation(a, b, sum);
}

[[gnu::always_inline]] inline bool plainSum(quad::Unpacked const& a, quad::Unpacked const& b, quad::Unpacked& sum)
{
    return quad::add(a, b, sum);
}

bool plainSquare(double x, double& square)
{
    square = x * x;
    return plain::isPlainOperation(x, x, square);
}

[[gnu::always_inline]] inline bool plainSquare(quad::Unpacked const& x, quad::Unpacked& square)
{
    return quad::multiply(x, x, square);
}

// The square in the mode of the sum of squares, as `sumOfSquares += s`
// aligns it. A plain double square is normal.
template <class Same>
void widen(Same const& square, Same& same)
{
    same = square;
}

[[gnu::always_inline]] inline void widen(double square, quad::Unpacked& wide)
{
    wide = quad::fromNormalDouble(square);
}

// The value of x in the mode of the sum, as `sum += x` aligns it: with a
// binary128 sum a double x is promoted in place. False where x would change
// the mode of a double sum, or is no plain operand.
template <PREC sumMode>
[[gnu::always_inline]] inline bool operand(Number& x, Local<sumMode>& value)
{
    if constexpr (sumMode == PREC::DOUBLE) {
        value = x.dbl;
        return x.prec == PREC::DOUBLE;
    } else {
        if (x.prec == PREC::FLT128)
            return quad::unpack(x.flt128, value);
        if (!plain::isPlainOperand(x.dbl) || plain::isZero(x.dbl)) {
            promote(x);
            return quad::unpack(x.flt128, value);
        }
        // A normal double, promoted by hand: the extension is exact, so its
        // bits are those that the conversion in promote() gives.
        value = quad::fromNormalDouble(x.dbl);
        x.flt128 = quad::pack(value);
        x.prec = PREC::FLT128;
        return true;
    }
}

// sum += x; sumOfSquares += x * x for as many values from the front of the
// list as keep every operation plain and both sums in their modes. A value
// that does not is left as it was, apart from the promotion that its first
// operator would make as well, for the operators to take. Returns how many
// values it took.
template <PREC sumMode, PREC squaresMode>
[[gnu::noinline]] std::size_t plainRun(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    Local<sumMode> total;
    Local<squaresMode> totalOfSquares;
    if (!load(sum, total) || !load(sumOfSquares, totalOfSquares))
        return 0;
    std::size_t taken = 0;
    for (Number& x : values) {
        Local<sumMode> value, newTotal, square;
        Local<squaresMode> wideSquare, newTotalOfSquares;
        if (!operand<sumMode>(x, value) || !plainSum(total, value, newTotal) || !plainSquare(value, square))
            break;
        widen(square, wideSquare);
        if (!plainSum(totalOfSquares, wideSquare, newTotalOfSquares))
            break;
        total = newTotal;
        totalOfSquares = newTotalOfSquares;
        ++taken;
    }
    if (taken > 0) {
        sum = stored(total);
        sumOfSquares = stored(totalOfSquares);
    }
    return taken;
}

// A binary128 sum with a double sum of squares has no run: the next square is
// binary128 and promotes the sum of squares.
std::size_t plainRun(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    using enum PREC;
    if (sum.prec == DOUBLE)
        return sumOfSquares.prec == DOUBLE ? plainRun<DOUBLE, DOUBLE>(values, sum, sumOfSquares)
                                           : plainRun<DOUBLE, FLT128>(values, sum, sumOfSquares);
    return sumOfSquares.prec == FLT128 ? plainRun<FLT128, FLT128>(values, sum, sumOfSquares) : 0;
}

}  // namespace

void addValuesAndSquares(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    if (values.empty())
        return;  // no operation runs, so the register and the flags stay as they are
    bool lastWasPlain = false;
    std::size_t next = 0;
    while (next < values.size()) {
        std::size_t taken = plainRun(values.subspan(next), sum, sumOfSquares);
        next += taken;
        lastWasPlain = taken > 0;
        if (next < values.size()) {
            Number& x = values[next++];
            sum += x;
            sumOfSquares += x * x;
            lastWasPlain = false;
        }
    }
    // Each operator leaves the flags clear, and a plain one the register 0.
    fpflags::clearAll();
    if (lastWasPlain)
        num_except = 0;
}
