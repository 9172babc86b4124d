// Arithmetic for long computations over data, such as the sums of a
// variance: the operators of Number, except that a double result that rounds
// is redone in binary128, the way the operators redo one that overflows or
// underflows. Exact doubles, integers say, stay in double as long as their
// sums and products are exact; a sum of many of them passes 2^53, and in
// double it would keep rounding away what the one-pass variance cancels down to.
//
// Where both operands are double and the double result raises inexact and
// nothing else, the argument is promoted in place, and the receiver as well,
// before the operator runs, which then takes its binary128 path. Everything
// else is the operator's own rule, its retry on overflow or underflow included.
// The operators alone redo only whole sums, differences and products that
// round; number/internal/redo_in_binary128.h has both conditions side by side.
#pragma once

#include "number/number.h"

namespace exact_double {

Number& add(Number& sum, Number& x);  // sum += x
Number& add(Number& sum, Number&& x);
Number product(Number& a, Number& b);      // a * b
Number quotient(Number& a, Number& b);     // a / b
Number difference(Number& a, Number&& b);  // a - b

}  // namespace exact_double
