// calculator --eval as a process: the window's result texts on standard
// output, from arguments or from standard input, without any display.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/calcbridge.h"
#include "app/display_text.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/case_names.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::PrintTo;

constexpr int finishTimeoutMs = 60000;

struct Finished {
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// No display and no platform: --eval must need neither.
QProcessEnvironment environmentWithoutAnyDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    return environment;
}

// Runs the calculator with `arguments` and `input` on its standard input.
Finished runCalculator(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.setProcessEnvironment(environmentWithoutAnyDisplay());
    process.start(QStringLiteral(CALCULATOR_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(finishTimeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {process.readAllStandardOutput(), process.readAllStandardError(), -1};
    return {process.readAllStandardOutput(), process.readAllStandardError(), process.exitCode()};
}

// What the window shows for a display text, from the bridge in this process.
QByteArray windowResult(const QByteArray& display)
{
    CalcBridge bridge;
    return bridge.evaluate(expressionOfDisplayText(QString::fromUtf8(display))).toUtf8();
}

struct ArgumentsCase {
    const char* name;
    QStringList expressions;
    QByteArray out;
    int status;
};

class EvalArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(EvalArguments, OneLineForEachArgument)
{
    const Finished finished = runCalculator(QStringList{QStringLiteral("--eval")} + GetParam().expressions);
    EXPECT_EQ(finished.out.toStdString(), GetParam().out.toStdString());
    EXPECT_EQ(finished.err.toStdString(), "");
    EXPECT_EQ(finished.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EvalArguments,
    testing::Values(ArgumentsCase{"Values", {"2+3*4", "1/3", "1/10"}, "14\n0.3333333333\n0.1000000000\n", 0},
                    // Arguments that look like options are expressions too.
                    ArgumentsCase{"OptionLike", {"-", "-2^2", "--", "--help"}, "0\n4\n0\n0\n", 0},
                    ArgumentsCase{"EmptyIsZero", {""}, "0\n", 0},
                    // The keys' signs are mapped as the window maps them.
                    ArgumentsCase{"KeySigns", {"2×3÷4"}, "1.5\n", 0},
                    ArgumentsCase{"AnErrorAmongValues", {"1", "1/0", "2"}, "1\nError 22\n2\n", 1}),
    test_support::CaseName());

struct LinesCase {
    const char* name;
    QByteArray input;
    std::vector<QByteArray> displays;  // the display text each line stands for
};

class EvalLines : public testing::TestWithParam<LinesCase> {};

TEST_P(EvalLines, OneResultForEachLine)
{
    const Finished finished = runCalculator({QStringLiteral("--eval")}, GetParam().input);
    QByteArray expected;
    bool anyError = false;
    for (const QByteArray& display : GetParam().displays) {
        const QByteArray shown = windowResult(display);
        anyError = anyError || shown.startsWith("Error ");
        expected += shown + '\n';
    }
    EXPECT_EQ(finished.out.toStdString(), expected.toStdString());
    EXPECT_EQ(finished.err.toStdString(), "");
    EXPECT_EQ(finished.status, anyError ? 1 : 0);
}

const QByteArray longSum = QByteArray("1") + QByteArray("+1").repeated(200000);

INSTANTIATE_TEST_SUITE_P(
    Input, EvalLines,
    testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"EmptyLine", "\n", {""}},
        LinesCase{"LastLineWithoutLineEnd", "1+1\n2^10", {"1+1", "2^10"}},
        // Only a final CR goes: an earlier one is part of the text.
        LinesCase{"CarriageReturns", "1/3\r\n2\r\r\n\r", {"1/3", "2\r", ""}},
        LinesCase{"Nul", QByteArray("1\0+2\n\0\n", 7), {QByteArray("1\0+2", 4), QByteArray(1, '\0')}},
        LinesCase{"InvalidUtf8", "2\xff+1\n\xc3\n\xe2\x80\n1\xc3\x97", {"2\xff+1", "\xc3", "\xe2\x80", "1\xc3\x97"}},
        LinesCase{"Errors", "fact(171)\n0/0\n", {"fact(171)", "0/0"}},
        LinesCase{"LongLine", longSum + "\n7", {longSum, "7"}}),
    test_support::CaseName());

// The results with the reader gone: the calculator ends quietly with status 1
// rather than being killed by SIGPIPE.
TEST(EvalClosedReader, EndsQuietlyWithOne)
{
    for (const char* input : {"yes 2+2", "yes 1/0"}) {
        const QString script =
            QStringLiteral("%1 | \"$0\" --eval 2>\"$1\" | head -n 2 >/dev/null; echo \"${PIPESTATUS[1]}\"")
                .arg(QLatin1String(input));
        ScratchDir scratch;
        const std::string errFile = (scratch.path() / "err").string();
        QProcess shell;
        shell.setProcessEnvironment(environmentWithoutAnyDisplay());
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), script, QStringLiteral(CALCULATOR_PATH), QString::fromStdString(errFile)});
        ASSERT_TRUE(shell.waitForFinished(finishTimeoutMs)) << input;
        EXPECT_EQ(shell.readAllStandardOutput().toStdString(), "1\n") << input;
        EXPECT_EQ(contentsOf(errFile), "") << input;
    }
}

using test_support::addressSanitizer;

// A line that does not fit in the memory at hand ends the run with a message
// and status 1, after the results before it, rather than with an abort.
TEST(EvalLineBeyondMemory, EndsWithAMessage)
{
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit this test could set";
    ScratchDir scratch;
    const std::filesystem::path input = scratch.write("input", "1+1\n" + std::string(100'000'000, '1') + "\n2\n");
    QProcess process;
    process.setProcessEnvironment(environmentWithoutAnyDisplay());
    process.setStandardInputFile(QString::fromStdString(input.string()));
    process.start(QStringLiteral("prlimit"),
                  {QStringLiteral("--as=300000000"), QStringLiteral(CALCULATOR_PATH), QStringLiteral("--eval")});
    ASSERT_TRUE(process.waitForFinished(finishTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "2\n");
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_TRUE(err.ends_with("does not fit in memory\n") || err.ends_with("Cannot allocate memory\n")) << err;
}

// The words and signs of the parser's fuzzing dictionary, unescaped.
std::vector<std::string> dictionaryWords()
{
    std::ifstream dict(EXPRESSION_DICT);
    std::vector<std::string> words;
    for (std::string line; std::getline(dict, line);) {
        if (line.size() < 2 || line.front() != '"' || line.back() != '"')
            continue;
        std::string word;
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i] == '\\' && line[i + 1] == 'x') {
                word += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                word += line[i];
            }
        }
        words.push_back(word);
    }
    return words;
}

std::vector<QByteArray> randomExpressions(std::size_t count)
{
    std::vector<std::string> pieces = dictionaryWords();
    for (const char* more : {"0", "1", "2", "3", "7", "9", " ", "10", "0.5"})
        pieces.emplace_back(more);
    std::mt19937 random(20270105);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    std::vector<QByteArray> expressions(count);
    for (QByteArray& expression : expressions) {
        for (int n = length(random); n > 0; --n)
            expression += QByteArray::fromStdString(pieces[piece(random)]);
    }
    return expressions;
}

// A hundred thousand lines give as many results, in order, each the one the
// window shows; a sample of them given as single arguments gives the same.
TEST(EvalRandomLines, AsManyResultsInOrder)
{
    const std::vector<QByteArray> expressions = randomExpressions(100000);
    ASSERT_GT(dictionaryWords().size(), 10u) << EXPRESSION_DICT;
    QByteArray input;
    for (const QByteArray& expression : expressions)
        input += expression + '\n';

    const Finished finished = runCalculator({QStringLiteral("--eval")}, input);
    ASSERT_NE(finished.status, -1) << finished.err.toStdString();
    EXPECT_EQ(finished.err.toStdString(), "");
    const QList<QByteArray> lines = finished.out.split('\n');
    ASSERT_EQ(lines.size(), qsizetype(expressions.size()) + 1);
    EXPECT_EQ(lines.back(), "");
    bool anyError = false;
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        const QByteArray shown = windowResult(expressions[i]);
        anyError = anyError || shown.startsWith("Error ");
        ASSERT_EQ(lines[qsizetype(i)].toStdString(), shown.toStdString())
            << "line " << i + 1 << ": " << expressions[i].toStdString();
    }
    EXPECT_EQ(finished.status, anyError ? 1 : 0);

    for (std::size_t i = 0; i < expressions.size(); i += 997) {
        const Finished single = runCalculator({QStringLiteral("--eval"), QString::fromUtf8(expressions[i])});
        EXPECT_EQ(single.out.toStdString(), lines[qsizetype(i)].toStdString() + "\n")
            << "line " << i + 1 << ": " << expressions[i].toStdString();
    }
}

}  // namespace
