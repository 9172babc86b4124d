/*
 * Converts listed tokens into Numbers, into a caller's span or through a new ValueBlocks for each
 * replay.
 */
#include "profiler/token_replay.h"

#include "number/text_in_buffer.h"
#include "profiler/value_blocks.h"

TokenList::Iterator convertTokens(const TokenList& tokens, TokenList::Iterator token, std::span<Number> values)
{
    // No end check: at least values.size() tokens must remain.
    for (Number& value : values) {
        convertTextInBuffer(*token, tokens.text(), value);
        ++token;
    }
    return token;
}

ValueReplay replayTokens(const TokenList& tokens)
{
    return [&tokens](const ValueBlockSink& take) {
        ValueBlocks blocks(take);
        blocks.add(tokens);
        blocks.finish();
    };
}
