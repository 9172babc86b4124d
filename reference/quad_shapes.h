// Random binary128 operand pairs of every shape that matters to the integer
// shortcut, and the check of the shortcut and of the operators against the
// software routines behind the __float128 operators.
#pragma once

#include <ostream>
#include <random>
#include <string>

#include "number/number.h"
#include "operator_forms.h"

enum class QuadShape {
    randomBits,         // any 128 bits: NaNs, infinities, subnormals, zeros too
    closeExponents,     // exponents at most three apart
    cancellation,       // equal magnitudes up to the low bits: sums that cancel
    carries,            // significands near 2^113 that carry into a new binade
    nearBounds,         // results near the smallest normal and the largest number
    shortSignificands,  // few significant bits: exact results and ties
    halfUnitAddends,    // an addend around half a unit of the other's last place
    doubleArgument,     // the argument in double mode, promoted by the operator
};

inline constexpr QuadShape allQuadShapes[] = {
    QuadShape::randomBits, QuadShape::closeExponents,    QuadShape::cancellation,    QuadShape::carries,
    QuadShape::nearBounds, QuadShape::shortSignificands, QuadShape::halfUnitAddends, QuadShape::doubleArgument,
};

const char* nameOf(QuadShape shape);
const char* nameOf(Op op);

inline void PrintTo(QuadShape shape, std::ostream* os)
{
    *os << nameOf(shape);
}

struct QuadPair {
    __float128 a;
    Number b;  // in double mode for QuadShape::doubleArgument, else binary128
};

// A pair of `shape` for `op`, one of the three operations the shortcut covers:
// addition, subtraction and multiplication.
QuadPair randomPair(QuadShape shape, Op op, std::mt19937_64& random);

// Compares the shortcut with the software routine for a op b: where the
// shortcut gives a value, it must have the same bits and the routine must have
// raised no flag but inexact. Empty when they agree, else a description.
std::string shortcutMismatch(Op op, __float128 a, __float128 b);

// Runs the operator on Number(a) and b in all four forms, with every flag
// raised and junk in the register beforehand, and compares the value bits,
// the mode, the register, the flags left and the promoted argument with what
// the software routine and the flags it raises give. Empty when they agree.
std::string operatorMismatch(Op op, __float128 a, Number b);

// The same for the faster routes of the accumulation on stored bits: the sum
// a + b for Op::add, a + -b for Op::subtract, the square of a for
// Op::multiply. Empty when they agree with the software routine or do not
// take the operation.
std::string packedRouteMismatch(Op op, __float128 a, __float128 b);

// Whether the shortcut takes a op b at all, and whether the faster routes of
// the accumulation do.
bool shortcutTakes(Op op, __float128 a, __float128 b);
bool packedRouteTakes(Op op, __float128 a, __float128 b);

std::string hexBits(__float128 x);
