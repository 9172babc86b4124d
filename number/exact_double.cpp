/*
 * Runs each operation once on copies of the two doubles, only for the flags it raises, and
 * promotes both operands in place if it rounded. The Number operator then computes the returned
 * result afresh.
 */
#include "number/exact_double.h"

#include <functional>
#include <utility>

#include "number/internal/fpflags.h"
#include "number/internal/promotion.h"
#include "number/internal/redo_in_binary128.h"

using namespace number_internal;

namespace {

template <class Operation>
bool roundsInDouble(const Number& a, const Number& b)
{
    if (a.prec != PREC::DOUBLE || b.prec != PREC::DOUBLE)
        return false;
    // The flags are sticky, so an inexact left by earlier work would count as rounding in this
    // step.
    fpflags::clearAll();
    double x = a.dbl;
    double y = b.dbl;
    fpflags::opaque(x);
    fpflags::opaque(y);
    double result = Operation{}(x, y);
    fpflags::opaque(result);
    // 2^53 + 1 raises inexact alone and gives true; 1e308 * 10 raises overflow as well and gives
    // false, which leaves the retry to the operator.
    return redo::byLongComputations(fpflags::raised(fpflags::readAfterDoubleArithmetic()));
}

// Promotes both operands where the double result would round, so that the
// operator computes in binary128 from the values as they were.
template <class Operation>
void widenWhereDoubleRounds(Number& a, Number& b)
{
    if (roundsInDouble<Operation>(a, b)) {
        promote(a);
        promote(b);
    }
}

}  // namespace

namespace exact_double {

Number& add(Number& sum, Number& x)
{
    widenWhereDoubleRounds<std::plus<>>(sum, x);
    return sum += x;
}

Number& add(Number& sum, Number&& x)
{
    // As a named variable x is an lvalue, so this picks the other overload instead of recursing.
    return add(sum, x);
}

Number product(Number& a, Number& b)
{
    widenWhereDoubleRounds<std::multiplies<>>(a, b);
    return a * b;
}

Number quotient(Number& a, Number& b)
{
    widenWhereDoubleRounds<std::divides<>>(a, b);
    return a / b;
}

Number difference(Number& a, Number&& b)
{
    widenWhereDoubleRounds<std::minus<>>(a, b);
    return a - std::move(b);
}

}  // namespace exact_double
