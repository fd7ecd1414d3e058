/*
 * Checks the journal functions that move sale, receipt, held, delivery, print, deposit and closing
 * records between global buffers and database tables. A test fills a buffer, calls the insert or
 * update function, then reads the row back or counts rows with plain SQL. Buffers, row counts,
 * connections and the online flag are shared globals, so the test class sets them before each
 * database test and resets them afterwards. Headers are inserted before their lines, because the
 * lines take the slip number that the header insert settled on. The record layout tests at the top
 * need no database; the others run on each engine the suite is instantiated for.
 */
#include "journal/untDbPanme.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "support/TestSupport.h"

#include <map>
#include <memory>

namespace {

// The numbers and kSaleDate spell the same day and must change together, since rows carry the date
// both as year, month and day and as text.
constexpr int kSaleYear = 2024, kSaleMon = 3, kSaleDay = 15;
const QString kSaleDate = QStringLiteral("20240315");

// ---------------------------------------------------------------- helpers

using testsupport::addRow;

// The where text is appended directly after the table name, so it has to begin with a space, as in
// " WHERE PcgChtNo = 502". Left out, the whole table is counted.
int countRows(db::Connection& c, const QString& table, const QString& where = {}, const QVariantList& values = {})
{
    return db::fieldInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + where, values));
}

QVariant cell(db::Connection& c, const QString& sql, const QVariantList& values) { return c.scalar(sql, values); }

// A header of any of the four kinds: date, ChtNo (4), PosNo 1 (6), cashier 7 (PsnKey, 7) and
// total (Hab, 10).
template <class R>
void fillHeader(R& r, int year, int mon, int day, int chtNo, int total)
{
    testsupport::setSlipDate(r, year, mon, day);
    // The fields are reached by position, which lets one template serve record types whose members
    // have different names. std::get throws std::bad_variant_access if the position holds a member
    // of another type, so a reordered record fails here unless the type happens to match.
    const auto fields = R::fields();
    r.*std::get<int R::*>(fields[4].member) = chtNo;
    r.*std::get<int R::*>(fields[6].member) = 1;
    r.*std::get<Currency R::*>(fields[7].member) = Currency(7);
    r.*std::get<Currency R::*>(fields[10].member) = Currency(total);
}

// Line `seq` of a slip of any kind: date, SeqNo (5), goods key 100 + seq (6), amount (Hab, 15).
template <class R>
void fillLine(R& r, int year, int mon, int day, int seq, int amount)
{
    testsupport::setSlipDate(r, year, mon, day);
    const auto fields = R::fields();
    r.*std::get<int R::*>(fields[5].member) = seq;
    r.*std::get<Currency R::*>(fields[6].member) = Currency(100 + seq);
    r.*std::get<Currency R::*>(fields[15].member) = Currency(amount);
}

const QStringList kPosTables{QStringLiteral("PsnCode"),   QStringLiteral("CstCode"),   QStringLiteral("TrsCode"),
                             QStringLiteral("PanChitCs"), QStringLiteral("PanGodsCs"), QStringLiteral("PanMoneyCs"),
                             QStringLiteral("WatChitCs"), QStringLiteral("WatGodsCs"), QStringLiteral("BdlChitCs"),
                             QStringLiteral("BdlGodsCs"), QStringLiteral("PrtChitCs"), QStringLiteral("PrtGodsCs"),
                             QStringLiteral("TemDataCs"), QStringLiteral("TemDepsCs")};

// The POS database with the journal tables and the master rows the readers join, on the
// test's engine. Offline by default: the main connection shares the POS session.
class Journal : public EngineTest {
protected:
    // Order matters: the tables must exist on the POS connection before tests use them, and the
    // main connection can share that session only once it is open.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from the base method, so this one has to stop by
        // itself before it opens a database.
        if (IsSkipped())
            return;
        posDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = posDb_->connect();
        for (const QString& t : kPosTables)
            CreateTable(goPosConn, *FindTableDef(t));
        goMainConn.aliasOf(goPosConn);
        // 2 is the offline setting used here. saveHeld makes main copies only when the flag is 1,
        // which goOnline sets.
        giDbOnLine = 2;
        giSetPosNo = 1;
        // Cashier 7 is also the key that fillHeader writes and the one whose deposits and closings
        // the later tests expect to find.
        gcLogPsnKey = Currency(7);
        ResetJournal();
    }
    // GoogleTest calls TearDown even after a skipped SetUp, so this also runs when no connection
    // was opened. The main connection, possibly an alias of the POS session, is closed first, and
    // both are closed while the TempDatabase members still exist.
    void TearDown() override
    {
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        ResetJournal();
    }

    // Online: the main connection on a database of its own with the held-slip copies.
    void goOnline()
    {
        // Called from a test body after SetUp, this replaces the alias with a separate session, so
        // rows written to one database no longer show up in the other.
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        for (const QString& t : {QStringLiteral("PsnCode"), QStringLiteral("CstCode"), QStringLiteral("TrsCode"),
                                 QStringLiteral("TemChit"), QStringLiteral("TemGods")})
            CreateTable(goMainConn, *FindTableDef(t));
        giDbOnLine = 1;
    }

    // Held as members so that the databases outlive the connections, which TearDown closes.
    // mainDb_ stays null unless goOnline was called.
    std::unique_ptr<testsupport::TempDatabase> posDb_;
    std::unique_ptr<testsupport::TempDatabase> mainDb_;
};

// ---------------------------------------------------------------- records and their tables

// Every field's kind fits its column's type: i/o int, c money or decimal, s text; the one
// exception is the lines' BsnSu, money in the table and an int field.
bool kindFits(const db::ColumnSpec& c, int kind)
{
    using enum db::ColumnType;
    // Tested before the switch because the general rule for kind 0 accepts Int columns only and
    // would reject this pair.
    if (c.qname().endsWith(QStringLiteral("BsnSu")))
        return kind == 0 && c.type == Money;
    // The kind is the index of the alternative held by the field's member variant. Index 2 has no
    // case of its own and lands in the default with the text columns, so a new alternative added
    // to the variant would be treated as text too.
    switch (kind) {
    case 0:
        return c.type == Int;
    case 1:
        return c.type == Money || c.type == BigInt || c.type == SmallDec;
    case 3:
        return c.type == BigInt;
    default:
        return c.type == Char || c.type == Text;
    }
}

// Compares record and table position by position, so a swapped pair of columns fails even though
// both lists hold the same names. The second argument works as a switch, not a count: any non-zero
// value removes exactly one column.
template <class R>
void expectRecordIsTable(const char* tableName, std::size_t skipAfterDate = 0)
{
    SCOPED_TRACE(tableName);
    const TableDef* def = FindTableDef(QString::fromLatin1(tableName));
    ASSERT_NE(def, nullptr);
    // A copy, so that the erase below leaves the shared table definition untouched. Year, month,
    // day and date take indexes 0 to 3, which makes index 4 the first column after the date.
    auto tableColumns = def->columns;
    if (skipAfterDate != 0)  // TemGods: WcgPosNo after the date is no field of the line record
        tableColumns.erase(tableColumns.begin() + 4);
    const auto fields = R::fields();
    // Has to be fatal, because the loop indexes both lists with one counter. ASSERT returns from
    // this helper only, so the calling test still goes on to the remaining tables.
    ASSERT_EQ(fields.size(), tableColumns.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto& f = fields[i];
        const auto& t = tableColumns[i];
        EXPECT_EQ(f.column.qname(), t.qname()) << "position " << i;
        EXPECT_EQ(f.column.type, t.type) << t.qname().toStdString();
        EXPECT_EQ(f.column.length, t.length) << t.qname().toStdString();
        EXPECT_EQ(f.column.notNull, t.notNull) << t.qname().toStdString();
        EXPECT_TRUE(kindFits(t, static_cast<int>(f.member.index()))) << t.qname().toStdString();
    }
}

// Some record types serve two tables: TWatChitCs is checked against WatChitCs and TemChit, and
// TTemDataCs against TemDataCs and TemData. A column added to one table of such a pair therefore
// has to be added to the other as well.
TEST(JournalRecords, EveryRecordIsItsTable)
{
    expectRecordIsTable<TPanChitCs>("PanChitCs");
    expectRecordIsTable<TWatChitCs>("WatChitCs");
    expectRecordIsTable<TWatChitCs>("TemChit");
    expectRecordIsTable<TBdlChitCs>("BdlChitCs");
    expectRecordIsTable<TPrtChitCs>("PrtChitCs");
    expectRecordIsTable<TPanGodsCs>("PanGodsCs");
    expectRecordIsTable<TWatGodsCs>("WatGodsCs");
    expectRecordIsTable<TWatGodsCs>("TemGods", 1);
    expectRecordIsTable<TBdlGodsCs>("BdlGodsCs");
    expectRecordIsTable<TPrtGodsCs>("PrtGodsCs");
    expectRecordIsTable<TPanMoneyCs>("PanMoneyCs");
    expectRecordIsTable<TTemDataCs>("TemDataCs");
    expectRecordIsTable<TTemDataCs>("TemData");
    expectRecordIsTable<TTemDepsCs>("TemDepsCs");

    // Literal sizes catch a column dropped from record and table alike, which the comparison above
    // would accept.
    EXPECT_EQ(TPanChitCs::fields().size(), 120u);
    EXPECT_EQ(TPanChitCs::displayFields().size(), 10u);
    EXPECT_EQ(TPanGodsCs::fields().size(), 44u);
    EXPECT_EQ(TPanMoneyCs::fields().size(), 60u);
    EXPECT_EQ(TTemDataCs::fields().size(), 130u);
    EXPECT_EQ(TTemDepsCs::fields().size(), 21u);
    // The spellings the counter relies on.
    PanChitCsBuf.GoPctMoneyBillNo = 1;
    WatChitCsBuf.GiWctMoneyBillNo = 1;
    PanGodsCsBuf[1].GiPcgBsnSu = 2;
    PanMoneyCsBuf.GoPmoNo = 1;
    EXPECT_EQ(PanChitCsBuf.GsPctTrsName, QString());
    // These plain tests have no class around them to reset the globals, so the values assigned
    // above would otherwise leak into later tests.
    ResetJournal();
}

TEST(JournalRecords, ClearAndResetEmptyEveryLineAndDisplayField)
{
    // Slots 1 and 210 are the two ends of the line buffer, so a clear loop that is off by one at
    // either end fails here.
    PanGodsCsBuf[1].GcPcgGdsKey = Currency(5);
    PanGodsCsBuf[210].GsPcgGdsBarcode = QStringLiteral("880");
    PanChitCsBuf.GsPctCstName = QStringLiteral("홍길동");
    PanChitCsCount = 3;
    ClearPanGodsCs();
    ClearPanChitCs();
    EXPECT_TRUE(PanGodsCsBuf[1].GcPcgGdsKey.isZero());
    EXPECT_TRUE(PanGodsCsBuf[210].GsPcgGdsBarcode.isEmpty());
    EXPECT_TRUE(PanChitCsBuf.GsPctCstName.isEmpty());
    EXPECT_EQ(PanChitCsCount, 3);  // clears touch buffers only
    EXPECT_THROW(PanGodsCsBuf[0], std::out_of_range);
    EXPECT_THROW(PanGodsCsBuf[211], std::out_of_range);

    TemDepsCsBuf.GcTmdGum = Currency(1);
    gsCsSql = QStringLiteral("x");
    ResetJournal();
    EXPECT_EQ(PanChitCsCount, 0);
    EXPECT_TRUE(TemDepsCsBuf.GcTmdGum.isZero());
    EXPECT_TRUE(gsCsSql.isEmpty());
    // Compares addresses: PanChitCsBuf has to be the same object as the member of gJournal. A
    // reset must therefore assign into the existing object and not replace it.
    EXPECT_EQ(&PanChitCsBuf, &gJournal.PanChitCsBuf);  // the names stay bound
}

// ---------------------------------------------------------------- sale journal

// The sale writer's order: cash receipt under the candidate, header (raised past taken
// numbers), lines, then the receipt linked to the final number.
TEST_P(Journal, SaleTakesFirstFreeNumberAndLinksItsLinesAndCashReceipt)
{
    // With 500 and 501 taken, a sale that asks for 500 has to end up as 502.
    for (int taken : {500, 501})
        addRow(goPosConn, QStringLiteral("PanChitCs"),
               {{QStringLiteral("PctYear"), kSaleYear},
                {QStringLiteral("PctMon"), kSaleMon},
                {QStringLiteral("PctDay"), kSaleDay},
                {QStringLiteral("PctDate"), kSaleDate},
                {QStringLiteral("PctChtNo"), taken}});

    // Receipt, header, lines and the final link share one transaction. Until the link is written
    // the receipt still points at candidate 500, which belongs to another sale here.
    db::Transaction t(goPosConn);
    PanMoneyCsBuf.GiPmoYear = kSaleYear, PanMoneyCsBuf.GiPmoMon = kSaleMon, PanMoneyCsBuf.GiPmoDay = kSaleDay;
    PanMoneyCsBuf.GsPmoDate = kSaleDate;
    PanMoneyCsBuf.GoPmoChtNo = 500;
    PanMoneyCsBuf.GsPmoChtDate = kSaleDate;
    PanMoneyCsBuf.GcPmoMoney = Currency(3000);
    InsertPanMoneyCs();
    EXPECT_EQ(PanMoneyCsBuf.GoPmoNo, 1);

    fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 500, 3000);
    // The raw value counts ten-thousandths, so 5000 is 0.5. Together with the negative discount
    // below it shows that fractions and signs survive storage.
    PanChitCsBuf.GcPctCstAddPnt = Currency::fromRaw(5000);  // 0.5
    PanChitCsBuf.GcPctDc = Currency(-250);
    for (int n = 1; n <= 3; ++n)
        fillLine(PanGodsCsBuf[n], kSaleYear, kSaleMon, kSaleDay, n, 1000);
    PanGodsCsBuf[4].GcPcgGdsKey = Currency(9);  // a goods key without a date: no line with flag 0
    // Raises GoPctChtNo in the buffer from 500 to 502. It has to run before the line insert and
    // the link, since both use the number left in the header buffer.
    InsertPanChitCs(0);
    InsertPanGodsCs(0);
    LinkPanMoneyCs(PanMoneyCsBuf.GsPmoDate, PanMoneyCsBuf.GoPmoNo, PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo);
    t.commit();

    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 502);
    EXPECT_EQ(PanGodsCsBuf[1].GoPcgChtNo, 502);
    EXPECT_EQ(PanGodsCsBuf[210].GoPcgChtNo, 502);  // every slot carries the number
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs"), QStringLiteral(" WHERE PcgChtNo = 502")), 3);
    // The count without a filter matches the one for slip 502, so the undated slot 4 was not
    // stored under some other number either.
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs")), 3);
    EXPECT_EQ(db::fieldInt(cell(goPosConn, QStringLiteral("SELECT PmoChtNo FROM PanMoneyCs WHERE PmoNo = 1"), {})),
              502);

    ClearPanChitCs();
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 502);
    ASSERT_EQ(PanChitCsCount, 1);
    EXPECT_EQ(PanChitCsBuf.GcPctHab, Currency(3000));
    EXPECT_EQ(PanChitCsBuf.GcPctCstAddPnt, Currency::fromRaw(5000));
    EXPECT_EQ(PanChitCsBuf.GcPctDc, Currency(-250));

    ClearPanMoneyCs();
    // The last argument selects what the number means: 1 searches by the linked sale slip, 0 by
    // the receipt's own number.
    ReadPanMoneyCs(kSaleYear, kSaleMon, kSaleDay, 502, 1);  // by the sale slip
    EXPECT_EQ(PanMoneyCsCount, 1);
    EXPECT_EQ(PanMoneyCsBuf.GoPmoNo, 1);

    // The next receipt of the day is number 2.
    PanMoneyCsBuf.GoPmoNo = 0;
    // The buffer still holds receipt 1 as read back, including its link to slip 502. Only the
    // receipt number was zeroed, so the new row gets number 2 and belongs to the same slip.
    InsertPanMoneyCs();
    EXPECT_EQ(PanMoneyCsBuf.GoPmoNo, 2);
    // Both rows belong to slip 502: the later one stays in the buffer.
    ClearPanMoneyCs();
    ReadPanMoneyCs(kSaleYear, kSaleMon, kSaleDay, 502, 1);
    EXPECT_EQ(PanMoneyCsCount, 2);
    EXPECT_EQ(PanMoneyCsBuf.GoPmoNo, 2);
    ReadPanMoneyCs(kSaleYear, kSaleMon, kSaleDay, 1, 0);  // by its own number
    EXPECT_EQ(PanMoneyCsCount, 1);
    EXPECT_EQ(PanMoneyCsBuf.GoPmoNo, 1);
}

TEST_P(Journal, ReadBackJoinsMastersAndPlacesLinesByNumber)
{
    addRow(goPosConn, QStringLiteral("PsnCode"),
           {{QStringLiteral("PcdKey"), 7},
            {QStringLiteral("PcdNo"), 12},
            {QStringLiteral("PcdName"), QStringLiteral("김민지")}});
    addRow(goPosConn, QStringLiteral("CstCode"),
           {{QStringLiteral("CcdKey"), 2503070001LL},
            {QStringLiteral("CcdNo"), 31},
            {QStringLiteral("CcdName"), QStringLiteral("홍길동")},
            {QStringLiteral("CcdHp"), QStringLiteral("010-1234-5678")},
            {QStringLiteral("CcdEMail"), QStringLiteral("a@b.kr")}});
    fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 10, 4000);
    // 2503070001 is above 2147483647, the largest 32-bit int, so the key is built with fromWhole
    // from a 64-bit literal.
    PanChitCsBuf.GcPctCstKey = Currency::fromWhole(2503070001LL);
    PanChitCsBuf.GoPctPsnNo = 99;  // display fields are never stored
    InsertPanChitCs(0);
    ClearPanChitCs();
    fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 11, 1000);  // no customer, no partner
    // No PsnCode row has key 8, so the header must still be found when the join to the cashier has
    // no match.
    PanChitCsBuf.GcPctPsnKey = Currency(8);                             // nobody
    InsertPanChitCs(0);
    for (int n : {1, 2, 4})
        fillLine(PanGodsCsBuf[n], kSaleYear, kSaleMon, kSaleDay, n, 1000 * n);
    PanChitCsBuf.GoPctChtNo = 10;
    InsertPanGodsCs(0);
    // Sequence numbers 0 and 211 lie outside the buffer's slots 1 to 210, so such rows can only be
    // made by direct inserts.
    for (int seq : {0, 211})
        addRow(goPosConn, QStringLiteral("PanGodsCs"),
               {{QStringLiteral("PcgYear"), kSaleYear},
                {QStringLiteral("PcgMon"), kSaleMon},
                {QStringLiteral("PcgDay"), kSaleDay},
                {QStringLiteral("PcgDate"), kSaleDate},
                {QStringLiteral("PcgChtNo"), 10},
                {QStringLiteral("PcgSeqNo"), seq},
                {QStringLiteral("PcgGdsKey"), 555}});
    // The buffer field is an int and cannot hold 2.5, so the fraction is written straight into the
    // money column.
    goPosConn.execute(QStringLiteral("UPDATE PanGodsCs SET PcgBsnSu = 2.5 WHERE PcgSeqNo = 2"));

    ResetJournal();
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 10);
    ASSERT_EQ(PanChitCsCount, 1);
    EXPECT_EQ(PanChitCsBuf.GoPctPsnNo, 12);
    EXPECT_EQ(PanChitCsBuf.GsPctPsnName, QStringLiteral("김민지"));
    EXPECT_EQ(PanChitCsBuf.GcPctCstNo, Currency(31));
    EXPECT_EQ(PanChitCsBuf.GsPctCstName, QStringLiteral("홍길동"));
    EXPECT_EQ(PanChitCsBuf.GsPctCstHp, QStringLiteral("010-1234-5678"));
    EXPECT_EQ(PanChitCsBuf.GsPctCstEmail, QStringLiteral("a@b.kr"));
    EXPECT_EQ(PanChitCsBuf.GoPctTrsNo, 0);

    ReadPanGodsCs(kSaleYear, kSaleMon, kSaleDay, 10);
    // Three lines from the buffer plus the two added directly make 5. The count can thus exceed
    // the number of filled slots and is no upper limit for walking the buffer.
    EXPECT_EQ(PanGodsCsCount, 5);  // rows found, the two out-of-range ones included
    EXPECT_EQ(PanGodsCsBuf[1].GcPcgHab, Currency(1000));
    EXPECT_EQ(PanGodsCsBuf[2].GiPcgBsnSu, 2);  // fraction dropped
    EXPECT_TRUE(PanGodsCsBuf[3].GcPcgGdsKey.isZero());
    EXPECT_EQ(PanGodsCsBuf[4].GcPcgHab, Currency(4000));
    EXPECT_TRUE(PanGodsCsBuf[5].GcPcgGdsKey.isZero());

    // The slip without customer over the previous one: its display fields come back empty.
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 11);
    // Slip 10's customer was in the buffer until this read, so empty display fields prove that a
    // join without a match overwrites old values and does not skip them.
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 11);
    EXPECT_TRUE(PanChitCsBuf.GsPctCstName.isEmpty());
    EXPECT_TRUE(PanChitCsBuf.GcPctCstNo.isZero());
    EXPECT_TRUE(PanChitCsBuf.GsPctPsnName.isEmpty());

    // Nothing found: count 0, the buffer as it was.
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 12);
    // The buffer still shows slip 11 after a failed search for slip 12, so callers have to look at
    // the count before they trust the contents.
    EXPECT_EQ(PanChitCsCount, 0);
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 11);

    // A query of the caller's own (the closing's) hands rows to the loader by column name:
    // display columns it does not select read empty; a missing table column is an error.
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 10);
    // The name must be present beforehand, or the check that LoadPanChitCs empties it would prove
    // nothing.
    ASSERT_FALSE(PanChitCsBuf.GsPctCstName.isEmpty());
    db::Recordset rs = goPosConn.query(QStringLiteral("SELECT * FROM PanChitCs WHERE PctChtNo = 10"));
    LoadPanChitCs(rs);
    EXPECT_EQ(PanChitCsBuf.GcPctHab, Currency(4000));
    EXPECT_TRUE(PanChitCsBuf.GsPctCstName.isEmpty());
    rs = goPosConn.query(QStringLiteral("SELECT PctYear FROM PanChitCs"));
    EXPECT_THROW(LoadPanChitCs(rs), db::DbError);
}

TEST_P(Journal, FiltersSelectTheSlipsOfEachSearch)
{
    struct Slip {
        int no;
        int hab;
        int sss6;
        int cst;
        int money;
        int bill;
        int oisang;
    };
    // The values follow the order of the members above: number, total, PctSss6, customer key,
    // money, bill number, PctOisang. Slips differ in just the fields the searches look at.
    const Slip slips[] = {
        {1, 1000, 0, 0, 1000, 0, 0}, {2, -1000, 0, 0, 0, 0, 0},  {3, 1000, 9, 5, 0, 0, 0},
        {4, 1000, 0, 5, 1000, 3, 0}, {5, 2000, 0, 5, 0, 0, 500},
    };
    for (const Slip& s : slips) {
        ClearPanChitCs();
        fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, s.no, s.hab);
        PanChitCsBuf.GiPctSss6 = s.sss6;
        PanChitCsBuf.GcPctCstKey = Currency(s.cst);
        PanChitCsBuf.GcPctMoney = Currency(s.money);
        PanChitCsBuf.GoPctMoneyBillNo = s.bill;
        PanChitCsBuf.GcPctOisang = Currency(s.oisang);
        InsertPanChitCs(0);
    }
    // Selector 1 drops slip 2 with its negative total and slip 3 with PctSss6 set. Selector 2
    // keeps only slip 5, which has PctOisang 500. Selector 3 keeps the slips with customer key 0.
    // Selectors 4 and 5 split the slips with money: slip 1 has no bill number, slip 4 has bill 3.
    // Selector 6 accepts the same slips as 0.
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {1, 2, 3, 4, 5}}, {1, {1, 4, 5}}, {2, {5}}, {3, {1, 2}}, {4, {1}}, {5, {4}}, {6, {1, 2, 3, 4, 5}},
    };
    for (const auto& [selector, accepted] : cases) {
        std::vector<int> found;
        for (const Slip& s : slips) {
            ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, s.no, PanChitCsFilterOf(selector));
            // A slip number occurs once per day here, so the read finds one row when the filter
            // accepts the slip and none when it does not.
            if (PanChitCsCount == 1)
                found.push_back(s.no);
        }
        EXPECT_EQ(found, accepted) << "selector " << selector;
    }
}

TEST_P(Journal, ReturnIsLinkedBothWaysAndCashBillIsSetAndWithdrawn)
{
    fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 100, 5000);
    InsertPanChitCs(0);
    fillHeader(PanChitCsBuf, 2024, 3, 16, 7, -5000);
    InsertPanChitCs(0);

    // The first date and number name the row to change, the second pair is what gets written into
    // it. Slip 7 of the 16th receives PctSss6 = 100 and PctSss7 = 20240315, and the second call
    // does the reverse on slip 100.
    LinkReturnPanChitCs(QStringLiteral("20240316"), 7, kSaleDate, 100);
    LinkReturnPanChitCs(kSaleDate, 100, QStringLiteral("20240316"), 7);
    const QString sql = QStringLiteral("SELECT PctSss6, PctSss7 FROM PanChitCs WHERE PctDay = ? AND PctChtNo = ?");
    db::Recordset rs = goPosConn.query(sql, {16, 7});
    EXPECT_EQ(db::fieldInt(rs.value(0)), 100);
    EXPECT_EQ(db::fieldInt(rs.value(1)), 20240315);
    rs = goPosConn.query(sql, {kSaleDay, 100});
    EXPECT_EQ(db::fieldInt(rs.value(0)), 7);
    EXPECT_EQ(db::fieldInt(rs.value(1)), 20240316);

    UpdatePanChitCsMoneyBill(kSaleDate, 100, kSaleDate, 3, QStringLiteral("01012345678"));
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 100);
    EXPECT_EQ(PanChitCsBuf.GoPctMoneyBillNo, 3);
    EXPECT_EQ(PanChitCsBuf.GsPctMoneyBillDate, kSaleDate);
    EXPECT_EQ(PanChitCsBuf.GsPctDanNo3, QStringLiteral("01012345678"));
    // An empty date with number 0 withdraws the bill, and the slip then reads back as having none.
    UpdatePanChitCsMoneyBill(kSaleDate, 100, QString(), 0, QStringLiteral("01012345678"));
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 100);
    EXPECT_EQ(PanChitCsBuf.GoPctMoneyBillNo, 0);
    EXPECT_TRUE(PanChitCsBuf.GsPctMoneyBillDate.isEmpty());

    // A credit deposit rewrites the whole row.
    PanChitCsBuf.GiPctSss10 = 1;
    PanChitCsBuf.GcPctOisang = Currency(0);
    // Writes every column from the buffer, so the row must have been read first. PctSss6 is still
    // 7 afterwards only because the read above loaded the link to the return.
    UpdatePanChitCs();
    ClearPanChitCs();
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 100);
    EXPECT_EQ(PanChitCsBuf.GiPctSss10, 1);
    EXPECT_EQ(PanChitCsBuf.GiPctSss6, 7);
}

// The sale in progress is the one row stored under the zero key; a finished sale, a full
// rewrite or a cash receipt without a date is refused instead of being silently lost.
TEST_P(Journal, PendingSaleUnderZeroKeyAndRowsWithoutDateRefused)
{
    // Eight zeros are the date text of the zero key; year, month, day and number stay 0 from the
    // reset.
    PanChitCsBuf.GsPctDate = QStringLiteral("00000000");
    PanChitCsBuf.GcPctHab = Currency(2000);
    PanChitCsBuf.GiPctJunsong = -1;
    PanGodsCsBuf[1].GcPcgGdsKey = Currency(101);  // lines of the sale in progress: no date
    PanGodsCsBuf[1].GsPcgDate = QStringLiteral("00000000");
    PanGodsCsBuf[1].GiPcgSeqNo = 1;
    PanGodsCsBuf[2].GcPcgGdsKey = Currency(102);
    PanGodsCsBuf[2].GiPcgSeqNo = 2;
    PanGodsCsBuf[2].GsPcgDate = QStringLiteral("00000000");
    // Flag 1 lets header and lines without a date through and keeps the number at 0, where flag 0
    // would look for a free one and refuse the header.
    InsertPanChitCs(1);
    InsertPanGodsCs(1);
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs")), 2);

    ResetJournal();
    ReadPanChitCs(0, 0, 0, 0);
    ASSERT_EQ(PanChitCsCount, 1);
    EXPECT_EQ(PanChitCsBuf.GsPctDate, QStringLiteral("00000000"));
    EXPECT_EQ(PanChitCsBuf.GiPctJunsong, -1);
    ReadPanGodsCs(0, 0, 0, 0);
    EXPECT_EQ(PanGodsCsBuf[2].GcPcgGdsKey, Currency(102));

    // Both tables are emptied so that the row count at the end of the test sees nothing but what
    // the refused inserts might have left.
    goPosConn.execute(QStringLiteral("DELETE FROM PanChitCs"));
    goPosConn.execute(QStringLiteral("DELETE FROM PanGodsCs"));

    ResetJournal();
    // One date part is not enough: the year alone is refused here, and so are the month alone and
    // the day alone for the receipt and held slip below.
    PanChitCsBuf.GiPctYear = kSaleYear;  // month and day missing
    EXPECT_THROW(InsertPanChitCs(0), db::DbError);
    EXPECT_THROW(UpdatePanChitCs(), db::DbError);
    PanMoneyCsBuf.GiPmoMon = kSaleMon;
    EXPECT_THROW(InsertPanMoneyCs(), db::DbError);
    WatChitCsBuf.GiWctDay = kSaleDay;
    EXPECT_THROW(InsertWatChitCs(), db::DbError);
    EXPECT_THROW(InsertTemDataCs(), db::DbError);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs")) + countRows(goPosConn, QStringLiteral("PanMoneyCs")) +
                  countRows(goPosConn, QStringLiteral("WatChitCs")),
              0);
}

TEST_P(Journal, TextsRoundTripUnchanged)
{
    // Quotes, backslashes, Korean text and a complete SQL statement must come back character for
    // character. That the table still exists at the end shows the statement was stored as data and
    // not run.
    const QString texts[] = {
        QStringLiteral("O'Brien \"큰\" 『특가』"),
        QStringLiteral("C:\\temp\\x"),
        QStringLiteral("';DROP TABLE PanChitCs;--"),
        QStringLiteral("한글 상품명 ①"),
    };
    int no = 1;
    for (const QString& text : texts) {
        ClearPanChitCs();
        ClearPanGodsCs();
        fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, no, 100);
        PanChitCsBuf.GsPctCard1Msg2 = text.left(20);
        PanChitCsBuf.GsPctCdComName1 = text;
        fillLine(PanGodsCsBuf[1], kSaleYear, kSaleMon, kSaleDay, 1, 100);
        PanGodsCsBuf[1].GsPcgGdsName = text;
        InsertPanChitCs(0);
        InsertPanGodsCs(0);
        // Emptying the buffers first ensures that the comparisons see what the table returned and
        // not what was put in.
        ResetJournal();
        ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, no);
        ReadPanGodsCs(kSaleYear, kSaleMon, kSaleDay, no);
        EXPECT_EQ(PanChitCsBuf.GsPctCdComName1, text);
        EXPECT_EQ(PanChitCsBuf.GsPctCard1Msg2, text.left(20));
        EXPECT_EQ(PanGodsCsBuf[1].GsPcgGdsName, text);
        ++no;
    }
    EXPECT_TRUE(goPosConn.tableExists(QStringLiteral("PanChitCs")));
}

// ---------------------------------------------------------------- held slips

// Three lines of a held slip of this counter (header in WatChitCsBuf already filled).
void fillHeldLines()
{
    // Three lines of 500 add up to the 1500 that the calling tests give the header.
    for (int n = 1; n <= 3; ++n)
        fillLine(WatGodsCsBuf[n], kSaleYear, kSaleMon, kSaleDay, n, 500);
}

// The caller's flow of saving a held slip: POS transaction; online and parked: the main copy
// in a main transaction too.
void saveHeld(int state)
{
    // WctSss9 holds the state: 0 is a parked slip, 1 a closed one as CloseWatChitCs sets it, 2 the
    // payment copy.
    WatChitCsBuf.GiWctSss9 = state;
    db::Transaction pos(goPosConn);
    InsertWatChitCs();
    InsertWatGodsCs();
    // Runs after the POS inserts because the main copy reuses the number they assigned. The main
    // transaction commits first, so an exception from either main insert leaves before any commit
    // is reached.
    if (giDbOnLine == 1 && state == 0) {
        db::Transaction main(goMainConn);
        InsertTemChit();
        InsertTemGods();
        main.commit();
    }
    pos.commit();
}

TEST_P(Journal, HeldSlipParkedAndClosedOnline)
{
    goOnline();
    // Another counter's copy with the same date and number.
    addRow(goMainConn, QStringLiteral("TemChit"),
           {{QStringLiteral("WctYear"), kSaleYear},
            {QStringLiteral("WctMon"), kSaleMon},
            {QStringLiteral("WctDay"), kSaleDay},
            {QStringLiteral("WctDate"), kSaleDate},
            {QStringLiteral("WctPosNo"), 2},
            {QStringLiteral("WctChtNo"), 1}});
    // Counter 2's copy shares date and number 1 with the slip saved below, so any statement that
    // forgets the counter number would hit both.
    addRow(goMainConn, QStringLiteral("TemGods"),
           {{QStringLiteral("WcgYear"), kSaleYear},
            {QStringLiteral("WcgMon"), kSaleMon},
            {QStringLiteral("WcgDay"), kSaleDay},
            {QStringLiteral("WcgDate"), kSaleDate},
            {QStringLiteral("WcgPosNo"), 2},
            {QStringLiteral("WcgChtNo"), 1},
            {QStringLiteral("WcgSeqNo"), 1},
            {QStringLiteral("WcgGdsKey"), 1}});

    fillHeader(WatChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 0, 1500);
    fillHeldLines();
    saveHeld(0);
    EXPECT_EQ(WatChitCsBuf.GoWctChtNo, 1);
    // The last slot is checked to show that the number went to the whole line buffer, not just to
    // the three filled lines.
    EXPECT_EQ(WatGodsCsBuf[210].GoWcgChtNo, 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs")), 3);
    // The line record has no counter field, so InsertTemGods has to add WcgPosNo itself. Counter 1
    // is expected here.
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemGods"), QStringLiteral(" WHERE WcgPosNo = 1 AND WcgChtNo = 1")),
              3);

    // Any counter reads the parked copy back by its counter and number.
    ResetJournal();
    // The last two arguments are the counter and then the slip number; both happen to be 1 here.
    ReadTemChit(kSaleYear, kSaleMon, kSaleDay, 1, 1);
    ReadTemGods(kSaleYear, kSaleMon, kSaleDay, 1, 1);
    EXPECT_EQ(WatChitCsCount, 1);
    EXPECT_EQ(WatChitCsBuf.GcWctHab, Currency(1500));
    EXPECT_EQ(WatGodsCsCount, 3);
    EXPECT_EQ(WatGodsCsBuf[3].GcWcgHab, Currency(500));

    // Marks the local slip closed and removes this counter's header and lines from the main
    // database, while the local lines remain.
    CloseWatChitCs(kSaleYear, kSaleMon, kSaleDay, 1);
    ReadWatChitCs(kSaleYear, kSaleMon, kSaleDay, 1);
    EXPECT_EQ(WatChitCsBuf.GiWctSss9, 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs")), 3);  // lines stay
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit"), QStringLiteral(" WHERE WctPosNo = 1")), 0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemGods"), QStringLiteral(" WHERE WcgPosNo = 1")), 0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit"), QStringLiteral(" WHERE WctPosNo = 2")), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemGods"), QStringLiteral(" WHERE WcgPosNo = 2")), 1);

    // Finishing a sale restored from the other counter's slip removes only that copy.
    DeleteTemChitWithGods(kSaleYear, kSaleMon, kSaleDay, 2, 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit")) + countRows(goMainConn, QStringLiteral("TemGods")), 0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatChitCs")), 1);
}

TEST_P(Journal, HeldSlipOfflineStaysLocalAndNumbersPerDay)
{
    fillHeader(WatChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 0, 1500);
    fillHeldLines();
    // Each save takes a new number although the buffer still holds the one from before, so the
    // three saves become slips 1, 2 and 3 with 9 lines in all.
    saveHeld(0);
    saveHeld(0);
    saveHeld(2);  // the payment copy
    EXPECT_EQ(WatChitCsBuf.GoWctChtNo, 3);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs")), 9);

    // The held lists of other counters are an online feature: nothing is read offline.
    WatChitCsCount = 5;
    ReadTemChit(kSaleYear, kSaleMon, kSaleDay, 1, 1);
    ReadTemGods(kSaleYear, kSaleMon, kSaleDay, 1, 1);
    // The count was set to 5 beforehand, so 0 shows that the offline read resets it and does not
    // simply return.
    EXPECT_EQ(WatChitCsCount, 0);
    EXPECT_EQ(WatGodsCsCount, 0);

    CloseWatChitCs(kSaleYear, kSaleMon, kSaleDay, 1);  // offline: no main copy to delete, no error
    CloseWatChitCs(0, 0, 0, 2);                        // no date: nothing
    ReadWatChitCs(kSaleYear, kSaleMon, kSaleDay, 1);
    EXPECT_EQ(WatChitCsBuf.GiWctSss9, 1);
    ReadWatChitCs(kSaleYear, kSaleMon, kSaleDay, 2);
    EXPECT_EQ(WatChitCsBuf.GiWctSss9, 0);

    // The payment copy removed: its number is free again, the closed one is not.
    DeleteWatChitCs(kSaleYear, kSaleMon, kSaleDay, 3);
    DeleteWatGodsCs(kSaleYear, kSaleMon, kSaleDay, 3);
    // Slips 1 and 2 still have rows, the first one closed, so the next number is 3 again after
    // slip 3 was deleted.
    NextWatChitCsNo();
    EXPECT_EQ(WatChitCsBuf.GoWctChtNo, 3);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("WatGodsCs")), 6);
}

// The main copy's delete is one transaction: when the lines cannot be deleted the header
// comes back too and the error reaches the caller.
TEST_P(Journal, HeldCopyDeleteRollsBackOnError)
{
    goOnline();
    fillHeader(WatChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 1, 1500);
    InsertTemChit();
    // Dropping the line table makes one half of the delete fail while the header row is there to
    // be restored.
    goMainConn.execute(QStringLiteral("DROP TABLE TemGods"));
    EXPECT_THROW(DeleteTemChitWithGods(kSaleYear, kSaleMon, kSaleDay, 1, 1), db::DbError);
    // Depth 0 means that the failed call left no transaction open on the connection.
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("TemChit")), 1);
}

// ---------------------------------------------------------------- other stores

TEST_P(Journal, DeliveryMadeTwiceFromOneSaleSlip)
{
    fillHeader(PanChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 300, 8000);
    InsertPanChitCs(0);
    for (int round = 1; round <= 2; ++round) {
        ClearBdlChitCs();
        ClearBdlGodsCs();
        fillHeader(BdlChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 0, 8000);
        BdlChitCsBuf.GiBctBdlSelt = 1;
        BdlChitCsBuf.GoBctBdlChtNo = 300;
        BdlChitCsBuf.GsBctBdlDate = kSaleDate;
        fillLine(BdlGodsCsBuf[1], kSaleYear, kSaleMon, kSaleDay, 1, 8000);
        db::Transaction t(goPosConn);
        InsertBdlChitCs();
        InsertBdlGodsCs();
        // Has to follow the delivery insert, because it passes the number which that insert
        // assigned. Each call raises the print count and overwrites the delivery link, so after
        // two rounds the count is 2 and the link names delivery 2.
        MarkPanChitCsDelivered(kSaleDate, 300, BdlChitCsBuf.GsBctDate, BdlChitCsBuf.GoBctChtNo);
        t.commit();
        EXPECT_EQ(BdlChitCsBuf.GoBctChtNo, round);
    }
    ReadPanChitCs(kSaleYear, kSaleMon, kSaleDay, 300);
    EXPECT_EQ(PanChitCsBuf.GiPctBdlPrintCnt, 2);
    EXPECT_EQ(PanChitCsBuf.GoPctBdlChtNo, 2);
    EXPECT_EQ(PanChitCsBuf.GsPctBdlDate, kSaleDate);

    // Deleted from the list: marked, lines kept, number not reused.
    CloseBdlChitCs(kSaleYear, kSaleMon, kSaleDay, 2);
    // Reading the closed slip still finds it. The row stays in place, and that keeps number 2
    // occupied so that the next number is 3.
    ReadBdlChitCs(kSaleYear, kSaleMon, kSaleDay, 2);
    EXPECT_EQ(BdlChitCsBuf.GiBctSss9, 1);
    ClearBdlGodsCs();
    ReadBdlGodsCs(kSaleYear, kSaleMon, kSaleDay, 2);
    EXPECT_EQ(BdlGodsCsCount, 1);
    NextBdlChitCsNo();
    EXPECT_EQ(BdlChitCsBuf.GoBctChtNo, 3);

    // Each kind numbers on its own; the source check sees the stored total.
    fillHeader(PrtChitCsBuf, kSaleYear, kSaleMon, kSaleDay, 0, 100);
    InsertPrtChitCs();
    EXPECT_EQ(PrtChitCsBuf.GoPrtChtNo, 1);
    MarkPrtChitCsDelivered(kSaleDate, 1, kSaleDate, 3);
    ReadPrtChitCs(kSaleYear, kSaleMon, kSaleDay, 1);
    EXPECT_EQ(PrtChitCsBuf.GiPrtBdlPrintCnt, 1);
    // Returns 0 when the stored amounts equal the ones passed in and 1 when they differ. The total
    // 8000 matches here; the next call fails to match because it expects 1 where the slip holds
    // zero.
    EXPECT_EQ(ChitKeysChanged(ChitKind::Sale, kSaleDate, 300, Currency(8000), {}, {}), 0);
    EXPECT_EQ(ChitKeysChanged(ChitKind::Sale, kSaleDate, 300, Currency(8000), Currency(1), {}), 1);
    EXPECT_EQ(ChitKeysChanged(ChitKind::ScreenOutput, kSaleDate, 1, Currency(100), {}, {}), 0);
    EXPECT_EQ(ChitKeysChanged(ChitKind::Held, kSaleDate, 9, {}, {}, {}), 0);  // missing: zeros
    // The count was 1 after slip 300 was read, so the checks above changed it. Callers must not
    // expect it to survive a call to ChitKeysChanged.
    EXPECT_EQ(PanChitCsCount, 0);
    EXPECT_EQ(ChitKeysChanged(ChitKind::Held, kSaleDate, 9, Currency(1), {}, {}), 1);
}

// Leaves sss3 at 0 for an open deposit; 1 marks it closed. The buffer is cleared first, so each
// insert assigns the next number of its day.
void addDeposit(int day, int gum, int psnKey, int sss3 = 0)
{
    ClearTemDepsCs();
    TemDepsCsBuf.GiTmdYear = kSaleYear, TemDepsCsBuf.GiTmdMon = kSaleMon, TemDepsCsBuf.GiTmdDay = day;
    TemDepsCsBuf.GsTmdDate = QStringLiteral("202403%1").arg(day, 2, 10, QChar(u'0'));
    TemDepsCsBuf.GcTmdPsnKey = Currency(psnKey);
    TemDepsCsBuf.GcTmdGum = Currency(gum);
    // Builds a six-digit time that differs per deposit: day 14 with 1000 gives 14001 and thus
    // "114001", day 15 with 50000 gives "115050".
    TemDepsCsBuf.GsTmdWrtTime = QStringLiteral("1%1").arg(day * 1000 + gum / 1000, 5, 10, QChar(u'0'));
    TemDepsCsBuf.GiTmdSss3 = sss3;
    InsertTemDepsCs();
}

TEST_P(Journal, SevenOpenDepositsFillFiveSlotsAndTheRest)
{
    // Seven open deposits of this cashier over two days (1,000 .. 7,000 won in key order), one
    // already closed and one of another cashier.
    for (int k = 1; k <= 7; ++k)
        addDeposit(k <= 4 ? 14 : 15, 1000 * k, 7);
    // The closed deposit and the one of cashier 8 must stay out of the totals, but they still use
    // up numbers 4 and 5 of the 15th after deposits 1 to 3.
    addDeposit(15, 50000, 7, 1);
    addDeposit(15, 90000, 8);
    EXPECT_EQ(TemDepsCsBuf.GoTmdChtNo, 5);  // the 15th's fifth deposit

    TemDataCsBuf2.GcTemMnyNowGum = Currency(123);
    TemDataCsBuf2.GcTemMnyDpsxGum = Currency(999);  // left over from an earlier run
    // The seven deposits sum to 28000. The first five fill the slots with 1000 to 5000, and the
    // remaining 6000 and 7000 make 13000, which replaces the leftover 999.
    ReadOpenDeposits();
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(28000));
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyDps1Gum, Currency(1000));
    EXPECT_EQ(TemDataCsBuf2.GoTemMnyDps1ChtNo, 1);
    EXPECT_EQ(TemDataCsBuf2.GsTemMnyDps1WrtDate, QStringLiteral("20240314"));
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyDps5Gum, Currency(5000));
    EXPECT_EQ(TemDataCsBuf2.GsTemMnyDps5WrtDate, QStringLiteral("20240315"));
    // The first four deposits belong to the 14th, so slot 5 holds number 1 of the 15th: slots
    // follow date and then number.
    EXPECT_EQ(TemDataCsBuf2.GoTemMnyDps5ChtNo, 1);
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsxGum, Currency(13000));
    // The field outside the deposit group keeps its value, so the function must clear its own
    // fields only and not the whole buffer.
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyNowGum, Currency(123));

    gcLogPsnKey = Currency(9);  // a cashier without deposits: everything cleared
    ReadOpenDeposits();
    EXPECT_TRUE(TemDataCsBuf2.GcTemMnyDpsGum.isZero());
    EXPECT_TRUE(TemDataCsBuf2.GcTemMnyDps1Gum.isZero());
    EXPECT_TRUE(TemDataCsBuf2.GsTemMnyDps1WrtDate.isEmpty());
    EXPECT_TRUE(TemDataCsBuf2.GcTemMnyDpsxGum.isZero());
}

TEST_P(Journal, LastClosingTimeOfACashierWithTwoClosings)
{
    // With no closing stored, date and time come back as zeros and not as empty text.
    ReadLastClosingTime();
    EXPECT_EQ(TemDataCsBuf2.GsTemStDate, QStringLiteral("00000000"));
    EXPECT_EQ(TemDataCsBuf2.GsTemStTime, QStringLiteral("000000"));

    addRow(goPosConn, QStringLiteral("PsnCode"),
           {{QStringLiteral("PcdKey"), 7},
            {QStringLiteral("PcdNo"), 12},
            {QStringLiteral("PcdName"), QStringLiteral("김민지")}});
    // The expected answer is the 15th at 181500. The 14th has a later time of day and the 16th a
    // later date but another cashier, so the search has to filter by cashier and order by date
    // before time.
    const struct {
        int day;
        int psn;
        const char* time;
    } closings[] = {{15, 7, "093000"}, {14, 7, "235959"}, {16, 8, "120000"}, {15, 7, "181500"}};
    for (const auto& c : closings) {
        ClearTemDataCs();
        TemDataCsBuf.GiTemYear = kSaleYear, TemDataCsBuf.GiTemMon = kSaleMon, TemDataCsBuf.GiTemDay = c.day;
        TemDataCsBuf.GsTemDate = QStringLiteral("202403%1").arg(c.day);
        TemDataCsBuf.GcTemPsnKey = Currency(c.psn);
        TemDataCsBuf.GsTemWrtDate = TemDataCsBuf.GsTemDate;
        TemDataCsBuf.GsTemWrtTime = QString::fromLatin1(c.time);
        TemDataCsBuf.GsTemText1 = QStringLiteral("카드 합계\n둘째 줄");
        InsertTemDataCs();
    }
    EXPECT_EQ(TemDataCsBuf.GoTemChtNo, 2);  // second closing of the 15th

    ReadLastClosingTime();
    EXPECT_EQ(TemDataCsBuf2.GsTemStDate, QStringLiteral("20240315"));
    EXPECT_EQ(TemDataCsBuf2.GsTemStTime, QStringLiteral("181500"));

    // Emptied so that the text with its line break and the cashier's name and number can only come
    // from the table and its join to PsnCode.
    ResetJournal();
    ReadTemDataCs(kSaleYear, kSaleMon, kSaleDay, 2);
    EXPECT_EQ(TemDataCsCount, 1);
    EXPECT_EQ(TemDataCsBuf.GsTemText1, QStringLiteral("카드 합계\n둘째 줄"));
    EXPECT_EQ(TemDataCsBuf.GsTemPsnName, QStringLiteral("김민지"));
    EXPECT_EQ(TemDataCsBuf.GoTemPsnNo, 12);
}

// TEST_P bodies run only through this instantiation, which supplies the engine that SetUp gets
// from GetParam().
KORVANE_INSTANTIATE_ENGINES(Journal);

}  // namespace
