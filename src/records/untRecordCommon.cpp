#include "records/untRecordCommon.h"

#include "platform/db/Record.h"

#include <optional>

void RetryOnUniqueViolation(db::Connection& c, const std::function<void(int attempt)>& attempt, int maxAttempts)
{
    if (maxAttempts < 1)
        maxAttempts = 1;
    // Outside a transaction every statement stands alone: a failed insert leaves nothing
    // behind, and PostgreSQL refuses savepoints there.
    const bool guard = c.transDepth() > 0 && c.engine() == db::Engine::PostgreSQL;
    for (int n = 0;; ++n) {
        try {
            std::optional<db::Savepoint> sp;
            if (guard)
                sp.emplace(c);
            attempt(n);
            if (sp)
                sp->release();
            return;
        } catch (const db::DbError& e) {
            // The savepoint, left unreleased, has rolled the try back on its way out.
            if (!e.isUniqueViolation() || n + 1 >= maxAttempts)
                throw;
        }
    }
}

QString InsertIfFreeSql(const QString& table, const QStringList& columns)
{
    // Both engines take the clause without a conflict target (any key or unique value).
    return db::insertSql(table, columns) + QStringLiteral(" ON CONFLICT DO NOTHING");
}

db::DbError NumberingGivenUp(const QString& what, int attempts)
{
    return db::DbError(
        QStringLiteral("%1: no free number found in %2 tries (other counters took each one)").arg(what).arg(attempts),
        QString(), true);
}

int FirstFreeNumber(int candidate, const db::Recordset& taken)
{
    int n = candidate;
    for (const QVariantList& row : taken.rows()) {
        const int number = db::fieldInt(row.value(0));
        if (number > n)
            break;
        if (number == n)
            ++n;
    }
    return n;
}
