// The QML module that makes CalcBridge creatable from the window document.
#pragma once

#include <QtQml/qqml.h>

#include "app/calcbridge.h"

// Main.qml imports this URI in the same version; the two must change together.
inline constexpr char bridgeModuleUri[] = "org.example.apps.zorbelcalcbridge";

inline void registerBridgeModule()
{
    qmlRegisterType<CalcBridge>(bridgeModuleUri, 1, 0, "CalcBridge");
}
