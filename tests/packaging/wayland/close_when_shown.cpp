// Built into a copy of the calculator's own main(). Once the window has been
// on screen for a while, prints the platform it runs on and closes the window,
// which has to end the program through its ordinary path with status 0. A
// window that never reaches the screen ends it with status 2.
#include <cstdio>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {

// Long enough for the first frames and for any late warning of the platform
// plug-in or the scene graph to appear.
constexpr int shownForMs = 2000;

void closeShownWindow()
{
    QWindow *window = QGuiApplication::topLevelWindows().value(0);
    if (!window || !window->isExposed()) {
        std::fputs("the calculator window was not shown\n", stderr);
        QCoreApplication::exit(2);
        return;
    }
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::fflush(stdout);
    window->close();
}

void scheduleClose()
{
    QTimer::singleShot(shownForMs, closeShownWindow);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleClose)
