// The QML module through which the window puts text on the system clipboard;
// Qt Quick itself offers no clipboard to QML.
#pragma once

#include <QObject>
#include <QString>

// Main.qml imports this URI in the same version; the two must change together.
inline constexpr char clipboardModuleUri[] = "org.example.apps.zorbelclipboard";

class SystemClipboard : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void setText(const QString& text) const;
};

// Makes SystemClipboard a singleton of the module, created on first use.
void registerClipboardModule();
