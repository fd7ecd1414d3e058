/*
 * Sorts the exception being handled, either into a log line or into a text for the cashier. Both
 * functions rethrow it with a bare throw and let their own handlers pick by type, so callers pass
 * no exception object. Database errors are sorted further by native code: SQLite numbers go
 * through one helper, PostgreSQL states are compared as text.
 */
#include "platform/CaughtError.h"

#include "platform/AgentLink.h"
#include "platform/Currency.h"
#include "platform/db/Connection.h"

#include <QtGlobal>

#include <exception>
#include <new>

namespace platform {

void logCaughtError(const char* where) noexcept
{
    // A bare throw with no exception in flight would end the program through std::terminate, so
    // this case has to be caught first.
    if (!std::current_exception()) {
        qWarning("%s: logCaughtError called outside a catch block", where);
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: an error of unknown kind", where);
    }
}

namespace {

// SQLite's primary result code of the error (0: none, or a PostgreSQL state).
int sqliteCode(const db::DbError& e)
{
    const QString code = e.nativeCode();
    bool ok = false;
    const int n = code.toInt(&ok);
    // Five characters mean a PostgreSQL state even when all are digits, so "53100" gives 0 here.
    // The low byte drops SQLite's extended part: 517 & 0xFF is 5, which counts as busy.
    return ok && code.size() < 5 ? n & 0xFF : 0;
}

}  // namespace

bool isDatabaseBusy(const db::DbError& e)
{
    const int n = sqliteCode(e);
    return n == 5 || n == 6;
}

bool isDatabaseDamaged(const db::DbError& e)
{
    const int n = sqliteCode(e);
    return n == 11 || n == 26 || e.nativeCode() == u"XX001" || e.nativeCode() == u"XX002";
}

bool isDiskFull(const db::DbError& e) { return sqliteCode(e) == 13 || e.nativeCode() == u"53100"; }

bool isDatabaseSilent(const db::DbError& e)
{
    return e.nativeCode() == u"08006" || e.message().contains(u"timeout expired");
}

bool isCashierText(const QString& text)
{
    if (!text.startsWith(u"* ") || !(text.endsWith(u" !") || text.endsWith(u" ?")))
        return false;
    // "메인DB" (the main database) is the system's own word; any other Latin letter marks a
    // driver's text, a statement or a table name.
    QString korean = text;
    korean.remove(QStringLiteral("메인DB"));
    for (const QChar c : korean)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return false;
    return true;
}

QString cashierErrorText()
{
    if (!std::current_exception())
        return kProgramErrorText;
    try {
        throw;
    } catch (const db::DbError& e) {
        // The order decides the answer: a text already meant for the cashier wins over every code,
        // and an unknown outcome is reported as a lost link before the native code is looked at.
        if (isCashierText(e.message()))
            return e.message();
        if (e.isUnknownOutcome())
            return kDatabaseLinkLostText;
        if (isDatabaseBusy(e))
            return kDatabaseBusyText;
        if (isDatabaseDamaged(e))
            return kDatabaseDamagedText;
        if (isDiskFull(e))
            return kDiskFullText;
        return isDatabaseSilent(e) ? kDatabaseNoAnswerText : kDatabaseErrorText;
    } catch (const AgentError&) {
        return kTerminalErrorText;
    } catch (const CurrencyOverflow&) {
        // CurrencyOverflow and std::bad_alloc derive from std::exception, so their handlers must
        // stay above the general one or they would never be reached.
        return kAmountErrorText;
    } catch (const std::bad_alloc&) {
        return kMemoryErrorText;
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        return isCashierText(text) ? text : kProgramErrorText;
    } catch (...) {
        return kProgramErrorText;
    }
}

}  // namespace platform
