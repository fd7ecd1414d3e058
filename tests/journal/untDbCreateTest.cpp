// The table catalogue and the creation of both databases' tables.

#include "journal/untDbCreate.h"

#include "support/TestSupport.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

using db::ColumnType;
using db::Engine;

namespace {

// Renders a key as its name with the columns in key order, as in
// PK_TrsGods(TgoIO,TgoTrsKey,TgoGdsKey), which is the spelling the expected rows in
// TablesColumnCountsAndKeys use. The primary flag does not show in the text, so tests that care
// about it compare it separately.
QString keyText(const TableKeyDef& k) { return k.name + u'(' + k.columns.join(u',') + u')'; }

// Joins the keys with one blank in the order of the vector, so the order in which a table lists
// its keys matters to a comparison. A table without keys gives an empty text, as the ComCode row
// expects.
QString keysText(const std::vector<TableKeyDef>& keys)
{
    QStringList parts;
    for (const TableKeyDef& k : keys)
        parts.push_back(keyText(k));
    return parts.join(u' ');
}

// ---- what the database holds

// Keys of a stored table (names as stored; PostgreSQL folds them to lower case).
std::vector<TableKeyDef> storedKeys(db::Connection& c, const QString& table)
{
    std::vector<TableKeyDef> out;
    if (c.engine() == Engine::SQLite) {
        TableKeyDef pk{{}, true, {}};
        // The pk field of table_info is 0 for a column outside the primary key and otherwise its
        // 1-based place within the key. The map sorts by that place, so the columns come out in
        // key order even where the table declares them in another order.
        std::map<int, QString> pkCols;
        for (db::Recordset rs = c.query(QStringLiteral("PRAGMA table_info(") + table + u')'); !rs.Eof(); rs.MoveNext())
            if (rs.value(u"pk").toInt() > 0)
                pkCols[rs.value(u"pk").toInt()] = rs.value(u"name").toString();
        if (!pkCols.empty()) {
            // SQLite keeps a primary key's constraint name only in the table's statement.
            const QString sql =
                c.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                    .toString();
            // A primary key declared without a constraint name gives no match and leaves the name
            // empty, which then fails the name comparison in expectTableAsCatalogued. The match is
            // case-sensitive and takes the name as the statement spells it.
            const auto m = QRegularExpression(QStringLiteral("CONSTRAINT (\\w+) PRIMARY KEY")).match(sql);
            pk.name = m.captured(1);
            for (const auto& [pos, name] : pkCols)
                pk.columns.push_back(name);
            out.push_back(pk);
        }
        for (db::Recordset rs = c.query(QStringLiteral("PRAGMA index_list(") + table + u')'); !rs.Eof();
             rs.MoveNext()) {
            // Origin c marks an index made by CREATE INDEX. The automatic index behind a primary
            // key has origin pk and would otherwise be listed a second time, and one behind a
            // UNIQUE clause in the table has origin u, so on SQLite a unique key counts only when
            // it was created as a unique index of its own.
            if (rs.value(u"origin").toString() != u"c" || rs.value(u"unique").toInt() != 1)
                continue;
            TableKeyDef k{rs.value(u"name").toString(), false, {}};
            for (db::Recordset ix = c.query(QStringLiteral("PRAGMA index_info(") + k.name + u')'); !ix.Eof();
                 ix.MoveNext())
                k.columns.push_back(ix.value(u"name").toString());
            out.push_back(k);
        }
    } else {
        // Only real constraints appear in table_constraints, so a unique key created as a bare
        // unique index would not be found here. The join compares the table name as well, since
        // PostgreSQL lets two tables of one schema use the same constraint name. The bound name is
        // in lower case because unquoted names are stored that way.
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT tc.constraint_name, tc.constraint_type, kcu.column_name FROM "
                           "information_schema.table_constraints tc "
                           "JOIN information_schema.key_column_usage kcu ON kcu.constraint_name = tc.constraint_name "
                           "AND kcu.table_schema = tc.table_schema AND kcu.table_name = tc.table_name "
                           "WHERE tc.table_schema = current_schema() AND tc.table_name = ? "
                           "AND tc.constraint_type IN ('PRIMARY KEY', 'UNIQUE') "
                           "ORDER BY tc.constraint_type, tc.constraint_name, kcu.ordinal_position"),
            {table.toLower()});
        for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
            const QString name = r.value(u"constraint_name").toString();
            // The query returns one row per key column, and a change of constraint name starts the
            // next key. This relies on the ORDER BY keeping the rows of one key together and in
            // ordinal order: the two rows of PK_extcode become one key with two columns.
            if (out.empty() || out.back().name != name)
                out.push_back(TableKeyDef{name, r.value(u"constraint_type").toString() == u"PRIMARY KEY", {}});
            out.back().columns.push_back(r.value(u"column_name").toString());
        }
    }
    // Puts primary keys first, since true compares greater than false, and leaves the rest in the
    // order read. expectTableAsCatalogued sorts the wanted keys by the same rule, so the two lists
    // can be compared index by index. No expected row holds more than one unique key, so the order
    // among those does not matter.
    std::stable_sort(out.begin(), out.end(),
                     [](const TableKeyDef& a, const TableKeyDef& b) { return a.primary > b.primary; });
    return out;
}

// Names of the plain (not unique) indexes of a stored table, lower case.
QStringList storedLookupIndexes(db::Connection& c, const QString& table)
{
    QStringList out;
    if (c.engine() == Engine::SQLite) {
        for (db::Recordset rs = c.query(QStringLiteral("PRAGMA index_list(") + table + u')'); !rs.Eof(); rs.MoveNext())
            if (rs.value(u"unique").toInt() == 0)
                out.push_back(rs.value(u"name").toString().toLower());
    } else {
        // pg_indexes also lists the indexes that back primary and unique keys. Their definitions
        // begin with CREATE UNIQUE INDEX, so the test on the word UNIQUE drops them and leaves the
        // plain look-up indexes.
        for (db::Recordset rs = c.query(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = "
                                                       "current_schema() AND tablename = ?"),
                                        {table.toLower()});
             !rs.Eof(); rs.MoveNext())
            if (!rs.value(u"indexdef").toString().contains(u"UNIQUE"))
                out.push_back(rs.value(u"indexname").toString());
    }
    // Both engines' lists are sorted after their names are in lower case, so a caller must sort
    // its expected names by the same rule before comparing.
    out.sort();
    return out;
}

// A list as one lower-case text, for comparisons that print readably.
std::string lowerAll(const QStringList& l) { return l.join(u',').toLower().toStdString(); }

// The stored table has exactly its layout: columns in order, keys, look-up indexes.
void expectTableAsCatalogued(db::Connection& c, const TableDef& t, const QString& suffix = {})
{
    // Names the table in every failure below, which matters because callers run this helper in a
    // loop over the whole catalogue.
    SCOPED_TRACE(t.name.toStdString() + suffix.toStdString());
    const QString name = t.name + suffix;
    EXPECT_EQ(lowerAll(c.columns(name)), lowerAll(t.columnNames()));
    std::vector<TableKeyDef> want = t.keys;
    // A monthly copy carries the month in its key names too, so PK_PanChit of PanChit is expected
    // as PK_PanChit2512 on PanChit2512. The vector is a copy, so the shared catalogue entry stays
    // unchanged.
    for (TableKeyDef& k : want)
        k.name += suffix;
    std::stable_sort(want.begin(), want.end(),
                     [](const TableKeyDef& a, const TableKeyDef& b) { return a.primary > b.primary; });
    const std::vector<TableKeyDef> got = storedKeys(c, name);
    // The sizes must agree before the loop indexes both vectors. The assertion returns from this
    // helper only, so the calling test goes on with its next table.
    ASSERT_EQ(got.size(), want.size()) << keysText(got).toStdString();
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].primary, want[i].primary);
        EXPECT_EQ(got[i].name.toLower(), want[i].name.toLower());
        EXPECT_EQ(lowerAll(got[i].columns), lowerAll(want[i].columns));
    }
    QStringList indexes;
    // Look-up indexes are compared by name, with the same month suffix as the keys. Names are put
    // in lower case before sorting to match the order storedLookupIndexes gives.
    for (const TableIndexDef& ix : t.indexes)
        indexes.push_back((ix.name + suffix).toLower());
    indexes.sort();
    EXPECT_EQ(lowerAll(storedLookupIndexes(c, name)), lowerAll(indexes));
}

int rowCount(db::Connection& c, const QString& table)
{
    // A table name cannot be a bound parameter, so it is joined into the statement. Callers pass
    // literals or catalogue names.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Keeps the catalogue's order, which the tests compare with the order of creation in
// DbCheckReport. The temporary table TemCardCs is part of the list, so its size is also the number
// of tables a first run creates.
QStringList posTableNames()
{
    QStringList out;
    for (const TableDef& t : DbCatalogue())
        if (t.onPos)
            out.push_back(t.name);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- the catalogue itself

// Every table with its place, column count, NOT NULL count and keys as the layouts give them.
TEST(DbCatalogue, TablesColumnCountsAndKeys)
{
    struct Row {
        // The list number, or 0 for a table that belongs to the main database alone. The expected
        // onPos and onMain flags are worked out from this number rather than written in each row.
        int no;
        const char* name;
        int columns;
        int notNull;
        const char* keys;
    };
    // Rows are matched with the catalogue by position, so a new table has to be added at the same
    // place in both lists.
    const Row rows[] = {
        {1, "ComCode", 22, 1, ""},
        {2, "GdsCode", 117, 2, "PK_gdscode(GcdKey) IX_gdscode(GcdNo)"},
        {3, "GdsAbcd", 12, 1, "PK_GdsAbcd(GabKey)"},
        {4, "PsnCode", 59, 2, "PK_psncode(PcdKey) IX_psncode(PcdNo)"},
        {5, "TrsCode", 76, 2, "PK_trscode(TcdKey) IX_trscode(TcdNo)"},
        {6, "ExtCode", 24, 2, "PK_extcode(EcdIO,EcdKey) IX_extcode(EcdIO,EcdNo)"},
        {7, "TrsPris", 20, 2, "PK_trspris(TpsTrsKey,TpsGdsKey)"},
        {8, "TrsGods", 9, 3, "PK_TrsGods(TgoIO,TgoTrsKey,TgoGdsKey)"},
        {9, "GdsLmip", 11, 2, "PK_GdsLmip(LmiKey,LmiTrsKey)"},
        {10, "GdsLmch", 11, 2, "PK_GdsLmch(LmcKey,LmcTrsKey)"},
        {11, "MipChit", 45, 6, "PK_mipchit(MctYear,MctMon,MctIO,MctDay,MctDate,MctChtNo)"},
        {12, "ExtChit", 25, 6, "PK_extchit(EctYear,EctMon,EctIO,EctDay,EctDate,EctChtNo)"},
        {13, "MipGods", 27, 7, "PK_mipgods(McgYear,McgMon,McgIO,McgDay,McgDate,McgChtNo,McgSeq)"},
        {14, "ExtGods", 15, 7, "PK_extgods(EcgYear,EcgMon,EcgIO,EcgDay,EcgDate,EcgChtNo,EcgSeq)"},
        {15, "GdsMast", 41, 5, "PK_gdsmast(GmsYear,GmsMon,GmsGdsKey,GmsDay,GmsDate)"},
        {16, "PsnMast", 35, 5, "PK_psnmast(PmsYear,PmsMon,PmsPsnKey,PmsDay,PmsDate)"},
        {17, "TrsMast", 35, 5, "PK_Trsmast(TmsYear,TmsMon,TmsTrsKey,TmsDay,TmsDate)"},
        {18, "BnkMast", 46, 6, "PK_bnkmast(BmsYear,BmsMon,BmsBankKey,BmsGdsKey,BmsDay,BmsDate)"},
        {19, "CarMast", 14, 6, "PK_carmast(CmsYear,CmsMon,CmsPsnKey,CmsGdsKey,CmsDay,CmsDate)"},
        {20, "ExtMast", 11, 7, "PK_extmast(EmsYear,EmsMon,EmsIO,EmsTrsKey,EmsGdsKey,EmsDay,EmsDate)"},
        {21, "LogOn", 14, 1, "PK_LogOn(LogID)"},
        {22, "Manage", 17, 3, "PK_Manage(MngPsnKey,MngMnuID)"},
        {23, "KeyCode", 14, 3, "IX_KeyCode(KeySel,KeyNo,KeyValue,KeyGcdKey)"},
        {24, "KeyCode2", 14, 4, "IX_KeyCode2(Key2Sel,Key2No,Key2Pack,Key2GcdKey)"},
        {25, "BoxCode", 8, 2, "PK_BoxCode(BoxNo,BoxNo2)"},
        {26, "BsnCode", 27, 1, "PK_BsnCode(BsnNo)"},
        {27, "BssCode", 2, 2, "PK_BssCode(BssNo,BssNo2)"},
        {28, "CstCode", 41, 3, "PK_CstCode(CcdKey) IX_CstCode(CcdNo)"},
        {29, "CstWnjg", 24, 8, "PK_CstWnjg(CwjKey,CwjYear,CwjMon,CwjDay,CwjDate,CwjChtNo)"},
        {30, "KibKorea", 10, 1, "PK_KibKorea(RegKey)"},
        {31, "KibRegistry", 10, 1, "PK_KibRegistry(RegKey)"},
        {32, "ColSize", 3, 2, "PK_ColSize(ColUser,ColName)"},
        {33, "SleDate", 12, 1, "PK_SleDate(SldNo)"},
        {34, "PanChit", 41, 7, "PK_PanChit(PctYear,PctMon,PctDay,PctDate,PctChtNo)"},
        {35, "PanGods", 27, 7, "PK_PanGods(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo)"},
        {36, "PanList", 25, 8, "PK_PanList(PclYear,PclMon,PclDay,PclDate,PclChtNo,PclPosNo,PclPsnKey,PclSel)"},
        {37, "PanCard", 26, 7, "PK_PanCard(PcdYear,PcdMon,PcdDay,PcdDate,PcdChtNo,PcdPosNo,PcdSeqNo)"},
        {38, "PanMoney", 24, 8, "PK_PanMoney(PmoYear,PmoMon,PmoDay,PmoDate,PmoNo)"},
        {39, "DlvChit", 35, 5, "PK_DlvChit(DlvYear,DlvMon,DlvDay,DlvDate,DlvNo)"},
        {40, "PosLogs", 20, 10,
         "PK_PosLogs(PlgYear,PlgMon,PlgDay,PlgDate,PlgChtNo,PlgTime,PlgNo,PlgSeq,PlgPosNo,PlgPsnKey)"},
        {41, "TemData", 130, 5, "PK_TemData(TemYear,TemMon,TemDay,TemDate,TemChtNo)"},
        {42, "PanChitCs", 120, 5, "PK_PanChitCs(PctYear,PctMon,PctDay,PctDate,PctChtNo)"},
        {43, "PanGodsCs", 44, 7, "PK_PanGodsCs(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo)"},
        {44, "PanMoneyCs", 60, 5, "PK_PanMoneyCs(PmoYear,PmoMon,PmoDay,PmoDate,PmoNo)"},
        {45, "WatChitCs", 120, 5, "PK_WatChitCs(WctYear,WctMon,WctDay,WctDate,WctChtNo)"},
        {46, "WatGodsCs", 44, 7, "PK_WatGodsCs(WcgYear,WcgMon,WcgDay,WcgDate,WcgChtNo,WcgSeqNo)"},
        {47, "BdlChitCs", 120, 5, "PK_BdlChitCs(BctYear,BctMon,BctDay,BctDate,BctChtNo)"},
        {48, "BdlGodsCs", 44, 7, "PK_BdlGodsCs(BcgYear,BcgMon,BcgDay,BcgDate,BcgChtNo,BcgSeqNo)"},
        {49, "PrtChitCs", 120, 5, "PK_PrtChitCs(PrtYear,PrtMon,PrtDay,PrtDate,PrtChtNo)"},
        {50, "PrtGodsCs", 44, 7, "PK_PrtGodsCs(PrgYear,PrgMon,PrgDay,PrgDate,PrgChtNo,PrgSeqNo)"},
        {51, "TemDataCs", 130, 5, "PK_TemDataCs(TemYear,TemMon,TemDay,TemDate,TemChtNo)"},
        {52, "TemDepsCs", 21, 5, "PK_TemDepsCs(TmdYear,TmdMon,TmdDay,TmdDate,TmdChtNo)"},
        {53, "TemCardCs", 4, 0, ""},
        {54, "KzbCardCs", 7, 4, "PK_KzbCardCs(KzbSelt,KzbDate,KzbCmNo)"},
        {55, "VanJobCs", 12, 1, "PK_VanJobCs(VjbNo)"},
        {56, "PanBack", 9, 3, "PK_PanBack(PbkPosNo,PbkWrtDate,PbkWrtTime)"},
        {57, "WatCloseCs", 8, 5, "PK_WatCloseCs(WclYear,WclMon,WclDay,WclWatPosNo,WclChtNo)"},
        {58, "CoinOweCs", 5, 2, "PK_CoinOweCs(CowWrtDate,CowWrtTime)"},
        {59, "PanAttempt", 10, 2, "PK_PanAttempt(PatPosNo,PatAttNo)"},
        {60, "PntAddCs", 20, 1, "PK_PntAddCs(PadAttNo)"},
        {61, "AtqRowCs", 10, 9, "PK_AtqRowCs(AtqSeq)"},
        {62, "DepAddCs", 12, 1, "PK_DepAddCs(DadAttNo)"},
        {63, "CoinChkCs", 3, 2, "PK_CoinChkCs(CchWrtDate,CchWrtTime)"},
        {0, "BarCode", 3, 2, ""},
        {0, "TemChit", 120, 5, "PK_TemChit(WctYear,WctMon,WctDay,WctPosNo,WctChtNo)"},
        {0, "TemGods", 45, 7, "PK_TemGods(WcgYear,WcgMon,WcgDay,WcgPosNo,WcgChtNo,WcgSeqNo)"},
    };
    const auto& cat = DbCatalogue();
    // Stops the test when the counts differ, since the loop below uses one index for both lists.
    ASSERT_EQ(cat.size(), std::size(rows));
    int primaries = 0, uniques = 0;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const TableDef& t = cat[i];
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(t.name, QLatin1String(r.name));
        EXPECT_EQ(t.listNo, r.no);
        EXPECT_EQ(t.onPos, r.no != 0);
        // The main database holds the three tables numbered 0, the tables 1 to 41, and 56 and 59.
        // That makes 3 + 41 + 2 = 46, the count MainDatabaseWithMonthlyCopies expects.
        EXPECT_EQ(t.onMain, r.no == 0 || r.no <= 41 || r.no == 56 || r.no == 59);
        EXPECT_EQ(static_cast<int>(t.columns.size()), r.columns);
        EXPECT_EQ(std::count_if(t.columns.begin(), t.columns.end(), [](const db::ColumnSpec& c) { return c.notNull; }),
                  r.notNull);
        EXPECT_EQ(keysText(t.keys), QLatin1String(r.keys));
        for (const TableKeyDef& k : t.keys)
            (k.primary ? primaries : uniques) += r.no != 0;
    }
    // Only keys of numbered tables are added up, so those of TemChit and TemGods do not count. Of
    // the 63 numbered tables ComCode, KeyCode, KeyCode2 and TemCardCs have no primary key, which
    // leaves 59. The seven unique keys belong to GdsCode, PsnCode, TrsCode, ExtCode, KeyCode,
    // KeyCode2 and CstCode.
    EXPECT_EQ(primaries, 59);
    EXPECT_EQ(uniques, 7);
}

// Spelling, place and type of columns where a slip would be easy: odd cases, types that
// differ between look-alike tables, the one inserted column, shared layouts.
TEST(DbCatalogue, ColumnSpotChecks)
{
    struct Spot {
        const char* table;
        int position;  // 1-based
        const char* column;
        ColumnType type;
        // The width of a Char column. The expected value is 0 for the types that take no width.
        int length;
        bool notNull;
    };
    // Several rows pin down near namesakes that must not be made alike: PctCdComNo in PanChit is
    // Char 4, PcdCdComNo in PanCard is Char 6, and PctCdComNo1 in PanChitCs is Int.
    const Spot spots[] = {
        {"GdsCode", 1, "GcdKey", ColumnType::BigInt, 0, true},
        {"GdsCode", 8, "GcdBarcode", ColumnType::Char, 20, false},
        {"GdsCode", 14, "GcdBBoxBarcode", ColumnType::Char, 20, false},
        {"GdsCode", 19, "GcdBoxChk", ColumnType::Bit, 0, false},
        {"GdsCode", 76, "GcdStTmSale", ColumnType::Char, 8, false},
        {"GdsCode", 97, "GcdBigo1", ColumnType::Char, 30, false},
        {"GdsCode", 117, "GcdSss10", ColumnType::Int, 0, false},
        {"PsnCode", 38, "pcdBuru1Key", ColumnType::BigInt, 0, false},
        {"PsnCode", 50, "pcdSss1", ColumnType::Int, 0, false},
        {"KeyCode", 2, "KeyNo", ColumnType::SmallDec, 0, true},
        {"KeyCode", 5, "GcdSss1", ColumnType::Int, 0, false},
        {"ColSize", 3, "ColSize", ColumnType::Char, 1000, false},
        {"MipChit", 24, "MctIrt1", ColumnType::Money, 0, false},
        {"PanChit", 23, "PctCdComNo", ColumnType::Char, 4, false},
        {"PanChit", 37, "pctSss1", ColumnType::Int, 0, false},
        {"PanGods", 18, "PcgGMech", ColumnType::Money, 0, false},
        {"PanGods", 19, "PcgGDanga2", ColumnType::Money, 0, false},
        {"PanCard", 16, "PcdCdComNo", ColumnType::Char, 6, false},
        {"PosLogs", 12, "PlgText1", ColumnType::Text, 0, false},
        {"PanChitCs", 59, "PctCdComNo1", ColumnType::Int, 0, false},
        {"PanChitCs", 120, "PctSss10", ColumnType::Int, 0, false},
        {"WatChitCs", 119, "WctSss9", ColumnType::Int, 0, false},
        {"PrtGodsCs", 7, "PrgGdsKey", ColumnType::BigInt, 0, true},
        {"PanGodsCs", 26, "PcgBsnSu", ColumnType::Money, 0, false},
        {"PanMoneyCs", 29, "PmoCardNo", ColumnType::Char, 40, false},
        {"TemDataCs", 111, "TemText1", ColumnType::Text, 0, false},
        {"KzbCardCs", 2, "KzbDate", ColumnType::Char, 20, true},
        {"TemGods", 5, "WcgPosNo", ColumnType::Int, 0, false},
        {"TemGods", 6, "WcgChtNo", ColumnType::Int, 0, true},
        {"BarCode", 1, "BarBarcode", ColumnType::Char, 20, true},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(std::string(s.table) + "." + s.column);
        const TableDef* t = FindTableDef(QLatin1String(s.table));
        ASSERT_NE(t, nullptr);
        // Guards the index on the next line, where the 1-based position becomes a 0-based one:
        // position 117 of GdsCode reads columns[116], its last column.
        ASSERT_LE(s.position, static_cast<int>(t->columns.size()));
        const db::ColumnSpec& c = t->columns[static_cast<std::size_t>(s.position - 1)];
        EXPECT_EQ(c.qname(), QLatin1String(s.column));  // exact case
        EXPECT_EQ(c.type, s.type);
        EXPECT_EQ(c.length, s.length);
        EXPECT_EQ(c.notNull, s.notNull);
    }
}

// Tables of one layout differ only in their prefix (and TemGods in its one extra column, the sale
// header in its No, which keeps the 64-bit number of the sale's attempt).
TEST(DbCatalogue, SharedLayoutsAgreeColumnByColumn)
{
    struct Pair {
        const char* base;
        const char* other;
        // The three-letter prefix of the base table's columns. The loop does not read it, as it
        // cuts off the first three characters whatever they are; the replacement prefix comes from
        // the next field.
        const char* from;
        const char* to;
    };
    const Pair pairs[] = {
        {"PanChitCs", "WatChitCs", "Pct", "Wct"},  {"PanChitCs", "BdlChitCs", "Pct", "Bct"},
        {"PanChitCs", "PrtChitCs", "Pct", "Prt"},  {"PanChitCs", "TemChit", "Pct", "Wct"},
        {"PanGodsCs", "WatGodsCs", "Pcg", "Wcg"},  {"PanGodsCs", "BdlGodsCs", "Pcg", "Bcg"},
        {"PanGodsCs", "PrtGodsCs", "Pcg", "Prg"},  {"GdsLmip", "GdsLmch", "Lmi", "Lmc"},
        {"KibKorea", "KibRegistry", "Reg", "Reg"}, {"TemDataCs", "TemData", "Tem", "Tem"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.base) + " / " + p.other);
        const TableDef* a = FindTableDef(QLatin1String(p.base));
        const TableDef* b = FindTableDef(QLatin1String(p.other));
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->columns.size(), b->columns.size());
        for (std::size_t i = 0; i < a->columns.size(); ++i) {
            const db::ColumnSpec& x = a->columns[i];
            const db::ColumnSpec& y = b->columns[i];
            // Swaps the prefix and leaves the rest alone: PctYear loses its first three letters
            // and becomes WctYear for WatChitCs. The comparison is case-sensitive.
            EXPECT_EQ(QLatin1String(p.to) + x.qname().mid(3), y.qname());
            // The one permitted difference in type: PctNo may be BigInt in PanChitCs while its
            // counterpart is Int. Length and NOT NULL still have to agree for that column.
            const bool attemptNo =
                x.qname() == u"PctNo" && x.type == db::ColumnType::BigInt && y.type == db::ColumnType::Int;
            EXPECT_TRUE((x.type == y.type || attemptNo) && x.length == y.length && x.notNull == y.notNull)
                << y.qname().toStdString();
        }
    }
    // TemGods: the lines' layout with WcgPosNo after WcgDate.
    const TableDef* lines = FindTableDef(QStringLiteral("WatGodsCs"));
    QStringList expected = lines->columnNames();
    // Index 4 is 0-based, so the new column becomes the fifth, after year, month, day and date.
    // This is the position ColumnSpotChecks gives for WcgPosNo, and it turns the 44 columns of
    // WatGodsCs into the 45 of TemGods.
    expected.insert(4, QStringLiteral("WcgPosNo"));
    EXPECT_EQ(FindTableDef(QStringLiteral("TemGods"))->columnNames(), expected);
}

TEST(DbCatalogue, FindTableDefByNameAndMonthlyName)
{
    // Compares pointers, so both spellings must lead to the very same catalogue entry and not
    // merely to an equal one.
    EXPECT_EQ(FindTableDef(QStringLiteral("gdscode")), FindTableDef(QStringLiteral("GdsCode")));
    ASSERT_NE(FindTableDef(QStringLiteral("PanChit2412")), nullptr);
    // A monthly name resolves to the entry of its base table, so the name found has no month in
    // it.
    EXPECT_EQ(FindTableDef(QStringLiteral("panchit2412"))->name, QStringLiteral("PanChit"));
    EXPECT_EQ(FindTableDef(QStringLiteral("GdsCode2412")), nullptr);  // not a monthly table
    // Two digits are not a month suffix; the name has to end in the full four, as PanChit2412
    // does.
    EXPECT_EQ(FindTableDef(QStringLiteral("PanChit24")), nullptr);
    EXPECT_EQ(FindTableDef(QStringLiteral("#TemCardCs")), nullptr);
    EXPECT_EQ(FindTableDef(QStringLiteral("TemCardCs"))->temporary, true);
    const TableDef* g = FindTableDef(QStringLiteral("GdsCode"));
    // Column look-up ignores letter case but returns the entry with its catalogue spelling. The
    // pointer is asserted first because the next line dereferences it.
    ASSERT_NE(g->column(QStringLiteral("gcdsaledgsel")), nullptr);
    EXPECT_EQ(g->column(QStringLiteral("gcdsaledgsel"))->qname(), QStringLiteral("GcdSaleDGSel"));
    EXPECT_EQ(g->column(QStringLiteral("NoSuchColumn")), nullptr);
}

TEST(DbCatalogue, MonthSuffixComesFromIntegersOnly)
{
    // The suffix is the last two digits of the year followed by the month padded to two digits, so
    // 2026 and 1 give 2601. A two-digit year gives the same form: 26 and 3 become 2603.
    EXPECT_EQ(MonthlySuffix(2024, 12), QStringLiteral("2412"));
    EXPECT_EQ(MonthlySuffix(2026, 1), QStringLiteral("2601"));
    EXPECT_EQ(MonthlySuffix(26, 3), QStringLiteral("2603"));
    EXPECT_THROW(MonthlySuffix(2024, 13), std::invalid_argument);
    EXPECT_THROW(MonthlySuffix(2024, 0), std::invalid_argument);
    const TableDef& panChit = *FindTableDef(QStringLiteral("PanChit"));
    // The suffix becomes part of the table name in the statement text, where nothing can be bound.
    // TableDdl therefore has to refuse whatever is not a proper month suffix instead of pasting it
    // in.
    EXPECT_THROW(TableDdl(Engine::SQLite, panChit, QStringLiteral("24; DROP TABLE GdsCode")), std::invalid_argument);
    EXPECT_THROW(TableDdl(Engine::SQLite, panChit, QStringLiteral("241")), std::invalid_argument);
    // The suffix is well formed here, but GdsCode has no monthly copies, so the table itself is
    // the reason for the refusal.
    EXPECT_THROW(TableDdl(Engine::SQLite, *FindTableDef(QStringLiteral("GdsCode")), QStringLiteral("2412")),
                 std::invalid_argument);
    // The first statement holds the table with its primary key inside it. The constraint name
    // carries the month because PostgreSQL backs a primary key with an index of that name, and
    // index names must be unique within a schema.
    EXPECT_TRUE(TableDdl(Engine::PostgreSQL, panChit, QStringLiteral("2412"))
                    .constFirst()
                    .contains(QStringLiteral("CONSTRAINT PK_PanChit2412 PRIMARY KEY")));
}

// ---------------------------------------------------------------- creation on both engines

class DbCreate : public EngineTest {};

TEST_P(DbCreate, EmptyPosDatabaseGetsEveryTableWithItsKeys)
{
    // Declared before the connection, so that it is destroyed after it. The tests below keep the
    // same order.
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const DbCheckReport r = CheckDbTables(c);
    EXPECT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.created.join(u','), posTableNames().join(u','));  // in the order of creation, temporary table included
    for (const TableDef& t : DbCatalogue()) {
        if (!t.onPos)
            continue;
        // The temporary table is tested by use instead of through expectTableAsCatalogued, whose
        // PostgreSQL queries look in current_schema(), while a temporary table lives in a schema
        // of its own.
        if (t.temporary) {
            // Lives only with this connection: usable here, never among the database's tables.
            c.execute(
                QStringLiteral("INSERT INTO TemCardCs (TmcComSel, TmcComNo, TmcComName, TmcGum) VALUES (?, ?, ?, ?)"),
                {1, 26, QStringLiteral("비씨카드"), db::toDb(Currency(15000))});
            EXPECT_EQ(rowCount(c, t.name), 1);
            // A second connection to the same database must neither list the table nor be able to
            // read it.
            db::Connection other = tdb.connect();
            EXPECT_FALSE(other.tableExists(t.name));
            EXPECT_THROW(other.query(QStringLiteral("SELECT * FROM TemCardCs")), db::DbError);
            continue;
        }
        expectTableAsCatalogued(c, t);
    }
    // The main database's own tables are not part of the POS database.
    EXPECT_FALSE(c.tableExists(QStringLiteral("BarCode")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("TemChit")));
}

TEST_P(DbCreate, SecondRunCreatesOnlyTheTemporaryTableAndEmptiesIt)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    (void)CheckDbTables(c);
    // The two rows inserted here show that the next run empties the temporary table and does not
    // merely find it in place.
    c.execute(QStringLiteral("INSERT INTO TemCardCs (TmcComSel, TmcComNo) VALUES (1, 7)"));
    c.execute(QStringLiteral("INSERT INTO TemCardCs (TmcComSel, TmcComNo) VALUES (1, 7)"));  // no key: equal rows
    const DbCheckReport again = CheckDbTables(c);
    // The temporary table is reported as created on every run, even on a connection that already
    // has it, so an empty list is never the sign of a complete POS database.
    EXPECT_EQ(again.created.join(u','), QStringLiteral("TemCardCs"));
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(rowCount(c, QStringLiteral("TemCardCs")), 0);

    // A new connection (the next start) finds every permanent table and makes its own temporary one.
    db::Connection next = tdb.connect();
    EXPECT_EQ(CheckDbTables(next).created.join(u','), QStringLiteral("TemCardCs"));
}

TEST_P(DbCreate, DroppedTableComesBackEmptyAndOthersKeepTheirRows)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    (void)CheckDbTables(c);
    // The key is bound as a 64-bit number because 2401011200 is above 2147483647, the largest
    // 32-bit signed value.
    c.execute(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName) VALUES (?, ?, ?)"),
              {qlonglong(2401011200), qlonglong(10010001), QStringLiteral("신라면")});
    c.execute(QStringLiteral("INSERT INTO PanChitCs (PctYear, PctMon, PctDay, PctDate, PctChtNo) VALUES (2024, 1, 2, "
                             "'20240102', 5)"));
    c.execute(QStringLiteral("DROP TABLE PanChitCs"));

    const DbCheckReport r = CheckDbTables(c);
    // The report follows the catalogue's order, in which PanChitCs (42) comes before TemCardCs
    // (53), not the order in which tables were dropped.
    EXPECT_EQ(r.created.join(u','), QStringLiteral("PanChitCs,TemCardCs"));
    expectTableAsCatalogued(c, *FindTableDef(QStringLiteral("PanChitCs")));
    EXPECT_EQ(rowCount(c, QStringLiteral("PanChitCs")), 0);
    EXPECT_EQ(rowCount(c, QStringLiteral("GdsCode")), 1);
}

TEST_P(DbCreate, TableLackingColumnsIsReportedAndLeftAlone)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    // An older layout of PanChit: the first 35 columns only, and one row in it.
    const TableDef& panChit = *FindTableDef(QStringLiteral("PanChit"));
    // Builds the column list from the catalogue with each engine's own type names, but without NOT
    // NULL and without a key. Only the absent columns may turn up as a problem.
    QStringList cols;
    for (int i = 0; i < 35; ++i)
        cols.push_back(panChit.columns[static_cast<std::size_t>(i)].qname() + u' ' +
                       db::columnTypeSql(GetParam(), panChit.columns[static_cast<std::size_t>(i)].type,
                                         panChit.columns[static_cast<std::size_t>(i)].length));
    c.execute(QStringLiteral("CREATE TABLE PanChit (") + cols.join(QStringLiteral(", ")) + u')');
    c.execute(QStringLiteral("INSERT INTO PanChit (PctYear, PctChtNo) VALUES (2024, 1)"));

    const DbCheckReport r = CheckDbTables(c);
    // Asserted so that problems[0] exists for the checks below.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].table, QStringLiteral("PanChit"));
    // PanChit has 41 columns and 35 were made, so the last six are reported, in catalogue order
    // and spelling, including the small p of pctSss1.
    EXPECT_EQ(r.problems[0].missingColumns.join(u','),
              QStringLiteral("PctJunsong,pctSss1,PctSss2,PctSss3,PctSss4,PctSss5"));
    EXPECT_EQ(
        r.message(),
        QStringLiteral("* 테이블 컬럼 누락 : PanChit (PctJunsong, pctSss1, PctSss2, PctSss3, PctSss4, PctSss5) !"));
    EXPECT_FALSE(r.created.contains(QStringLiteral("PanChit")));
    EXPECT_EQ(r.created.size(), posTableNames().size() - 1);  // every other table was still created
    // The check only reports: the table still has its 35 columns, and the row is still there.
    EXPECT_EQ(c.columns(QStringLiteral("PanChit")).size(), 35);
    EXPECT_EQ(rowCount(c, QStringLiteral("PanChit")), 1);

    // Column names compare without regard to case: a table stored in other case is complete.
    c.execute(QStringLiteral("DROP TABLE PanChit"));
    // SQLite stores these names in upper case as written, while PostgreSQL folds them to lower
    // case, so neither matches the catalogue's mixed case exactly. Every column is INTEGER and no
    // key is made, yet the check passes: it judges a table it finds by its column names, not by
    // types or keys.
    QString upper = QStringLiteral("CREATE TABLE PanChit (");
    for (std::size_t i = 0; i < panChit.columns.size(); ++i)
        upper +=
            (i ? QStringLiteral(", ") : QString()) + panChit.columns[i].qname().toUpper() + QStringLiteral(" INTEGER");
    c.execute(upper + u')');
    EXPECT_TRUE(CheckDbTables(c).ok());
}

// Tables of a database made by an earlier version get the look-up indexes they lack (their
// columns and rows stay as they are); a table without an index's column goes without it.
TEST_P(DbCreate, TablesFoundGetTheLookupIndexesTheyLack)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const TableDef& goods = *FindTableDef(QStringLiteral("GdsCode"));
    // KeysOnly makes the table with its primary and unique keys but without look-up indexes, so
    // whatever the runs below add can be told apart.
    CreateTable(c, goods, {}, DbIndexes::KeysOnly);
    c.execute(QStringLiteral("CREATE INDEX IX_GdsCode_Barcode ON GdsCode (GcdBarcode)"));  // an index of old
    c.execute(QStringLiteral("INSERT INTO GdsCode (GcdKey, GcdNo, GcdBarcode) VALUES (1, 1, 'ab1')"));
    const TableDef& customers = *FindTableDef(QStringLiteral("CstCode"));
    QStringList cols;
    // Builds CstCode with every column except CcdBarcode, which makes it both a table with a
    // problem and one whose index on that column cannot be created.
    for (const db::ColumnSpec& col : customers.columns)
        if (col.qname() != u"CcdBarcode")
            cols.push_back(col.qname() + u' ' + db::columnTypeSql(GetParam(), col.type, col.length));
    c.execute(QStringLiteral("CREATE TABLE CstCode (") + cols.join(QStringLiteral(", ")) + u')');

    // The second run shows that adding indexes can be repeated: those made by the first run are
    // neither made again nor refused as duplicates, and the problem of CstCode is reported once
    // more.
    for (int run = 0; run < 2; ++run) {
        const DbCheckReport r = CheckDbTables(c);
        EXPECT_FALSE(r.created.contains(QStringLiteral("GdsCode"))) << run;
        ASSERT_EQ(r.problems.size(), 1u) << run;
        EXPECT_EQ(r.problems[0].table, QStringLiteral("CstCode"));
        // The index that is not in the catalogue has to survive beside the ones that are added.
        QStringList want{QStringLiteral("IX_GdsCode_Barcode")};
        for (const TableIndexDef& ix : goods.indexes)
            want.push_back(ix.name);
        // The stored names were sorted in lower case, while lowerAll changes the case only after
        // this sort. Ignoring case here gives both lists the same order.
        want.sort(Qt::CaseInsensitive);
        EXPECT_EQ(lowerAll(storedLookupIndexes(c, QStringLiteral("GdsCode"))), lowerAll(want)) << run;
        EXPECT_TRUE(storedLookupIndexes(c, QStringLiteral("CstCode")).isEmpty()) << run;
    }
    EXPECT_EQ(rowCount(c, QStringLiteral("GdsCode")), 1);
}

// A table whose key cannot be made leaves nothing behind (no key-less table that later runs
// would never repair), the error names it, and the tables before it stay.
TEST_P(DbCreate, FailedKeyLeavesNothingOfThatTable)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE Stranger (X INTEGER)"));
    // Index names are shared by all tables of an SQLite database or a PostgreSQL schema, so an
    // index on an unrelated table is enough to make the creation of GdsCode's key fail.
    c.execute(QStringLiteral("CREATE INDEX IX_gdscode ON Stranger (X)"));  // takes GdsCode's unique key name

    // A run that does not throw reaches FAIL, which ends the test; otherwise the handler checks
    // that the message names the table.
    try {
        (void)CheckDbTables(c);
        FAIL() << "the clash was not reported";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("GdsCode"))) << e.message().toStdString();
    }
    // The catalogue begins with ComCode, GdsCode and GdsAbcd. The first was finished before the
    // clash and stays, the second is undone, and the third is never reached.
    EXPECT_TRUE(c.tableExists(QStringLiteral("ComCode")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("GdsCode")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("GdsAbcd")));  // the run stopped at the failure
    // The exception must not leave a transaction open on the connection, or the statements that
    // follow would run inside it.
    EXPECT_EQ(c.transDepth(), 0);

    // Once the clash is gone, the next run creates the table whole.
    c.execute(QStringLiteral("DROP TABLE Stranger"));
    const DbCheckReport r = CheckDbTables(c);
    // Dropping Stranger also drops its index and frees the name. ComCode exists already, so
    // GdsCode is now the first table created.
    EXPECT_EQ(r.created.first(), QStringLiteral("GdsCode"));
    expectTableAsCatalogued(c, *FindTableDef(QStringLiteral("GdsCode")));
}

TEST_P(DbCreate, MainDatabaseWithMonthlyCopies)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const DbCheckReport r = CreateMainDatabase(c);
    EXPECT_TRUE(r.ok());
    QStringList want;
    for (const TableDef& t : DbCatalogue())
        if (t.onMain)
            want.push_back(t.name);
    EXPECT_EQ(want.size(), 46);  // 43 shared tables, BarCode, TemChit, TemGods
    EXPECT_EQ(r.created.join(u','), want.join(u','));
    for (const TableDef& t : DbCatalogue())
        if (t.onMain)
            expectTableAsCatalogued(c, t);
    EXPECT_FALSE(c.tableExists(QStringLiteral("PanChitCs")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("TemCardCs")));

    // Across a year end, every monthly table once per month; the constraint names carry the month.
    const DbCheckReport m = CreateMonthlyTables(c, 2025, 11, 2026, 2);
    EXPECT_EQ(m.created.size(), 9 * 4);
    EXPECT_TRUE(m.created.contains(QStringLiteral("PanChit2511")));
    EXPECT_TRUE(m.created.contains(QStringLiteral("TrsMast2602")));
    // Belonging to the main database does not make a table monthly; TemData exists there once,
    // without copies.
    EXPECT_FALSE(m.created.contains(QStringLiteral("TemData2601")));
    expectTableAsCatalogued(c, *FindTableDef(QStringLiteral("PanChit")), QStringLiteral("2512"));
    expectTableAsCatalogued(c, *FindTableDef(QStringLiteral("PosLogs")), QStringLiteral("2601"));

    // These two months lie within the range made above, so every copy is found and none is
    // created.
    EXPECT_TRUE(CreateMonthlyTables(c, 2025, 12, 2026, 1).created.isEmpty());
    EXPECT_TRUE(CreateMonthlyTables(c, 2026, 3, 2026, 2).created.isEmpty());  // empty range
    // Unlike CheckDbTables, a repeated run here reports nothing at all, because the temporary
    // table is not one of the main database's tables.
    EXPECT_TRUE(CreateMainDatabase(c).created.isEmpty());
}

KORVANE_INSTANTIATE_ENGINES(DbCreate);

// ---------------------------------------------------------------- look-up paths

// Every look-up the counter makes by barcode, number or date finds its rows through an index.
TEST(DbCreateLookups, EveryLookupPathUsesAnIndex)
{
    // Runs on SQLite alone, because EXPLAIN QUERY PLAN and the wording of its answer belong to
    // that engine.
    testsupport::TempDatabase tdb(Engine::SQLite);
    db::Connection c = tdb.connect();
    (void)CreateMainDatabase(c);
    (void)CheckDbTables(c);  // the journal tables too
    // A condition such as upper(rtrim(A.GcdBarcode)) = ? can use an index only when the index is
    // built on that same expression, so the spelling here has to agree with the index definitions.
    // In the query with four OR branches every branch needs an index, since a single branch
    // without one forces a scan of the whole table.
    const char* statements[] = {
        "SELECT BarGdsKey FROM BarCode A WHERE upper(rtrim(A.BarBarcode)) = ? ORDER BY A.BarGubun, A.BarGdsKey",
        "SELECT GcdKey FROM GdsCode A WHERE upper(rtrim(A.GcdBarcode)) = ? OR upper(rtrim(A.GcdBoxBarcode)) = ? OR "
        "upper(rtrim(A.GcdMBoxBarcode)) = ? OR upper(rtrim(A.GcdBBoxBarcode)) = ? ORDER BY A.GcdNo",
        "SELECT GcdKey FROM GdsCode A WHERE A.GcdNo = ? ORDER BY A.GcdNo",
        "SELECT * FROM GdsCode A WHERE A.GcdKey = ?",
        "SELECT CcdKey FROM CstCode A WHERE upper(rtrim(A.CcdBarcode)) = ? ORDER BY A.CcdNo",
        "SELECT CcdKey FROM CstCode A WHERE A.CcdNo = ?",
        "SELECT PctChtNo FROM PanChit WHERE PctYear = ? AND PctMon = ? AND PctDay = ? ORDER BY PctChtNo",
        "SELECT PctChtNo FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND PctDay = ? ORDER BY PctChtNo",
        "SELECT WctChtNo FROM TemChit WHERE WctYear = ? AND WctMon = ? AND WctDay = ?",
        "SELECT KeyGcdKey FROM KeyCode WHERE KeySel = 0 AND KeyNo = ?",
        "SELECT EcdName FROM ExtCode WHERE EcdIO = 401 AND EcdNo = ?",
    };
    for (const char* sql : statements) {
        const QString s = QString::fromLatin1(sql);
        // One value is bound for each question mark, which works because none of the statements
        // has one inside a literal. The value itself does not matter, as only the plan is read.
        const int params = static_cast<int>(s.count(u'?'));
        // Round brackets make a list of params equal values; braces would make a list of two
        // elements, the number and the text.
        QVariantList values(params, QVariant(QStringLiteral("1")));
        QStringList plan;
        for (db::Recordset rs = c.query(QStringLiteral("EXPLAIN QUERY PLAN ") + s, values); !rs.Eof(); rs.MoveNext())
            plan.push_back(rs.value(u"detail").toString());
        const QString text = plan.join(QStringLiteral(" | "));
        // Rejects a scan that names a table or the alias A without an index: SCAN A fails, while
        // SCAN A USING INDEX and SEARCH A USING INDEX pass. A separate sort step for ORDER BY
        // contains no SCAN and is allowed.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bSCAN (A|[A-Za-z]+)\\b(?! USING)"))))
            << sql << "\n  " << text.toStdString();
        // Makes sure that an index or key was really named. Without this an empty plan would pass
        // the check above.
        EXPECT_TRUE(text.contains(QStringLiteral("USING"))) << sql << "\n  " << text.toStdString();
    }
}

// ---------------------------------------------------------------- column widths on both engines

// The catalogue's widths hold on both engines alike (PostgreSQL's own rule for varchar(n)):
// the counter's database never takes a text that the shop's server refuses later.
class DbColumnWidths : public EngineTest {};

TEST_P(DbColumnWidths, TextsAreHeldToTheCatalogueWidthAlikeOnBothEngines)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    CreateTable(c, *FindTableDef(QStringLiteral("CstCode")));
    const QString thirteen = QStringLiteral("8801234567890");
    // With twelve digits before it this makes 13 characters but 14 UTF-16 units, so a check based
    // on QString::size() would wrongly refuse it.
    const QString emoji = QString::fromUtf16(u"\U0001F600");  // one character, two UTF-16 units
    // One text offered to CcdBarcode, which takes at most 13 characters. The stored field is what
    // must be read back, and it is left empty for a text that is refused. Blanks are cut only when
    // nothing else lies past the width: 13 digits and three blanks are stored as 13 digits, but a
    // blank followed by x is refused.
    struct Case {
        const char* what;
        QString value;
        bool taken;
        QString stored;
    } cases[] = {
        {"exactly the width", thirteen, true, thirteen},
        {"one character too many", thirteen + u'1', false, {}},
        {"blanks past the width are cut", thirteen + QStringLiteral("   "), true, thirteen},
        {"a blank then more past the width", thirteen + QStringLiteral(" x"), false, {}},
        {"Hangul counts characters, not bytes", QStringLiteral("가나다라마바사아자차카타파"), true,
         QStringLiteral("가나다라마바사아자차카타파")},
        {"a surrogate pair is one character", thirteen.left(12) + emoji, true, thirteen.left(12) + emoji},
        {"Hangul with blanks past the width", QStringLiteral("가나다라마바사아자차카타파  "), true,
         QStringLiteral("가나다라마바사아자차카타파")},
        {"a surrogate pair last, blanks past the width", thirteen.left(12) + emoji + QStringLiteral(" "), true,
         thirteen.left(12) + emoji},
        {"Hangul one character too many", QStringLiteral("가나다라마바사아자차카타파하"), false, {}},
        {"empty", QStringLiteral(""), true, QStringLiteral("")},
    };
    const QString insert =
        QStringLiteral("INSERT INTO CstCode (CcdKey, CcdNo, CcdName, CcdBarcode) VALUES (?, ?, ?, ?)");
    // All cases share one transaction on purpose. PostgreSQL refuses every further statement in a
    // transaction once one has failed on the server, so a width error raised there would break the
    // cases that come after it.
    c.beginTrans();
    int key = 0;
    for (const Case& k : cases) {
        // Counts refused cases too, so each case has its own CcdKey and CcdNo and the stored keys
        // have gaps. Key 1 is taken by the first case, which gives the UPDATE below a row to aim
        // at.
        ++key;
        SCOPED_TRACE(k.what);
        if (k.taken) {
            c.execute(insert, {key, key, QStringLiteral("손님"), k.value});
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT CcdBarcode FROM CstCode WHERE CcdKey = ?"), {key}).toString(),
                      k.stored);
            continue;
        }
        try {
            c.execute(insert, {key, key, QStringLiteral("손님"), k.value});
            // Reached only when the insert did not throw. ADD_FAILURE records this and lets the
            // remaining cases run, where FAIL would end the test.
            ADD_FAILURE() << "a too-wide text was taken";
        } catch (const db::DbError& e) {
            // The message has to name table and column, the permitted width and the place of the
            // value, counted from 1: the barcode is the fourth value of the insert.
            EXPECT_TRUE(e.message().contains(u"CstCode.CcdBarcode")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"at most 13")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(u"value 4")) << e.message().toStdString();
        }
        // The same through an UPDATE, its names written in another letter case.
        EXPECT_THROW(c.execute(QStringLiteral("update cstcode set CcdName = ?, ccdbarcode = ? where CcdKey = ?"),
                               {QStringLiteral("손님"), k.value, 1}),
                     db::DbError);
    }
    // Refused before anything ran: the transaction is sound on both engines and commits.
    EXPECT_EQ(c.commitTrans(), 0);
    // Seven of the ten cases are taken, so seven rows are expected; the refused inserts left none
    // behind.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CstCode")).toInt(),
              std::count_if(std::begin(cases), std::end(cases), [](const Case& k) { return k.taken; }));
    // A value that is an expression, or in the WHERE part, is not a column's text.
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE CstCode SET CcdBarcode = COALESCE(?, '') WHERE CcdBarcode = ?"),
                        {thirteen, thirteen + u'1'}),
              0);
}

KORVANE_INSTANTIATE_ENGINES(DbColumnWidths);
