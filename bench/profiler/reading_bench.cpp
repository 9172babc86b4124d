// Micro-benchmarks of the profiler's work before the conversion: taking in
// the file and splitting it into tokens, each on fresh memory as in a run of
// the program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profiler/file_contents.h"
#include "profiler/growing_buffer.h"
#include "profiler/tokens.h"
#include "reference/data_shapes.h"

namespace {

constexpr std::size_t tokenCount = 1'000'000;

// One number a line, of a row of the table of shapes, as the comparison bench writes them.
std::string numberLines(std::string_view shape)
{
    return data_shapes::shapedFile(data_shapes::shapeNamed(shape), 20261222, tokenCount, {},
                                   data_shapes::Layout::lines);
}

// The token list made, and walked once as the conversion walks it: the
// list keeps where runs begin and end, and the tokens come out on the way.
void splitting(benchmark::State& state, std::string_view shape)
{
    std::string const text = numberLines(shape);
    for (auto _ : state) {
        TokenList tokens = splitTokenList(text);
        std::size_t bytes = 0;
        for (std::string_view token : tokens)
            bytes += token.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokenCount));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(splitting, integers, "integers")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(splitting, decimals, "decimals")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(splitting, mix, "mix")->Unit(benchmark::kMillisecond);

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The decimals as a file in the system's cache, taken in by mapping or by reading.
void takingInAFile(benchmark::State& state, bool mapped)
{
    std::string const text = numberLines("decimals");
    File file(std::tmpfile(), &std::fclose);
    std::fwrite(text.data(), 1, text.size(), file.get());
    std::fflush(file.get());
    for (auto _ : state) {
        std::rewind(file.get());
        if (mapped) {
            FileContents contents;
            contents.load(file.get());
            benchmark::DoNotOptimize(contents.text().back());
        } else {
            GrowingBuffer contents;
            contents.readAll(file.get());
            benchmark::DoNotOptimize(contents.text().back());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(takingInAFile, mapped, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(takingInAFile, read, false)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
