// Number: an adaptive-precision real value.
//
// A Number holds its value as an IEEE double while that is exact and in range,
// and as an IEEE binary128 (__float128) value otherwise. Nothing here throws:
// every arithmetic operation and function clears the error register
// `num_except` (and the floating-point exception flags) when it starts and
// or-s its own outcome into it when it ends.
#pragma once

#include <cstdint>
#include <string>

#include <quadmath.h>

// Which field of a Number holds its value.
enum class PREC : std::int32_t {
    FLT128 = 0,  // the value is in `flt128`
    DOUBLE = 1,  // the value is in `dbl`
};

// Bits of the error register `num_except`. Bit 0x01 is never set.
inline constexpr int EXC_INVALID = 0x02;    // invalid operation, division by zero, or a NaN result
inline constexpr int EXC_SYNTAX = 0x04;     // a text that is not exactly one number
inline constexpr int EXC_INPUT_INF = 0x08;  // a text beyond the binary128 range, +infinity
inline constexpr int EXC_NEG_INF = 0x10;    // a -infinity result, or a text beyond the range below or underflowing
inline constexpr int EXC_OVERFLOW = 0x20;   // overflow, or a +infinity result
inline constexpr int EXC_UNDERFLOW = 0x40;  // underflow

// The process-wide error register: one unlocked global, for single-threaded use.
extern int num_except;

class Number {
public:
    // Only the field named by `prec` carries the value; the other one is stale.
    // `flt128` and `prec` are mutable because the const comparisons promote in place.
    double dbl;
    mutable __float128 flt128;
    mutable PREC prec;

    Number();                         // +0.0 in PREC::DOUBLE
    Number(const double& x);          // x in PREC::DOUBLE, whatever x is
    Number(const __float128& x);      // x in PREC::FLT128, even when x is exact in double
    Number(const char* text);         // strtod syntax; picks the mode by exactness, or-s EXC_* bits
    Number(const std::string& text);  // as the char const* form, up to the first NUL

    // Conversion between modes. To FLT128 is exact; to DOUBLE rounds to nearest.
    void setPrecision(PREC p);
    double to_double() const;      // the flt128 value rounded to double
    __float128 to_flt128() const;  // the dbl value extended exactly

    // IEEE comparisons across modes: the DOUBLE operand is promoted in place
    // when the modes differ. They leave `num_except` alone.
    bool operator>(const Number& other) const;
    bool operator<(const Number& other) const;
    bool operator==(const Number& other) const;

    // Or-s the bits for the raised exception flags and for this value's class
    // (infinity, NaN) into `num_except`, then clears the flags.
    void testFlags() const;
    // Clears the exception flags and sets `num_except` to 0.
    void clearFlags();

    // Fixed-point decimal text: 34 digits in all, snapped to a near integer,
    // trailing fraction zeros removed, never exponent notation. The integer
    // part is always printed whole, however many digits it has.
    std::string toString() const;

    // Arithmetic in double while both operands are double and the result stays
    // in range, in binary128 otherwise; a sum, difference or product of two
    // whole doubles that a double would round is redone in binary128 as well.
    // Operands may be promoted in place.
    Number& operator+=(Number&& other);
    Number& operator+=(Number& other);
    Number& operator-=(Number&& other);
    Number& operator-=(Number& other);
    Number& operator*=(Number&& other);
    Number& operator*=(Number& other);
    Number& operator/=(Number&& other);
    Number& operator/=(Number& other);
    Number operator+(Number&& other);
    Number operator+(Number& other);
    Number operator-(Number&& other);
    Number operator-(Number& other);
    Number operator*(Number&& other);
    Number operator*(Number& other);
    Number operator/(Number&& other);
    Number operator/(Number& other);

    // Functions; none changes this number.
    Number abs() const;                        // same mode, no flags
    Number negate() const;                     // same mode, no flags
    Number pow(const Number& exponent) const;  // always PREC::FLT128
    Number root(const Number& index) const;    // this ^ (1 / index), always PREC::FLT128
    Number factorial() const;                  // product for counts, +inf at negative integers,
                                               // gamma(x + 1) otherwise
};

// The value constructors are defined here so that the arithmetic, which builds
// a result per operation, and the text conversion do not pay a call for each.
inline Number::Number() : dbl(0.0), flt128(0), prec(PREC::DOUBLE) {}

inline Number::Number(const double& x) : dbl(x), flt128(0), prec(PREC::DOUBLE) {}

inline Number::Number(const __float128& x) : dbl(0.0), flt128(x), prec(PREC::FLT128) {}

// Snap a value within 1e-9 (double) or 1e-30 (binary128) of an integer onto it.
double roundError(double x);
__float128 roundErrorq(__float128 x);

// Lanczos approximation (g = 7, nine terms) of the gamma function.
double Gamma(double x);
__float128 Gammaq(__float128 x);
