// The values of a token list whose text is all in memory, converted block by block.
#pragma once

#include <span>

#include "number/number.h"
#include "profiler/tokens.h"
#include "profiler/value_replay.h"

// Converts as many tokens from `token` on as `values` has room for, each with
// the whole text readable around it; returns where the next block's tokens begin.
TokenList::Iterator convertTokens(const TokenList& tokens, TokenList::Iterator token, std::span<Number> values);

// The tokens converted again, one block of valuesPerBlock at a time. The
// list must outlive the replay.
ValueReplay replayTokens(const TokenList& tokens);
