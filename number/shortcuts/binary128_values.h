// The rung of the accumulation ladder for normal values with binary128 sums
// that keep a safe exponent: the packed routes of quad_packed.h.
#pragma once

#include <cstddef>
#include <span>

#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/page_ahead.h"

namespace number_internal {

namespace {

// Binary128 steps on the packed routes, as many as they take, on copies of
// the sums that never need an address, so that they stay in registers.
template <PREC squaresMode>
[[gnu::noinline]] std::size_t binary128ValueSteps(std::span<Number> values, Sums<PREC::FLT128, squaresMode>& sums)
{
    if (!canStartRunningSums(sums))
        return 0;
    Sums<PREC::FLT128, squaresMode> local = sums;
    std::size_t taken = 0;
    for (Number& x : values) {
        prefetchAPageAhead(&x);
        if (!quadStep<Route::packed>(x, local))
            break;
        ++taken;
    }
    sums = local;
    return taken;
}

}  // namespace

}  // namespace number_internal
