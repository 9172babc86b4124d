// Evaluation time per byte of expression text, over texts from 10 bytes to
// 10 MB: it must stay flat, since tokenizing and parsing are linear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "expression/parser.h"

namespace {

// "1+1+…+1", `size` bytes long (one byte shorter for an even size).
std::string longSum(std::size_t size)
{
    std::string text = "1";
    while (text.size() + 2 <= size)
        text += "+1";
    return text;
}

// Sums of parenthesised 1s, each nested as deep as the bound allows.
std::string deepNesting(std::size_t size)
{
    const std::size_t depth = std::min(Parser::maxNesting, (size - 1) / 2);
    const std::string block = std::string(depth, '(') + "1" + std::string(depth, ')');
    std::string text = block;
    while (text.size() + 1 + block.size() <= size)
        text += "+" + block;
    return text;
}

// One literal of `size` bytes: "0.333…3".
std::string longLiteral(std::size_t size)
{
    return "0." + std::string(size - 2, '3');
}

void evaluate(benchmark::State& state, std::string (*build)(std::size_t))
{
    const std::string text = build(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        Parser parser(text);
        benchmark::DoNotOptimize(parser.parse());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10, 10'000'000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK_CAPTURE(evaluate, longSum, longSum)->Apply(sizes);
BENCHMARK_CAPTURE(evaluate, deepNesting, deepNesting)->Apply(sizes);
BENCHMARK_CAPTURE(evaluate, longLiteral, longLiteral)->Apply(sizes);

BENCHMARK_MAIN();
