// The start-up benchmark's probe, shared by the calculator and the minimal
// window it is compared with, so that both report their first frame alike.
#pragma once

#include <chrono>
#include <cstdio>

#include <QQuickWindow>

// Prints the wall-clock time of the first frame on standard output when
// ZORBEL_REPORT_FIRST_FRAME is set.
inline void reportFirstFrameIfAsked(QQuickWindow* window)
{
    if (qEnvironmentVariableIsEmpty("ZORBEL_REPORT_FIRST_FRAME"))
        return;
    // Direct, because the threaded render loop emits frameSwapped on its own thread.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            using namespace std::chrono;
            const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
            std::printf("first-frame-us %lld\n", static_cast<long long>(now.count()));
            std::fflush(stdout);
        },
        Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}
