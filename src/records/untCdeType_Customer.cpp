/*
 * Reads customers from CstCode over the main connection and keeps a few of their columns up to
 * date. Whole rows go to CstCodeBuf, while narrower reads fill reference parameters, the contact
 * globals or just the two points fields of that buffer. A customer who is not found leaves
 * CstCodeBuf as it was but empties the contact globals, so callers must know which kind of read
 * they use. The barcode search yields only a count and a key, and reading the customer is a
 * separate step.
 */
#include "platform/db/Dialect.h"
#include "records/untCdeType.h"

KORVANE_RECORD_FIELDS(TCstCode, KORVANE_COLUMNS_CstCode)

namespace {

// Selects `columns` of the customer by key (Key not 0) or else by number.
db::Recordset selectCustomer(const QString& columns, Currency Key, Currency No)
{
    // The key wins when both are given; with both 0 the search runs for number 0.
    const bool byKey = !Key.isZero();
    gsCdeSql =
        QStringLiteral("SELECT ") + columns +
        (byKey ? QStringLiteral(" FROM CstCode WHERE CcdKey = ?") : QStringLiteral(" FROM CstCode WHERE CcdNo = ?"));
    return goMainConn.query(gsCdeSql, {db::toDb(byKey ? Key : No)});
}

}  // namespace

bool ReadCstCode(Currency Key, Currency No)
{
    // Built once and reused, since the column list is fixed at compile time.
    static const QString columns = db::selectList(db::columnsOf<TCstCode>());
    db::Recordset rs = selectCustomer(columns, Key, No);
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FillCstCode(rs);
        found = true;
    }
    return found;
}

void FillCstCode(const db::Recordset& rs) { db::fillRecord(CstCodeBuf, rs); }

void ClearCstCode() { db::clearRecord(CstCodeBuf); }
void ClearCstCodeEd() { db::clearRecord(CstCodeEdBuf); }

void GetCstSummary(Currency Key, Currency No, Currency& CstNo, QString& Name, int& Degree, Currency& Panme,
                   Currency& Jumsu)
{
    // Zeroed so that a missing customer cannot show an earlier one's amounts. Nothing reports the
    // miss, and the other three parameters keep what the caller passed in.
    Panme = Currency();
    Jumsu = Currency();
    db::Recordset rs = selectCustomer(QStringLiteral("CcdNo, CcdName, CcdDegree, CcdPanme, CcdJumsu"), Key, No);
    for (; !rs.Eof(); rs.MoveNext()) {
        CstNo = db::fieldMoney(rs.value(u"CcdNo"));
        Name = db::fieldText(rs.value(u"CcdName"));
        Degree = db::fieldInt(rs.value(u"CcdDegree"));
        Panme = db::fieldMoney(rs.value(u"CcdPanme"));
        Jumsu = db::fieldMoney(rs.value(u"CcdJumsu"));
    }
}

// Reads the stored counter, compares its period and writes the raised count back. With Period
// "0314", Limit 3 and 31402 stored, the text is 031402, the count 2 becomes 3 and 31403 is stored;
// the next call finds 3, returns false and writes nothing.
bool IncCstPeriodCount(const QString& Period, int Limit, Currency Key)
{
    gsCdeSql = QStringLiteral("SELECT CcdSss2 FROM CstCode WHERE CcdKey = ?");
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(Key)});
    // Four characters of period and a two-digit count, held as one number (leading zeros are
    // lost in storage and restored here).
    QString counter = QStringLiteral("000000");
    for (; !rs.Eof(); rs.MoveNext())
        counter = IntToStrZ(db::fieldInt(rs.value(u"CcdSss2")), 0, 6);

    // Stays 0 when the stored period differs, so the first use in a new period counts as 1 and
    // replaces the old period.
    int count = 0;
    if (StrLeft(counter, 4) == Period) {
        count = StrToLng(StrRight(counter, 2));
        if (count >= Limit)
            return false;
    }
    // The cap keeps the count at two digits; a third would shift the period out of the first four
    // characters on the next read.
    count = std::min(count + 1, 99);
    const int stored = StrToLng(Period + IntToStrZ(count, 0, 2));
    gsCdeSql = QStringLiteral("UPDATE CstCode SET CcdSss2 = ? WHERE CcdKey = ?");
    goMainConn.execute(gsCdeSql, {stored, db::toDb(Key)});
    return true;
}

void ReadCstInfo(Currency Key)
{
    // Cleared before the query so that a missing customer, or a database error, does not leave the
    // previous customer's contact details in place.
    gcCstNo = Currency();
    gsCstName.clear();
    gsCstJuso.clear();
    gsCstTel.clear();
    gsCstHp.clear();
    gsCstEmail.clear();
    giCstDegree = 0;
    gsCstBarcode.clear();
    gsCstPost.clear();
    gsCstBank.clear();
    gsCdeSql = QStringLiteral(
        "SELECT CcdNo, CcdName, CcdJuso, CcdTel, CcdHp, CcdEmail, CcdDegree, CcdBarcode, CcdPost, CcdBank"
        " FROM CstCode WHERE CcdKey = ?");
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(Key)});
    for (; !rs.Eof(); rs.MoveNext()) {
        gcCstNo = db::fieldMoney(rs.value(u"CcdNo"));
        gsCstName = db::fieldText(rs.value(u"CcdName"));
        gsCstJuso = db::fieldText(rs.value(u"CcdJuso"));
        gsCstTel = db::fieldText(rs.value(u"CcdTel"));
        gsCstHp = db::fieldText(rs.value(u"CcdHp"));
        gsCstEmail = db::fieldText(rs.value(u"CcdEmail"));
        giCstDegree = db::fieldInt(rs.value(u"CcdDegree"));
        gsCstBarcode = db::fieldText(rs.value(u"CcdBarcode"));
        gsCstPost = db::fieldText(rs.value(u"CcdPost"));
        gsCstBank = db::fieldText(rs.value(u"CcdBank"));
    }
}

void UpdateCstBank(const QString& Text, Currency Key)
{
    gsCdeSql = QStringLiteral("UPDATE CstCode SET CcdBank = ? WHERE CcdKey = ?");
    // Cut first, trimmed after, so blanks left at the end of the cut go too; leading blanks still
    // use up part of the 20 columns.
    goMainConn.execute(gsCdeSql, {StrTrim(StrLeftH(Text, 20)), db::toDb(Key)});
}

// Touches two fields and leaves the rest of CstCodeBuf alone. Key is not compared with the
// customer held there, so the caller must pass that customer's key, or the buffer mixes two
// people.
void ReadCstPoints(Currency Key)
{
    gsCdeSql = QStringLiteral("SELECT CcdPanme, CcdJumsu FROM CstCode WHERE CcdKey = ?");
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(Key)});
    for (; !rs.Eof(); rs.MoveNext()) {
        CstCodeBuf.GcCcdPanme = db::fieldMoney(rs.value(u"CcdPanme"));
        CstCodeBuf.GcCcdJumsu = db::fieldMoney(rs.value(u"CcdJumsu"));
    }
}

void FindCstKeyByBarcode(const QString& Barcode)
{
    // Without regard to ASCII letter case and trailing blanks, through the index of the same key
    // (db::codeKeySql). In number order the customer with the highest number comes last.
    static const auto build = [](db::Engine engine) {
        return QStringLiteral("SELECT CcdKey AS xCcdKey FROM CstCode WHERE ") +
               db::codeKeySql(engine, QStringLiteral("CcdBarcode")) + QStringLiteral(" = ?");
    };
    // Both dialects are prepared once, but the choice is made on each call because the main
    // connection can change engine when the counter goes offline.
    static const QString sql[2] = {build(db::Engine::SQLite), build(db::Engine::PostgreSQL)};
    static const QString numberSql = QStringLiteral("SELECT CcdNo FROM CstCode WHERE CcdKey = ?");
    // The barcode goes through codeKey to match the form codeKeySql gives the column. Two
    // customers sharing a card code give a count of 2, which callers do not treat as a hit.
    RunCdeKeySearchByNumber(sql[goMainConn.engine() == db::Engine::PostgreSQL ? 1 : 0], {db::codeKey(Barcode)},
                            QStringLiteral("xCcdKey"), numberSql, false);
}
