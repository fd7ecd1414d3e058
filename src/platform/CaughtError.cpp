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

bool isCashierText(const QString& text)
{
    if (!text.startsWith(u"* ") || !(text.endsWith(u" !") || text.endsWith(u" ?")))
        return false;
    for (const QChar c : text)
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
        return e.isUnknownOutcome() ? kDatabaseLinkLostText : kDatabaseErrorText;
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
