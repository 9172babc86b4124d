// Invariants shared by the fuzz targets and the references of this folder. A
// broken invariant throws: under libFuzzer the uncaught exception ends the run
// as a crash (its text is printed) and the input is kept; the replay tests of
// the normal build report it as a failure of the input that broke it.
#pragma once

#include <cfenv>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "number/number.h"

namespace checks {

struct InvariantBroken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void require(bool holds, const char* what)
{
    if (!holds)
        throw InvariantBroken(std::string("invariant broken: ") + what);
}

// Flags and a register bit that no operation may see as its own: each
// operation has to clear them before it computes. glibc raises overflow,
// underflow and inexact in the x87 status word and the other two in SSE;
// on x86-64 all five are set in MXCSR as well, so both places hold each.
inline void dirtyTheState()
{
    feraiseexcept(FE_ALL_EXCEPT);
    unsigned mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= FE_ALL_EXCEPT;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    num_except = EXC_SYNTAX;
}

// What testFlags records for the flags an operation raised and the class of
// its result: testFlags itself, on those flags raised afresh, so that the
// translation is written once; the register tests hold it to a table of
// literal bits. The checks that call this hold an operation to recording the
// outcome of the software routine, which fetestexcept reads directly. The
// register is left as it was.
inline int registerBitsOf(int raised, __float128 result)
{
    const int saved = num_except;
    num_except = 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(raised);
    Number(result).testFlags();
    const int bits = num_except;
    num_except = saved;
    return bits;
}

// Bits 0x02 to 0x40 are the only ones the register may ever hold.
inline bool registerIsClean(int reg)
{
    return (reg & ~0x7e) == 0;
}

inline bool modeIsValid(PREC prec)
{
    return prec == PREC::FLT128 || prec == PREC::DOUBLE;
}

// Same precision mode and the same bits in the field that mode names; the
// stale field is free to differ.
inline bool sameValue(const Number& a, const Number& b)
{
    if (a.prec != b.prec)
        return false;
    if (a.prec == PREC::DOUBLE)
        return std::memcmp(&a.dbl, &b.dbl, sizeof a.dbl) == 0;
    return std::memcmp(&a.flt128, &b.flt128, sizeof a.flt128) == 0;
}

// The field a fresh result does not use must be zero.
inline bool unusedFieldIsZero(const Number& n)
{
    static const Number zero;
    if (n.prec == PREC::DOUBLE)
        return std::memcmp(&n.flt128, &zero.flt128, sizeof n.flt128) == 0;
    return std::memcmp(&n.dbl, &zero.dbl, sizeof n.dbl) == 0;
}

inline bool isNonFiniteText(std::string_view text)
{
    return text == "inf" || text == "-inf" || text == "nan" || text == "-nan";
}

inline bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// An optional "-", digits, and when a "." follows, digits behind it of which
// at most maxFraction stand; or one of the inf and nan texts.
inline bool isNumberText(std::string_view text, std::size_t maxFraction = std::string_view::npos)
{
    if (isNonFiniteText(text))
        return true;
    if (text.starts_with('-'))
        text.remove_prefix(1);
    const auto point = text.find('.');
    if (point == std::string_view::npos)
        return allDigits(text);
    const auto fraction = text.substr(point + 1);
    return allDigits(text.substr(0, point)) && allDigits(fraction) && fraction.size() <= maxFraction;
}

// What toString promises beyond the form: fraction zeros and a negative zero
// are trimmed away.
inline bool isTrimmedNumberText(std::string_view text)
{
    if (!isNumberText(text) || text == "-0")
        return false;
    return text.find('.') == std::string_view::npos || !text.ends_with('0');
}

}  // namespace checks
