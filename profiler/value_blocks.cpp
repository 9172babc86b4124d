#include "profiler/value_blocks.h"

#include <algorithm>
#include <utility>

#include "profiler/token_replay.h"

ValueBlocks::ValueBlocks(Sink sink) : sink(std::move(sink)), values(valuesPerBlock) {}

void ValueBlocks::add(const TokenList& tokens)
{
    if (converted == 0)
        started = Clock::now();
    auto token = tokens.begin();
    for (std::size_t left = tokens.size(); left > 0;) {
        const std::size_t taken = std::min(left, values.size() - filled);
        const Clock::time_point start = Clock::now();
        token = convertTokens(tokens, token, std::span(values).subspan(filled, taken));
        converting += Clock::now() - start;
        filled += taken;
        converted += taken;
        left -= taken;
        if (filled == values.size())
            finish();
    }
}

void ValueBlocks::finish()
{
    if (filled == 0)
        return;
    sink(std::span(values).first(filled));
    filled = 0;
}
