// The sixteen arithmetic operators, all running one algorithm: a double
// attempt while both operands are double, binary128 otherwise, and a
// binary128 retry when the double attempt overflows or underflows.
#include <functional>
#include <type_traits>

#include "number/operation.h"
#include "number/promotion.h"

namespace {

// The barriers pin the operation between the clearing and the testing of the
// flags, so it can be neither folded nor moved.
template <class Operation, class T>
T apply(T a, T b)
{
    fpflags::opaque(a);
    fpflags::opaque(b);
    T result = Operation{}(a, b);
    fpflags::opaque(result);
    return result;
}

template <class Operation, class T>
Number tested(T a, T b)
{
    Number result(apply<Operation>(a, b));
    if constexpr (std::is_same_v<T, double>)
        recordOutcome(result, fpflags::readAfterDoubleArithmetic());
    else
        result.testFlags();
    return result;
}

enum class Delivery { compound, binary };

template <class Operation>
Number combine(Number& receiver, Number& argument, Delivery delivery)
{
    alignModes(receiver, argument);
    beginOperation();
    if (receiver.prec == PREC::FLT128)
        return tested<Operation>(receiver.flt128, argument.flt128);

    // Taken before anything is promoted, so that x op x retries from the
    // value x had before the operation.
    double a = receiver.dbl;
    double b = argument.dbl;
    Number result = tested<Operation>(a, b);
    if (num_except & (EXC_OVERFLOW | EXC_UNDERFLOW)) {
        argument.setPrecision(PREC::FLT128);
        if (delivery == Delivery::binary)
            receiver.setPrecision(PREC::FLT128);
        result = tested<Operation>(static_cast<__float128>(a), static_cast<__float128>(b));
    }
    return result;
}

template <class Operation>
Number& assign(Number& receiver, Number& argument)
{
    receiver = combine<Operation>(receiver, argument, Delivery::compound);
    return receiver;
}

template <class Operation>
Number produce(Number& receiver, Number& argument)
{
    return combine<Operation>(receiver, argument, Delivery::binary);
}

}  // namespace

Number& Number::operator+=(Number&& other) { return assign<std::plus<>>(*this, other); }
Number& Number::operator+=(Number& other) { return assign<std::plus<>>(*this, other); }
Number& Number::operator-=(Number&& other) { return assign<std::minus<>>(*this, other); }
Number& Number::operator-=(Number& other) { return assign<std::minus<>>(*this, other); }
Number& Number::operator*=(Number&& other) { return assign<std::multiplies<>>(*this, other); }
Number& Number::operator*=(Number& other) { return assign<std::multiplies<>>(*this, other); }
Number& Number::operator/=(Number&& other) { return assign<std::divides<>>(*this, other); }
Number& Number::operator/=(Number& other) { return assign<std::divides<>>(*this, other); }

Number Number::operator+(Number&& other) { return produce<std::plus<>>(*this, other); }
Number Number::operator+(Number& other) { return produce<std::plus<>>(*this, other); }
Number Number::operator-(Number&& other) { return produce<std::minus<>>(*this, other); }
Number Number::operator-(Number& other) { return produce<std::minus<>>(*this, other); }
Number Number::operator*(Number&& other) { return produce<std::multiplies<>>(*this, other); }
Number Number::operator*(Number& other) { return produce<std::multiplies<>>(*this, other); }
Number Number::operator/(Number&& other) { return produce<std::divides<>>(*this, other); }
Number Number::operator/(Number& other) { return produce<std::divides<>>(*this, other); }
