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

qint64 NumberingClass(const QString& table, const QVariantList& prefix)
{
    // FNV-1a over the table name and the prefix values as text: no per-process seed.
    quint32 h = 2166136261U;
    const auto add = [&h](const QString& text) {
        for (const QChar c : text) {
            h = (h ^ c.unicode()) * 16777619U;
        }
        h = (h ^ 0x1FU) * 16777619U;
    };
    add(table.toLower());
    for (const QVariant& v : prefix)
        add(v.toString());
    return static_cast<qint64>(h & 0x7FFFFFFFU);
}

QString ClaimFirstSql(const QString& candidatesSql)
{
    // The candidates are ordered inside a fence (OFFSET 0), and the claim is tried on them one by
    // one in that order until one holds: no number is claimed that is not returned.
    return QStringLiteral("SELECT c.n FROM (") + candidatesSql +
           QStringLiteral(" OFFSET 0) c WHERE pg_try_advisory_xact_lock(CAST(? AS bigint) * 4294967296 + c.n) LIMIT 1");
}

QString HighestNumberSql(const QString& table, const QString& column, const QString& where)
{
    return QStringLiteral("SELECT (SELECT ") + column + QStringLiteral(" FROM ") + table + where +
           QStringLiteral(" AND ") + column + QStringLiteral(" IS NOT NULL ORDER BY ") + column +
           QStringLiteral(" DESC LIMIT 1)");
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
