// Built into a copy of the calculator's own main(). Once the window has been
// on screen for a while, prints the platform it runs on and the graphics API
// its scene graph draws with, and closes the window,
// which has to end the program through its ordinary path with status 0. A
// window that does not reach the screen in time ends it with status 2.
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QWindow>

namespace {

using namespace std::chrono_literals;

// Generous, for a loaded machine and the sanitizer build.
constexpr auto longestWaitForScreen = 20s;
// Long enough for the first frames and for any late warning of the platform
// plug-in or the scene graph to appear.
constexpr auto shownFor = 2s;
constexpr auto pollEvery = 50ms;

QWindow* shownWindow()
{
    QWindow* window = QGuiApplication::topLevelWindows().value(0);
    return window && window->isExposed() ? window : nullptr;
}

// The names of QSG_RHI_BACKEND and QT_QUICK_BACKEND for the two the tests choose.
const char* graphicsApiName(QWindow* window)
{
    auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow)
        return "none";
    switch (quickWindow->rendererInterface()->graphicsApi()) {
        case QSGRendererInterface::Software:
            return "software";
        case QSGRendererInterface::OpenGL:
            return "opengl";
        default:
            return "other";
    }
}

void closeAfterShown(QWindow* window)
{
    QTimer::singleShot(shownFor, window, [window] {
        std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
        std::printf("graphics: %s\n", graphicsApiName(window));
        std::fflush(stdout);
        window->close();
    });
}

void waitForScreen()
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited = 0ms]() mutable {
        waited += pollEvery;
        if (QWindow* window = shownWindow()) {
            poll->deleteLater();
            closeAfterShown(window);
        } else if (waited >= longestWaitForScreen) {
            std::fputs("the calculator window was not shown\n", stderr);
            QCoreApplication::exit(2);
        }
    });
    poll->start(pollEvery);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(waitForScreen)
