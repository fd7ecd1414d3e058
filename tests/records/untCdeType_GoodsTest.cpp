// Goods, quantity rules, partner prices and shortcut keys: records, fills, clears and the goods
// look-ups, on both engines.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untCdeType.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A value for every field of a record, different per field and within its column's width.
template <class R>
R everyField(int seed)
{
    // Starts from a new record and numbers its fields from 1 in the order of the field table.
    // Callers overwrite the key fields afterwards, because they need known values to search with.
    R r;
    int k = 0;
    for (const auto& f : R::fields()) {
        ++k;
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(r.*m)>;
                // With seed 7 the third field gets 7003 as an integer or key, raw 70032500 in a
                // money column, or 가7-3 as text. A Bit column can hold just 0 or 1, so there k's
                // parity is used.
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                    r.*m = f.column.type == db::ColumnType::Bit ? k % 2 : seed * 1000 + k;
                else if constexpr (std::is_same_v<T, Currency>)
                    r.*m = f.column.type == db::ColumnType::Money
                               ? Currency::fromRaw((seed * 1000 + k) * 10000LL + 2500)
                               : Currency::fromWhole(seed * 1000LL + k);
                else
                    r.*m = QStringLiteral("가%1-%2").arg(seed).arg(k).left(std::max(1, f.column.length));
            },
            f.member);
    }
    return r;
}

template <class R>
void expectSameRecord(const R& a, const R& b, const char* what)
{
    // Compares field by field through the record's own field table, so a field added there is
    // compared without a change here, and a failure names its column.
    for (const auto& f : R::fields()) {
        std::visit(
            [&](auto m) { EXPECT_EQ(a.*m, b.*m) << what << " field of column " << f.column.qname().toStdString(); },
            f.member);
    }
}

template <class R>
bool isEmptyRecord(const R& r)
{
    // A newly constructed record serves as the measure of empty, the state the tests expect after
    // the Clear functions.
    R empty;
    bool same = true;
    for (const auto& f : R::fields())
        std::visit([&](auto m) { same = same && r.*m == empty.*m; }, f.member);
    return same;
}

// The smallest goods row the look-ups need. The packing barcodes stay empty unless a test sets
// them.
TGdsCode goods(qint64 key, qint64 no, const QString& barcode, const QString& name = QStringLiteral("상품"))
{
    TGdsCode g;
    g.GcGcdKey = Currency::fromWhole(key);
    g.GcGcdNo = Currency::fromWhole(no);
    g.GsGcdBarcode = barcode;
    g.GsGcdName = name;
    g.GcGcdMech = Currency(1000);
    return g;
}

// Writes to GdsCode only. A test that searches through BarCode has to add its rows with insertBar
// as well, because nothing here keeps the two tables in step.
void insertGoods(const TGdsCode& g) { db::insertRecord(goMainConn, QStringLiteral("GdsCode"), g); }

void insertBar(const QString& code, int gubun, qint64 key)
{
    goMainConn.execute(QStringLiteral("INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, ?, ?)"),
                       {code, gubun, key});
}

class GoodsLookups : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"GdsCode"_s, u"GdsAbcd"_s, u"BssCode"_s, u"BsnCode"_s, u"TrsPris"_s, u"KeyCode"_s,
                       u"KeyCode2"_s, u"BarCode"_s}))
            return;
        // Value 1 makes the barcode searches read the table BarCode. With 2, or with giSetKibRbar
        // set to 1, they read the barcode columns of GdsCode instead. Tests that change either
        // setting rely on this starting point.
        giDbOnLine = 1;
        giSetKibRbar = 0;
        // The record buffers are globals, and several tests check that a miss leaves them empty,
        // which holds only if nothing from an earlier test is in them.
        ClearGdsCode();
        ClearGdsAbcd();
        ClearBssNo();
        ClearBsnCode();
        ClearTrsPris();
        ClearKeyCode();
        ClearKeyCode2();
    }
    void TearDown() override
    {
        goMainConn.close();
        // Both settings are globals too, so they go back to 0 for the tests of other fixtures in
        // the same program.
        giDbOnLine = 0;
        giSetKibRbar = 0;
    }

    // A key search returns its result through these two globals, so this has to be called before
    // the next search overwrites them.
    static void expectFound(int count, qint64 key, const std::string& what)
    {
        EXPECT_EQ(giFoundCount, count) << what;
        EXPECT_EQ(gcFoundKey, Currency::fromWhole(key)) << what;
    }
};

// ---------------------------------------------------------------- records against the catalogue

enum class Family { Integer, Key, Money, Text };

// Groups column types that may stand for each other: a record's BigInt field passes against a
// SmallDec column, since both are keys, but not against a Money column.
Family familyOf(db::ColumnType t)
{
    switch (t) {
    case db::ColumnType::Int:
    case db::ColumnType::Bit:
        return Family::Integer;
    case db::ColumnType::BigInt:
    case db::ColumnType::SmallDec:
        return Family::Key;
    case db::ColumnType::Money:
        return Family::Money;
    case db::ColumnType::Char:
    case db::ColumnType::Text:
        break;
    }
    return Family::Text;
}

// Every field of the first `tableFields` of R is a column of the table with the same type family
// (and the same width for texts); with inOrder the columns also stand in the table's order.
template <class R>
void expectRecordMatchesTable(const char16_t* table, std::size_t fieldCount, std::size_t tableFields, bool inOrder)
{
    const TableDef* def = FindTableDef(QString::fromUtf16(table));
    // The definition is dereferenced below, so an unknown table has to end the function here.
    // ASSERT leaves only this function; the caller goes on with its next record.
    ASSERT_NE(def, nullptr) << QString::fromUtf16(table).toStdString();
    const auto fields = R::fields();
    // fieldCount covers the whole record, tableFields just the part stored in the table. They
    // differ for the two shortcut records, whose last fields hold values of the goods.
    EXPECT_EQ(fields.size(), fieldCount) << QString::fromUtf16(table).toStdString();
    int lastIndex = -1;
    // The second bound keeps the loop inside the field list when the record has fewer fields than
    // expected, which the check above reports without stopping.
    for (std::size_t k = 0; k < tableFields && k < fields.size(); ++k) {
        const db::ColumnSpec& mine = fields[k].column;
        const std::string where = QString::fromUtf16(table).toStdString() + "." + mine.qname().toStdString();
        const db::ColumnSpec* theirs = def->column(mine.qname());
        ASSERT_NE(theirs, nullptr) << where;
        EXPECT_EQ(familyOf(mine.type), familyOf(theirs->type)) << where;
        // A money field holds a key or a money column; an int field never a money column.
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(std::declval<R>().*m)>;
                // The C++ type of the member is checked against the table as well, because a
                // record could declare the right column type and still keep the value in an
                // unsuitable member.
                if constexpr (std::is_same_v<T, int>)
                    EXPECT_EQ(familyOf(theirs->type), Family::Integer) << where;
                else if constexpr (std::is_same_v<T, qint64>)
                    EXPECT_EQ(theirs->type, db::ColumnType::BigInt) << where;
                else if constexpr (std::is_same_v<T, Currency>)
                    EXPECT_TRUE(familyOf(theirs->type) == Family::Key || familyOf(theirs->type) == Family::Money)
                        << where;
                else
                    EXPECT_EQ(familyOf(theirs->type), Family::Text) << where;
            },
            fields[k].member);
        if (familyOf(mine.type) == Family::Text) {
            EXPECT_EQ(mine.length, theirs->length) << where;
        }
        if (inOrder) {
            // The distance from the start of the column array gives the column's position in the
            // table. This needs column() to return a pointer into that same array. lastIndex
            // starts at -1 so that position 0 passes.
            const int index = static_cast<int>(theirs - def->columns.data());
            EXPECT_GT(index, lastIndex) << where << " out of table order";
            lastIndex = index;
        }
    }
}

// The counts are written out, so adding a field to a record fails here until its number is changed
// too. TGdsCode and TCstCode are exempt from the order check.
TEST(CdeRecords, EveryRecordMatchesItsTable)
{
    expectRecordMatchesTable<TGdsCode>(u"GdsCode", 115, 115, false);
    expectRecordMatchesTable<TGdsAbcd>(u"GdsAbcd", 12, 12, true);
    expectRecordMatchesTable<TBsnCode>(u"BsnCode", 27, 27, true);
    expectRecordMatchesTable<TTrsPris>(u"TrsPris", 20, 20, true);
    expectRecordMatchesTable<TKeyCode>(u"KeyCode", 18, KeyCodeTableFields, true);
    expectRecordMatchesTable<TKeyCode2>(u"KeyCode2", 18, KeyCodeTableFields, true);
    expectRecordMatchesTable<TCstCode>(u"CstCode", 41, 41, false);
}

// ---------------------------------------------------------------- goods read

TEST_P(GoodsLookups, GoodsReadFillsEveryFieldByKeyOrByNumber)
{
    // Seed 7 for the goods and 8 for the analysis row keep the numbers of the two records apart,
    // so a value that came from the wrong row would be noticed.
    TGdsCode stored = everyField<TGdsCode>(7);
    stored.GcGcdKey = Currency::fromWhole(2412251030LL);
    stored.GcGcdNo = Currency::fromWhole(3000000001LL);  // above 32 bits
    insertGoods(stored);
    TGdsAbcd abcd = everyField<TGdsAbcd>(8);
    // The analysis row belongs to the goods through this key; with the generated value ReadGdsCode
    // would not find it.
    abcd.GcGabKey = stored.GcGcdKey;
    db::insertRecord(goMainConn, QStringLiteral("GdsAbcd"), abcd);
    insertGoods(goods(1, 10010001, QStringLiteral("other")));

    // Any value but zero will do: the check below shows that reading goods sets it back to zero.
    gcGdsDanga = Currency(55);
    ASSERT_TRUE(ReadGdsCode(stored.GcGcdKey, Currency::fromWhole(10010001)));  // the key wins over the number
    expectSameRecord(GdsCodeBuf, stored, "by key");
    expectSameRecord(GdsAbcdBuf, abcd, "analysis row");
    EXPECT_EQ(giBssNo, 0);
    EXPECT_EQ(gcBssNo2, Currency());
    EXPECT_EQ(gcGdsDanga, Currency());

    ClearGdsCode();
    // The buffer was cleared first, so the second comparison cannot pass on what the read by key
    // left behind. 3000000001 is above 2147483647, the largest signed 32-bit value.
    ASSERT_TRUE(ReadGdsCode(Currency(), stored.GcGcdNo));
    expectSameRecord(GdsCodeBuf, stored, "by number");
}

TEST_P(GoodsLookups, GoodsWithoutAnalysisRowOrRuleAndWithTwoRules)
{
    // Padded texts come back without their blanks.
    insertGoods(goods(100, 10010001, QStringLiteral("8801234567890  "), QStringLiteral("  새우깡 90g  ")));
    // Leftovers of an earlier read. The goods have neither an analysis row nor a rule, so the read
    // has to empty the one and zero the other for them not to show up with these goods.
    GdsAbcdBuf.GsGabDegree = QStringLiteral("old");
    giBssNo = 9;
    ASSERT_TRUE(ReadGdsCode(Currency(100), Currency()));
    EXPECT_EQ(GdsCodeBuf.GsGcdName, QStringLiteral("새우깡 90g"));
    EXPECT_EQ(GdsCodeBuf.GsGcdBarcode, QStringLiteral("8801234567890"));
    EXPECT_TRUE(isEmptyRecord(GdsAbcdBuf));
    EXPECT_EQ(giBssNo, 0);

    // A higher rule of other goods counts for those goods only.
    for (const auto& [rule, goodsKey] : std::initializer_list<std::pair<int, int>>{{7, 100}, {3, 100}, {9, 200}})
        goMainConn.execute(QStringLiteral("INSERT INTO BssCode (BssNo, BssNo2) VALUES (?, ?)"), {rule, goodsKey});
    ASSERT_TRUE(ReadGdsCode(Currency(100), Currency()));
    // Rule 7 is inserted before rule 3, so a read that let the last inserted row win would give 3.
    // Rule 9 belongs to goods 200 and must not count.
    EXPECT_EQ(giBssNo, 7);  // the highest rule stays
    EXPECT_EQ(gcBssNo2, Currency(100));
    // Set back so that the read by number has to find the rule itself.
    giBssNo = 0;
    ASSERT_TRUE(ReadGdsCode(Currency(), Currency(10010001)));
    EXPECT_EQ(giBssNo, 7);

    // Nothing found: False, buffers as they were.
    ClearGdsCode();
    EXPECT_FALSE(ReadGdsCode(Currency(), Currency()));
    // The existing goods have key 100, so 101 is unknown. Unlike a successful read without an
    // analysis row, a miss changes no field of the goods buffer.
    EXPECT_FALSE(ReadGdsCode(Currency(101), Currency()));
    EXPECT_TRUE(isEmptyRecord(GdsCodeBuf));
}

TEST_P(GoodsLookups, RuleAndPartnerPrice)
{
    TBsnCode rule = everyField<TBsnCode>(3);
    // Replaces the generated number, so that 12 is a hit and 13 a miss.
    rule.GiBsnNo = 12;
    db::insertRecord(goMainConn, QStringLiteral("BsnCode"), rule);
    TTrsPris price = everyField<TTrsPris>(4);
    price.GcTpsTrsKey = Currency(500);
    price.GcTpsGdsKey = Currency(100);
    db::insertRecord(goMainConn, QStringLiteral("TrsPris"), price);

    EXPECT_TRUE(ReadBsnCode(12));
    expectSameRecord(BsnCodeBuf, rule, "rule");
    ClearBsnCode();
    EXPECT_FALSE(ReadBsnCode(13));
    EXPECT_TRUE(isEmptyRecord(BsnCodeBuf));

    ReadTrsPris(Currency(500), Currency(100));
    expectSameRecord(TrsPrisBuf, price, "partner price");
    ClearTrsPris();
    // Neither call matches: the first has the right partner with unknown goods, the second the
    // right pair in the wrong order. The buffer therefore stays as cleared.
    ReadTrsPris(Currency(500), Currency(101));
    ReadTrsPris(Currency(100), Currency(500));  // keys not swapped
    EXPECT_EQ(TrsPrisBuf.GcTpsTrsKey, Currency());
}

// ---------------------------------------------------------------- shortcut keys

void insertKey(int sel, int no, qint64 goodsKey, int sss2, int value = 0)
{
    // The values follow the column order of the statement, in which KeyValue stands before the
    // goods key, and not the order of the parameters.
    goMainConn.execute(
        QStringLiteral("INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey, GcdSss2) VALUES (?, ?, ?, ?, ?)"),
        {sel, no, value, goodsKey, sss2});
}

// Key2Sss3 gets ten times the slot number, so a test can tell from the buffer which row filled a
// slot: slot 60 carries 600.
void insertKey2(int sel, int no, int pack, qint64 goodsKey)
{
    goMainConn.execute(
        QStringLiteral("INSERT INTO KeyCode2 (Key2Sel, Key2No, Key2Pack, Key2GcdKey, Key2Sss3) VALUES (?, ?, ?, ?, ?)"),
        {sel, no, pack, goodsKey, pack * 10});
}

// The return values of ReadKeyCode seen here are 0 for no such key, 1 for a key without
// second-level rows and 2 for a key that has some. Each group of checks covers one kind of key set
// up at the start.
TEST_P(GoodsLookups, ShortcutKeysWithSecondLevelChoices)
{
    TGdsCode g = goods(100, 10010001, QStringLiteral("8801"), QStringLiteral("콜라 1.5L"));
    g.GsGcdKyg = QStringLiteral("1.5L");
    g.GcGcdMech2 = Currency(900);
    insertGoods(g);
    insertGoods(goods(200, 10010002, QStringLiteral("8802"), QStringLiteral("사이다")));

    insertKey(0, 5, 100, 0);  // plain key
    insertKey(0, 6, 999, 0);  // goods row missing
    insertKey(0, 7, 100, 1);  // with choices
    // 2 and 60 are the ends of the valid range; 1 and 61 lie just outside it and must fill
    // nothing.
    for (int pack : {0, 1, -1, 61, 2, 60})
        insertKey2(0, 7, pack, 200);
    insertKey2(1, 7, 3, 200);  // other kind: never read
    insertKey(0, 8, 100, 1);   // choices announced, none stored
    insertKey(0, 9, 100, 1);
    insertKey2(0, 9, 61, 200);  // only slots outside 2..60
    insertKey(1, 10, 100, 0);   // other kind only

    EXPECT_EQ(ReadKeyCode(5), 1);
    EXPECT_EQ(KeyCodeBuf.GcKeyGcdKey, Currency(100));
    EXPECT_EQ(KeyCodeBuf.GsGdsName, QStringLiteral("콜라 1.5L"));
    EXPECT_EQ(KeyCodeBuf.GsGdsKyg, QStringLiteral("1.5L"));
    EXPECT_EQ(KeyCodeBuf.GcGdsMech, Currency(1000));
    EXPECT_EQ(KeyCodeBuf.GcGdsMech2, Currency(900));

    // Key 6 points to goods 999, which do not exist. The key row is still found, so the goods
    // fields have to be emptied, or the name of the previous key would stay on it.
    KeyCodeBuf.GsGdsName = QStringLiteral("stale");
    EXPECT_EQ(ReadKeyCode(6), 1);
    EXPECT_EQ(KeyCodeBuf.GsGdsName, QString());
    EXPECT_EQ(KeyCodeBuf.GcGdsMech, Currency());

    ClearKeyCode();
    ClearKeyCode2();
    EXPECT_EQ(ReadKeyCode(7), 2);
    EXPECT_EQ(KeyCodeBuf.GiGcdSss2, 1);
    // A row goes to the array element of its own slot number, so the two valid rows land in
    // elements 2 and 60 and leave those between them empty.
    for (int slot = 1; slot <= 60; ++slot) {
        const bool filled = slot == 2 || slot == 60;
        EXPECT_EQ(KeyCode2Buf[static_cast<std::size_t>(slot)].GcKey2GcdKey, filled ? Currency(200) : Currency())
            << slot;
    }
    EXPECT_EQ(KeyCode2Buf[60].GiKey2Pack, 60);
    EXPECT_EQ(KeyCode2Buf[60].GcKey2No, Currency(7));
    EXPECT_EQ(KeyCode2Buf[60].GiKey2Sss3, 600);
    EXPECT_EQ(KeyCode2Buf[2].GsGdsName, QStringLiteral("사이다"));

    // Removes the choices of key 7, so that the loop below sees only what keys 8 and 9 bring in.
    ClearKeyCode2();
    EXPECT_EQ(ReadKeyCode(8), 1);
    // The result is 2 although no slot is filled: it tells that second-level rows exist, not that
    // one of them was usable. Key 8 has no rows at all and gives 1.
    EXPECT_EQ(ReadKeyCode(9), 2);
    for (const auto& entry : KeyCode2Buf)
        EXPECT_TRUE(isEmptyRecord(entry));

    ClearKeyCode();
    // Key 10 is stored with KeySel 1 only, and such rows are not read; key 11 is not stored at
    // all. Both leave the cleared buffer alone.
    EXPECT_EQ(ReadKeyCode(10), 0);
    EXPECT_EQ(ReadKeyCode(11), 0);
    EXPECT_TRUE(isEmptyRecord(KeyCodeBuf));
}

TEST(CdeShortcutFill, SlotsOutsideTwoToSixtyAreSkippedAndALaterRowWins)
{
    // The fill runs on a recordset built in memory, so rows can hold values a table might refuse,
    // such as text in the slot column. Slot and number go by the names xKey2Pack and xKey2No here.
    const QStringList names = {QStringLiteral("Key2Sel"),    QStringLiteral("xKey2No"),   QStringLiteral("xKey2Pack"),
                               QStringLiteral("Key2GcdKey"), QStringLiteral("Key2Sss1"),  QStringLiteral("Key2Sss2"),
                               QStringLiteral("Key2Sss3"),   QStringLiteral("Key2Sss4"),  QStringLiteral("Key2Sss5"),
                               QStringLiteral("Key2Sss6"),   QStringLiteral("Key2Sss7"),  QStringLiteral("Key2Sss8"),
                               QStringLiteral("Key2Sss9"),   QStringLiteral("Key2Sss10"), QStringLiteral("GdsName"),
                               QStringLiteral("GdsKyg"),     QStringLiteral("GdsMech"),   QStringLiteral("GdsMech2")};
    std::vector<QVariantList> rows;
    // The values must follow the 18 names above: four leading columns, ten Nulls for Key2Sss1 to
    // Key2Sss10, then four goods columns. The name ends in a blank and the price is text, so the
    // fill has to trim the one and convert the other.
    const auto row = [&](const QVariant& pack, qint64 key) {
        QVariantList r{0, 7, pack, key};
        for (int i = 0; i < 10; ++i)
            r.push_back(QVariant());
        r += QVariantList{QStringLiteral("이름 "), QVariant(), QStringLiteral("1200.5"), QVariant()};
        rows.push_back(r);
    };
    row(0, 1);
    row(1, 2);
    row(-3, 3);
    row(61, 4);
    row(QStringLiteral("x"), 5);  // a slot that is no number reads 0
    row(5, 6);
    // Keys 6 and 7 share slot 5, and the check below expects 7.
    row(5, 7);  // same slot: the later row wins
    db::Recordset rs(names, rows);

    ClearKeyCode2();
    // Written by hand, because slot 1 lies inside the array but outside the fill's range. If the
    // text is still there afterwards, neither the row for slot 1 nor a clear inside the fill
    // touched it.
    KeyCode2Buf[1].GsGdsName = QStringLiteral("slot 1 is never filled");
    FillKeyCode2(rs);
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(KeyCode2Buf[1].GsGdsName, QStringLiteral("slot 1 is never filled"));
    EXPECT_EQ(KeyCode2Buf[5].GcKey2GcdKey, Currency(7));
    EXPECT_EQ(KeyCode2Buf[5].GsGdsName, QStringLiteral("이름"));
    EXPECT_EQ(KeyCode2Buf[5].GcGdsMech, *Currency::parse(u"1200.5"));
    for (std::size_t slot = 2; slot <= 60; ++slot) {
        if (slot != 5) {
            EXPECT_TRUE(isEmptyRecord(KeyCode2Buf[slot])) << slot;
        }
    }

    // Clearing covers the whole array, including slot 1, which still holds the text set by hand.
    ClearKeyCode2();
    for (const auto& entry : KeyCode2Buf)
        EXPECT_TRUE(isEmptyRecord(entry));
}

// ---------------------------------------------------------------- key searches

TEST_P(GoodsLookups, SearchByGoodsNumber)
{
    insertGoods(goods(100, 10010001, QStringLiteral("a")));
    insertGoods(goods(200, 3000000001LL, QStringLiteral("b")));
    FindGdsKeyByNo(Currency::fromWhole(3000000001LL));
    expectFound(1, 200, "number above 32 bits");
    FindGdsKeyByNo(Currency::fromWhole(10010002));
    // The hit just before left count 1 and key 200, so the zeros show that a search without a
    // result resets both.
    expectFound(0, 0, "unknown number");
}

TEST_P(GoodsLookups, BarcodeInBarCodeOnlineAndInTheGoodsColumnsOtherwise)
{
    TGdsCode a = goods(100, 10010001, QStringLiteral("8801234567890"));
    insertGoods(a);
    insertBar(QStringLiteral("8801234567890"), 0, 100);
    // Goods 200 have three packing barcodes in GdsCode only and the code 1234 in BarCode only, so
    // each of these codes can be found from just one of the two sources.
    TGdsCode b = goods(200, 10010002, QStringLiteral("8801111111111"));
    b.GsGcdBoxBarcode = QStringLiteral("8809999999999");
    b.GsGcdMBoxBarcode = QStringLiteral("8808888888888");
    b.GsGcdBBoxBarcode = QStringLiteral("8807777777777");
    insertGoods(b);
    insertBar(QStringLiteral("8801111111111"), 0, 200);
    insertBar(QStringLiteral("1234"), 3, 200);  // a barcode kept only in BarCode

    struct Case {
        int online;
        int rbar;
        const char* code;
        int count;
        qint64 key;
    };
    // The code 8809999999999 shows the switch: not found with online 1, found with online 2, and
    // found again with online 1 once rbar is 1. 1234 behaves the other way round.
    const Case cases[] = {
        {1, 0, "8801234567890", 1, 100},
        {1, 0, "8809999999999", 0, 0},  // box barcode: BarCode only knows the goods' own
        {1, 0, "1234", 1, 200},
        {2, 0, "8801234567890", 1, 100},
        {2, 0, "8809999999999", 1, 200},
        {2, 0, "8808888888888", 1, 200},
        {2, 0, "8807777777777", 1, 200},
        {2, 0, "1234", 0, 0},  // BarCode is never read offline
        {1, 1, "8809999999999", 1, 200},
        {1, 1, "1234", 0, 0},
        {1, 0, "880123456789", 0, 0},  // no partial match
    };
    for (const Case& c : cases) {
        giDbOnLine = c.online;
        giSetKibRbar = c.rbar;
        // No goods here have key 1, so a search that finds nothing has to be seen writing 0 over
        // it.
        gcFoundKey = Currency(1);
        FindGdsKeyByBarcode(QString::fromLatin1(c.code), 0);
        expectFound(c.count, c.key,
                    std::string(c.code) + " online " + std::to_string(c.online) + " rbar " + std::to_string(c.rbar));
    }
}

TEST_P(GoodsLookups, ScaleBarcodeKindsAndDuplicates)
{
    // Registered under the seven-character prefix-and-code, under the full scale key, and under
    // the code followed by six zeros; a box barcode equal to a seven-character form.
    TGdsCode seven = goods(100, 10010001, QStringLiteral("2412345"));
    TGdsCode full = goods(200, 10010002, QStringLiteral("2499999000000"));
    TGdsCode zeros = goods(300, 10010003, QStringLiteral("2455555000000"));
    TGdsCode box = goods(400, 10010004, QStringLiteral("x"));
    box.GsGcdBoxBarcode = QStringLiteral("2477777");
    for (const TGdsCode& g : {seven, full, zeros, box}) {
        insertGoods(g);
        insertBar(g.GsGcdBarcode, 0, g.GcGcdKey.wholePart());
    }
    // Online, this row lets 2477777000000 be found by its first seven characters. Offline the same
    // code fails, since there the seven-character form is not compared with the box barcode.
    insertBar(QStringLiteral("2477777"), 1, 400);
    // One goods item under both forms of one scale key.
    TGdsCode both = goods(500, 10010005, QStringLiteral("2466666"));
    insertGoods(both);
    insertBar(QStringLiteral("2466666"), 0, 500);
    // Only BarCode gets the thirteen-character form, so online the search matches two rows of the
    // same goods and counts 2, while offline it matches one goods row and counts 1.
    insertBar(QStringLiteral("2466666123456"), 1, 500);

    struct Case {
        const char* code;
        int kind;
        int countOnline;
        int countOffline;
        qint64 key;
    };
    // Kind 1 also tries the first seven characters: 2412345123450 gives 2412345, which is goods
    // 100. Kind 2 appends six zeros: 2455555 becomes 2455555000000, goods 300, while 245 becomes
    // 245000000, which nobody has.
    const Case cases[] = {
        {"2412345123450", 1, 1, 1, 100},  // scale key finds the seven-character registration
        {"2412345123450", 0, 0, 0, 0},   {"2412345123450", 7, 0, 0, 0},  // any other kind acts as 0
        {"2499999000000", 1, 1, 1, 200}, {"2455555", 2, 1, 1, 300},      // seven characters + six zeros
        {"2455555", 0, 0, 0, 0},         {"245", 2, 0, 0, 0},            // short code: the code + six zeros
        {"2412345", 1, 1, 1, 100},                                       // short of seven: kind 1 is kind 0
        {"2477777000000", 1, 1, 0, 400},  // the seven-character form is matched only against the own barcode
        {"2466666123456", 1, 2, 1, 500},  // BarCode counts rows, GdsCode goods
    };
    for (const Case& c : cases) {
        for (int online : {1, 2}) {
            giDbOnLine = online;
            FindGdsKeyByBarcode(QString::fromLatin1(c.code), c.kind);
            const int count = online == 1 ? c.countOnline : c.countOffline;
            expectFound(count, count > 0 ? c.key : 0,
                        std::string(c.code) + " kind " + std::to_string(c.kind) + " online " + std::to_string(online));
        }
    }

    // Two goods with one barcode: count 2, the later row's key (highest BarGubun, then key in
    // BarCode; highest goods number in GdsCode).
    insertGoods(goods(700, 10010007, QStringLiteral("8800000000001")));
    // Key 600 is lower than 700 but has the higher goods number, 10010009 against 10010007. The
    // two sources therefore pick different winners, and the test can tell their rules apart.
    insertGoods(goods(600, 10010009, QStringLiteral("8800000000001")));
    insertBar(QStringLiteral("8800000000001"), 0, 700);
    insertBar(QStringLiteral("8800000000001"), 0, 600);
    giDbOnLine = 1;
    FindGdsKeyByBarcode(QStringLiteral("8800000000001"), 0);
    expectFound(2, 700, "duplicate in BarCode");
    giDbOnLine = 2;
    FindGdsKeyByBarcode(QStringLiteral("8800000000001"), 0);
    expectFound(2, 600, "duplicate in GdsCode");
}

TEST_P(GoodsLookups, ShortBarcodeOfExactlyEightCharacters)
{
    // The codes of seven and nine characters begin like the one of eight, so they would raise the
    // count to 3 if the length were not checked.
    TGdsCode eight = goods(100, 10010001, QStringLiteral("01234567"));
    TGdsCode seven = goods(200, 10010002, QStringLiteral("0123456"));
    TGdsCode nine = goods(300, 10010003, QStringLiteral("012345678"));
    TGdsCode inBox = goods(400, 10010004, QStringLiteral("x"));
    inBox.GsGcdBBoxBarcode = QStringLiteral("76543210");
    // Exactly eight characters with both wildcards in them. Offline, a % taken as a wildcard would
    // also let the prefix 7% match 76543210.
    TGdsCode wild = goods(500, 10010005, QStringLiteral("7%_45678"));
    for (const TGdsCode& g : {eight, seven, nine, inBox, wild}) {
        insertGoods(g);
        insertBar(g.GsGcdBarcode, 0, g.GcGcdKey.wholePart());
    }
    struct Case {
        const char* prefix;
        int countOnline;
        int countOffline;
        qint64 key;
    };
    // The prefix may be shorter than seven characters: 012345 still finds 01234567, because the
    // length that counts is that of the stored code.
    const Case cases[] = {
        {"0123456", 1, 1, 100}, {"012345", 1, 1, 100}, {"0123457", 0, 0, 0},
        {"7654321", 0, 1, 400},  // a packing barcode only in the goods' columns
        {"7%", 1, 1, 500},       // % and _ are ordinary characters
        {"%", 0, 0, 0},         {"_", 0, 0, 0},        {"0_23456", 0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int online : {1, 2}) {
            giDbOnLine = online;
            FindGdsKeyByShortBarcode(QString::fromLatin1(c.prefix));
            const int count = online == 1 ? c.countOnline : c.countOffline;
            expectFound(count, count > 0 ? c.key : 0, std::string(c.prefix) + " online " + std::to_string(online));
        }
    }
}

// Barcodes match without regard to ASCII letter case and trailing blanks, as they did on the
// shop's database of old (a case-insensitive collation that ignored trailing blanks); leading
// and inner blanks, other characters and the case of letters beyond ASCII count.
TEST_P(GoodsLookups, BarcodesIgnoreLetterCaseAndTrailingBlanks)
{
    // The stored barcode ends in two blanks and is searched both without blanks and with one, so
    // the number of trailing blanks must not matter on either side.
    TGdsCode box = goods(200, 10010002, QStringLiteral("xy-789  "));
    box.GsGcdBoxBarcode = QStringLiteral("Box01");
    const TGdsCode rows[] = {
        goods(100, 10010001, QStringLiteral("AB123456")), box,
        goods(300, 10010003, QStringLiteral("ÉCOLE1")),   goods(400, 10010004, QStringLiteral(" lead1")),
        goods(500, 10010005, QStringLiteral("sc12345")),  goods(600, 10010006, QStringLiteral("qq112233  ")),
        goods(700, 10010007, QStringLiteral("rr11223 ")),
    };
    for (const TGdsCode& g : rows) {
        insertGoods(g);
        insertBar(g.GsGcdBarcode, 0, g.GcGcdKey.wholePart());
    }
    struct Case {
        const char* code;
        int kind;  // -1: the short search with the code as prefix
        int countOnline;
        int countOffline;
        qint64 key;
    };
    // Lengths are measured after the trailing blanks are cut: qq112233 with two blanks counts as
    // eight and is found, while rr11223 with one blank fills eight places but counts as seven and
    // is not.
    const Case cases[] = {
        {"ab123456", 0, 1, 1, 100},      {"Ab123456   ", 0, 1, 1, 100},
        {"AB1234 56", 0, 0, 0, 0},  // inner blanks count
        {"XY-789", 0, 1, 1, 200},        {"xy-789 ", 0, 1, 1, 200},
        {"BOX01", 0, 0, 1, 200},                                    // packing barcodes only in the goods' columns
        {"ÉCOLE1", 0, 1, 1, 300},        {"éCOLE1", 0, 0, 0, 0},    // letters beyond ASCII keep their case
        {"LEAD1", 0, 0, 0, 0},           {" LEAD1", 0, 1, 1, 400},  // leading blanks count
        {"SC12345000123", 1, 1, 1, 500},                            // the seven-character form of a scale key
        {"ab12345", -1, 1, 1, 100},      {"AB1234", -1, 1, 1, 100},
        {"QQ1122", -1, 1, 1, 600},  // eight characters once the trailing blanks are cut
        {"RR1122", -1, 0, 0, 0},    // seven once they are cut
    };
    for (const Case& c : cases) {
        for (int online : {1, 2}) {
            giDbOnLine = online;
            if (c.kind < 0)
                FindGdsKeyByShortBarcode(QString::fromUtf8(c.code));
            else
                FindGdsKeyByBarcode(QString::fromUtf8(c.code), c.kind);
            const int count = online == 1 ? c.countOnline : c.countOffline;
            expectFound(count, count > 0 ? c.key : 0,
                        std::string(c.code) + " kind " + std::to_string(c.kind) + " online " + std::to_string(online));
        }
    }
}

TEST_P(GoodsLookups, ScannedCodesAreValuesWhateverTheyHold)
{
    const QString hostile[] = {
        QStringLiteral("'; DELETE FROM x;--"),
        QStringLiteral("『880』"),
        QStringLiteral("88%"),
        QStringLiteral("8_01"),
        QStringLiteral("a\\b"),
        QString::fromUtf8("\x01\x1b[0m\x7f"),
    };
    // Keys are handed out from 100 upwards in the order of the array. The loop that searches
    // starts from the same number, so the two have to walk the array alike.
    qint64 key = 100;
    for (const QString& code : hostile) {
        insertGoods(goods(key, 10010000 + key, code));
        insertBar(code, 0, key);
        ++key;
    }
    insertGoods(goods(999, 10019999, QStringLiteral("8801")));
    insertBar(QStringLiteral("8801"), 0, 999);
    for (int online : {1, 2}) {
        giDbOnLine = online;
        key = 100;
        for (const QString& code : hostile) {
            FindGdsKeyByBarcode(code, 0);
            expectFound(1, key, code.toStdString());
            ++key;
        }
        // Taken as a pattern, 88__ would match the stored 8801.
        FindGdsKeyByBarcode(QStringLiteral("88__"), 0);
        expectFound(0, 0, "wildcards match nothing");
        FindGdsKeyByBarcode(QString(40, u'8'), 1);
        expectFound(0, 0, "a code longer than the columns");
    }
    // Six goods from the array and the one with 8801: no search has changed the table, although
    // one code contains a DELETE statement.
    EXPECT_EQ(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM GdsCode")).toInt(), 7);
}

TEST_P(GoodsLookups, AFailedSearchLeavesZeroAndPassesTheError)
{
    // Results of an imagined earlier search. They must not survive the failure, or a caller that
    // handles the error could go on with the wrong goods.
    giFoundCount = 3;
    gcFoundKey = Currency(3);
    goMainConn.execute(QStringLiteral("DROP TABLE BarCode"));
    EXPECT_THROW(FindGdsKeyByBarcode(QStringLiteral("8801"), 0), db::DbError);
    expectFound(0, 0, "after the error");
    // gsCdeSql still holds the statement that failed, so it has to be set before the statement
    // runs.
    EXPECT_TRUE(gsCdeSql.contains(QStringLiteral("BarCode")));
}

KORVANE_INSTANTIATE_ENGINES(GoodsLookups);

// Every key search reads through indexes, also once the database has statistics that show
// most goods without packing barcodes (which can make a planner prefer reading the whole table
// to a condition over the four barcode columns).
class CdeSearchPlans : public EngineTest {};

// The plan of a statement as the engine describes it, one line per step. Every placeholder takes
// one value, which reads as a code and as a number alike.
QStringList planOf(const QString& sql)
{
    const QString value = QStringLiteral("8800001");
    QStringList plan;
    if (goMainConn.engine() == db::Engine::SQLite) {
        // One value is bound for each question mark in the text. This relies on the statements
        // having no question mark inside a literal, which would be counted as well; the numbering
        // for PostgreSQL below relies on the same.
        const QVariantList values(sql.count(u'?'), QVariant(value));
        for (db::Recordset rs = goMainConn.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values); !rs.Eof();
             rs.MoveNext())
            plan.push_back(rs.value(u"detail").toString());
        return plan;
    }
    // PostgreSQL explains a prepared statement with the values given to it.
    QString numbered;
    // PostgreSQL's PREPARE takes numbered parameters, so a condition like a = ? AND b = ? becomes
    // a = $1 AND b = $2. n ends up as the number of arguments EXECUTE needs.
    int n = 0;
    for (const QChar c : sql)
        numbered += c == u'?' ? u'$' + QString::number(++n) : QString(c);
    QStringList args;
    for (int i = 0; i < n; ++i)
        args.push_back(u'\'' + value + u'\'');
    goMainConn.execute(QStringLiteral("PREPARE plan_probe AS ") + numbered);
    for (db::Recordset rs =
             goMainConn.query(QStringLiteral("EXPLAIN EXECUTE plan_probe(") + args.join(QStringLiteral(", ")) + u')');
         !rs.Eof(); rs.MoveNext())
        plan.push_back(rs.value(0).toString());
    // A prepared statement lives as long as its session, and a second PREPARE with the same name
    // is an error, so the name has to be freed before the next probe on this connection.
    goMainConn.execute(QStringLiteral("DEALLOCATE plan_probe"));
    return plan;
}

TEST_P(CdeSearchPlans, KeySearchesUseIndexesWithStatistics)
{
    testsupport::TempDatabase tdb(GetParam());
    goMainConn = tdb.connect();
    for (const char16_t* t : {u"GdsCode", u"BarCode", u"CstCode"})
        CreateTable(goMainConn, *FindTableDef(QString::fromUtf16(t)));
    {
        // One transaction around the 9000 inserts spares a commit for each of them. The block ends
        // it before ANALYZE, which then counts the committed rows.
        db::Transaction t(goMainConn);
        for (int i = 1; i <= 3000; ++i) {
            // The number is padded to ten digits, so i = 1 gives 8800000000001, the very code
            // searched for below.
            TGdsCode g = goods(1000000 + i, 10010000 + i, QStringLiteral("880%1").arg(i, 10, 10, QLatin1Char('0')));
            // Ten of the 3000 goods get a box barcode and the others an empty one, which makes the
            // empty value by far the most frequent in the statistics.
            g.GsGcdBoxBarcode = i % 300 == 0 ? QStringLiteral("870%1").arg(i) : QStringLiteral("");
            g.GsGcdMBoxBarcode = QStringLiteral("");
            insertGoods(g);
            insertBar(g.GsGcdBarcode, 0, 1000000 + i);
            goMainConn.execute(
                QStringLiteral("INSERT INTO CstCode (CcdKey, CcdNo, CcdName, CcdBarcode) VALUES (?, ?, ?, ?)"),
                {i, i, QStringLiteral("고객"), i % 500 == 0 ? QStringLiteral("29%1").arg(i) : QStringLiteral("")});
        }
        t.commit();
    }
    goMainConn.execute(QStringLiteral("ANALYZE"));

    // SQLite begins such a step with SCAN, while PostgreSQL writes Seq Scan somewhere in the line.
    // Its index scans do not contain those words and so pass.
    const auto isScan = [](const QString& step) {
        return step.startsWith(QStringLiteral("SCAN")) || step.contains(QStringLiteral("Seq Scan"));
    };
    // Explains whatever statement gsCdeSql holds, so it has to be called directly after the search
    // it is meant to check.
    const auto expectIndexed = [&](const std::string& what) {
        const QStringList plan = planOf(gsCdeSql);
        ASSERT_FALSE(plan.isEmpty()) << what;
        for (const QString& step : plan)
            EXPECT_FALSE(isScan(step)) << what << ": " << step.toStdString();
    };
    // The probe sees a scan where there is one.
    const QStringList byName = planOf(QStringLiteral("SELECT GcdKey FROM GdsCode WHERE GcdName = ?"));
    // If the wording of the plans changed and isScan no longer recognised a scan, the checks below
    // would pass without testing anything; this one would then fail.
    EXPECT_TRUE(std::any_of(byName.begin(), byName.end(), isScan)) << byName.join(u'|').toStdString();
    for (int online : {1, 2}) {
        giDbOnLine = online;
        for (int kind : {0, 1, 2}) {
            // The result does not matter here; the call is made so that gsCdeSql holds the
            // statement for this kind and source.
            FindGdsKeyByBarcode(QStringLiteral("8800000000001"), kind);
            expectIndexed("barcode kind " + std::to_string(kind) + " online " + std::to_string(online));
        }
        FindGdsKeyByShortBarcode(QStringLiteral("8800000"));
        expectIndexed("short barcode online " + std::to_string(online));
    }
    FindGdsKeyByNo(Currency(10010001));
    expectIndexed("goods number");
    FindCstKeyByBarcode(QStringLiteral("2900000000011"));
    expectIndexed("customer barcode");
    // The temporary database is a local of this test and goes away at its end, while goMainConn is
    // a global that lives on, so the connection is closed first.
    goMainConn.close();
    giDbOnLine = 0;
}

KORVANE_INSTANTIATE_ENGINES(CdeSearchPlans);

}  // namespace
