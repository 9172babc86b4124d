/*
 * Values gather in one buffer whose fill level outlives each add, so blocks break at the same
 * values however the input is cut into lists; a closing finish hands on the remainder.
 */
#include "profiler/value_blocks.h"

#include <algorithm>
#include <utility>

#include "profiler/token_replay.h"

ValueBlocks::ValueBlocks(Sink sink, Audit audit)
    : sink(std::move(sink)), values(valuesPerBlock), audited(audit == Audit::faults)
{
}

void ValueBlocks::add(const TokenList& tokens, std::uint64_t offset)
{
    if (converted == 0)
        started = Clock::now();
    TokenAudit audit;
    auto token = tokens.begin();
    for (std::size_t left = tokens.size(); left > 0;) {
        // With 16000 values held and 1000 tokens left, this takes 384, hands on the full block,
        // then takes 616.
        const std::size_t taken = std::min(left, values.size() - filled);
        const TokenList::Iterator first = token;
        const Clock::time_point start = Clock::now();
        if (audited)
            num_except = 0;  // the conversions below or their faults into it
        token = convertTokens(tokens, token, std::span(values).subspan(filled, taken));
        converting += Clock::now() - start;
        if (audited)
            audit.noteBlock(first, taken);
        filled += taken;
        converted += taken;
        left -= taken;
        if (filled == values.size())
            finish();
    }
    if (audited) {
        const Clock::time_point start = Clock::now();
        addFaults(found, audit.faults(tokens), offset);
        auditing += Clock::now() - start;
    }
}

void ValueBlocks::finish()
{
    // An input of exactly 16384 tokens was already handed on by add, so the sink gets no empty
    // block.
    if (filled == 0)
        return;
    sink(std::span(values).first(filled));
    filled = 0;
}
