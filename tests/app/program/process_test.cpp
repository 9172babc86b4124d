// The real calculator binary, started headless as a user would start it.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

constexpr int stayUpMs = 1000;
constexpr int startTimeoutMs = 10000;

struct Launch {
    const char* name;
    QStringList arguments;
    bool platformFromEnvironment;
};

// The tests' own environment with one variable set.
QProcessEnvironment environmentWith(const QString& name, const QString& value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(name, value);
    return environment;
}

// As on a server or in a container: no X display, no Wayland compositor.
QProcessEnvironment environmentWithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// Nor a platform plug-in chosen, so that Qt would look for a display.
QProcessEnvironment environmentWithoutAnyPlatform()
{
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

class CalculatorProcess {
public:
    CalculatorProcess(const QProcessEnvironment& environment, const QStringList& arguments = {})
    {
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CALCULATOR_PATH), arguments);
    }

    ~CalculatorProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    QProcess process;
};

class CalculatorStartTest : public testing::TestWithParam<Launch> {};

TEST_P(CalculatorStartTest, StaysUpWithoutAnyMessage)
{
    QProcessEnvironment environment = environmentWithoutDisplay();
    if (!GetParam().platformFromEnvironment)
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    CalculatorProcess calculator(environment, GetParam().arguments);
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForStarted(startTimeoutMs));

    EXPECT_FALSE(process.waitForFinished(stayUpMs)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Headless, CalculatorStartTest,
    testing::Values(Launch{"PlatformFromEnvironment", {}, true},
                    Launch{"PlatformOnCommandLine", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, false}),
    test_support::CaseName());

// Without a display and without a platform chosen, Qt would abort; the
// calculator says in one line what is missing and how to run it anyway.
class CalculatorWithoutDisplayTest : public testing::TestWithParam<Launch> {};

TEST_P(CalculatorWithoutDisplayTest, SaysHowToRunItAndExitsWithMinusOne)
{
    CalculatorProcess calculator(environmentWithoutAnyPlatform(), GetParam().arguments);
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    const QString message = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QLatin1Char('\n'))) << message.toStdString();
    for (const char* advice :
         {"no display found", "xvfb-run -a " CALCULATOR_PATH, CALCULATOR_PATH " -platform offscreen"})
        EXPECT_TRUE(message.contains(QLatin1String(advice))) << advice << " not in: " << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NoPlatformChosen, CalculatorWithoutDisplayTest,
    testing::Values(Launch{"NoArguments", {}, false},
                    Launch{"HelpBesideAQtOption", {QStringLiteral("--help"), QStringLiteral("-style")}, false}),
    test_support::CaseName());

struct Answer {
    const char* name;
    QString argument;
    QRegularExpression out;
};

// The only argument --help or --version is answered before a display is looked for.
class CalculatorAnswerTest : public testing::TestWithParam<Answer> {};

TEST_P(CalculatorAnswerTest, OnStandardOutputWithZero)
{
    CalculatorProcess calculator(environmentWithoutAnyPlatform(), {GetParam().argument});
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(GetParam().out.match(out).hasMatch()) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    NoDisplay, CalculatorAnswerTest,
    testing::Values(
        Answer{"Help", QStringLiteral("--help"),
               QRegularExpression(QStringLiteral("^Usage: \\Q" CALCULATOR_PATH "\\E \\[qt-option\\.\\.\\.\\]\n"
                                                 "(.*\n)*  --version .*\n(.*\n)*$"))},
        Answer{"Version", QStringLiteral("--version"),
               QRegularExpression(QStringLiteral("^calculator \\(Zorbel Calculator\\) \\Q" ZORBEL_VERSION "\\E\n$"))}),
    test_support::CaseName());

// A Controls style that does not exist makes the window document fail to load,
// as a missing QtQuick.Controls would.
TEST(CalculatorFailedLoad, ReportsWithoutLineEndAndExitsWithMinusOne)
{
    CalculatorProcess calculator(
        environmentWith(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("NoSuchStyle")));
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    const QString messages = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(messages.contains(QStringLiteral("\"NoSuchStyle\" is not installed"))) << messages.toStdString();
    EXPECT_TRUE(messages.endsWith(QStringLiteral("\nQt objects were not loaded correctly."))) << messages.toStdString();
}

TEST(CalculatorFirstFrame, ReportedOnlyWhenAsked)
{
    CalculatorProcess calculator(environmentWith(QStringLiteral("ZORBEL_REPORT_FIRST_FRAME"), QStringLiteral("1")));
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForReadyRead(startTimeoutMs));
    // One line, however long the window stays up.
    process.waitForFinished(stayUpMs);
    const QString report = QString::fromLatin1(process.readAllStandardOutput());
    const QRegularExpression oneTimestamp(QStringLiteral("^first-frame-us [0-9]{16}\n$"));
    EXPECT_TRUE(oneTimestamp.match(report).hasMatch()) << report.toStdString();
}

}  // namespace
