// Conversion of number texts into Number, per shape, as the profiler's
// parsing phase does it: a list of different texts of one shape converted
// into a reserved value list. Items per second are tokens per second.
// Each shape runs through the text constructor, through the shortcut on views
// and on tokens inside one file (falling back to the general conversion, as
// the profiler does) and through the general conversion alone; storeOnly is
// the cost of the loop and the store without any conversion.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "number/internal/text_conversion.h"
#include "number/number.h"
#include "number/shortcuts/text_conversion.h"
#include "number/text_in_buffer.h"

using namespace number_internal;

namespace {

using Random = std::mt19937_64;
constexpr std::size_t textCount = 4096;

std::string digits(Random& random, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char>('0' + random() % 10);
    return text;
}

int between(Random& random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

// The shapes of the profiler's bench files and the other common ones.
std::string integer(Random& random)
{
    return std::to_string(random() % 1000000);
}
std::string negativeInteger(Random& random)
{
    return integer(random).insert(0, 1, '-');
}
std::string shortDecimal(Random& random)
{
    return std::to_string(random() % 10000) + "." + digits(random, between(random, 1, 6));
}
std::string longDecimal(Random& random)
{
    return std::to_string(random() % 100) + "." + digits(random, between(random, 18, 32));
}
std::string exponent(Random& random)
{
    return std::to_string(random() % 10) + "." + digits(random, between(random, 1, 8)) + "e" +
           std::to_string(between(random, -20, 20));
}
// Scientific notation far beyond the exponents of everyday data, with a
// sign: 6.02214076e+123, -3.14159e-250.
std::string signedScientific(Random& random, int low, int high)
{
    std::string text = random() % 2 ? "-" : "";
    text += std::to_string(1 + random() % 9) + "." + digits(random, between(random, 1, 8));
    return text + "e" + std::to_string(between(random, low, high));
}
std::string largeExponent(Random& random)
{
    return signedScientific(random, 100, 300);
}
std::string smallExponent(Random& random)
{
    return signedScientific(random, -300, -100);
}
// Decimals of 36 significant digits, one to six of them before the point.
std::string digits36(Random& random)
{
    int before = between(random, 1, 6);
    return std::to_string(1 + random() % 9) + digits(random, before - 1) + "." + digits(random, 36 - before);
}
// The first token that reading with %63s makes of a 70-digit integer.
std::string integer63(Random& random)
{
    return std::to_string(1 + random() % 9) + digits(random, 62);
}
// Texts the shortcut leaves alone: hexadecimal, and values beyond the binary128 range.
std::string generalOnly(Random& random)
{
    if (random() % 2 == 0)
        return "0x" + std::to_string(random() % 100000) + "p-3";
    return std::to_string(random() % 1000) + "e" + std::to_string(between(random, 5000, 6000));
}

std::vector<std::string> texts(std::string (*make)(Random&))
{
    Random random(7);
    std::vector<std::string> list;
    for (std::size_t i = 0; i < textCount; ++i)
        list.push_back(make(random));
    return list;
}

Number throughConstructor(const std::string& text)
{
    return Number(text.c_str());
}

// The profiler's route: the characters of a token in the file, not NUL-terminated.
Number throughShortcut(const std::string& text)
{
    Number number;
    if (convertTextShortcut(std::string_view(text), number))
        return number;
    return convertText(text.c_str());
}

Number throughGeneralConversion(const std::string& text)
{
    return convertText(text.c_str());
}

// No conversion: what the loop, the call and the store cost by themselves.
Number storeOnly(const std::string& text)
{
    return Number(static_cast<double>(text.size()));
}

void convert(benchmark::State& state, std::string (*make)(Random&), Number (*route)(const std::string&))
{
    std::vector<std::string> list = texts(make);
    std::vector<Number> values;
    values.reserve(list.size());
    for (auto _ : state) {
        values.clear();
        for (const std::string& text : list)
            values.push_back(route(text));
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    num_except = 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}

// The profiler's route exactly: the texts as tokens of one file, each
// converted with the whole file readable around it.
void convertInFile(benchmark::State& state, std::string (*make)(Random&))
{
    std::string file;
    std::vector<std::string_view> tokens;
    for (const std::string& text : texts(make))
        file += text + "\n";
    for (std::size_t start = 0, end; start < file.size(); start = end + 1) {
        end = file.find('\n', start);
        tokens.push_back(std::string_view(file).substr(start, end - start));
    }
    std::vector<Number> values;
    values.reserve(tokens.size());
    for (auto _ : state) {
        values.clear();
        for (std::string_view token : tokens) {
            Number number;
            convertTextInBuffer(token, file, number);
            values.push_back(number);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    num_except = 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tokens.size()));
}

#define CONVERSION_BENCHMARKS(shape)                                            \
    BENCHMARK_CAPTURE(convert, shape##_constructor, shape, throughConstructor); \
    BENCHMARK_CAPTURE(convert, shape##_view, shape, throughShortcut);           \
    BENCHMARK_CAPTURE(convertInFile, shape##_inFile, shape);                    \
    BENCHMARK_CAPTURE(convert, shape##_general, shape, throughGeneralConversion)

BENCHMARK_CAPTURE(convert, integer_storeOnly, integer, storeOnly);
CONVERSION_BENCHMARKS(integer);
CONVERSION_BENCHMARKS(negativeInteger);
CONVERSION_BENCHMARKS(shortDecimal);
CONVERSION_BENCHMARKS(longDecimal);
CONVERSION_BENCHMARKS(exponent);
CONVERSION_BENCHMARKS(largeExponent);
CONVERSION_BENCHMARKS(smallExponent);
CONVERSION_BENCHMARKS(digits36);
CONVERSION_BENCHMARKS(integer63);
CONVERSION_BENCHMARKS(generalOnly);

}  // namespace

BENCHMARK_MAIN();
