/*
 * Passes text from QML to the system clipboard through a singleton type.
 */
#include "app/clipboardmodule.h"

#include <QtQml/qqml.h>
#include <QClipboard>
#include <QGuiApplication>

void SystemClipboard::setText(const QString& text) const
{
    QGuiApplication::clipboard()->setText(text);
}

void registerClipboardModule()
{
    // Each engine calls the factory once, then owns and deletes the object.
    qmlRegisterSingletonType<SystemClipboard>(clipboardModuleUri, 1, 0, "SystemClipboard",
                                              [](QQmlEngine*, QJSEngine*) -> QObject* { return new SystemClipboard; });
}
