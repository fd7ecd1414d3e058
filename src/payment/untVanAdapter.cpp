/*
 * Maps network codes to the factories that build payment adapters, and holds the message texts and
 * event-log helpers for jobs that end without a clear answer. A factory must be registered before
 * MakeVanAdapter is asked for its code. JournalVanOutcomeUnknown goes through JournalVanEvent
 * unless its hook is set.
 */
#include "payment/untVanAdapter.h"

#include "platform/CaughtError.h"
#include "sale/untEventLog.h"

#include <QDebug>
#include <QHash>

#include <exception>

namespace {

QHash<int, VanAdapterFactory>& factories()
{
    // A function-local static is built on first use, so a registration made during static start-up
    // finds the table ready.
    static QHash<int, VanAdapterFactory> table;
    return table;
}

}  // namespace

void RegisterVanAdapter(int van, VanAdapterFactory factory)
{
    if (factory)
        factories().insert(van, std::move(factory));
    else
        factories().remove(van);
}

std::unique_ptr<IVanAdapter> MakeVanAdapter(int van)
{
    const auto it = factories().constFind(van);
    if (it == factories().constEnd() || !*it)
        return nullptr;
    return (*it)();
}

QString VanOutcomeUnknownText() { return QStringLiteral("* 승인결과 확인불가"); }

QString VanCheckTerminalText() { return QStringLiteral("단말기 확인후 재시도"); }

void VanChequeNoAnswer(QString& msg1, QString& msg2, QString& msg3, const QString& code, const QString& why)
{
    msg1 = QStringLiteral("* 수표조회 응답없음");
    msg2 = QStringLiteral("다시 조회하세요");
    msg3 = code;
    qWarning().noquote() << QStringLiteral("a cheque inquiry got no answer: %1").arg(why);
}

QString VanOutcomeUnknownTitle() { return QStringLiteral("승인결과불명"); }

bool JournalVanEvent(const QString& title, const QString& detail)
{
    try {
        WritePosLog(kVanLogCode, title, detail);
        return true;
    } catch (const std::exception&) {
        platform::logCaughtError("journalling a VAN event");
        return false;
    }
}

bool JournalVanOutcomeUnknown(const QString& detail)
{
    // A set hook takes the place of the event log, and the row counts as written once the hook
    // returns.
    if (gfnJournalVanOutcomeUnknown) {
        gfnJournalVanOutcomeUnknown(detail);
        return true;
    }
    return JournalVanEvent(VanOutcomeUnknownTitle(), detail);
}
