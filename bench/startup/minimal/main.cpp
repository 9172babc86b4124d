// Loads one Qt Quick Controls window and, like the calculator, prints the
// wall-clock time of its first frame when ZORBEL_REPORT_FIRST_FRAME is set.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include "app/first_frame_report.h"

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return -1;

    if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst()))
        reportFirstFrameIfAsked(window);
    return app.exec();
}
