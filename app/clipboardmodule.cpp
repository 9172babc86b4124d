#include "app/clipboardmodule.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtQml/qqml.h>

void SystemClipboard::setText(const QString &text) const
{
    QGuiApplication::clipboard()->setText(text);
}

void registerClipboardModule()
{
    qmlRegisterSingletonType<SystemClipboard>(clipboardModuleUri, 1, 0, "SystemClipboard",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new SystemClipboard; });
}
