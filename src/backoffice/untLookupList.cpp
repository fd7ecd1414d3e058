/*
 * Turns a day's slip headers into list rows in three steps: the query fills typed records, the
 * records become cell texts, and the typed row joins those texts with the values a later choice
 * needs. The query date comes from the shared work date, moved back a day when asked. Small text
 * helpers give zero amounts, flags and missing names their display form. Closing a chosen slip
 * works from its date and number and writes the close and its log entry together.
 */
#include "backoffice/untLookupList.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBoth.h"
#include "sale/untEventLog.h"

QString LookupDate::date8() const { return YmdToStr8(year, mon, day); }

// Expects a real calendar date. 2024-03-15 just becomes the 14th; 2024-03-01 reaches day 0, steps
// to February and takes its last day, the 29th; 2024-01-01 also steps the year and gives
// 2023-12-31.
LookupDate PreviousDay(LookupDate date)
{
    if (--date.day > 0)
        return date;
    if (--date.mon == 0) {
        date.mon = 12;
        --date.year;
    }
    // The month and year must be stepped back before this lookup, because the length needed is
    // that of the earlier month.
    date.day = DaysInMonth(date.year, date.mon);
    return date;
}

LookupDate LookupQueryDate(bool previousDay)
{
    const LookupDate work{giWorkYear, giWorkMon, giWorkDay};
    return previousDay ? PreviousDay(work) : work;
}

QString LookupMark(qint64 flag) { return flag != 0 ? QStringLiteral("○") : QString(); }

// "20240315" becomes "2024-03-15", and dropping two characters leaves "24-03-15".
QString LookupShortDate(const QString& date8) { return Date8To10(date8).mid(2); }

QString LookupKey10(Currency key) { return CurToStr10(1, key); }

// A blank name with key 0 is returned as it is, since no customer or partner was set. The trim
// serves the test alone; a real name keeps its spaces.
QString LookupKeyName(const QString& name, Currency key)
{
    if (name.trimmed().isEmpty() && !key.isZero())
        return QStringLiteral("*신규*");
    return name;
}

QString LookupNumber(qint64 value) { return value != 0 ? QString::number(value) : QString(); }

// Table, prefix, condition and order are joined into the SQL as they stand, so they must be fixed
// program text. The condition must begin with " AND " and the order with a space, because nothing
// is put between them and the text before. The date parts are bound as values.
std::vector<ChitListRecord> ReadChitList(db::Connection& conn, db::Recordset& shared, const QString& table,
                                         const QString& prefix, LookupDate date, const QString& condition,
                                         const QString& order)
{
    // The order here fixes the field numbers read below: these 19 columns are 0 to 18 and the four
    // joined ones 19 to 22. Sss9 stands at 13 and Sss7 at 18, so a column added or moved here
    // means renumbering the reads.
    static const char* const columns[] = {"Date",     "ChtNo",       "CstKey",  "TrsKey", "Hab",
                                          "Money",    "MoneyBillNo", "Card",    "Oisang", "BdlPrintCnt",
                                          "BdlChtNo", "CSobi",       "Sss6",    "Sss9",   "WrtDate",
                                          "WrtTime",  "PosNo",       "BdlSelt", "Sss7"};
    QString sql = QStringLiteral("SELECT ");
    for (const char* c : columns)
        sql += QStringLiteral("A.") + prefix + QLatin1StringView(c) + QStringLiteral(", ");
    const QString a = QStringLiteral("A.") + prefix;
    // Outer joins keep a slip in the list even when its cashier, customer or partner has no row.
    sql += QStringLiteral("B.PcdNo, B.PcdName, C.CcdName, D.TcdName FROM ") + table +
           QStringLiteral(" A LEFT OUTER JOIN PsnCode B ON ") + a + QStringLiteral("PsnKey = B.PcdKey") +
           QStringLiteral(" LEFT OUTER JOIN CstCode C ON ") + a + QStringLiteral("CstKey = C.CcdKey") +
           QStringLiteral(" LEFT OUTER JOIN TrsCode D ON ") + a + QStringLiteral("TrsKey = D.TcdKey WHERE ") + a +
           QStringLiteral("Year = ? AND ") + a + QStringLiteral("Mon = ? AND ") + a + QStringLiteral("Day = ?") +
           condition + order;

    std::vector<ChitListRecord> out;
    // The three values fill the Year, Mon and Day placeholders in that order; a placeholder in the
    // extra condition would have no value.
    DbReadRows(shared, conn, sql, {date.year, date.mon, date.day}, [&out](const db::Recordset& rs) {
        const auto v = [&rs](int i) -> const QVariant& { return rs.valueRef(i); };
        ChitListRecord r;
        r.date = FieldStr(v(0));
        r.chtNo = FieldLng(v(1));
        r.cstKey = FieldCur(v(2));
        r.trsKey = FieldCur(v(3));
        r.hab = FieldCur(v(4));
        r.money = FieldCur(v(5));
        r.moneyBillNo = FieldCur(v(6)).wholePart();
        r.card = FieldCur(v(7));
        r.oisang = FieldCur(v(8));
        r.bdlPrintCnt = FieldInt(v(9));
        r.bdlChtNo = FieldCur(v(10)).wholePart();
        r.cSobi = FieldCur(v(11));
        r.sss6 = FieldInt(v(12));
        r.sss9 = FieldInt(v(13));
        r.wrtDate = FieldStr(v(14));
        r.wrtTime = FieldStr(v(15));
        r.posNo = FieldInt(v(16));
        r.bdlSelt = FieldInt(v(17));
        r.sss7 = FieldInt(v(18));
        r.psnNo = FieldCur(v(19)).wholePart();
        r.psnName = FieldStr(v(20));
        r.cstName = FieldStr(v(21));
        r.trsName = FieldStr(v(22));
        out.push_back(std::move(r));
    });
    return out;
}

// The cells are positional, so their order must match the grid's columns. The number cell and the
// thirteenth cell come from the caller, because lists differ in what they show there.
QStringList ChitListCells(const ChitListRecord& r, const QString& numberCell, const QString& mark13)
{
    return {LookupShortDate(r.date),
            numberCell,
            LookupKeyName(r.cstName, r.cstKey),
            LookupKeyName(r.trsName, r.trsKey),
            CurToMoneyStr(0, r.hab),
            CurToMoneyStr(0, r.money),
            LookupMark(r.moneyBillNo),
            CurToMoneyStr(0, r.card),
            CurToMoneyStr(0, r.oisang),
            LookupMark(r.bdlPrintCnt),
            LookupNumber(r.bdlChtNo),
            CurToMoneyStr(0, r.cSobi),
            mark13,
            Date8To10(r.wrtDate),
            Time6To8(r.wrtTime),
            QString::number(r.posNo),
            LookupNumber(r.psnNo),
            r.psnName,
            LookupKey10(r.cstKey),
            LookupKey10(r.trsKey)};
}

// The counter is taken from the argument and not from the record's own posNo, so a caller can pass
// 0 for a list of a single counter.
SlipListRow ChitListRow(const ChitListRecord& r, QStringList cells, int foreColor, int posNo)
{
    SlipListRow row;
    row.cells = std::move(cells);
    row.foreColor = foreColor;
    row.date8 = r.date;
    row.posNo = posNo;
    row.chtNo = r.chtNo;
    row.state = r.sss9;
    row.source = r.bdlSelt;
    row.hab = r.hab;
    row.card = r.card;
    row.cstKey = r.cstKey;
    row.trsKey = r.trsKey;
    return row;
}

void CloseListedSlip(const QString& date8, int chtNo, void (*close)(int, int, int, int), const QString& title)
{
    const int year = StrToInt0(StrMid(date8, 1, 4));
    const int mon = StrToInt0(StrMid(date8, 5, 2));
    const int day = StrToInt0(StrMid(date8, 7, 2));
    db::WriteBoth(
        goMainConn, goPosConn, [] { return giDbOnLine; },
        [&] {
            // The close and the log entry share one callback, so both belong to the same write.
            // Moving the log outside would separate the entry from the close it reports.
            close(year, mon, day, chtNo);
            WritePosLog(10, title, title + QStringLiteral("(Del)"), date8, chtNo);
        });
}
