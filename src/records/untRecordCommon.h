#pragma once
// What the record units share: inserting a row under a number of the day when another
// counter may take the same number at the same moment.
//
// New numbers are the day's highest plus one (or raised while taken), read by a query just
// before the insert and without a lock. Two counters writing the same date on the shared main
// database can therefore pick the same number; the second insert then meets the table's
// primary key. Instead of failing the whole sale, the insert is run again with the next
// number, a bounded number of times.
//
// Two forms:
// - InsertWithFreeNumber: the insert raises the unique-key violation. On PostgreSQL an error
//   aborts the open transaction, so each try runs inside a savepoint that is rolled back when
//   the number was taken.
// - InsertWithFreeNumberIfFree: the insert reports a taken number itself, without an error
//   (InsertIfFreeSql: "INSERT ... ON CONFLICT DO NOTHING", no row inserted): no savepoint is
//   needed, which saves two round trips per row on a server database.
//
// A number read as free may be held by another counter's transaction still open (its row is
// not visible yet): the insert then waits for that transaction and finds the number taken
// when it commits. A busy counter opens its next sale at once, holding the next "highest plus
// one" again, so from the second retry on the candidate steps past one more number per try;
// without that the slower counter would chase the faster one's open number until the bound.
// The price is an occasional gap in the numbering, which is never reused.

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

// How often one row is tried before the collision is given up and reported.
inline constexpr int kNumberingAttempts = 50;

// Runs attempt(0), attempt(1), ... until one returns without a unique-key violation. Each run
// that happens inside an open transaction of c is guarded by a savepoint on PostgreSQL (on
// SQLite a failed statement undoes only itself and the transaction stays usable). Any other
// error is rethrown at once; a violation on the last allowed run is rethrown too.
void RetryOnUniqueViolation(db::Connection& c, const std::function<void(int attempt)>& attempt,
                            int maxAttempts = kNumberingAttempts);

// The INSERT of the columns ("?" for every value) that inserts nothing when a row with the
// same key (or another unique value) exists; the statement's affected-row count tells.
QString InsertIfFreeSql(const QString& table, const QStringList& columns);

// Claiming numbers on PostgreSQL. A number read as free may be held by another counter's
// transaction still open, and an insert under it waits until that transaction ends (at a busy
// hour, every counter's receipt number is the day's highest plus one: the counters would write
// one after another, each waiting for the previous one's commit). So on PostgreSQL the number
// search also claims the number it returns for the open transaction, with a transaction-scoped
// advisory lock keyed by the numbering and the number, taken without waiting; a number another
// transaction claimed is passed over at once. The claim only steers the search: the table's key
// still decides (a number taken anyway is met by the insert as before), and writers that do not
// claim only wait as they did.
//
// The key of a numbering (a table's numbers under one key prefix, e.g. one day): the same in
// every process, 0 to 2^31 - 1.
qint64 NumberingClass(const QString& table, const QVariantList& prefix);
// Wraps a query whose first column lists candidate numbers in ascending order (column "n"):
// the first of them that no other transaction claimed, claimed now. The lock key of number n is
// class * 2^32 + n; its value (NumberingClass) is bound after the query's own values.
QString ClaimFirstSql(const QString& candidatesSql);

// The highest value of a numbering column over the rows that `where` (" WHERE ...") selects, as
// MAX(column) gives it: one row, a Null value when no row holds a number. Read from the end of
// the index that leads with the where's key columns and ends with the number: PostgreSQL finds a
// MAX there only once the table has statistics, and walks every row of the key until then (a
// day's receipts at a busy hour: 10 to 17 ms, against 0.1 ms from the index's end).
QString HighestNumberSql(const QString& table, const QString& column, const QString& where);

// The error reported when a number stayed taken for every allowed try.
db::DbError NumberingGivenUp(const QString& what, int attempts);

// The first number at or above `candidate` that none of the taken numbers holds; `taken` is a
// recordset whose first column lists the taken numbers at or above the candidate, ascending.
int FirstFreeNumber(int candidate, const db::Recordset& taken);

// The candidate to try after `taken` was found taken on try `attempt` (1, 2, ...): next's
// proposal, at least taken + 1, stepped `attempt - 1` further.
template <class N>
N NextNumberCandidate(N taken, N proposed, int attempt)
{
    N candidate = proposed;
    if (!(candidate > taken))
        candidate = taken + N(1);
    return candidate + N(attempt - 1);
}

// Inserts a row under a number and returns the number it landed under.
//   first        the number to try first
//   next(taken)  a proposal after `taken` was found taken (e.g. the day's highest number read
//                again plus one); see NextNumberCandidate
//   insert(n)    sends the row under number n; raises the unique-key violation when taken
template <class N>
N InsertWithFreeNumber(db::Connection& c, N first, const std::function<N(N taken)>& next,
                       const std::function<void(N number)>& insert, int maxAttempts = kNumberingAttempts)
{
    N number = first;
    RetryOnUniqueViolation(
        c,
        [&](int attempt) {
            if (attempt > 0)
                number = NextNumberCandidate(number, next(number), attempt);
            insert(number);
        },
        maxAttempts);
    return number;
}

// The same with an insert that returns false, without an error, when the number was taken
// (a statement of InsertIfFreeSql). After maxAttempts taken numbers it raises
// NumberingGivenUp(what), a unique-key violation, so that the caller's transaction rolls back.
template <class N>
N InsertWithFreeNumberIfFree(N first, const std::function<N(N taken)>& next,
                             const std::function<bool(N number)>& insert, const QString& what,
                             int maxAttempts = kNumberingAttempts)
{
    N number = first;
    for (int attempt = 0; attempt < maxAttempts; ++attempt) {
        if (attempt > 0)
            number = NextNumberCandidate(number, next(number), attempt);
        if (insert(number))
            return number;
    }
    throw NumberingGivenUp(what, maxAttempts);
}
