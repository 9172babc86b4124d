// Entry of the calculator: fixes the locale, loads the window from the
// built-in resources and runs the event loop until the window closes.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>

#include "app/bridgemodule.h"

namespace {

// For the start-up benchmark: prints the wall-clock time of the first frame
// on standard output when ZORBEL_REPORT_FIRST_FRAME is set.
void reportFirstFrameIfAsked(QObject *root)
{
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!window || qEnvironmentVariableIsEmpty("ZORBEL_REPORT_FIRST_FRAME"))
        return;
    // Direct, because the threaded render loop emits frameSwapped on its own thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        using namespace std::chrono;
        const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
        std::printf("first-frame-us %lld\n", static_cast<long long>(now.count()));
        std::fflush(stdout);
    }, Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

}  // namespace

int main(int argc, char *argv[])
{
    // QGuiApplication sets the process locale from the environment; the numeric
    // core reads and prints "." only under the C locale, so override it first.
    setenv("LC_ALL", "C", 1);
    // Of Qt Quick Controls the window uses only ApplicationWindow, which looks
    // the same in the Basic style, and Basic loads much faster than Fusion, the
    // default on Linux. A style chosen by the user still wins.
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_STYLE"))
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QGuiApplication app(argc, argv);
    registerBridgeModule();

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fputs("Qt objects were not loaded correctly.", stderr);
        return -1;
    }
    QObject *root = engine.rootObjects().constFirst();
    if (!root) {
        std::fputs("Could not get root of Qt tree.", stderr);
        return -1;
    }
    reportFirstFrameIfAsked(root);

    CalcBridge bridge;
    engine.rootContext()->setContextProperty(QStringLiteral("bridge"), &bridge);
    return app.exec();
}
