// Runs the window's Qt Quick test cases against the built-in Main.qml with the
// real evaluation bridge registered as the calculator registers it.
#include <cstdlib>

#include <QObject>
#include <QtQuickTest>

#include "app/bridgemodule.h"

class WindowTestSetup : public QObject {
    Q_OBJECT

public:
    // Before the application object exists, as in the calculator: the numeric
    // core needs the C locale whatever the test environment says.
    WindowTestSetup() { setenv("LC_ALL", "C", 1); }

public slots:
    void applicationAvailable() { registerBridgeModule(); }
};

QUICK_TEST_MAIN_WITH_SETUP(window_tests, WindowTestSetup)

#include "window_tests.moc"
