/*
 * Carries a money action through two databases so that a row on the POS database, the intent, can
 * tell afterwards whether it happened. WriteAsAttempt commits that row first and then runs the
 * write; BothTransactions holds a write's two transactions, and CommitAgainstIntent ends them and
 * judges a failed commit by whether the intent is still there. The intent's marker is the shared
 * state: its hundreds say how far the write got, and the updates here keep the remainder below
 * 100.
 */
#include "sale/untIntent.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "platform/CaughtError.h"
#include "platform/db/Record.h"

#include <QDebug>

BothTransactions::BothTransactions()
{
    main_.aliasOf(goMainConn);
    pos_.aliasOf(goPosConn);
    main_.beginTrans();
    try {
        pos_.beginTrans();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the main
        // transaction already begun is ended by hand.
        main_.rollbackTrans();
        throw;
    }
    open_ = true;
}

void BothTransactions::rollback() noexcept
{
    if (!open_)
        return;
    open_ = false;
    main_.rollbackTrans();
    pos_.rollbackTrans();
}

void BothTransactions::commit()
{
    // From here the destructor ends nothing, so a failed main commit has to roll the POS side back
    // itself. When the POS commit fails, the main rows are already committed and the error goes to
    // CommitAgainstIntent.
    open_ = false;
    try {
        main_.commitTrans();
    } catch (...) {
        pos_.rollbackTrans();
        throw;
    }
    pos_.commitTrans();
}

int IntentMarker(const Intent& intent)
{
    const QVariant v = goPosConn.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(intent.marker, intent.table, intent.key), intent.values);
    return v.isValid() ? db::fieldInt(v) : -1;
}

void DeleteIntent(const Intent& intent)
{
    goPosConn.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(intent.table, intent.key), intent.values);
}

int NextIntentMarker(int before)
{
    // Online the result is 200 whatever came before. Offline, -1 or 111 gives 100, while 211 still
    // gives 200.
    return before >= kSaleOutcomeUnknown || giDbOnLine == 1 ? kSaleOutcomeUnknown : kSaleWriteBegun;
}

IntentDowngrade::~IntentDowngrade()
{
    if (!armed_)
        return;
    try {
        // The remainder keeps the card flags: a marker of 211 becomes 100 + 211 % 100 = 111.
        goPosConn.execute(
            QStringLiteral("UPDATE %1 SET %2 = ? + %2 % ? WHERE %3").arg(intent_.table, intent_.marker, intent_.key),
            QVariantList{kSaleWriteBegun, kSaleWriteBegun} + intent_.values);
    } catch (...) {
        platform::logCaughtError("taking back the mark of a write that never reached the main database");
    }
}

namespace {

// After a main commit whose outcome stayed unknown: the intent says so, in a POS commit of
// its own (best effort: the write is looked up in any case while an intent exists).
void markOutcomeUnknown(const Intent& intent) noexcept
{
    try {
        goPosConn.execute(
            QStringLiteral("UPDATE %1 SET %2 = ? + %2 % ? WHERE %3").arg(intent.table, intent.marker, intent.key),
            QVariantList{kSaleOutcomeUnknown, kSaleWriteBegun} + intent.values);
    } catch (...) {
        platform::logCaughtError("marking a write whose main commit has an unknown outcome");
    }
}

// True only when the POS database answers that no intent is there.
bool intentGone(const Intent& intent) noexcept
{
    try {
        return IntentMarker(intent) < 0;
    } catch (...) {
        platform::logCaughtError("looking for the write's intent after a failed commit");
        // An unanswered look-up counts as still there, so a failed commit is not reported as done
        // on a guess.
        return false;
    }
}

}  // namespace

void CommitAgainstIntent(BothTransactions& both, const Intent& intent)
{
    try {
        both.commit();
    } catch (const db::DbError& e) {
        // After a failed main commit the POS side was rolled back and the intent remains. A POS
        // commit that took effect although its answer was lost has deleted it, and main was
        // committed before that.
        if (intentGone(intent))
            return;
        if (e.isUnknownOutcome())
            markOutcomeUnknown(intent);
        throw;
    }
}

bool WriteAsAttempt(const std::function<Intent(qint64 attNo, int marker)>& keep, const std::function<bool()>& write,
                    const QString& unconfirmed)
{
    Intent intent;
    {
        db::Transaction pos(goPosConn);
        // The number and the record commit together before the write starts, so a process that
        // dies during the write leaves the record behind.
        intent = keep(TakeAttemptNo(), NextIntentMarker(-1));
        pos.commit();
    }
    try {
        return write();
    } catch (const db::DbError&) {
        // Known not to have reached the main database: nothing happened, and the intent goes.
        // Otherwise it waits for the main database to tell.
        int marker = kSaleOutcomeUnknown;
        try {
            // If this look-up throws, the marker stays at unknown and the record is kept. With -1
            // there is nothing to delete and the write's own error goes up.
            marker = IntentMarker(intent);
            if (marker >= 0 && marker < kSaleOutcomeUnknown)
                DeleteIntent(intent);
        } catch (const std::exception&) {
            platform::logCaughtError("looking at the intent of a write that failed");
        }
        if (marker >= kSaleOutcomeUnknown) {
            platform::logCaughtError("a write of unknown outcome, kept for the settle");
            throw db::DbError(unconfirmed);
        }
        throw;
    }
}

AttemptOutcome OwnAttemptOnMain(qint64 attNo, const QString& digest, const QString& what)
{
    const AttemptOnMain a = LookUpAttemptOnMain(giSetPosNo, attNo);
    if (a.outcome != AttemptOutcome::OnMain || a.digest == digest)
        return a.outcome;
    qWarning().noquote() << QStringLiteral("the %1 attempt %2 is on the main database with other rows: digest %3 "
                                           "there, %4 here; left waiting")
                                .arg(what)
                                .arg(attNo)
                                .arg(a.digest, digest);
    return AttemptOutcome::Unknown;
}
