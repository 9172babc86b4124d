// The accumulation of sums and squares, per value, as the profiler runs it
// (addValuesAndSquares) and as the loop of operators it stands in for, on data
// of each mode; the running binary128 sum alone on each of its routes; and
// each of the sixteen operators in both modes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "number/add_values_and_squares.h"
#include "number/number.h"
#include "number/shortcuts/quad_packed.h"
#include "number/shortcuts/quad_unpacked.h"
#include "reference/data_shapes.h"
#include "reference/profiler_reference.h"

using namespace number_internal;

namespace {

// Values of a row of the table of shapes, converted from their texts as
// the profiler converts them: integers below a million (exact doubles),
// decimals with up to six fraction digits (binary128), a mix, and readings
// around zero of either sign. Small enough to stay in the caches, so that
// the arithmetic is measured and not the memory.
std::vector<Number> makeValues(std::string_view shape)
{
    const std::string text = data_shapes::shapedFile(data_shapes::shapeNamed(shape), 9, 1 << 16, {});
    std::vector<Number> values;
    for (const std::string& token : profiler_reference::scanTokens(text))
        values.emplace_back(token);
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

void accumulation(benchmark::State& state, Accumulation accumulate, std::string_view shape)
{
    const std::vector<Number> fresh = makeValues(shape);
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
BENCHMARK_CAPTURE(accumulation, routine_integers, addValuesAndSquares, "integers");
BENCHMARK_CAPTURE(accumulation, routine_decimals, addValuesAndSquares, "decimals");
BENCHMARK_CAPTURE(accumulation, routine_mix, addValuesAndSquares, "mix");
BENCHMARK_CAPTURE(accumulation, routine_signed_readings, addValuesAndSquares, "signed_readings");
BENCHMARK_CAPTURE(accumulation, operators_integers, operatorLoop, "integers");
BENCHMARK_CAPTURE(accumulation, operators_decimals, operatorLoop, "decimals");
BENCHMARK_CAPTURE(accumulation, operators_mix, operatorLoop, "mix");
BENCHMARK_CAPTURE(accumulation, operators_signed_readings, operatorLoop, "signed_readings");

// The running binary128 sum alone, on the stored bits as a run keeps them:
// a faster route, with the unpacked sum for the values it leaves and the
// __float128 operator for those that one leaves, against the unpacked sum
// alone.
namespace packed = quad::packed;
using PackedSum = bool (*)(packed::Value a, packed::Value b, packed::Value& sum);

bool unpackedSum(packed::Value a, packed::Value b, packed::Value& sum)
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
void runningSum(benchmark::State& state, Route<route>, std::string_view shape)
{
    std::vector<packed::Value> values;
    for (const Number& x : makeValues(shape))
        values.push_back(packed::fromQuad(x.flt128));
    packed::Value start = packed::fromQuad(1000);
    for (auto _ : state) {
        packed::Value sum = start;
        for (packed::Value x : values) {
            if (!route(sum, x, sum) && !unpackedSum(sum, x, sum))
                sum = packed::fromQuad(packed::toQuad(sum) + packed::toQuad(x));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_value"] = nanosecondsPerValue(values.size());
}
BENCHMARK_CAPTURE(runningSum, in_run_decimals, Route<packed::sumInRun>{}, "decimals");
BENCHMARK_CAPTURE(runningSum, in_binade_decimals, Route<packed::sumInBinade>{}, "decimals");
BENCHMARK_CAPTURE(runningSum, unpacked_decimals, Route<noRoute>{}, "decimals");
BENCHMARK_CAPTURE(runningSum, in_run_signed_readings, Route<packed::sumInRun>{}, "signed_readings");
BENCHMARK_CAPTURE(runningSum, in_binade_signed_readings, Route<packed::sumInBinade>{}, "signed_readings");
BENCHMARK_CAPTURE(runningSum, unpacked_signed_readings, Route<noRoute>{}, "signed_readings");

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
