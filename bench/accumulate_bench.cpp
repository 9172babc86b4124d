// The accumulation of sums and squares, per value, as the profiler runs it
// (addValuesAndSquares) and as the loop of operators it stands in for, on data
// of each mode; the running binary128 sum alone on each of its routes; and
// each of the sixteen operators in both modes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "number/add_values_and_squares.h"
#include "number/number.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"

using namespace number_internal;

namespace {

// The shapes of the profiler's bench files: integers below a million (exact
// doubles) and decimals with up to six fraction digits (binary128), and
// those decimals with either sign, as readings around zero have them.
Number integerValue(std::mt19937_64& random)
{
    return Number(static_cast<double>(random() % 1'000'000));
}

Number decimalValue(std::mt19937_64& random)
{
    int places = 1 + static_cast<int>(random() % 6);
    std::uint64_t scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    std::string text = std::to_string(random() % 10'000) + "." + std::to_string(scale + random() % scale).substr(1);
    return Number(text);
}

Number signedDecimalValue(std::mt19937_64& random)
{
    Number x = decimalValue(random);
    return random() % 2 == 1 ? x.negate() : x;
}

enum class Data {
    integers,
    decimals,
    mix,
    signedDecimals
};

// Small enough to stay in the caches, so that the arithmetic is measured and
// not the memory.
std::vector<Number> makeValues(Data data)
{
    std::mt19937_64 random(9);
    std::vector<Number> values(1 << 16);
    for (Number& x : values) {
        bool decimal = data == Data::decimals || (data == Data::mix && random() % 2 == 1);
        x = data == Data::signedDecimals ? signedDecimalValue(random)
            : decimal                    ? decimalValue(random)
                                         : integerValue(random);
    }
    num_except = 0;
    return values;
}

// A rate of values per nanosecond, inverted: nanoseconds per value.
benchmark::Counter nanosecondsPerValue(std::size_t count)
{
    return benchmark::Counter(static_cast<double>(count) * 1e-9,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void operatorLoop(std::span<Number> values, Number& sum, Number& sumOfSquares)
{
    for (Number& x : values)
        addValueAndSquare(x, sum, sumOfSquares);
}

// Each pass starts from the fresh list, since the first one promotes values
// in place as the profiler's single pass does.
using Accumulation = void (*)(std::span<Number> values, Number& sum, Number& sumOfSquares);

void accumulation(benchmark::State& state, Accumulation accumulate, Data data)
{
    const std::vector<Number> fresh = makeValues(data);
    std::vector<Number> values;
    for (auto _ : state) {
        state.PauseTiming();
        values = fresh;
        Number sum(0.0);
        Number sumOfSquares(0.0);
        state.ResumeTiming();
        accumulate(values, sum, sumOfSquares);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(sumOfSquares);
    }
    state.counters["ns_per_value"] = nanosecondsPerValue(fresh.size());
}
BENCHMARK_CAPTURE(accumulation, routine_double, addValuesAndSquares, Data::integers);
BENCHMARK_CAPTURE(accumulation, routine_binary128, addValuesAndSquares, Data::decimals);
BENCHMARK_CAPTURE(accumulation, routine_mix, addValuesAndSquares, Data::mix);
BENCHMARK_CAPTURE(accumulation, routine_signed_decimals, addValuesAndSquares, Data::signedDecimals);
BENCHMARK_CAPTURE(accumulation, operators_double, operatorLoop, Data::integers);
BENCHMARK_CAPTURE(accumulation, operators_binary128, operatorLoop, Data::decimals);
BENCHMARK_CAPTURE(accumulation, operators_mix, operatorLoop, Data::mix);
BENCHMARK_CAPTURE(accumulation, operators_signed_decimals, operatorLoop, Data::signedDecimals);

// The running binary128 sum alone, on the stored bits as a run keeps them:
// a faster route, with the general unpacked sum for the values it leaves and
// the __float128 operator for those that one leaves, against the general sum
// alone.
namespace packed = quad::packed;
using PackedSum = bool (*)(packed::Value a, packed::Value b, packed::Value& sum);

bool generalSum(packed::Value a, packed::Value b, packed::Value& sum)
{
    quad::Unpacked x, y, result;
    if (!quad::unpack(packed::toQuad(a), x) || !quad::unpack(packed::toQuad(b), y) || !quad::add(x, y, result))
        return false;
    sum = packed::fromQuad(quad::pack(result));
    return true;
}

bool noRoute(packed::Value, packed::Value, packed::Value&)
{
    return false;
}

// The route as a type, so that the loop calls it directly and inlines it.
template <PackedSum route>
struct Route {
};

template <PackedSum route>
void runningSum(benchmark::State& state, Route<route>, Data data)
{
    std::vector<packed::Value> values;
    for (const Number& x : makeValues(data))
        values.push_back(packed::fromQuad(x.flt128));
    packed::Value start = packed::fromQuad(1000);
    for (auto _ : state) {
        packed::Value sum = start;
        for (packed::Value x : values) {
            if (!route(sum, x, sum) && !generalSum(sum, x, sum))
                sum = packed::fromQuad(packed::toQuad(sum) + packed::toQuad(x));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_value"] = nanosecondsPerValue(values.size());
}
BENCHMARK_CAPTURE(runningSum, in_run_decimals, Route<packed::sumInRun>{}, Data::decimals);
BENCHMARK_CAPTURE(runningSum, in_binade_decimals, Route<packed::sumInBinade>{}, Data::decimals);
BENCHMARK_CAPTURE(runningSum, general_decimals, Route<noRoute>{}, Data::decimals);
BENCHMARK_CAPTURE(runningSum, in_run_signed_decimals, Route<packed::sumInRun>{}, Data::signedDecimals);
BENCHMARK_CAPTURE(runningSum, in_binade_signed_decimals, Route<packed::sumInBinade>{}, Data::signedDecimals);
BENCHMARK_CAPTURE(runningSum, general_signed_decimals, Route<noRoute>{}, Data::signedDecimals);

// Operand pairs of each mode, of the profiler's kind: both operators run on
// the same pair every time and deliver into a fresh receiver.
std::pair<Number, Number> operands(bool binary128)
{
    if (binary128)
        return {Number("4821.375912"), Number("12.5625001")};
    return {Number(4821.0), Number(12.5)};
}

template <class Operator>
void oneOperator(benchmark::State& state, bool binary128, Operator apply)
{
    auto [a, b] = operands(binary128);
    for (auto _ : state) {
        Number receiver = a;
        Number argument = b;
        benchmark::DoNotOptimize(apply(receiver, argument));
        benchmark::ClobberMemory();
    }
}

#define ZORBEL_OPERATOR(name, op)                                                                               \
    BENCHMARK_CAPTURE(oneOperator, name##_lvalue_double, false, [](Number& r, Number& a) { return r op a; });   \
    BENCHMARK_CAPTURE(oneOperator, name##_lvalue_binary128, true, [](Number& r, Number& a) { return r op a; }); \
    BENCHMARK_CAPTURE(oneOperator, name##_rvalue_double, false,                                                 \
                      [](Number& r, Number& a) { return r op std::move(a); });                                  \
    BENCHMARK_CAPTURE(oneOperator, name##_rvalue_binary128, true,                                               \
                      [](Number& r, Number& a) { return r op std::move(a); })

ZORBEL_OPERATOR(add, +);
ZORBEL_OPERATOR(add_assign, +=);
ZORBEL_OPERATOR(subtract, -);
ZORBEL_OPERATOR(subtract_assign, -=);
ZORBEL_OPERATOR(multiply, *);
ZORBEL_OPERATOR(multiply_assign, *=);
ZORBEL_OPERATOR(divide, /);
ZORBEL_OPERATOR(divide_assign, /=);

}  // namespace

BENCHMARK_MAIN();
