// Micro-benchmarks of the numeric core: text construction, the operators and
// functions in both modes, formatting, and the exception-flag handling that
// brackets every operation.
#include <benchmark/benchmark.h>

#include <cfenv>
#include <string>

#include "number/internal/fpflags.h"
#include "number/number.h"

using namespace number_internal;

namespace {

void textConstruction(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        Number number(text);
        benchmark::DoNotOptimize(number);
    }
    num_except = 0;
}
BENCHMARK_CAPTURE(textConstruction, integer, std::string("734291"));
BENCHMARK_CAPTURE(textConstruction, binaryFraction, std::string("2.75"));
BENCHMARK_CAPTURE(textConstruction, shortDecimal, std::string("4821.375912"));
BENCHMARK_CAPTURE(textConstruction, longDecimal, std::string("3.14159265358979323846264338327950288"));
BENCHMARK_CAPTURE(textConstruction, negative, std::string("-4821.375912"));
BENCHMARK_CAPTURE(textConstruction, exponent, std::string("4.821375912e3"));
BENCHMARK_CAPTURE(textConstruction, junk, std::string("12abc"));

// Operands of each mode: exact doubles, or texts that need binary128.
struct Operands {
    Number a;
    Number b;
};

Operands doubles()
{
    return {Number(1.5), Number(2.25)};
}
Operands quads()
{
    return {Number("0.1"), Number("0.7")};
}

template <class Operation>
void operation(benchmark::State& state, Operands (*make)(), Operation apply)
{
    Operands operands = make();
    for (auto _ : state) {
        Number receiver = operands.a;
        benchmark::DoNotOptimize(apply(receiver, operands.b));
        benchmark::ClobberMemory();
    }
}

#define ZORBEL_OPERATOR_BENCH(name, op)                                                                           \
    BENCHMARK_CAPTURE(operation, name##_double, doubles, [](Number& r, Number& b) { return r op b; });            \
    BENCHMARK_CAPTURE(operation, name##_quad, quads, [](Number& r, Number& b) { return r op b; });                \
    BENCHMARK_CAPTURE(operation, name##_assign_double, doubles, [](Number& r, Number& b) { return r op## = b; }); \
    BENCHMARK_CAPTURE(operation, name##_assign_quad, quads, [](Number& r, Number& b) { return r op## = b; })

ZORBEL_OPERATOR_BENCH(add, +);
ZORBEL_OPERATOR_BENCH(subtract, -);
ZORBEL_OPERATOR_BENCH(multiply, *);
ZORBEL_OPERATOR_BENCH(divide, /);

// Whole numbers of three sizes: small ones, whose results are exact in
// double; ones whose results reach 2^53, where the operators look at the
// flags to see whether a double rounded them (2^53 + 2 is exact); and ones
// whose products a double rounds, which are redone in binary128.
Operands smallWholeNumbers()
{
    return {Number(734291.0), Number(5829.0)};
}
Operands wholeNumbersAt2To53()
{
    return {Number(0x1p53), Number(2.0)};
}
Operands largeWholeNumbers()
{
    return {Number(999999999.0), Number(999999999.0)};
}

// Both operands afresh each time, since a retry promotes them in place.
template <class Operation>
void freshOperation(benchmark::State& state, Operands (*make)(), Operation apply)
{
    Operands operands = make();
    for (auto _ : state) {
        Number receiver = operands.a;
        Number argument = operands.b;
        benchmark::DoNotOptimize(apply(receiver, argument));
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(freshOperation, add_smallWhole, smallWholeNumbers, [](Number& r, Number& b) { return r + b; });
BENCHMARK_CAPTURE(freshOperation, multiply_smallWhole, smallWholeNumbers, [](Number& r, Number& b) { return r * b; });
BENCHMARK_CAPTURE(freshOperation, add_wholeAt2To53, wholeNumbersAt2To53, [](Number& r, Number& b) { return r + b; });
BENCHMARK_CAPTURE(freshOperation, multiply_largeWhole, largeWholeNumbers, [](Number& r, Number& b) { return r * b; });
BENCHMARK_CAPTURE(freshOperation, multiply_assign_largeWhole, largeWholeNumbers,
                  [](Number& r, Number& b) { return r *= b; });

BENCHMARK_CAPTURE(operation, pow_double, doubles, [](Number& r, Number& b) { return r.pow(b); });
BENCHMARK_CAPTURE(operation, pow_quad, quads, [](Number& r, Number& b) { return r.pow(b); });
BENCHMARK_CAPTURE(operation, pow_squareRoot, quads, [](Number& r, Number&) { return r.pow(Number(0.5)); });

// One token of the profiler's accumulation: sum += x, sum of squares += x * x.
void accumulationStep(benchmark::State& state, Number x)
{
    Number sum(0.0);
    Number sumOfSquares(0.0);
    for (auto _ : state) {
        sum += x;
        sumOfSquares += x * x;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(sumOfSquares);
    }
}
BENCHMARK_CAPTURE(accumulationStep, double, Number(3.0));
BENCHMARK_CAPTURE(accumulationStep, quad, Number("0.1"));

void formatting(benchmark::State& state, Number value)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(value.toString());
}
BENCHMARK_CAPTURE(formatting, double, Number(2.5));
BENCHMARK_CAPTURE(formatting, doubleLong, Number(1.0 / 3.0));
BENCHMARK_CAPTURE(formatting, quad, Number("2887.081274208407027116440249768364"));

// The flag handling alone: clearing, then testing with nothing raised or with
// the inexact flag that most double arithmetic on large sums raises.
void flagHandling(benchmark::State& state, bool raiseInexact)
{
    Number value(1.0);
    volatile double third = 1.0;
    for (auto _ : state) {
        value.clearFlags();
        if (raiseInexact)
            benchmark::DoNotOptimize(third / 3.0);
        value.testFlags();
    }
}
BENCHMARK_CAPTURE(flagHandling, clean, false);
BENCHMARK_CAPTURE(flagHandling, inexact, true);

// Each access to the flags on its own: a read of MXCSR, a read of both
// registers, a blind write of MXCSR, a clear of the x87 status word (fnclex)
// and the clearing at the start of every operation.
template <class Access>
void flagAccess(benchmark::State& state, Access access)
{
    for (auto _ : state)
        access();
}
BENCHMARK_CAPTURE(flagAccess, readMxcsr, [] { benchmark::DoNotOptimize(fpflags::readAfterDoubleArithmetic()); });
BENCHMARK_CAPTURE(flagAccess, readBoth, [] { benchmark::DoNotOptimize(fpflags::read()); });
BENCHMARK_CAPTURE(flagAccess, writeMxcsr, [] { fpflags::dropRaisedSince(fpflags::State{0x1f80, 0}); });
BENCHMARK_CAPTURE(flagAccess, clearX87, [] { fpflags::clear(fpflags::State{0x1f80, FE_INEXACT}); });
BENCHMARK_CAPTURE(flagAccess, clearAll, [] { benchmark::DoNotOptimize(fpflags::clearAll()); });

// What glibc's own calls would cost in the same place.
void glibcFlagHandling(benchmark::State& state)
{
    for (auto _ : state) {
        std::feclearexcept(FE_ALL_EXCEPT);
        benchmark::DoNotOptimize(std::fetestexcept(FE_ALL_EXCEPT));
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}
BENCHMARK(glibcFlagHandling);

}  // namespace

BENCHMARK_MAIN();
