#include "number/shortcuts/add_values_and_squares.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "number/fpflags.h"
#include "number/plain_results.h"
#include "number/promotion.h"
#include "number/shortcuts/page_ahead.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"

namespace {

using quad::packed::Value;

// A sum in the form a run keeps it in: a double, or the bits of a binary128
// value as two words, the form that the faster routes of quad_packed.h take.
template <PREC mode>
using Local = std::conditional_t<mode == PREC::DOUBLE, double, Value>;

void load(const Number& number, double& local)
{
    local = number.dbl;
}
void load(const Number& number, Value& local)
{
    local = quad::packed::fromQuad(number.flt128);
}

Number stored(double local)
{
    return Number(local);
}
Number stored(Value local)
{
    return Number(quad::packed::toQuad(local));
}

// Binary128 operations go the faster routes of quad_packed.h where those
// take them, and the general unpacked arithmetic, the reference, for the
// values that they leave. Double ones are the same either way.
enum class Route {
    fast,
    general
};

// The operations where they can raise nothing but inexact; false elsewhere.
template <Route>
bool plainSum(double a, double b, double& sum)
{
    sum = a + b;
    return plain::isPlainOperation(a, b, sum);
}

template <Route route>
[[gnu::always_inline]] inline bool plainSum(Value a, Value b, Value& sum)
{
    if constexpr (route == Route::fast) {
        return quad::packed::sumInBinade(a, b, sum);
    } else {
        quad::Unpacked x, y, result;
        if (!quad::unpack(quad::packed::toQuad(a), x) || !quad::unpack(quad::packed::toQuad(b), y) ||
            !quad::add(x, y, result))
            return false;
        sum = quad::packed::fromQuad(quad::pack(result));
        return true;
    }
}

template <Route>
bool plainSquare(double x, double& square)
{
    square = x * x;
    return plain::isPlainOperation(x, x, square);
}

template <Route route>
[[gnu::always_inline]] inline bool plainSquare(Value x, Value& square)
{
    if constexpr (route == Route::fast) {
        return quad::packed::square(x, square);
    } else {
        quad::Unpacked value, result;
        if (!quad::unpack(quad::packed::toQuad(x), value) || !quad::multiply(value, value, result))
            return false;
        square = quad::packed::fromQuad(quad::pack(result));
        return true;
    }
}

// The square in the mode of the sum of squares, as `sumOfSquares += s`
// aligns it. A plain double square is normal.
template <class Same>
void widen(const Same& square, Same& same)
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
            quad::packed::store(value, x.flt128);
            x.prec = PREC::FLT128;
            return true;
        }
        if (x.prec == PREC::DOUBLE)
            promote(x);
        value = quad::packed::fromQuad(x.flt128);
        return quad::isNormal(quad::packed::exponentOf(value));
    }
}

template <PREC sumMode, PREC squaresMode>
struct Sums {
    Local<sumMode> total;
    Local<squaresMode> totalOfSquares;
};

// The double step on the faster route, for sums that are plain operands, as
// they are all through a run: each plain result is one. A plain square is
// normal, which it cannot be of a zero, a subnormal, an infinity or a NaN,
// so it answers for x as an operand as well. What is left are three results,
// tested at once: a branch for each operand and result took a third of the
// time of a run of doubles.
[[gnu::always_inline]] inline bool plainDoubleStep(double x, Sums<PREC::DOUBLE, PREC::DOUBLE>& sums)
{
    double total = sums.total + x;
    double square = x * x;
    double totalOfSquares = sums.totalOfSquares + square;
    if (!plain::arePlainResults(total, square, totalOfSquares))
        return false;
    sums = {total, totalOfSquares};
    return true;
}

// sum += x; sumOfSquares += x * x where every operation is plain and both
// sums keep their modes; else false with the sums as they were.
template <Route route, PREC sumMode, PREC squaresMode>
[[gnu::always_inline]] inline bool step(Number& x, Sums<sumMode, squaresMode>& sums)
{
    if constexpr (route == Route::fast && sumMode == PREC::DOUBLE && squaresMode == PREC::DOUBLE)
        return x.prec == PREC::DOUBLE && plainDoubleStep(x.dbl, sums);

    Local<sumMode> value, total, square;
    Local<squaresMode> wideSquare, totalOfSquares;
    if (!operand<sumMode>(x, value) || !plainSum<route>(sums.total, value, total) || !plainSquare<route>(value, square))
        return false;
    widen(square, wideSquare);
    if (!plainSum<route>(sums.totalOfSquares, wideSquare, totalOfSquares))
        return false;
    sums = {total, totalOfSquares};
    return true;
}

// Whether a sum may take values on the faster route, and so it may for the
// whole run: a double sum that is a plain operand stays one, and a binary128
// sum keeps its exponent.
bool takesFastSums(double sum)
{
    return plain::isPlainOperand(sum);
}
bool takesFastSums(Value sum)
{
    return quad::packed::isSafeExponent(quad::packed::exponentOf(sum));
}

// Steps on the faster routes, as many as they take. A loop of its own, on
// copies of the sums that never need an address: so they stay in registers.
template <PREC sumMode, PREC squaresMode>
[[gnu::noinline]] std::size_t fastRun(std::span<Number> values, Sums<sumMode, squaresMode>& sums)
{
    Sums<sumMode, squaresMode> local = sums;
    if (!takesFastSums(local.total) || !takesFastSums(local.totalOfSquares))
        return 0;
    std::size_t taken = 0;
    for (Number& x : values) {
        // A run of doubles waited a quarter of its time for the pages to come.
        prefetchAPageAhead<Intent::read>(&x);
        if (!step<Route::fast>(x, local))
            break;
        ++taken;
    }
    sums = local;
    return taken;
}

// sum += x; sumOfSquares += x * x for as many values from the front of the
// list as keep every operation plain and both sums in their modes. A value
// that does not is left as it was, apart from the promotion that its first
// operator would make as well, for the operators to take. Returns how many
// values it took.
template <PREC sumMode, PREC squaresMode>
[[gnu::noinline]] std::size_t plainRun(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    Sums<sumMode, squaresMode> sums;
    load(sum, sums.total);
    load(sumOfSquares, sums.totalOfSquares);
    std::size_t taken = 0;
    while (taken < values.size()) {
        taken += fastRun(values.subspan(taken), sums);
        if (taken == values.size() || !step<Route::general>(values[taken], sums))
            break;
        ++taken;
    }
    if (taken > 0) {
        sum = stored(sums.total);
        sumOfSquares = stored(sums.totalOfSquares);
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
