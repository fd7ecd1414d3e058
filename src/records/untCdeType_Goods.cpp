#include "platform/db/Dialect.h"
#include "records/untCdeType.h"

#include <QDebug>

#include <array>

KORVANE_RECORD_FIELDS(TGdsCode, KORVANE_COLUMNS_GdsCode)
KORVANE_RECORD_FIELDS(TGdsAbcd, KORVANE_COLUMNS_GdsAbcd)
KORVANE_RECORD_FIELDS(TBsnCode, KORVANE_COLUMNS_BsnCode)
KORVANE_RECORD_FIELDS(TTrsPris, KORVANE_COLUMNS_TrsPris)
KORVANE_RECORD_FIELDS(TKeyCode, KORVANE_COLUMNS_KeyCode)
KORVANE_RECORD_FIELDS(TKeyCode2, KORVANE_COLUMNS_KeyCode2)

namespace {

// "A.Col1, A.Col2, ..." for the fields [first, first + count) of a record.
template <class R>
QString qualifiedList(const QString& alias, std::size_t first = 0, std::size_t count = SIZE_MAX)
{
    QString out;
    const auto fields = R::fields();
    const std::size_t end = count == SIZE_MAX ? fields.size() : std::min(fields.size(), first + count);
    for (std::size_t k = first; k < end; ++k) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += alias + u'.' + fields[k].column.qname();
    }
    return out;
}

// The four goods columns joined into a shortcut row.
const QString kJoinedGoods =
    QStringLiteral("B.GcdName AS GdsName, B.GcdKyg AS GdsKyg, B.GcdMech AS GdsMech, B.GcdMech2 AS GdsMech2");

const QString& gdsReadSql(bool byKey)
{
    static const QString head = QStringLiteral("SELECT ") + qualifiedList<TGdsCode>(QStringLiteral("A")) +
                                QStringLiteral(", ") + qualifiedList<TGdsAbcd>(QStringLiteral("B")) +
                                QStringLiteral(", C.BssNo, C.BssNo2"
                                               " FROM GdsCode A"
                                               " LEFT OUTER JOIN GdsAbcd B ON A.GcdKey = B.GabKey"
                                               " LEFT OUTER JOIN BssCode C ON A.GcdKey = C.BssNo2");
    static const QString byKeySql = head + QStringLiteral(" WHERE A.GcdKey = ? ORDER BY A.GcdNo, C.BssNo");
    static const QString byNoSql = head + QStringLiteral(" WHERE A.GcdNo = ? ORDER BY A.GcdNo, C.BssNo");
    return byKey ? byKeySql : byNoSql;
}

const QString& bsnReadSql()
{
    static const QString sql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TBsnCode>()) +
                               QStringLiteral(" FROM BsnCode WHERE BsnNo = ?");
    return sql;
}

const QString& trsPrisReadSql()
{
    static const QString sql = QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TTrsPris>()) +
                               QStringLiteral(" FROM TrsPris WHERE TpsTrsKey = ? AND TpsGdsKey = ?");
    return sql;
}

const QString& keyCodeReadSql()
{
    static const QString sql = QStringLiteral("SELECT ") +
                               qualifiedList<TKeyCode>(QStringLiteral("A"), 0, KeyCodeTableFields) +
                               QStringLiteral(", ") + kJoinedGoods +
                               QStringLiteral(" FROM KeyCode A LEFT OUTER JOIN GdsCode B ON A.KeyGcdKey = B.GcdKey"
                                              " WHERE A.KeySel = 0 AND A.KeyNo = ?");
    return sql;
}

const QString& keyCode2ReadSql()
{
    static const QString sql = QStringLiteral("SELECT A.Key2Sel, A.Key2No AS xKey2No, A.Key2Pack AS xKey2Pack, ") +
                               qualifiedList<TKeyCode2>(QStringLiteral("A"), 3, KeyCodeTableFields - 3) +
                               QStringLiteral(", ") + kJoinedGoods +
                               QStringLiteral(" FROM KeyCode2 A LEFT OUTER JOIN GdsCode B ON A.Key2GcdKey = B.GcdKey"
                                              " WHERE A.Key2Sel = 0 AND A.Key2No = ? ORDER BY A.Key2No, A.Key2Pack");
    return sql;
}

// Barcodes compare without regard to ASCII letter case and trailing blanks (db::codeKeySql): the
// statements compare the key expression of a column, which an index of the same expression
// serves, with the key of the searched code. They differ per engine only in that expression.
// The statements of one search: per engine and per two yes/no choices, built once.
using SearchVariants = std::array<QString, 8>;

template <class Build>
SearchVariants buildVariants(Build build)
{
    SearchVariants v;
    for (int e = 0; e < 2; ++e)
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                v[static_cast<std::size_t>(e * 4 + a * 2 + b)] =
                    build(e == 1 ? db::Engine::PostgreSQL : db::Engine::SQLite, a == 1, b == 1);
    return v;
}

// The statement for the main connection's engine.
const QString& variantFor(const SearchVariants& v, bool a, bool b)
{
    const int e = goMainConn.engine() == db::Engine::PostgreSQL ? 1 : 0;
    return v[static_cast<std::size_t>(e * 4 + (a ? 2 : 0) + (b ? 1 : 0))];
}

// The goods whose own barcode or packing-level barcode satisfies `condition` (a condition on
// the key of the column given as %1, with its placeholders), one key per matching column;
// `extra` adds one more alternative on the own barcode (%1 again; the seven-character forms of
// the scale codes). Each alternative reads one column's index, which holds the key too, so the
// plan does not depend on how many goods lack packing barcodes. RunCdeKeySearchByNumber counts
// each goods once and leaves the key of the highest goods number.
QString goodsColumnsSearch(db::Engine engine, const QString& condition, const QString& extra = {})
{
    QString sql;
    for (const char16_t* column : {u"GcdBarcode", u"GcdBoxBarcode", u"GcdMBoxBarcode", u"GcdBBoxBarcode"}) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" UNION ALL ");
        sql += QStringLiteral("SELECT GcdKey AS xGcdKey FROM GdsCode WHERE ") +
               condition.arg(db::codeKeySql(engine, QString::fromUtf16(column)));
    }
    if (!extra.isEmpty())
        sql += QStringLiteral(" UNION ALL SELECT GcdKey AS xGcdKey FROM GdsCode WHERE ") +
               extra.arg(db::codeKeySql(engine, QStringLiteral("GcdBarcode")));
    return sql;
}

const QString kGoodsNumberSql = QStringLiteral("SELECT GcdNo FROM GdsCode WHERE GcdKey = ?");

// In BarCode a goods item counts once per matching row. A Null kind sorts first, as the lowest.
const QString kBarOrder = QStringLiteral(" ORDER BY A.BarGubun NULLS FIRST, A.BarGdsKey");

// Barcode searches, by table and by whether an added form (kinds 1 and 2) takes part.
const QString& barcodeSql(bool inBarCode, bool addedForm)
{
    static const auto build = [](db::Engine engine, bool bar, bool added) {
        if (!bar)
            return goodsColumnsSearch(engine, QStringLiteral("%1 = ?"), added ? QStringLiteral("%1 = ?") : QString());
        const QString key = db::codeKeySql(engine, QStringLiteral("A.BarBarcode"));
        return QStringLiteral("SELECT A.BarGdsKey AS xGcdKey FROM BarCode A WHERE ") + key + QStringLiteral(" = ?") +
               (added ? QStringLiteral(" OR ") + key + QStringLiteral(" = ?") : QString()) + kBarOrder;
    };
    static const SearchVariants sql = buildVariants(build);
    return variantFor(sql, inBarCode, addedForm);
}

// One column's condition of the short search: the key of the value begins with the prefix and
// has exactly eight characters. The range lets the key's index narrow the rows; the exact
// comparison of the first characters keeps the result exact whatever the collation.
QString shortCondition(const QString& key, bool bounded)
{
    return key + QStringLiteral(" >= ?") +
           (bounded ? QStringLiteral(" AND ") + key + QStringLiteral(" < ?") : QString()) +
           QStringLiteral(" AND length(") + key + QStringLiteral(") = 8 AND substr(") + key +
           QStringLiteral(", 1, ?) = ?");
}

const QString& shortBarcodeSql(bool inBarCode, bool bounded)
{
    static const auto build = [](db::Engine engine, bool bar, bool b) {
        if (bar)
            return QStringLiteral("SELECT A.BarGdsKey AS xGcdKey FROM BarCode A WHERE ") +
                   shortCondition(db::codeKeySql(engine, QStringLiteral("A.BarBarcode")), b) + kBarOrder;
        return goodsColumnsSearch(engine, shortCondition(QStringLiteral("%1"), b));
    };
    static const SearchVariants sql = buildVariants(build);
    return variantFor(sql, inBarCode, bounded);
}

// The smallest text above every text that begins with prefix, in code order: the prefix with
// its last character raised by one. Empty when there is none (empty prefix, or a last
// character that cannot be raised).
QString prefixUpperBound(const QString& prefix)
{
    if (prefix.isEmpty())
        return {};
    const char16_t last = prefix.back().unicode();
    if (last == 0xFFFF || last == 0xDBFF || last == 0xDFFF)
        return {};
    QString upper = prefix;
    upper.back() = QChar(static_cast<char16_t>(last + 1));
    return upper;
}

// BarCode exists on the main database only: while offline, or when the machine setting says
// so, the barcode searches look in the goods' own barcode columns.
bool searchInBarCode() { return giSetKibRbar == 0 && giDbOnLine == 1; }

const QString kKeyAlias = QStringLiteral("xGcdKey");

}  // namespace

// ---------------------------------------------------------------- fills

void FillGdsCode(const db::Recordset& rs)
{
    db::fillRecord(GdsCodeBuf, rs);
    db::fillRecord(GdsAbcdBuf, rs);
    const int bssNo = rs.fieldIndex(u"BssNo");
    const int bssNo2 = rs.fieldIndex(u"BssNo2");
    if (bssNo < 0 || bssNo2 < 0)
        throw db::DbError(QStringLiteral("column not found: ") +
                          (bssNo < 0 ? QStringLiteral("BssNo") : QStringLiteral("BssNo2")));
    db::setField(giBssNo, rs.valueRef(bssNo));
    db::setField(gcBssNo2, rs.valueRef(bssNo2));
    gcGdsDanga = Currency();
}

void FillBsnCode(const db::Recordset& rs) { db::fillRecord(BsnCodeBuf, rs); }

void FillTrsPris(const db::Recordset& rs) { db::fillRecord(TrsPrisBuf, rs); }

void FillKeyCode(const db::Recordset& rs) { db::fillRecord(KeyCodeBuf, rs); }

void FillKeyCode2(db::Recordset& rs)
{
    for (; !rs.Eof(); rs.MoveNext()) {
        const int slot = db::fieldInt(rs.value(u"xKey2Pack"));
        if (slot >= 2 && slot <= 60)
            db::fillRecord(KeyCode2Buf[static_cast<std::size_t>(slot)], rs);
    }
}

// ---------------------------------------------------------------- clears

void ClearGdsCode() { db::clearRecord(GdsCodeBuf); }
void ClearGdsCodeEd() { db::clearRecord(GdsCodeEdBuf); }
void ClearGdsAbcd() { db::clearRecord(GdsAbcdBuf); }
void ClearBsnCode() { db::clearRecord(BsnCodeBuf); }

void ClearBssNo()
{
    giBssNo = 0;
    gcBssNo2 = Currency();
}

void ClearKeyCode() { db::clearRecord(KeyCodeBuf); }

void ClearKeyCode2()
{
    for (auto& entry : KeyCode2Buf)
        db::clearRecord(entry);
}

void ClearTrsPris() { db::clearRecord(TrsPrisBuf); }

// ---------------------------------------------------------------- look-ups

bool ReadGdsCode(Currency Key, Currency No)
{
    const bool byKey = !Key.isZero();
    gsCdeSql = gdsReadSql(byKey);
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(byKey ? Key : No)});
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FillGdsCode(rs);
        found = true;
    }
    if (found && !goMainConn.isAliasOf(goPosConn)) {
        // Read from main, a goods row with a text too wide for the counter's copy is not taken
        // either: the start's receive left it out, and its sale could never be written. (U+0000 the
        // sale cleans from every name it takes, so it alone refuses nothing here.)
        const auto refused = [](const QString& table, const QStringList& columns, QVariantList values) {
            for (QVariant& v : values)
                if (v.metaType().id() == QMetaType::QString)
                    v = v.toString().replace(QChar(0), u' ');
            return db::refusedValueOf(db::insertSql(table, columns), values);
        };
        QString why = refused(QStringLiteral("GdsCode"), db::columnNamesOf<TGdsCode>(), db::recordValues(GdsCodeBuf));
        if (why.isEmpty())
            why = refused(QStringLiteral("GdsAbcd"), db::columnNamesOf<TGdsAbcd>(), db::recordValues(GdsAbcdBuf));
        if (!why.isEmpty()) {
            qWarning().noquote() << QStringLiteral("goods GcdKey=%1 not taken: the counter's copy cannot keep it: %2")
                                        .arg(GdsCodeBuf.GcGcdKey.toString(), why);
            ClearGdsCode();
            ClearGdsAbcd();
            ClearBssNo();
            return false;
        }
    }
    return found;
}

bool ReadBsnCode(int BsnNo)
{
    gsCdeSql = bsnReadSql();
    db::Recordset rs = goMainConn.query(gsCdeSql, {BsnNo});
    bool found = false;
    for (; !rs.Eof(); rs.MoveNext()) {
        FillBsnCode(rs);
        found = true;
    }
    return found;
}

void ReadTrsPris(Currency TrsKey, Currency GdsKey)
{
    gsCdeSql = trsPrisReadSql();
    db::Recordset rs = goMainConn.query(gsCdeSql, {db::toDb(TrsKey), db::toDb(GdsKey)});
    for (; !rs.Eof(); rs.MoveNext())
        FillTrsPris(rs);
}

int ReadKeyCode(int KeyNo)
{
    int result = 0;
    gsCdeSql = keyCodeReadSql();
    db::Recordset keys = goMainConn.query(gsCdeSql, {KeyNo});
    for (; !keys.Eof(); keys.MoveNext()) {
        FillKeyCode(keys);
        result = 1;
    }
    if (result == 0 || KeyCodeBuf.GiGcdSss2 != 1)
        return result;

    gsCdeSql = keyCode2ReadSql();
    db::Recordset choices = goMainConn.query(gsCdeSql, {KeyNo});
    if (choices.RecordCount() > 0) {
        FillKeyCode2(choices);
        result = 2;
    }
    return result;
}

void FindGdsKeyByNo(Currency No)
{
    static const QString sql = QStringLiteral("SELECT GcdKey AS xGcdKey FROM GdsCode WHERE GcdNo = ? ORDER BY GcdNo");
    RunCdeKeySearch(sql, {db::toDb(No)}, kKeyAlias);
}

void FindGdsKeyByBarcode(const QString& Code, int Kind)
{
    const bool inBarCode = searchInBarCode();
    const bool added = Kind == 1 || Kind == 2;
    const QString key = db::codeKey(Code);
    QVariantList values;
    if (inBarCode)
        values = {key};
    else
        values = {key, key, key, key};
    if (added) {
        // The first seven characters (the whole code when it is shorter).
        QString form = Code.left(7);
        if (Kind == 2)
            form += QStringLiteral("000000");
        values.push_back(db::codeKey(form));
    }
    if (inBarCode)
        RunCdeKeySearch(barcodeSql(true, added), values, kKeyAlias);
    else
        RunCdeKeySearchByNumber(barcodeSql(false, added), values, kKeyAlias, kGoodsNumberSql, true);
}

void FindGdsKeyByShortBarcode(const QString& Prefix)
{
    const bool inBarCode = searchInBarCode();
    // Letter case of the prefix does not count; its blanks do (they stand before other characters).
    QString prefix = db::codeKey(Prefix + u'.');
    prefix.chop(1);
    const QString upper = prefixUpperBound(prefix);
    const bool bounded = !upper.isEmpty();
    QVariantList one{prefix};
    if (bounded)
        one.push_back(upper);
    // substr counts characters, not UTF-16 units.
    one.push_back(static_cast<int>(prefix.toUcs4().size()));
    one.push_back(prefix);
    QVariantList values;
    for (int column = 0; column < (inBarCode ? 1 : 4); ++column)
        values += one;
    if (inBarCode)
        RunCdeKeySearch(shortBarcodeSql(true, bounded), values, kKeyAlias);
    else
        RunCdeKeySearchByNumber(shortBarcodeSql(false, bounded), values, kKeyAlias, kGoodsNumberSql, true);
}
