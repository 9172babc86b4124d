// The error register and its translation from the exception flags.
#include <cmath>

#include "number/internal/fpflags.h"
#include "number/internal/operation.h"
#include "number/number.h"

using namespace number_internal;

int num_except = 0;

namespace {

int flagBits(int raised)
{
    // Inexact maps to no bit, so a result that was merely rounded adds nothing to the register.
    int bits = 0;
    if (raised & (FE_INVALID | FE_DIVBYZERO))
        bits |= EXC_INVALID;
    if (raised & FE_OVERFLOW)
        bits |= EXC_OVERFLOW;
    if (raised & FE_UNDERFLOW)
        bits |= EXC_UNDERFLOW;
    return bits;
}

// Only bit tests here: classifying a value must not raise a flag itself.
int classBits(const Number& number)
{
    if (number.prec == PREC::DOUBLE) {
        if (std::isinf(number.dbl))
            return std::signbit(number.dbl) ? EXC_NEG_INF : EXC_OVERFLOW;
        return std::isnan(number.dbl) ? EXC_INVALID : 0;
    }
    int bits = 0;
    if (isinfq(number.flt128))
        bits |= signbitq(number.flt128) ? EXC_NEG_INF : EXC_OVERFLOW;
    if (isnanq(number.flt128))
        bits |= EXC_INVALID;
    return bits;
}

}  // namespace

void number_internal::recordOutcome(const Number& result, fpflags::State state)
{
    // Flags and class can add different bits for one result: 1 / 0 gives EXC_INVALID from the flag
    // and EXC_OVERFLOW from the +infinity, 0x22 together. Bits already there stay until
    // beginOperation or clearFlags resets them.
    num_except |= flagBits(fpflags::raised(state)) | classBits(result);
    // The flags are sticky, so without this the next testFlags would count them again.
    fpflags::clear(state);
}

void Number::testFlags() const
{
    recordOutcome(*this, fpflags::read());
}

void Number::clearFlags()
{
    fpflags::clearAll();
    num_except = 0;
}
