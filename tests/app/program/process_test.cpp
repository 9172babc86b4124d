// The real calculator binary, started headless as a user would start it.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/case_names.h"

namespace {

using test_support::PrintTo;

// A calculator that is still running after this time counts as up. Passing runs wait it out in
// full, so a larger value slows them down.
constexpr int stayUpMs = 1000;
// Upper limit for the waits that are expected to succeed. They return as soon as the event
// happens, so a generous value costs time only when a test fails.
constexpr int startTimeoutMs = 10000;

struct Launch {
    const char* name;
    QStringList arguments;
    // When false, CalculatorStartTest removes QT_QPA_PLATFORM so that an inherited value cannot
    // choose the platform instead of the arguments. CalculatorWithoutDisplayTest does not read
    // this flag and removes the variable in each case.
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
    // Starts the program without waiting for it. A binary that cannot be started shows up only in
    // the first wait of the test, which is why those waits are asserted.
    CalculatorProcess(const QProcessEnvironment& environment, const QStringList& arguments = {})
    {
        // Has to come before start(), which hands the environment to the child; a later change
        // would not reach it.
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(CALCULATOR_PATH), arguments);
    }

    // A failed ASSERT leaves the test early, and CalculatorFirstFrame never ends its program, so a
    // child may still be running here. It is killed and then waited for, so that the QProcess is
    // not destroyed while its program runs.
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

    // A time-out is the good outcome here, so false is expected. waitForFinished() also returns
    // false for a process that has already ended, hence the separate look at the state afterwards.
    EXPECT_FALSE(process.waitForFinished(stayUpMs)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.state(), QProcess::Running);

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));
    // Read only after the exit, so that messages printed while shutting down count as well.
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
}

// The first case keeps the inherited QT_QPA_PLATFORM, so the tests must be run with it naming a
// platform that needs no display.
INSTANTIATE_TEST_SUITE_P(
    Headless, CalculatorStartTest,
    testing::Values(Launch{"PlatformFromEnvironment", {}, true},
                    Launch{"PlatformOnCommandLine", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, false}),
    test_support::CaseName());

// A calculator that could not start: status 255 from a normal exit (no
// abort, so no core dump), nothing on standard output, and on standard error
// one line that says `what` and how to run it anyway, and nothing of Qt's.
void expectOneLineAndMinusOne(QProcess& process, std::initializer_list<const char*> what)
{
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    const QString message = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(message.count(QLatin1Char('\n')), 1) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QLatin1Char('\n'))) << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("Reinstalling"))) << message.toStdString();
    std::vector<const char*> parts(what);
    parts.insert(parts.end(), {"xvfb-run -a " CALCULATOR_PATH, CALCULATOR_PATH " -platform offscreen"});
    for (const char* part : parts)
        EXPECT_TRUE(message.contains(QLatin1String(part))) << part << " not in: " << message.toStdString();
}

// Without a display and without a platform chosen, Qt would abort; the
// calculator says in one line what is missing and how to run it anyway.
class CalculatorWithoutDisplayTest : public testing::TestWithParam<Launch> {};

TEST_P(CalculatorWithoutDisplayTest, SaysHowToRunItAndExitsWithMinusOne)
{
    CalculatorProcess calculator(environmentWithoutAnyPlatform(), GetParam().arguments);
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    expectOneLineAndMinusOne(process, {"no display found"});
}

INSTANTIATE_TEST_SUITE_P(
    NoPlatformChosen, CalculatorWithoutDisplayTest,
    testing::Values(Launch{"NoArguments", {}, false},
                    Launch{"HelpBesideAQtOption", {QStringLiteral("--help"), QStringLiteral("-style")}, false}),
    test_support::CaseName());

// An X display number that no server answers: no socket in the file system
// nor in the abstract namespace, where Xvfb listens too.
QString unansweredDisplay()
{
    std::ifstream unixSockets("/proc/net/unix");
    std::stringstream listening;
    listening << unixSockets.rdbuf();
    for (int number = 99;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket) && listening.str().find(socket) == std::string::npos)
            return QStringLiteral(":%1").arg(number);
    }
}

// A Wayland socket left behind by a compositor that is gone: the file is
// there, nothing listens on it.
QString leftBehindSocket(const QTemporaryDir& dir)
{
    const std::string path = dir.filePath(QStringLiteral("wayland-gone")).toStdString();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return bound ? QString::fromStdString(path) : QString();
}

struct PlatformFailure {
    const char* name;
    QStringList arguments;
    QStringList variables;  // NAME=VALUE, set after the display variables are removed
    const char* failed;     // what the line must name
};

// Where no platform plug-in can start, Qt would abort after its own lines;
// the calculator says in one line what failed and how to run it anyway.
class CalculatorPlatformFailureTest : public testing::TestWithParam<PlatformFailure> {};

TEST_P(CalculatorPlatformFailureTest, OneLineAndMinusOne)
{
    QProcessEnvironment environment = environmentWithoutAnyPlatform();
    environment.remove(QStringLiteral("XDG_SESSION_TYPE"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (QString variable : GetParam().variables) {
        variable.replace(QStringLiteral("@UNANSWERED_DISPLAY@"), unansweredDisplay());
        variable.replace(QStringLiteral("@LEFT_BEHIND_SOCKET@"), leftBehindSocket(dir));
        const qsizetype equals = variable.indexOf(QLatin1Char('='));
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    CalculatorProcess calculator(environment, GetParam().arguments);
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    expectOneLineAndMinusOne(process, {CALCULATOR_PATH ": no Qt platform plug-in could start", GetParam().failed});
}

INSTANTIATE_TEST_SUITE_P(
    NoPluginStarts, CalculatorPlatformFailureTest,
    testing::Values(
        PlatformFailure{"DisplayWithoutServer", {}, {"DISPLAY=@UNANSWERED_DISPLAY@"}, "xcb: could not connect"},
        // Qt's debugging messages stay out of the line too.
        PlatformFailure{"DisplayWithoutServerDebuggingPlugins",
                        {},
                        {"DISPLAY=@UNANSWERED_DISPLAY@", "QT_DEBUG_PLUGINS=1"},
                        "(xcb: could not connect to display :"},
        PlatformFailure{"UnknownPlatform", {"-platform", "bogus"}, {}, "bogus: not installed"},
        PlatformFailure{"UnknownPlatformInEnvironment", {}, {"QT_QPA_PLATFORM=bogus"}, "bogus: not installed"},
        PlatformFailure{"WaylandSocketLeftBehind",
                        {},
                        {"WAYLAND_DISPLAY=@LEFT_BEHIND_SOCKET@", "QT_QPA_PLATFORM=wayland"},
                        "wayland"},
        PlatformFailure{"WaylandSessionWithoutSocket",
                        {},
                        {"WAYLAND_DISPLAY=wayland-gone", "XDG_SESSION_TYPE=wayland"},
                        "wayland"}),
    test_support::CaseName());

// Qt's messages while a platform starts are handed on once it has started.
TEST(CalculatorPlatformStart, HandsOnQtsMessages)
{
    CalculatorProcess calculator(environmentWith(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1")));
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForStarted(startTimeoutMs));
    process.waitForFinished(stayUpMs);
    const QString messages = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(messages.contains(QLatin1String("libqoffscreen.so"))) << messages.toStdString();
}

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
    // Display and platform are inherited unchanged here, so the load failure is reached only where
    // the environment lets the program start its platform.
    CalculatorProcess calculator(
        environmentWith(QStringLiteral("QT_QUICK_CONTROLS_STYLE"), QStringLiteral("NoSuchStyle")));
    QProcess& process = calculator.process;
    ASSERT_TRUE(process.waitForFinished(startTimeoutMs));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 255);
    const QString messages = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(messages.contains(QStringLiteral("\"NoSuchStyle\" is not installed"))) << messages.toStdString();
    // The last message must begin on a new line and have no line end after it; a trailing newline
    // would make endsWith() fail.
    EXPECT_TRUE(messages.endsWith(QStringLiteral("\nQt objects were not loaded correctly."))) << messages.toStdString();
}

TEST(CalculatorFirstFrame, ReportedOnlyWhenAsked)
{
    CalculatorProcess calculator(environmentWith(QStringLiteral("ZORBEL_REPORT_FIRST_FRAME"), QStringLiteral("1")));
    QProcess& process = calculator.process;
    // Waits on standard output, the channel a QProcess reads by default.
    ASSERT_TRUE(process.waitForReadyRead(startTimeoutMs));
    // One line, however long the window stays up.
    process.waitForFinished(stayUpMs);
    const QString report = QString::fromLatin1(process.readAllStandardOutput());
    // Without the multiline option, ^ and $ refer to the whole output, so a second report line
    // would break the match.
    const QRegularExpression oneTimestamp(QStringLiteral("^first-frame-us [0-9]{16}\n$"));
    EXPECT_TRUE(oneTimestamp.match(report).hasMatch()) << report.toStdString();
}

}  // namespace
