// The sixteen arithmetic operators, all running one algorithm: a double
// attempt while both operands are double, binary128 otherwise, and a
// binary128 retry when the double attempt overflows or underflows, or
// rounds a whole sum, difference or product (redo_in_binary128.h).
#include <functional>
#include <optional>
#include <type_traits>

#include "number/internal/operation.h"
#include "number/internal/plain_results.h"
#include "number/internal/promotion.h"
#include "number/internal/redo_in_binary128.h"
#include "number/shortcuts/enabled.h"
#include "number/shortcuts/quad_arithmetic.h"

using namespace number_internal;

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

// The integer shortcut for binary128, where the operation has one; division
// always takes the software routine.
template <class Operation>
std::optional<__float128> shortcut(__float128 a, __float128 b)
{
    if constexpr (std::is_same_v<Operation, std::plus<>>)
        return sumIfPlain(a, b);
    else if constexpr (std::is_same_v<Operation, std::minus<>>)
        return differenceIfPlain(a, b);
    else if constexpr (std::is_same_v<Operation, std::multiplies<>>)
        return productIfPlain(a, b);
    else
        return std::nullopt;
}

// The usual outcome needs no reading of the flags, which costs several ns per
// register (number_bench, flagAccess/*): the register stays 0 and the inexact
// flag is dropped by writing back the cleared state. Everything else takes
// the full test, as every outcome does where the shortcuts are off.
template <class T>
bool skipsTheFlags(T a, T b, T value)
{
    return shortcutsEnabled && plain::isPlainOperation(a, b, value);
}

// The binary128 path, and the quad retry.
template <class Operation>
Number tested(__float128 a, __float128 b, fpflags::State cleared)
{
    // Where the shortcut gives a value, the software routine would have raised
    // inexact at most: the register stays 0, and the flags stay as cleared.
    if (std::optional<__float128> fast = shortcut<Operation>(a, b))
        return Number(*fast);
    __float128 value = apply<Operation>(a, b);
    Number result(value);
    if (skipsTheFlags(a, b, value)) {
        fpflags::dropRaisedSince(cleared);
        return result;
    }
    result.testFlags();
    return result;
}

enum class Delivery {
    compound,
    binary
};

// The double attempt, and the quad retry where the attempt needs one. A plain
// outcome whose result cannot have rounded two whole numbers needs no look at
// the flags either: it is not redone.
template <class Operation>
Number attemptInDouble(Number& receiver, Number& argument, Delivery delivery, fpflags::State cleared)
{
    // Taken before anything is promoted, so that x op x retries from the
    // value x had before the operation.
    double a = receiver.dbl;
    double b = argument.dbl;
    double value = apply<Operation>(a, b);
    if (skipsTheFlags(a, b, value) && !redo::operatorsMayRedo<Operation>(a, b, value)) {
        fpflags::dropRaisedSince(cleared);
        return Number(value);
    }
    Number result(value);
    fpflags::State state = fpflags::readAfterDoubleArithmetic();
    recordOutcome(result, state);
    bool retry = (num_except & (EXC_OVERFLOW | EXC_UNDERFLOW)) != 0 ||
                 redo::byOperators<Operation>(a, b, fpflags::raised(state));
    if (!retry)
        return result;
    argument.setPrecision(PREC::FLT128);
    if (delivery == Delivery::binary)
        receiver.setPrecision(PREC::FLT128);
    return tested<Operation>(static_cast<__float128>(a), static_cast<__float128>(b), cleared);
}

template <class Operation>
Number combine(Number& receiver, Number& argument, Delivery delivery)
{
    alignModes(receiver, argument);
    fpflags::State cleared = beginOperation();
    if (receiver.prec == PREC::FLT128)
        return tested<Operation>(receiver.flt128, argument.flt128, cleared);
    return attemptInDouble<Operation>(receiver, argument, delivery, cleared);
}

// Field by field: a copy of the whole object takes the padding behind the
// double along, which gcc 12 builds on the stack with an 8-byte store and
// reads back 16 bytes wide, a load that store forwarding cannot serve
// (number_bench, operation/*_assign_*: several ns a call).
template <class Operation>
Number& assign(Number& receiver, Number& argument)
{
    Number result = combine<Operation>(receiver, argument, Delivery::compound);
    receiver.dbl = result.dbl;
    receiver.flt128 = result.flt128;
    receiver.prec = result.prec;
    return receiver;
}

template <class Operation>
Number produce(Number& receiver, Number& argument)
{
    return combine<Operation>(receiver, argument, Delivery::binary);
}

}  // namespace

Number& Number::operator+=(Number&& other)
{
    return assign<std::plus<>>(*this, other);
}
Number& Number::operator+=(Number& other)
{
    return assign<std::plus<>>(*this, other);
}
Number& Number::operator-=(Number&& other)
{
    return assign<std::minus<>>(*this, other);
}
Number& Number::operator-=(Number& other)
{
    return assign<std::minus<>>(*this, other);
}
Number& Number::operator*=(Number&& other)
{
    return assign<std::multiplies<>>(*this, other);
}
Number& Number::operator*=(Number& other)
{
    return assign<std::multiplies<>>(*this, other);
}
Number& Number::operator/=(Number&& other)
{
    return assign<std::divides<>>(*this, other);
}
Number& Number::operator/=(Number& other)
{
    return assign<std::divides<>>(*this, other);
}

Number Number::operator+(Number&& other)
{
    return produce<std::plus<>>(*this, other);
}
Number Number::operator+(Number& other)
{
    return produce<std::plus<>>(*this, other);
}
Number Number::operator-(Number&& other)
{
    return produce<std::minus<>>(*this, other);
}
Number Number::operator-(Number& other)
{
    return produce<std::minus<>>(*this, other);
}
Number Number::operator*(Number&& other)
{
    return produce<std::multiplies<>>(*this, other);
}
Number Number::operator*(Number& other)
{
    return produce<std::multiplies<>>(*this, other);
}
Number Number::operator/(Number&& other)
{
    return produce<std::divides<>>(*this, other);
}
Number Number::operator/(Number& other)
{
    return produce<std::divides<>>(*this, other);
}
