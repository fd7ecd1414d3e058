/*
 * Computes the stock of one goods item with two grouped queries on the main connection: the ledger
 * balance of the work month, then the sale quantities to take off it. It reads the work date both
 * as text and as year, month and day numbers, so these must agree before the call. Each query's
 * text is left in gsChtSql.
 */
#include "records/untCdeType_Stock.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"

Currency GetGdsStock(Currency key)
{
    const int y = giWorkYear;
    const int m = giWorkMon;
    const int d = giWorkDay;
    const QString suffix = MonthTableSuffix(0, y, m);
    // The ledger dates are texts: from the month's opening row ("YYYYMM00") to the work date.
    const QString monthStart = StrLeft(gsWorkDate, 6) + QStringLiteral("00");
    // Starts at zero and stays so when neither query returns a row; sales without a ledger row
    // make the result negative.
    Currency stock;

    gsChtSql =
        QStringLiteral("SELECT GmsGdsKey, SUM(GmsMiSu) AS tMiSu, SUM(GmsMcSu) AS tMcSu FROM GdsMast") + suffix +
        QStringLiteral(
            " WHERE ((GmsYear > ?) OR (GmsYear = ? AND GmsMon > ?) OR (GmsYear = ? AND GmsMon = ? AND GmsDay >= 0))"
            " AND ((GmsYear < ?) OR (GmsYear = ? AND GmsMon < ?) OR (GmsYear = ? AND GmsMon = ? AND GmsDay <= ?))"
            " AND GmsDate BETWEEN ? AND ? AND GmsGdsKey = ?"
            " GROUP BY GmsGdsKey");
    // For 15 March 2024 the date texts run from 20240300 to 20240315, which takes in the opening
    // row of day 0.
    db::Recordset ledger =
        goMainConn.query(gsChtSql, {y, y, m, y, m, y, y, m, y, m, d, monthStart, gsWorkDate, db::toDb(key)});
    // Grouped by the goods key: at most one row.
    for (; !ledger.Eof(); ledger.MoveNext())
        stock = db::fieldMoney(ledger.value(u"tMiSu")) - db::fieldMoney(ledger.value(u"tMcSu"));

    gsChtSql = QStringLiteral("SELECT B.PcgGdsKey, SUM(B.PcgSu) AS PcgSu FROM PanChit") + suffix +
               QStringLiteral(" A INNER JOIN PanGods") + suffix +
               QStringLiteral(" B ON A.PctDate = B.PcgDate AND A.PctYear = B.PcgYear AND A.PctMon = B.PcgMon"
                              " AND A.PctDay = B.PcgDay AND A.PctChtNo = B.PcgChtNo"
                              " WHERE A.PctJunsong = 1 AND A.PctYear = ? AND A.PctMon = ? AND B.PcgGdsKey = ?"
                              " GROUP BY B.PcgGdsKey");
    db::Recordset sold = goMainConn.query(gsChtSql, {y, m, db::toDb(key)});
    // Continues from the ledger balance: 50 purchased less 12 sold leaves 38, and 3 on these chits
    // bring it to 35.
    for (; !sold.Eof(); sold.MoveNext())
        stock = stock - db::fieldMoney(sold.value(u"PcgSu"));
    return stock;
}
