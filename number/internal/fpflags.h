// Cheap access to the IEEE exception flags, and barriers that keep the
// optimiser from folding an operation or moving it across those accesses.
//
// glibc's feclearexcept rewrites the whole x87 environment (fnstenv/fldenv),
// far too slow for three operations per number of a large data file
// (number_bench, glibcFlagHandling against flagHandling/clean). On
// x86-64 the flags live in two places: SSE arithmetic and libgcc's binary128
// routines raise invalid, divide-by-zero and inexact in MXCSR, while the
// binary128 routines raise overflow and underflow in the x87 status word.
// Reading costs several ns per register, writing MXCSR well under one
// (number_bench, flagAccess/*): see clearAll for how an operation starts.
#pragma once

#include <cfenv>

namespace number_internal {

namespace fpflags {

// The flag bits of MXCSR and of the x87 status word coincide with FE_*.
struct State {
    unsigned mxcsr;
    unsigned short x87;
};

inline State read()
{
    State state;
    asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
    asm volatile("fnstsw %0" : "=am"(state.x87));
    return state;
}

inline int raised(State state)
{
    return static_cast<int>(state.mxcsr | state.x87) & FE_ALL_EXCEPT;
}

// For the end of a double-mode operation. Double arithmetic runs in SSE and
// never writes the x87 status word, which the start of the operation left
// clear, so MXCSR alone holds what it raised; each read costs several ns
// (number_bench, flagAccess/readMxcsr).
inline State readAfterDoubleArithmetic()
{
    State state;
    asm volatile("stmxcsr %0" : "=m"(state.mxcsr));
    state.x87 = 0;
    return state;
}

inline void clear(State state)
{
    if (state.mxcsr & FE_ALL_EXCEPT) {
        unsigned cleared = state.mxcsr & ~static_cast<unsigned>(FE_ALL_EXCEPT);
        asm volatile("ldmxcsr %0" : : "m"(cleared));
    }
    if (state.x87 & FE_ALL_EXCEPT)
        asm volatile("fnclex");
}

// Drops every flag raised since `cleared` was returned by clearAll, by
// writing MXCSR back without reading it first. Only for a computation that
// cannot have written the x87 status word, which keeps what it had then.
inline void dropRaisedSince(State cleared)
{
    asm volatile("ldmxcsr %0" : : "m"(cleared.mxcsr));
}

// The state every operation starts from: the x86-64 default MXCSR (all
// exceptions masked, round to nearest, no flushing of subnormals), which
// nothing in this system changes, and no x87 flag. Writing MXCSR costs well
// under a ns and reading it several (number_bench, flagAccess/writeMxcsr
// against flagAccess/readMxcsr), so it is written without a look; the x87
// status word has no cheap blind clear (fnclex costs more than fnstsw:
// flagAccess/clearX87 against flagAccess/readBoth), so it is read and cleared
// only where a flag is set.
inline State clearAll()
{
    constexpr State cleared{0x1f80, 0};
    unsigned short x87;
    asm volatile("fnstsw %0" : "=am"(x87));
    if (x87 & FE_ALL_EXCEPT)
        asm volatile("fnclex");
    asm volatile("ldmxcsr %0" : : "m"(cleared.mxcsr));
    return cleared;
}

// Makes a value unknown to the optimiser at this point of the program.
template <class T>
inline void opaque(T& value)
{
    asm volatile("" : "+x"(value));
}

}  // namespace fpflags

}  // namespace number_internal
