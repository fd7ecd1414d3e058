/*
 * Puts message handlers in front of Qt's current one: a lasting one drops a single notice, a
 * temporary one gathers messages into a list while a call runs. Each remembers the handler it
 * replaced and still passes fatal messages to it. The mutex guards the list pointer, as messages
 * can come from several threads.
 */
#include "platform/QtMessages.h"

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

namespace platform {
namespace {

QtMessageHandler previousOfFilter = nullptr;

void passOn(QtMessageHandler to, QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (to != nullptr)
        to(type, context, message);
}

void dropNotices(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    passOn(previousOfFilter, type, context, message);
}

QMutex heldMutex;
QStringList* held = nullptr;
QtMessageHandler previousOfHold = nullptr;

void holdAll(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        passOn(previousOfHold, type, context, message);  // the program ends: said as it is
        return;
    }
    const QMutexLocker lock(&heldMutex);
    if (held != nullptr)
        held->append(message);
}

}  // namespace

void dropToolkitNotices()
{
    static bool installed = false;
    // A second install would save dropNotices as its own predecessor, and passing a message on
    // would then recurse without end.
    if (installed)
        return;
    installed = true;
    previousOfFilter = qInstallMessageHandler(dropNotices);
}

QStringList holdMessages(const std::function<void()>& work)
{
    QStringList messages;
    {
        const QMutexLocker lock(&heldMutex);
        held = &messages;
    }
    previousOfHold = qInstallMessageHandler(holdAll);
    // A destructor restores the handler even when work throws. Being declared after messages, it
    // runs first, so held is cleared before the list dies.
    struct Restore {
        ~Restore()
        {
            qInstallMessageHandler(previousOfHold);
            const QMutexLocker lock(&heldMutex);
            held = nullptr;
        }
    } restore;
    if (work)
        work();
    return messages;
}

}  // namespace platform
