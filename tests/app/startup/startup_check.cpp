// Built into a copy of the calculator's own main() and started with a locale
// whose decimal separator is a comma. Once the event loop runs, it checks the
// locale that start-up left behind, evaluates through the window and through
// the "bridge" context property, and then closes the window, which ends the
// program with status 0; a failed check ends it with the number of failures.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

namespace {

int failures = 0;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        ++failures;
    }
}

QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

QString evaluateInWindow(QQuickWindow* window, const char* typed)
{
    for (const char* c = typed; *c; ++c)
        QTest::keyClick(window, *c);
    QTest::keyClick(window, Qt::Key_Return);
    QQuickItem* result = findItem(window->contentItem(), QStringLiteral("result"));
    return result ? result->property("text").toString() : QString();
}

QString evaluateThroughContextBridge(QObject* root)
{
    QObject* bridge = QQmlEngine::contextForObject(root)
                          ->engine()
                          ->rootContext()
                          ->contextProperty(QStringLiteral("bridge"))
                          .value<QObject*>();
    QString text;
    if (bridge) {
        QMetaObject::invokeMethod(bridge, "evaluate", Q_RETURN_ARG(QString, text),
                                  Q_ARG(QString, QStringLiteral("0.5+0.25")));
    }
    return text;
}

void checkRunningCalculator()
{
    check(std::strcmp(std::getenv("LC_ALL"), "C") == 0, "LC_ALL is C");
    check(std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "C") == 0, "LC_NUMERIC is C");

    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::topLevelWindows().value(0));
    check(window != nullptr, "the calculator window exists");
    if (window) {
        window->requestActivate();
        check(QTest::qWaitForWindowActive(window), "the window becomes active");
        check(evaluateInWindow(window, "1.5+1") == QStringLiteral("2.5"), "1.5+1 shows 2.5");
        check(evaluateThroughContextBridge(window) == QStringLiteral("0.75"),
              "the bridge property evaluates 0.5+0.25 to 0.75");
    }
    // With every check passed, closing the only window must end the program
    // with the event loop's own status, 0.
    if (failures || !window)
        QCoreApplication::exit(failures ? failures : 1);
    else
        window->close();
}

void scheduleCheck()
{
    QTimer::singleShot(0, checkRunningCalculator);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleCheck)
