#include "number/shortcuts/add_values_and_squares.h"

#include <optional>
#include <utility>

#include "number/fpflags.h"
#include "number/plain_results.h"
#include "number/promotion.h"
#include "number/shortcuts/quad_arithmetic.h"

namespace {

// receiver += argument where that can raise nothing but inexact. False, with
// the operands as they were apart from the mode alignment that the operator
// starts with as well, where the operator itself has to run.
bool addPlainly(Number& receiver, Number& argument)
{
    if (receiver.prec == PREC::DOUBLE && argument.prec == PREC::DOUBLE) {
        double sum = receiver.dbl + argument.dbl;
        if (!plain::isPlainOperation(receiver.dbl, argument.dbl, sum))
            return false;
        receiver = Number(sum);
        return true;
    }
    alignModes(receiver, argument);
    std::optional<__float128> sum = fastSum(receiver.flt128, argument.flt128);
    if (!sum)
        return false;
    receiver = Number(*sum);
    return true;
}

// square = x * x, on the same terms.
bool squarePlainly(Number const& x, Number& square)
{
    if (x.prec == PREC::DOUBLE) {
        double product = x.dbl * x.dbl;
        if (!plain::isPlainOperation(x.dbl, x.dbl, product))
            return false;
        square = Number(product);
        return true;
    }
    std::optional<__float128> product = fastProduct(x.flt128, x.flt128);
    if (!product)
        return false;
    square = Number(*product);
    return true;
}

}  // namespace

void addValuesAndSquares(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    if (values.empty())
        return;  // no operation runs, so the register and the flags stay as they are
    bool lastWasPlain = false;
    for (Number& x : values) {
        if (!addPlainly(sum, x))
            sum += x;
        Number square;
        if (!squarePlainly(x, square))
            square = x * x;
        lastWasPlain = addPlainly(sumOfSquares, square);
        if (!lastWasPlain)
            sumOfSquares += std::move(square);
    }
    // An operator leaves the flags clear, and a plain one the register 0.
    fpflags::clearAll();
    if (lastWasPlain)
        num_except = 0;
}
