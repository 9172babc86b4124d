// The rung of the accumulation ladder for a chunk of doubles whose steps
// keep a double sum and raise no flag, with a sum of squares in either mode.
#pragma once

#include <cstddef>
#include <span>

#include "number/internal/fpflags.h"
#include "number/number.h"
#include "number/shortcuts/accumulation_steps.h"
#include "number/shortcuts/page_ahead.h"

namespace number_internal {

namespace {

// Double steps on the packed route, one after another, from flags as clean
// as `cleared`, as many of the chunk as it takes: where one of them raised a
// flag, the chunk is taken again step by step up to that step. Values whose
// squares round are promoted only once their steps are kept. Returns how many
// steps it took.
template <PREC squaresMode>
[[gnu::always_inline]] inline std::size_t doubleValueSteps(std::span<Number> chunk,
                                                           Sums<PREC::DOUBLE, squaresMode>& sums,
                                                           fpflags::State cleared)
{
    fpflags::dropRaisedSince(cleared);
    // On a copy that never needs an address, so that it stays in registers.
    Sums<PREC::DOUBLE, squaresMode> running = sums;
    pin(running);
    std::size_t stepped = 0;
    std::size_t rounded = 0;
    for (Number& x : chunk) {
        // Without it a run of doubles would wait for the first lines of every page.
        prefetchAPageAhead(&x);
        bool squareRounds = false;
        if (!doubleStep<Route::packed>(x, running, squareRounds))
            break;
        rounded += squareRounds;
        ++stepped;
    }
    pin(running);
    if (raisedAny())
        return doubleStepsUntilOneRaises<Route::packed>(chunk.first(stepped), sums);
    for (std::size_t i = 0; rounded > 0 && i < stepped; ++i) {
        if (doubleSquare(chunk[i].dbl) == DoubleSquare::rounds) {
            promoteInPlace(chunk[i]);
            --rounded;
        }
    }
    sums = running;
    return stepped;
}

}  // namespace

}  // namespace number_internal
