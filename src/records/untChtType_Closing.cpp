#include "records/untChtType_Closing.h"

#include "foundation/untDbConnect.h"
#include "records/untChtType.h"
#include "records/untRecordCommon.h"

#include <functional>

KORVANE_RECORD_DISPLAY_FIELDS(TTemDataCs, KORVANE_COLUMNS_TemData, KORVANE_DISPLAY_TemData)

namespace {

// Highest closing number of the write buffer's date plus one (1 for a date without closings).
int nextClosingNumber()
{
    gsChtSql =
        QStringLiteral("SELECT MAX(TemChtNo) AS TemChtNo FROM TemData WHERE TemYear = ? AND TemMon = ? AND TemDay = ?");
    const db::Recordset rs =
        goMainConn.query(gsChtSql, {TemDataWrBuf.GiTemYear, TemDataWrBuf.GiTemMon, TemDataWrBuf.GiTemDay});
    if (rs.Eof())
        return 1;
    return db::fieldInt(rs.value(0)) + 1;
}

}  // namespace

void FillTemData(const db::Recordset& rs) { db::fillRecord(TemDataRdBuf, rs); }

void ClearTemDataRd() { db::clearRecord(TemDataRdBuf); }

void ClearTemDataWr() { db::clearRecord(TemDataWrBuf); }

void NextTemChtNo() { TemDataWrBuf.GoTemChtNo = nextClosingNumber(); }

void InsertTemData()
{
    // TemData is never split by month, online or not.
    static const QString table = QStringLiteral("TemData");
    if (TemDataWrBuf.GiTemYear == 0 || TemDataWrBuf.GiTemMon == 0 || TemDataWrBuf.GiTemDay == 0) {
        // A closing without its date would be lost while the caller believes it stored: refuse
        // it, so that the caller's transactions roll back and the cashier is told.
        throw db::DbError(QStringLiteral("closing row without a date (%1-%2-%3) not written")
                              .arg(TemDataWrBuf.GiTemYear)
                              .arg(TemDataWrBuf.GiTemMon)
                              .arg(TemDataWrBuf.GiTemDay));
    }
    NextTemChtNo();
    InsertWithFreeNumber<int>(
        goMainConn, TemDataWrBuf.GoTemChtNo, [](int) { return nextClosingNumber(); },
        [](int number) {
            TemDataWrBuf.GoTemChtNo = number;
            gsChtSql = db::insertSql(table, db::columnNamesOf<TTemDataCs>());
            goMainConn.execute(gsChtSql, db::recordValues(TemDataWrBuf));
        });
}
