/*
 * Loads the shop's row and staff rows into the global buffers ComCodeBuf and PsnCodeBuf, and
 * formats the shop's data for display. Each reader builds its select list from the record's column
 * list and copies every row through its fill routine. ComShopLine reads no table, so ComCodeBuf
 * has to be filled before it is called.
 */
#include "records/untCdeType_Company.h"

#include "foundation/untDbConnect.h"
#include "foundation/untStrings.h"
#include "records/untCdeType.h"

KORVANE_RECORD_FIELDS(TComCode, KORVANE_COLUMNS_ComCode)
KORVANE_RECORD_FIELDS(TPsnCode, KORVANE_COLUMNS_PsnCode)

void ReadComCode(int conn)
{
    // The table holds the shop's one row: no condition.
    gsCdeSql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TComCode>()) + QStringLiteral(" FROM ComCode");
    db::Recordset rs = ConnOf(conn).query(gsCdeSql);
    for (; !rs.Eof(); rs.MoveNext())
        FillComCode(rs);
}

void FillComCode(const db::Recordset& rs) { db::fillRecord(ComCodeBuf, rs); }

void ClearComCode() { db::clearRecord(ComCodeBuf); }

bool ReadPsnCode(Currency key, int no)
{
    QVariantList values;
    gsCdeSql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TPsnCode>()) + QStringLiteral(" FROM PsnCode");
    if (!key.isZero()) {
        // The number is not looked at when a key is given.
        gsCdeSql += QStringLiteral(" WHERE PcdKey = ?");
        values.push_back(db::toDb(key));
    } else {
        // Reached only with key 0; a staff number of 0 is then searched like any other.
        gsCdeSql += QStringLiteral(" WHERE PcdNo = ?");
        values.push_back(no);
    }
    db::Recordset rs = goMainConn.query(gsCdeSql, values);
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FillPsnCode(rs);
        found = true;
    }
    return found;
}

void FillPsnCode(const db::Recordset& rs) { db::fillRecord(PsnCodeBuf, rs); }

QString SaupNoText(const QString& saupNo)
{
    // Positions count from 1, so 1234567890 splits into 123, 45 and 67890 and gives 123-45-67890.
    return StrMid(saupNo, 1, 3) + u'-' + StrMid(saupNo, 4, 2) + u'-' + StrMid(saupNo, 6, 5);
}

QString ComShopLine()
{
    const QString sep = QStringLiteral(", ");
    // An empty field still leaves its separator, so the parts keep their order and count.
    return QStringLiteral(" * ") + ComCodeBuf.GsComName + sep + SaupNoText(ComCodeBuf.GsComSaupNo) + sep +
           ComCodeBuf.GsComPsn + sep + ComCodeBuf.GsComTel + sep + ComCodeBuf.GsComAddr;
}
