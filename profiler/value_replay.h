// A second look at the data: the values of every token again, in the order of the first pass.
#pragma once

#include <functional>
#include <span>

#include "number/number.h"

// Receives the values of one block of tokens.
using ValueBlockSink = std::function<void(std::span<const Number>)>;

// Converts every token of the input again, as the first pass did, and hands
// the values to `take` a block at a time, in order.
using ValueReplay = std::function<void(const ValueBlockSink& take)>;
