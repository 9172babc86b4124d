#include "profiler/token_replay.h"

#include <algorithm>
#include <vector>

#include "number/text_in_buffer.h"
#include "profiler/stddev.h"

TokenList::Iterator convertTokens(const TokenList& tokens, TokenList::Iterator token, std::span<Number> values)
{
    for (Number& value : values) {
        convertTextInBuffer(*token, tokens.text(), value);
        ++token;
    }
    return token;
}

ValueReplay replayTokens(const TokenList& tokens)
{
    return [&tokens](const ValueBlockSink& take) {
        std::vector<Number> block(std::min(valuesPerBlock, tokens.size()));
        auto token = tokens.begin();
        for (std::size_t left = tokens.size(); left > 0; left -= std::min(left, block.size())) {
            std::span<Number> values(block.data(), std::min(left, block.size()));
            token = convertTokens(tokens, token, values);
            take(values);
        }
    };
}
