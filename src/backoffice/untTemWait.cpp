/*
 * Builds the waiting list with two queries over the same unclosed slips: the first makes one row
 * per cashier group with its figures, the second collects log-on IDs and hangs them on those rows
 * through an index of number and name. Joining LogOn into the first query would count a slip once
 * per ID of its cashier and inflate the sums.
 */
#include "backoffice/untTemWait.h"

#include "backoffice/untPanReport.h"
#include "foundation/untDbConnect.h"
#include "platform/db/Record.h"

#include <QStringList>

#include <map>
#include <utility>

std::vector<TemWaitRow> ReadTemWait()
{
    // Slips without a staff row come first (NULL orders differently per engine).
    const QString from = QStringLiteral(" FROM PanChitCs A LEFT OUTER JOIN PsnCode B ON A.PctPsnKey = B.PcdKey ");
    std::vector<TemWaitRow> rows;
    std::map<std::pair<int, QString>, std::size_t> index;
    db::Recordset rs;
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT B.PcdNo, B.PcdName, ") + SlipSumsSql() + from +
                   QStringLiteral("WHERE A.PctSss3 = 0 GROUP BY B.PcdNo, B.PcdName "
                                  "ORDER BY CASE WHEN B.PcdNo IS NULL THEN 0 ELSE 1 END, B.PcdNo, B.PcdName"),
               {}, [&](const db::Recordset& r) {
                   TemWaitRow row;
                   row.psnNo = db::fieldInt(r.value(0));
                   row.psnName = db::fieldText(r.value(1));
                   row.count = db::fieldInt(r.value(2));
                   for (int i = 0; i < 7; ++i)
                       row.sums[static_cast<std::size_t>(i)] = db::fieldMoney(r.value(3 + i));
                   // Both reads convert number and name alike, so the second finds the group under
                   // the same key, NULLs included.
                   index[{row.psnNo, row.psnName}] = rows.size();
                   rows.push_back(row);
               });
    std::map<std::size_t, QStringList> ids;
    // DISTINCT lists an ID once however many slips its cashier has. The inner join drops cashiers
    // without a log-on, whose rows keep an empty logIds.
    DbReadRows(rs, goPosConn,
               QStringLiteral("SELECT DISTINCT B.PcdNo, B.PcdName, C.LogID") + from +
                   QStringLiteral("INNER JOIN LogOn C ON A.PctPsnKey = C.LogPsnKey WHERE A.PctSss3 = 0 "
                                  "ORDER BY C.LogID"),
               {}, [&](const db::Recordset& r) {
                   const auto it = index.find({db::fieldInt(r.value(0)), db::fieldText(r.value(1))});
                   if (it != index.end())
                       ids[it->second] << db::fieldText(r.value(2));
               });
    for (const auto& [i, list] : ids)
        rows[i].logIds = list.join(u',');
    return rows;
}

TemWaitRow TemWaitTotals(const std::vector<TemWaitRow>& rows)
{
    // Only the figures are filled; number, name and IDs stay at their defaults, and no rows give
    // zeros.
    TemWaitRow total;
    for (const TemWaitRow& r : rows) {
        total.count += r.count;
        for (std::size_t i = 0; i < total.sums.size(); ++i)
            total.sums[i] += r.sums[i];
    }
    return total;
}
