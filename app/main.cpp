// Entry of the calculator: fixes the locale, loads the window from the
// built-in resources and runs the event loop until the window closes.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QUrl>

#include "app/bridgemodule.h"
#include "app/clipboardmodule.h"
#include "app/display_check.h"
#include "app/eval_option.h"
#include "app/first_frame_report.h"
#include "app/help_and_version.h"
#include "app/platform_start_watch.h"

namespace {

// Of Qt Quick Controls the window uses only ApplicationWindow, which looks
// the same in the Basic style, and Basic loads much faster than Fusion, the
// default on Linux (bench/startup/startup_bench.sh, run once with
// QT_QUICK_CONTROLS_STYLE=Fusion). A style chosen by the user still wins.
void preferBasicStyle()
{
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
}

// The window takes no text through an input method: typed keys are handled as
// key presses. Where no input method is asked for, Qt 6.4 on Wayland uses the
// compositor's text input, and on a compositor without a seat (a headless
// one) that crashes the display's read-only text inputs as they are created.
// The compose input context, Qt's own choice on X11, does not. An input
// method chosen by the user still wins.
void preferComposeInputContext()
{
    if (!qEnvironmentVariableIsSet("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "compose");
}

// The window draws flat rectangles and text, which the software renderer
// draws as well as OpenGL; it starts in about half the time and a third of
// the memory, above all where OpenGL is itself emulated in software (virtual
// machines, remote displays). A renderer chosen by the user still wins.
void preferSoftwareSceneGraph()
{
    for (const char* userChoice : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND"}) {
        if (qEnvironmentVariableIsSet(userChoice))
            return;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Docks and task switchers find the desktop entry, and so the icon, by the
// window's Wayland app id, which Qt takes from the desktop file name, or by
// its X11 class, which Qt takes from the application name. Both must be set
// before the window is created.
void nameTheDesktopEntry()
{
    const QString desktopEntry = QStringLiteral("zorbel-calculator");
    QGuiApplication::setApplicationName(desktopEntry);
    QGuiApplication::setDesktopFileName(desktopEntry);
}

// The window also carries the icon itself, for those that do not look up the
// entry. Loading Qt's SVG support and drawing the icon in its sizes takes
// about a tenth of the time to a mapped window, and docks follow a change of
// the icon, so it comes once the window shows.
void setIconAfterFirstFrame(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, qApp,
        [] { QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/zorbel-calculator.svg"))); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (std::optional<int> status = answerHelpOrVersion(argc, argv))
        return *status;
    if (std::optional<int> status = answerEval(argc, argv))
        return *status;
    if (!displayFoundOrNotNeeded(argc, argv))
        return -1;
    // QGuiApplication sets the process locale from the environment; the numeric
    // core reads and prints "." only under the C locale, so override it first.
    setenv("LC_ALL", "C", 1);
    preferBasicStyle();
    preferComposeInputContext();
    preferSoftwareSceneGraph();
    PlatformStartWatch platformStart(programName(argc, argv));
    QGuiApplication app(argc, argv);
    platformStart.platformStarted();
    nameTheDesktopEntry();
    registerBridgeModule();
    registerClipboardModule();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fputs("Qt objects were not loaded correctly.", stderr);
        return -1;
    }
    QObject* root = engine.rootObjects().constFirst();
    if (!root) {
        std::fputs("Could not get root of Qt tree.", stderr);
        return -1;
    }
    if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        reportFirstFrameIfAsked(window);
        setIconAfterFirstFrame(window);
    }

    CalcBridge bridge;
    engine.rootContext()->setContextProperty(QStringLiteral("bridge"), &bridge);
    return app.exec();
}
