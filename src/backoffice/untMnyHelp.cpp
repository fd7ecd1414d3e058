/*
 * Reads one day's cash receipts from the counter's database and builds the list rows directly,
 * without the slip record the other lists share. One query joins the cashier, customer and partner
 * names, and a callback turns each result row into typed values first and then into cell texts
 * made partly from those values. The state value decides both the row colour and a mark.
 */
#include "backoffice/untMnyHelp.h"

#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "platform/db/Recordset.h"

std::vector<SlipListRow> ReadMnyHelpRows(LookupDate date, bool allSlips)
{
    // The callback reads by position: the receipt's own columns are 0 to 14, cashier number and
    // name 15 and 16, customer and partner names 17 and 18. Adding a column anywhere but at the
    // end shifts those numbers.
    QString sql = QStringLiteral(
        "SELECT A.PmoDate, A.PmoNo, A.PmoCstKey, A.PmoTrsKey, A.PmoHab, A.PmoMoney, A.PmoChtNo, A.PmoCard, "
        "A.PmoOisang, A.PmoSaupChk, A.PmoCSobi, A.PmoSss9, A.PmoWrtDate, A.PmoWrtTime, A.PmoPosNo, "
        "B.PcdNo, B.PcdName, C.CcdName, D.TcdName FROM PanMoneyCs A "
        "LEFT OUTER JOIN PsnCode B ON A.PmoPsnKey = B.PcdKey "
        "LEFT OUTER JOIN CstCode C ON A.PmoCstKey = C.CcdKey "
        "LEFT OUTER JOIN TrsCode D ON A.PmoTrsKey = D.TcdKey "
        "WHERE A.PmoYear = ? AND A.PmoMon = ? AND A.PmoDay = ?");
    // The condition continues the WHERE clause, so it must be added before the ORDER BY.
    if (!allSlips)
        sql += QStringLiteral(" AND A.PmoSss9 = 0");
    sql += QStringLiteral(" ORDER BY A.PmoYear, A.PmoMon, A.PmoDay, A.PmoNo");

    std::vector<SlipListRow> rows;
    DbReadRows(goPosRs, goPosConn, sql, {date.year, date.mon, date.day}, [&rows](const db::Recordset& rs) {
        const auto v = [&rs](int i) -> const QVariant& { return rs.valueRef(i); };
        SlipListRow row;
        row.date8 = FieldStr(v(0));
        row.chtNo = FieldLng(v(1));
        row.cstKey = FieldCur(v(2));
        row.trsKey = FieldCur(v(3));
        row.hab = FieldCur(v(4));
        row.card = FieldCur(v(7));
        row.state = FieldInt(v(11));
        // Silver rows can appear only with allSlips, as the other query admits state 0 alone.
        row.foreColor = row.state != 0 ? kLookupSilverText : -1;
        // Uses the typed values set above, so those assignments must come first. The seventh cell
        // shows its number even when it is 0, whereas the cashier number goes blank at 0.
        row.cells = {LookupShortDate(row.date8),
                     QString::number(row.chtNo),
                     LookupKeyName(FieldStr(v(17)), row.cstKey),
                     LookupKeyName(FieldStr(v(18)), row.trsKey),
                     CurToMoneyStr(0, row.hab),
                     CurToMoneyStr(0, FieldCur(v(5))),
                     QString::number(FieldLng(v(6))),
                     CurToMoneyStr(0, row.card),
                     CurToMoneyStr(0, FieldCur(v(8))),
                     LookupMark(FieldInt(v(9))),
                     CurToMoneyStr(0, FieldCur(v(10))),
                     LookupMark(row.state),
                     Date8To10(FieldStr(v(12))),
                     Time6To8(FieldStr(v(13))),
                     QString::number(FieldInt(v(14))),
                     LookupNumber(FieldCur(v(15)).wholePart()),
                     FieldStr(v(16)),
                     LookupKey10(row.cstKey),
                     LookupKey10(row.trsKey)};
        rows.push_back(std::move(row));
    });
    return rows;
}
