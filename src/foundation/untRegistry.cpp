/*
 * Reads and writes single values in two key tables of the same layout, chosen by flag. The readers
 * fetch one column through a recordset; the setters each hand upsert a small function that changes
 * one field of the row, and upsert writes the whole row back. Table and column names are joined
 * into the SQL because placeholders cannot stand for identifiers, while keys and values are bound.
 */
#include "foundation/untRegistry.h"

#include "foundation/untStrings.h"

#include <array>
#include <functional>

namespace {

// The stored values of one key, as the writers read them before they change one column.
struct RegRow {
    // These defaults are what an insert stores in the columns that the setter does not change.
    int regInt = 0;
    QString regChar;
    QString regText;
    std::array<int, 5> sss{};
};

// Without a matching row the callback does not run and the result stays 0, so a caller cannot tell
// a missing key from a stored 0. The column text goes into the statement as it is and must be a
// fixed column name.
int readIntColumn(db::Recordset& rs, const QString& key, int flag, const QString& column)
{
    int result = 0;
    DbReadRows(rs, goMainConn,
               QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + RegTableName(flag) +
                   QStringLiteral(" WHERE RegKey = ?"),
               {key}, [&](const db::Recordset& r) { result = FieldLng(r.value(column)); });
    return result;
}

// The text twin of readIntColumn: a missing key and an empty column both give the empty text.
QString readTextColumn(db::Recordset& rs, const QString& key, int flag, const QString& column)
{
    QString result;
    DbReadRows(rs, goMainConn,
               QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + RegTableName(flag) +
                   QStringLiteral(" WHERE RegKey = ?"),
               {key}, [&](const db::Recordset& r) { result = FieldStr(r.value(column)); });
    return result;
}

// Reads the key's row, lets change() set the one column (told whether the row exists), then
// updates or inserts the whole row; one transaction on goMainConn, rolled back on any error.
void upsert(const QString& key, int flag, const std::function<void(RegRow&, bool exists)>& change)
{
    const QString table = RegTableName(flag);
    // Opened before the read, so that the row's existence and old values are taken in the same
    // transaction as the write that relies on them.
    db::Transaction transaction(goMainConn);
    RegRow row;
    const int found = DbReadRows(
        goMainRs, goMainConn,
        QStringLiteral("SELECT RegInt, RegChar, RegText, RegSss1, RegSss2, RegSss3, RegSss4, RegSss5 FROM ") + table +
            QStringLiteral(" WHERE RegKey = ?"),
        {key}, [&row](const db::Recordset& r) {
            // All eight columns are loaded because the UPDATE writes all eight back; one left out
            // here would be reset to its default by any setter.
            row.regInt = FieldLng(r.value(u"RegInt"));
            row.regChar = FieldStr(r.value(u"RegChar"));
            row.regText = FieldStr(r.value(u"RegText"));
            for (int i = 0; i < 5; ++i)
                row.sss[static_cast<std::size_t>(i)] = FieldLng(r.value(QStringLiteral("RegSss%1").arg(i + 1)));
        });
    const bool exists = found > 0;
    change(row, exists);
    // The order must follow the column lists of both statements. The key makes the ninth value:
    // last for the UPDATE, where it fills the WHERE, and first for the INSERT, where RegKey leads
    // the columns.
    QVariantList values{row.regInt, row.regChar, row.regText};
    for (const int s : row.sss)
        values.push_back(s);
    int affected = 0;
    if (exists) {
        values.push_back(key);
        affected = goMainConn.execute(QStringLiteral("UPDATE ") + table +
                                          QStringLiteral(" SET RegInt = ?, RegChar = ?, RegText = ?, RegSss1 = ?, "
                                                         "RegSss2 = ?, RegSss3 = ?, RegSss4 = ?, RegSss5 = ? "
                                                         "WHERE RegKey = ?"),
                                      values);
    } else {
        values.prepend(key);
        affected =
            goMainConn.execute(QStringLiteral("INSERT INTO ") + table +
                                   QStringLiteral(" (RegKey, RegInt, RegChar, RegText, RegSss1, RegSss2, "
                                                  "RegSss3, RegSss4, RegSss5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               values);
    }
    // Both shared counters receive the rows affected by the write, not the rows found by the read.
    gvExecCount = affected;
    giDbExecCount = affected;
    transaction.commit();
}

}  // namespace

// Any flag other than 0 selects KibKorea, negative values included.
QString RegTableName(int flag) { return flag == 0 ? QStringLiteral("KibRegistry") : QStringLiteral("KibKorea"); }

// The caller picks the recordset, but the connection is goMainConn in every case.
int ReadRegInt(db::Recordset& rs, const QString& key, int flag)
{
    return readIntColumn(rs, key, flag, QStringLiteral("RegInt"));
}

QString ReadRegChar(db::Recordset& rs, const QString& key, int flag)
{
    return readTextColumn(rs, key, flag, QStringLiteral("RegChar"));
}

int GetRegInt(const QString& key, int flag) { return ReadRegInt(goMainRs, key, flag); }

QString GetRegChar(const QString& key, int flag) { return ReadRegChar(goMainRs, key, flag); }

QString GetRegText(const QString& key, int flag)
{
    return readTextColumn(goMainRs, key, flag, QStringLiteral("RegText"));
}

void SetRegInt(const QString& key, int value, int flag)
{
    upsert(key, flag, [value](RegRow& row, bool) { row.regInt = value; });
}

// The cut depends on the path: an existing row gets StrLeftH, a new one StrSqlSafeH, which is why
// upsert tells the change function whether the row exists.
void SetRegChar(const QString& key, const QString& value, int flag)
{
    // RegChar holds 50 columns: a longer value is cut on both paths.
    upsert(key, flag,
           [&value](RegRow& row, bool exists) { row.regChar = exists ? StrLeftH(value, 50) : StrSqlSafeH(value, 50); });
}

void SetRegText(const QString& key, const QString& value, int flag)
{
    // Capturing value by reference is sound because upsert calls the function before it returns.
    // The text is passed on at full length, unlike in SetRegChar.
    upsert(key, flag, [&value](RegRow& row, bool) { row.regText = value; });
}
