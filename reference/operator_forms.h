// The four arithmetic operators of Number in each of their four forms, for
// the tests that every form must give the same outcome in.
#pragma once

#include <cmath>
#include <utility>

#include "number/number.h"

enum class Op {
    add,
    subtract,
    multiply,
    divide
};
enum class Form {
    compoundLvalue,
    compoundRvalue,
    binaryLvalue,
    binaryRvalue
};
inline constexpr Form allForms[] = {Form::compoundLvalue, Form::compoundRvalue, Form::binaryLvalue, Form::binaryRvalue};

// The operator on plain values of one format, double or binary128.
template <class T>
T plainResult(Op op, T a, T b)
{
    switch (op) {
        case Op::add:
            return a + b;
        case Op::subtract:
            return a - b;
        case Op::multiply:
            return a * b;
        case Op::divide:
            return a / b;
    }
    return 0;
}

// Whether the operators redo a double attempt that neither overflows nor
// underflows in binary128: a sum, difference or product of two whole numbers
// whose double result is not the exact one. Told apart from the flags that
// the operators read: by the exact rounding error, which Knuth's two-sum
// gives for a sum and a fused multiply-add for a product.
inline bool wholeNumbersRoundInDouble(Op op, double a, double b)
{
    auto isWhole = [](double x) { return std::isfinite(x) && std::trunc(x) == x; };
    if (op == Op::divide || !isWhole(a) || !isWhole(b))
        return false;
    volatile double x = a, y = b;
    const double rounded = plainResult<double>(op, x, y);
    if (!std::isfinite(rounded))
        return false;  // an overflow, which the retry redoes
    if (op == Op::multiply)
        return std::fma(a, b, -rounded) != 0;
    const double addend = op == Op::add ? b : -b;
    const double aPart = rounded - addend;
    const double addendPart = rounded - aPart;
    return (a - aPart) + (addend - addendPart) != 0;
}

inline bool isCompound(Form form)
{
    return form == Form::compoundLvalue || form == Form::compoundRvalue;
}

// Runs one of the sixteen operators; for a compound operator the result is
// the receiver afterwards.
inline Number run(Op op, Form form, Number& a, Number& b)
{
    switch (form) {
        case Form::compoundLvalue:
            switch (op) {
                case Op::add:
                    return a += b;
                case Op::subtract:
                    return a -= b;
                case Op::multiply:
                    return a *= b;
                case Op::divide:
                    return a /= b;
            }
            break;
        case Form::compoundRvalue:
            switch (op) {
                case Op::add:
                    return a += std::move(b);
                case Op::subtract:
                    return a -= std::move(b);
                case Op::multiply:
                    return a *= std::move(b);
                case Op::divide:
                    return a /= std::move(b);
            }
            break;
        case Form::binaryLvalue:
            switch (op) {
                case Op::add:
                    return a + b;
                case Op::subtract:
                    return a - b;
                case Op::multiply:
                    return a * b;
                case Op::divide:
                    return a / b;
            }
            break;
        case Form::binaryRvalue:
            switch (op) {
                case Op::add:
                    return a + std::move(b);
                case Op::subtract:
                    return a - std::move(b);
                case Op::multiply:
                    return a * std::move(b);
                case Op::divide:
                    return a / std::move(b);
            }
            break;
    }
    return Number();
}
