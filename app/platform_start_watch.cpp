#include "app/platform_start_watch.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "app/display_check.h"

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QByteArray file;
    QByteArray function;
    int line;
    QString text;
};

// The watch's state; Qt's message handler is a plain function. Threads that
// Qt starts meanwhile may write messages too, hence the lock.
struct Watch {
    std::string program;
    std::vector<HeldMessage> held;
};
std::mutex watchLock;
std::optional<Watch> watch;
// The handler in place before the watch, kept for a message that reaches the
// watch's handler after the watch ended.
QtMessageHandler handOnTo = nullptr;

// The first "…"-quoted word of a text, empty if there is none.
QString quoted(const QString& text)
{
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

// What Qt's fatal message lists after "Available platform plugins are:".
QString installedPlugins(const QString& fatal)
{
    const QLatin1String lead("Available platform plugins are: ");
    const qsizetype start = fatal.indexOf(lead);
    if (start < 0)
        return QString();
    QString list = fatal.mid(start + lead.size()).trimmed();
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    return list;
}

// Each plug-in that Qt tried, with what it said of its failure. Qt's
// qt.qpa.plugin message names a plug-in after the plug-in's own messages.
QString whatFailed(const std::vector<HeldMessage>& held, const QString& fatal)
{
    QStringList failures;
    QStringList causes;
    for (const HeldMessage& message : held) {
        if (message.type == QtDebugMsg)
            continue;
        if (message.category != "qt.qpa.plugin") {
            causes << message.text.simplified();
            continue;
        }
        const QString plugin = quoted(message.text);
        if (message.text.startsWith(QLatin1String("Could not find"))) {
            const QString installed = installedPlugins(fatal);
            causes << (installed.isEmpty() ? QStringLiteral("not installed")
                                           : QStringLiteral("not installed; installed are ") + installed);
        }
        failures << plugin + (causes.isEmpty() ? QString() : QStringLiteral(": ") + causes.join(QStringLiteral("; ")));
        causes.clear();
    }
    return failures.join(QStringLiteral("; "));
}

[[noreturn]] void reportAndExit(const QString& fatal)
{
    const QString failed = whatFailed(watch->held, fatal);
    const std::string what = failed.isEmpty() ? std::string() : " (" + failed.toStdString() + ")";
    std::fprintf(stderr, "%s: no Qt platform plug-in could start%s; %s\n", watch->program.c_str(), what.c_str(),
                 runItAnywayHint(watch->program.c_str()).c_str());
    std::fflush(stderr);
    // Qt is half made at this point: leave without running its destructors.
    std::_Exit(255);
}

// Ends the watch: what was held back goes to the handler that was in place
// before, which takes every message from now on. The caller holds the lock.
void handOnHeldMessages()
{
    qInstallMessageHandler(handOnTo);
    for (const HeldMessage& message : watch->held) {
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        handOnTo(message.type, context, message.text);
    }
    watch.reset();
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    std::unique_lock lock(watchLock);
    if (!watch) {
        lock.unlock();
        handOnTo(type, context, text);
        return;
    }
    if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be initialized")))
        reportAndExit(text);
    watch->held.push_back({type, QByteArray(context.category), QByteArray(context.file), QByteArray(context.function),
                           context.line, text});
    // Any other fatal failure is Qt's to report, after what came before it;
    // Qt aborts when this handler returns.
    if (type == QtFatalMsg)
        handOnHeldMessages();
}

}  // namespace

PlatformStartWatch::PlatformStartWatch(const char* program)
{
    const std::lock_guard lock(watchLock);
    watch.emplace();
    watch->program = program;
    handOnTo = qInstallMessageHandler(holdMessage);
}

void PlatformStartWatch::platformStarted()
{
    if (!watching)
        return;
    watching = false;
    const std::lock_guard lock(watchLock);
    handOnHeldMessages();
}
