/*
 * Looks up trade partners and card companies in the main database and works out what a partner
 * owes or is owed at a given date. The full-row readers build a parameterised SELECT, run it and
 * copy matches into the shared buffers TrsCodeBuf and ExtCodeBuf; the short lookups fetch only
 * number and name. Balances are summed by the database from one monthly ledger table and left in
 * gcTmsCarry and gcTmsNow, from which GetTrsNameBalance copies them to its caller. Statement texts
 * are kept in the globals gsCdeSql and gsChtSql, so each new lookup overwrites the previous text.
 */
#include "records/untCdeType_Partner.h"

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "records/untCdeType.h"
#include "records/untChtType.h"

// The column lists in the header also declare these record types, so a column is added or removed
// there and not here.
KORVANE_RECORD_FIELDS(TTrsCode, KORVANE_COLUMNS_TrsCode)
KORVANE_RECORD_FIELDS(TExtCode, KORVANE_COLUMNS_ExtCode)

namespace {

// Number and name of a partner of any kind, by key (key not 0) or by number; the key of the
// last row found goes to foundKey. False when no row matched (the outputs are then untouched).
bool readTrsNoName(Currency key, int no, int& trsNo, QString& trsName, Currency& foundKey)
{
    QVariantList values;
    // There is no TcdIO condition and no exclusion of the reserved keys, so a search by number can
    // match rows that ReadTrsCode would refuse.
    gsCdeSql = QStringLiteral("SELECT TcdKey, TcdNo, TcdName FROM TrsCode");
    if (!key.isZero()) {
        gsCdeSql += QStringLiteral(" WHERE TcdKey = ?");
        values.push_back(db::toDb(key));
    } else {
        gsCdeSql += QStringLiteral(" WHERE TcdNo = ?");
        values.push_back(no);
    }
    db::Recordset rs = goMainConn.query(gsCdeSql, values);
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        foundKey = db::fieldMoney(rs.value(u"TcdKey"));
        trsNo = db::fieldInt(rs.value(u"TcdNo"));
        trsName = db::fieldText(rs.value(u"TcdName"));
        found = true;
    }
    return found;
}

}  // namespace

bool ReadTrsCode(Currency key, int no)
{
    // The braces make a list holding the single value 1, bound to TcdIO. Later values must be
    // pushed in the order of their question marks.
    QVariantList values{1};
    gsCdeSql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TTrsCode>()) +
               QStringLiteral(" FROM TrsCode WHERE TcdIO = ?");
    if (!key.isZero()) {
        gsCdeSql += QStringLiteral(" AND TcdKey = ?");
        values.push_back(db::toDb(key));
    } else {
        // The reserved partners are attached by key only.
        gsCdeSql += QStringLiteral(" AND TcdKey <> ? AND TcdKey <> ? AND TcdNo = ?");
        values.push_back(db::toDb(gcTrsReservedKey1));
        values.push_back(db::toDb(gcTrsReservedKey2));
        values.push_back(no);
    }
    db::Recordset rs = goMainConn.query(gsCdeSql, values);
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        // If several rows share a number, each overwrites the buffer and the last one stays.
        FillTrsCode(rs);
        found = true;
    }
    return found;
}

void FillTrsCode(const db::Recordset& rs) { db::fillRecord(TrsCodeBuf, rs); }

void ClearTrsCode() { db::clearRecord(TrsCodeBuf); }

void ReadTrsName(Currency key)
{
    gsCdeSql = QStringLiteral("SELECT TcdNo, TcdName FROM TrsCode WHERE TcdKey = ?");
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(key)});
    // Reset before the loop so that a miss leaves 0 and an empty name, not those of the partner
    // asked for earlier.
    giTrsNo = 0;
    gsTrsName.clear();
    for (; !rs.Eof(); rs.MoveNext()) {
        giTrsNo = db::fieldInt(rs.value(u"TcdNo"));
        gsTrsName = db::fieldText(rs.value(u"TcdName"));
    }
}

bool ReadExtCode(Currency key, int no)
{
    // The list number comes first because EcdIO = ? is the first placeholder; without it, entries
    // of other coded lists could match.
    QVariantList values{giExtCardList};
    gsCdeSql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TExtCode>()) +
               QStringLiteral(" FROM ExtCode WHERE EcdIO = ?");
    if (!key.isZero()) {
        gsCdeSql += QStringLiteral(" AND EcdKey = ?");
        values.push_back(db::toDb(key));
    } else {
        gsCdeSql += QStringLiteral(" AND EcdNo = ?");
        values.push_back(no);
    }
    db::Recordset rs = goMainConn.query(gsCdeSql, values);
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FillExtCode(rs);
        found = true;
    }
    return found;
}

void FillExtCode(const db::Recordset& rs) { db::fillRecord(ExtCodeBuf, rs); }

QString TrsDegreeText(int degree)
{
    switch (degree) {
    case 0:
        return QStringLiteral("정상");
    case 99:
        return QStringLiteral("폐업");
    case 91:
        return QStringLiteral("중지");
    case 92:
        return QStringLiteral("보류");
    default:
        return {};
    }
}

// Each text begins with a blank so it can be appended directly to other text; an unknown level
// adds nothing, not even the blank.
QString TrsPriceLevelText(int sel2)
{
    switch (sel2) {
    case 1:
        return QStringLiteral(" 판매가#A");
    case 2:
        return QStringLiteral(" 판매가#B");
    case 3:
        return QStringLiteral(" 판매가#C");
    case 4:
        return QStringLiteral(" 특판가#A");
    case 5:
        return QStringLiteral(" 특판가#B");
    case 6:
        return QStringLiteral(" 특판가#C");
    case 7:
        return QStringLiteral(" 소매가");
    default:
        return {};
    }
}

void GetTrsBalance(int year, int mon, int day, Currency key)
{
    // Cleared first because GROUP BY returns no row at all when the partner has no ledger entries
    // in the range.
    gcTmsCarry = Currency();
    gcTmsNow = Currency();
    // Dates are compared as texts everywhere (the column is an 8-character text), within the
    // month's opening row (day "00") and the date itself.
    const QString date = YmdToStr8(year, mon, day);
    // For 20240315 this gives 20240300, which sorts before day 01 and so takes in the opening row.
    const QString monthStart = StrLeft(date, 6) + QStringLiteral("00");
    // One pass gives both sums. Say the date is the 15th, TmsMcMisu - TmsMiMiji is 500 on the
    // opening row and 200 on the 3rd, and the 15th has TmsMech 300 and TmsMcSugum 100, the rest 0:
    // TmsCarry is 700 and TmsNow is 700 + 300 - 100 = 900.
    gsChtSql = QStringLiteral("SELECT T.TmsTrsKey AS TmsTrsKey,"
                              " SUM(CASE WHEN T.TmsDate < ? THEN T.TmsMcMisu - T.TmsMiMiji ELSE 0 END) AS TmsCarry,"
                              " SUM((CASE WHEN T.TmsDate < ? THEN T.TmsMcMisu - T.TmsMiMiji ELSE 0 END)"
                              " + (CASE WHEN T.TmsDate >= ? AND T.TmsDay > 0"
                              " THEN (T.TmsMech - T.TmsMeip) - (T.TmsMcDc - T.TmsMiDc) - (T.TmsMcSugum - T.TmsMiJikup)"
                              " ELSE 0 END)) AS TmsNow"
                              " FROM TrsMast") +
               MonthTableSuffix(0, year, mon) +
               QStringLiteral(" T WHERE T.TmsTrsKey = ? AND T.TmsDate BETWEEN ? AND ?"
                              " AND ((T.TmsYear > ?) OR (T.TmsYear = ? AND T.TmsMon > ?) OR (T.TmsYear = ? AND "
                              "T.TmsMon = ? AND T.TmsDay >= 0))"
                              " AND ((T.TmsYear < ?) OR (T.TmsYear = ? AND T.TmsMon < ?) OR (T.TmsYear = ? AND "
                              "T.TmsMon = ? AND T.TmsDay <= ?))"
                              " GROUP BY T.TmsTrsKey");
    // Binding order: three dates for the CASE tests, the key, the two ends of the text range, five
    // values for the lower year/month/day test and six for the upper. A row must pass both the
    // text range and the numeric tests.
    db::Recordset rs = goMainConn.query(gsChtSql, {date, date, date, db::toDb(key), monthStart, date, year, year, mon,
                                                   year, mon, year, year, mon, year, mon, day});
    // Grouped by the partner: at most one row.
    for (; !rs.Eof(); rs.MoveNext()) {
        gcTmsCarry = db::fieldMoney(rs.value(u"TmsCarry"));
        gcTmsNow = db::fieldMoney(rs.value(u"TmsNow"));
    }
}

void GetTrsNameBalance(Currency key, int no, int& trsNo, QString& trsName, Currency& carry, Currency& now)
{
    Currency foundKey;
    const bool found = readTrsNoName(key, no, trsNo, trsName, foundKey);
    // Zeroed before the early return below, so the caller gets 0 even when no partner is found.
    carry = Currency();
    now = Currency();
    if (key.isZero()) {
        // By number: the balances are those of the partner found; without one there is no
        // partner and no balance.
        if (!found) {
            // GetTrsBalance is skipped on this path, so its globals are cleared here; otherwise
            // they would still show an earlier partner.
            gcTmsCarry = Currency();
            gcTmsNow = Currency();
            return;
        }
        key = foundKey;
    }
    // By key: the ledger of that key, whether TrsCode holds it or not.
    GetTrsBalance(giWorkYear, giWorkMon, giWorkDay, key);
    carry = gcTmsCarry;
    now = gcTmsNow;
}
