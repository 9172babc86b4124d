// Runs the window's Qt Quick test cases against the built-in Main.qml with the
// real evaluation bridge and clipboard registered as the calculator registers them.
#include <cstdlib>

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "app/bridgemodule.h"
#include "app/clipboardmodule.h"

// Lets the test cases also read the clipboard, which the window never does.
class ClipboardProbe : public SystemClipboard {
    Q_OBJECT

public:
    Q_INVOKABLE QString text() const { return QGuiApplication::clipboard()->text(); }
};

class WindowTestSetup : public QObject {
    Q_OBJECT

public:
    // Before the application object exists, as in the calculator: the numeric
    // core needs the C locale whatever the test environment says.
    WindowTestSetup() { setenv("LC_ALL", "C", 1); }

public slots:
    void applicationAvailable()
    {
        registerBridgeModule();
        registerClipboardModule();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("clipboardProbe"), &probe);
    }

private:
    ClipboardProbe probe;
};

QUICK_TEST_MAIN_WITH_SETUP(window_tests, WindowTestSetup)

#include "window_tests.moc"
