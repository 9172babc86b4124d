#include "number/shortcuts/add_values_and_squares.h"

#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "number/fpflags.h"
#include "number/plain_results.h"
#include "number/promotion.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"

namespace {

using quad::packed::Value;

// A sum in the form a run keeps it in: a double, or the bits of a binary128
// value as two words, the form that the faster routes of quad_packed.h take.
template <PREC mode>
using Local = std::conditional_t<mode == PREC::DOUBLE, double, Value>;

void load(Number const& number, double& local) { local = number.dbl; }
void load(Number const& number, Value& local) { local = quad::packed::fromQuad(number.flt128); }

Number stored(double local) { return Number(local); }
Number stored(Value local) { return Number(quad::packed::toQuad(local)); }

// The general unpacked arithmetic, for whatever the faster routes leave.
// Out of line, since it runs seldom, and returning its result so that the
// loop's sums never need an address and stay in registers.
[[gnu::noinline]] std::optional<Value> generalSum(Value a, Value b)
{
    quad::Unpacked x, y, sum;
    if (!quad::unpack(quad::packed::toQuad(a), x) || !quad::unpack(quad::packed::toQuad(b), y) ||
        !quad::add(x, y, sum))
        return std::nullopt;
    return quad::packed::fromQuad(quad::pack(sum));
}

[[gnu::noinline]] std::optional<Value> generalSquare(Value x)
{
    quad::Unpacked value, square;
    if (!quad::unpack(quad::packed::toQuad(x), value) || !quad::multiply(value, value, square))
        return std::nullopt;
    return quad::packed::fromQuad(quad::pack(square));
}

// The operations where they can raise nothing but inexact; false elsewhere.
bool plainSum(double a, double b, double& sum)
{
    sum = a + b;
    return plain::isPlainOperation(a, b, sum);
}

[[gnu::always_inline]] inline bool plainSum(Value a, Value b, Value& sum)
{
    if (quad::packed::sumInBinade(a, b, sum))
        return true;
    std::optional<Value> general = generalSum(a, b);
    if (general)
        sum = *general;
    return general.has_value();
}

bool plainSquare(double x, double& square)
{
    square = x * x;
    return plain::isPlainOperation(x, x, square);
}

[[gnu::always_inline]] inline bool plainSquare(Value x, Value& square)
{
    if (quad::packed::square(x, square))
        return true;
    std::optional<Value> general = generalSquare(x);
    if (general)
        square = *general;
    return general.has_value();
}

// The square in the mode of the sum of squares, as `sumOfSquares += s`
// aligns it. A plain double square is normal.
template <class Same>
void widen(Same const& square, Same& same)
{
    same = square;
}

[[gnu::always_inline]] inline void widen(double square, Value& wide)
{
    wide = quad::packed::fromNormalDouble(square);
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
        if (x.prec == PREC::DOUBLE && plain::isPlainOperand(x.dbl) && !plain::isZero(x.dbl)) {
            // A normal double, promoted by hand: the extension is exact, so
            // its bits are those that the conversion in promote() gives.
            value = quad::packed::fromNormalDouble(x.dbl);
            x.flt128 = quad::packed::toQuad(value);
            x.prec = PREC::FLT128;
            return true;
        }
        if (x.prec == PREC::DOUBLE)
            promote(x);
        value = quad::packed::fromQuad(x.flt128);
        return quad::isNormal(quad::packed::exponentOf(value));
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
    load(sum, total);
    load(sumOfSquares, totalOfSquares);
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
