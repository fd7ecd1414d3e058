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

bool isDatabaseBusy(const db::DbError& e)
{
    // SQLite's result codes are numbers; PostgreSQL's states are five characters.
    const QString code = e.nativeCode();
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && code.size() < 5 && ((n & 0xFF) == 5 || (n & 0xFF) == 6);
}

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
        if (isCashierText(e.message()))
            return e.message();
        if (e.isUnknownOutcome())
            return kDatabaseLinkLostText;
        if (isDatabaseBusy(e))
            return kDatabaseBusyText;
        return isDatabaseSilent(e) ? kDatabaseNoAnswerText : kDatabaseErrorText;
    } catch (const AgentError&) {
        return kTerminalErrorText;
    } catch (const CurrencyOverflow&) {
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
