/*
 * Finds which tokens are at fault in the blocks that conversion noted, by converting them again
 * one at a time. Each kind of fault becomes a count and the byte offset of its first token, and
 * addFaults() joins the results of successive pieces of the input.
 */
#include "profiler/token_audit.h"

#include <string_view>

#include "number/text_in_buffer.h"

namespace {

// Whether a NUL byte ends the piece `token` of `text` before its run does.
bool cutByNul(std::string_view token, std::string_view text)
{
    const auto end = static_cast<std::size_t>(token.data() - text.data()) + token.size();
    return end < text.size() && text[end] == '\0';
}

void audit(TokenList::Iterator token, std::size_t count, std::string_view text, TokenFaults& faults)
{
    for (; count > 0; --count, ++token) {
        const std::string_view piece = *token;
        const auto at = static_cast<std::size_t>(piece.data() - text.data());
        // Cleared for each token, so that the bits read below are this token's alone.
        num_except = 0;
        Number value;
        convertTextInBuffer(piece, text, value);
        if (num_except & (EXC_INPUT_INF | EXC_NEG_INF))
            faults.outOfRange.add(at);
        else if (num_except & EXC_SYNTAX || cutByNul(piece, text))
            faults.notNumbers.add(at);
    }
}

void addTally(Tally& into, const Tally& more, std::size_t offset)
{
    // An empty tally would otherwise leave `offset` in firstAt and no longer equal a fresh one.
    if (more.count == 0)
        return;
    // Pieces must be added in input order, as the first offset stays: {2, 10} plus {3, 5} at
    // offset 100 gives {5, 10}, while an empty tally gives {3, 105}.
    if (into.count == 0)
        into.firstAt = more.firstAt + offset;
    into.count += more.count;
}

}  // namespace

void addFaults(TokenFaults& into, const TokenFaults& more, std::size_t offset)
{
    addTally(into.notNumbers, more.notNumbers, offset);
    addTally(into.outOfRange, more.outOfRange, offset);
    addTally(into.splits.runs, more.splits.runs, offset);
    into.splits.tokens += more.splits.tokens;
}

void TokenAudit::keepBlock(const TokenList::Iterator& first, std::size_t count)
{
    blocks.push_back({first, count});
}

TokenFaults TokenAudit::faults(const TokenList& tokens) const
{
    TokenFaults faults;
    faults.splits = tokens.splitRuns();
    // Returns before the kept blocks, whose tokens would be counted twice.
    if (tokens.mayEndAtNul()) {
        audit(tokens.begin(), tokens.size(), tokens.text(), faults);
        return faults;
    }
    for (const Block& block : blocks)
        audit(block.first, block.count, tokens.text(), faults);
    return faults;
}
