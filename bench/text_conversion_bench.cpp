// Conversion of number texts into Number, per shape, as the profiler's
// parsing phase does it: a list of different texts of one shape converted
// into a reserved value list. Items per second are tokens per second.
// Each shape runs through the text constructor, through the shortcut on views
// and on tokens inside one file (falling back to the general conversion, as
// the profiler does) and through the general conversion alone; storeOnly is
// the cost of the loop and the store without any conversion.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "number/internal/text_conversion.h"
#include "number/internal/text_ladder.h"
#include "number/number.h"
#include "number/text_in_buffer.h"
#include "reference/data_shapes.h"
#include "reference/random_draws.h"

using namespace number_internal;

namespace {

using data_shapes::ValueWriter;
using random_draws::digits;
using random_draws::leadingDigits;
using random_draws::Random;
using random_draws::uniform;

constexpr std::size_t textCount = 4096;

// Most shapes are rows of the table of shapes (reference/data_shapes.h); the
// ones below it are this benchmark's own on purpose: each holds one route of
// the conversion alone, where the table's rows hold the users' data.
void negativeIntegers(Random& random, std::string& out)
{
    out += '-';
    data_shapes::writeInteger(random, out);
}
// 20 to 34 significant digits: the shortcut's long decimals below the 35
// digits that the table's long decimals start at.
void decimalsOf20To34Digits(Random& random, std::string& out)
{
    out += std::to_string(uniform(random, 0, 99));
    out += '.';
    out += digits(random, uniform(random, 18, 32));
}
// Exponents of everyday data, where the shortcut multiplies by an exact power of ten.
void everydayExponents(Random& random, std::string& out)
{
    out += leadingDigits(random, 1);
    out += '.';
    out += digits(random, uniform(random, 1, 8));
    out += 'e';
    out += std::to_string(uniform(random, -20, 20));
}
// Texts the shortcut leaves alone: hexadecimal, and values beyond the binary128 range.
void generalOnly(Random& random, std::string& out)
{
    if (random() % 2 == 0)
        out += "0x" + std::to_string(random() % 100000) + "p-3";
    else
        out += std::to_string(random() % 1000) + "e" + std::to_string(uniform(random, 5000, 6000));
}

// `textCount` tokens of a shape, as the profiler's "%63s" cuts its values.
std::vector<std::string> texts(ValueWriter write)
{
    Random random(7);
    std::vector<std::string> list;
    std::string value;
    while (list.size() < textCount) {
        value.clear();
        write(random, value);
        for (std::size_t start = 0; start < value.size() && list.size() < textCount; start += 63)
            list.push_back(value.substr(start, 63));
    }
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

// Not a route of the project: the C++ library's conversion into double on the
// same texts, the speed of a double parser for scale. A sign in front is
// skipped as std::from_chars takes none but '-'.
Number throughFromCharsDouble(const std::string& text)
{
    const char* begin = text.data() + (text[0] == '+');
    double value = 0;
    std::from_chars(begin, text.data() + text.size(), value);
    return Number(value);
}

// No conversion: what the loop, the call and the store cost by themselves.
Number storeOnly(const std::string& text)
{
    return Number(static_cast<double>(text.size()));
}

void convert(benchmark::State& state, ValueWriter make, Number (*route)(const std::string&))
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
void convertInFile(benchmark::State& state, ValueWriter make)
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

#define CONVERSION_BENCHMARKS(name, shape)                                     \
    BENCHMARK_CAPTURE(convert, name##_constructor, shape, throughConstructor); \
    BENCHMARK_CAPTURE(convert, name##_view, shape, throughShortcut);           \
    BENCHMARK_CAPTURE(convertInFile, name##_inFile, shape);                    \
    BENCHMARK_CAPTURE(convert, name##_general, shape, throughGeneralConversion)

BENCHMARK_CAPTURE(convert, integers_storeOnly, data_shapes::writeInteger, storeOnly);
CONVERSION_BENCHMARKS(integers, data_shapes::writeInteger);
CONVERSION_BENCHMARKS(negative_integers, negativeIntegers);
CONVERSION_BENCHMARKS(decimals, data_shapes::writeDecimal);
CONVERSION_BENCHMARKS(decimals_of_20_to_34_digits, decimalsOf20To34Digits);
CONVERSION_BENCHMARKS(everyday_exponents, everydayExponents);
CONVERSION_BENCHMARKS(huge_exponents, data_shapes::writeHugeExponent);
CONVERSION_BENCHMARKS(tiny_exponents, data_shapes::writeTinyExponent);
CONVERSION_BENCHMARKS(long_decimals, data_shapes::writeLongDecimal);
CONVERSION_BENCHMARKS(70_digit_integers, data_shapes::writeSeventyDigitInteger);
CONVERSION_BENCHMARKS(scientific, data_shapes::writeScientific);
CONVERSION_BENCHMARKS(varied_scientific, data_shapes::writeVariedScientific);
BENCHMARK_CAPTURE(convert, scientific_fromCharsDouble, data_shapes::writeScientific, throughFromCharsDouble);
BENCHMARK_CAPTURE(convert, varied_scientific_fromCharsDouble, data_shapes::writeVariedScientific,
                  throughFromCharsDouble);
CONVERSION_BENCHMARKS(interleaved, data_shapes::writeInterleaved);
CONVERSION_BENCHMARKS(general_only, generalOnly);

}  // namespace

BENCHMARK_MAIN();
