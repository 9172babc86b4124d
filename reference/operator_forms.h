// The four arithmetic operators of Number in each of their four forms, for
// the tests that every form must give the same outcome in.
#pragma once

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
