// Micro-benchmarks of the profiler's work before the conversion: taking in
// the file and splitting it into tokens, each on fresh memory as in a run of
// the program.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "profiler/file_contents.h"
#include "profiler/growing_buffer.h"
#include "profiler/tokens.h"

namespace {

constexpr std::size_t tokenCount = 1'000'000;

// One number a line, of the three shapes of bench/profiler/compare.py.
std::string numberLines(char shape)
{
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> integer(0, 999'999), whole(0, 9'999), places(1, 6), coin(0, 1);
    std::string text;
    for (std::size_t i = 0; i < tokenCount; ++i) {
        bool decimal = shape == 'd' || (shape == 'm' && coin(random));
        if (!decimal) {
            text += std::to_string(integer(random));
        } else {
            int digits = places(random);
            std::string fraction = std::to_string(std::uniform_int_distribution<int>(0, 999'999)(random));
            fraction.resize(static_cast<std::size_t>(digits), '0');
            text += std::to_string(whole(random)) + "." + fraction;
        }
        text += '\n';
    }
    return text;
}

// The token list made, and walked once as the conversion walks it: the
// list keeps where runs begin and end, and the tokens come out on the way.
void splitting(benchmark::State& state, char shape)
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
BENCHMARK_CAPTURE(splitting, integers, 'i')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(splitting, decimals, 'd')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(splitting, mix, 'm')->Unit(benchmark::kMillisecond);

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The decimals as a file in the system's cache, taken in by mapping or by reading.
void takingInAFile(benchmark::State& state, bool mapped)
{
    std::string const text = numberLines('d');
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
