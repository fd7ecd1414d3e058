/*
 * Runs a key look-up and leaves its outcome in two shared globals, a count and one key, which the
 * next search overwrites. Both routines zero the globals first and set them last, so a failure on
 * the way cannot leave a stale hit. One trusts the statement's own row order to choose among
 * duplicates, the other ranks the keys itself with a second query.
 */
#include "records/untCdeType.h"

#include <algorithm>
#include <vector>

void RunCdeKeySearch(const QString& sql, const QVariantList& values, const QString& keyColumn)
{
    giFoundCount = 0;
    gcFoundKey = Currency();
    gsCdeSql = sql;
    db::Recordset rs = goMainConn.query(sql, values);
    const int count = rs.RecordCount();
    if (count <= 0)
        return;
    // Looked up only after the empty result has returned, so a wrong column name throws only when
    // rows came back.
    const int column = rs.fieldIndex(keyColumn);
    if (column < 0)
        throw db::DbError(QStringLiteral("column not found: ") + keyColumn);
    // The key of the last row in the statement's order stays.
    rs.MoveLast();
    const Currency key = db::fieldMoney(rs.value(column));
    giFoundCount = count;
    gcFoundKey = key;
}

void RunCdeKeySearchByNumber(const QString& sql, const QVariantList& values, const QString& keyColumn,
                             const QString& numberSql, bool distinct)
{
    giFoundCount = 0;
    gcFoundKey = Currency();
    gsCdeSql = sql;
    db::Recordset rs = goMainConn.query(sql, values);
    if (rs.RecordCount() <= 0)
        return;
    const int column = rs.fieldIndex(keyColumn);
    if (column < 0)
        throw db::DbError(QStringLiteral("column not found: ") + keyColumn);
    std::vector<Currency> keys;
    for (; !rs.Eof(); rs.MoveNext()) {
        const Currency key = db::fieldMoney(rs.value(column));
        if (!distinct || std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    }
    if (keys.empty())
        return;
    Currency last = keys[0];
    if (keys.size() > 1) {
        // Duplicates (rare): the key of the highest number stays, as in number order.
        Currency highest;
        // Takes the first key whatever its number, even 0. Ties keep the earlier key; keys 5 and 8
        // with numbers 120 and 90 leave 5.
        bool first = true;
        for (const Currency& key : keys) {
            const Currency no = db::fieldMoney(goMainConn.scalar(numberSql, {db::toDb(key)}));
            if (first || no > highest) {
                highest = no;
                last = key;
                first = false;
            }
        }
        gsCdeSql = sql;
    }
    giFoundCount = static_cast<int>(keys.size());
    gcFoundKey = last;
}
