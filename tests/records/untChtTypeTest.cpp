/*
 * Exercises the slip routines against database tables: records are filled with distinct values,
 * written from the global Wr buffers, read back into the Rd buffers and compared column by column.
 * The Insert routines take their rows from the Wr buffers and leave the numbers they assign there,
 * so a test fills the buffers first and copies what it wants to compare later. Other tests change
 * the mode flags or the connections, or store competing rows, and check numbering, rollback and
 * the choice of table. Buffers, flags and connections are globals, which the database fixture
 * resets around each test.
 */
#include "records/untChtType.h"

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "platform/db/WriteBoth.h"
#include "support/TestSupport.h"

#include <QSet>

#include <memory>

namespace {

// ---------------------------------------------------------------- helpers

QString date8(int y, int m, int d)
{
    // Padded to four, two and two places, so 2025, 3, 7 gives "20250307".
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0'));
}

// Every field of r set to a value of its own (seed and position make it unique), within the
// column's type and length: texts carry a quote, the quote marks 『』 and Hangul where they fit.
template <class R>
void fillDistinct(R& r, int seed)
{
    // k is the field's place counting from 1, and plain numbers come out as seed * 100 + k: seed 8
    // gives 837 in the 37th column. Later tests expect such values, so moving a column within
    // TPanChit changes what they must compare with. Seeds stay apart as long as a record has fewer
    // than 100 fields.
    int k = 0;
    for (const auto& f : R::fields()) {
        ++k;
        // The member is a variant of pointers to members, so visit settles the C++ type of the
        // field at compile time; a Currency field also needs the column type, which is known at
        // run time.
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(r.*m)>;
                if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>) {
                    r.*m = seed * 100 + k;
                } else if constexpr (std::is_same_v<T, Currency>) {
                    // The raw value counts ten-thousandths: seed 1 and k 2 give 1002 * 10000 +
                    // 2500, which is 1002.25. The fraction shows up any step that rounds money to
                    // whole numbers.
                    if (f.column.type == db::ColumnType::Money)
                        r.*m = Currency::fromRaw((seed * 1000LL + k) * 10000 + 2500);  // .25
                    else if (f.column.type == db::ColumnType::BigInt)
                        r.*m = Currency::fromWhole(9000000000LL + seed * 100 + k);
                    else
                        r.*m = Currency(seed * 100 + k);
                } else {
                    // Cutting to the column's length can take off the seed and even the place: a
                    // column of three characters keeps just what stands before the first number,
                    // the same in each such column. Columns without a length get a second line, so
                    // a line break makes the round trip too.
                    const QString text = QStringLiteral("값'『%1』%2").arg(k).arg(seed);
                    r.*m = f.column.length > 0 ? text.left(f.column.length) : text + QStringLiteral("\n둘째 줄");
                }
            },
            f.member);
    }
}

// Field-for-field comparison, naming the column of every difference.
template <class R>
void expectSame(const R& got, const R& want, const char* what)
{
    // Both sides become value lists in the same field order, so one index serves for the two
    // values and for the column name. EXPECT goes on after a difference, so one run reports them
    // all.
    const QVariantList g = db::recordValues(got);
    const QVariantList w = db::recordValues(want);
    const auto names = db::columnNamesOf<R>();
    for (qsizetype i = 0; i < g.size(); ++i)
        EXPECT_EQ(g.at(i), w.at(i)) << what << ": column " << names.at(i).toStdString();
}

template <class R>
bool isEmptyChtRecord(const R& r)
{
    // Empty means equal to a freshly constructed record in each column; there is no separate flag
    // for an unused entry.
    return db::recordValues(r) == db::recordValues(R{});
}

void createTables(db::Connection& c, const QStringList& names, const QString& suffix = {})
{
    for (const QString& n : names) {
        const TableDef* def = FindTableDef(n);
        // ASSERT returns from this helper alone: the remaining tables are not created, but the
        // calling test runs on.
        ASSERT_NE(def, nullptr) << n.toStdString();
        CreateTable(c, *def, suffix);
    }
}

int countRows(db::Connection& c, const QString& table, const QString& where = {}, const QVariantList& values = {})
{
    // The condition is pasted straight after the table name and so must begin with a blank, as in
    // " WHERE PclChtNo = 7".
    return db::fieldInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + where, values));
}

// A CstCode row with its NOT NULL columns set and the given totals (a null QVariant stores Null).
void addCustomer(db::Connection& c, qint64 key, const QVariantList& totals)
{
    const TableDef* def = FindTableDef(QStringLiteral("CstCode"));
    ASSERT_NE(def, nullptr);
    // The position in this list is the position in totals, so callers must pass their values in
    // exactly this order.
    static const QStringList totalColumns{QStringLiteral("CcdTCnt"),   QStringLiteral("CcdCnt"),
                                          QStringLiteral("CcdTPanme"), QStringLiteral("CcdPanme"),
                                          QStringLiteral("CcdTJumsu"), QStringLiteral("CcdJumsu"),
                                          QStringLiteral("CcdLpDate")};
    QStringList cols;
    QVariantList values;
    for (const auto& col : def->columns) {
        const QString name = col.qname();
        qsizetype t = -1;
        for (qsizetype i = 0; i < totalColumns.size(); ++i)
            if (totalColumns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                t = i;
        if (t >= 0) {
            cols << name;
            // A totals list that is too short yields an invalid QVariant here instead of an error,
            // and the column is stored as Null.
            values << totals.value(t);
        } else if (name.compare(u"CcdKey", Qt::CaseInsensitive) == 0 ||
                   name.compare(u"CcdNo", Qt::CaseInsensitive) == 0) {
            cols << name;
            values << key;
        } else if (col.notNull) {
            // Other NOT NULL columns need some value or the insert would be refused; nullable ones
            // are left out of the statement.
            cols << name;
            if (col.type == db::ColumnType::Char || col.type == db::ColumnType::Text)
                values << QStringLiteral("x");
            else
                values << 0;
        }
    }
    c.execute(db::insertSql(QStringLiteral("CstCode"), cols), values);
}

db::Recordset customerRow(db::Connection& c, qint64 key)
{
    db::Recordset rs =
        c.query(QStringLiteral("SELECT CcdTCnt, CcdCnt, CcdTPanme, CcdPanme, CcdTJumsu, CcdJumsu, CcdLpDate "
                               "FROM CstCode WHERE CcdKey = ?"),
                {key});
    return rs;
}

// A select of the whole table with the key columns under their "x" names, as the data
// exchange's own queries give them to the fill routines.
template <class R>
QString exchangeSelect(const QString& table, const QStringList& keyColumns)
{
    QStringList cols;
    // For PmoYear this yields "PmoYear AS xPmoYear", while columns outside keyColumns keep their
    // own names.
    for (const QString& c : db::columnNamesOf<R>())
        cols << (keyColumns.contains(c) ? c + QStringLiteral(" AS x") + c : c);
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
}

void clearAllBuffers()
{
    // The buffers are globals that outlive a test, so a value left in one of them would turn up in
    // the next test. Read and write sides are both emptied.
    ClearPanChitRd();
    ClearPanGodsRd();
    ClearPanListRd();
    ClearPanCardRd();
    ClearPanMoneyRd();
    ClearDlvChitRd();
    ClearPosLogsRd();
    ClearPanChitWr();
    ClearPanGodsWr();
    ClearPanListWr();
    ClearPanCardWr();
    ClearPanMoneyWr();
    ClearDlvChitWr();
    ClearPosLogsWr();
}

// Beyond the 32-bit range, so the key column and the Currency conversion must carry the full 64
// bits.
constexpr qint64 kCustomer = 2503070001LL;

// The write buffers of a sale as the sale writer fills them: three lines, two cards (entries
// 1 and 2), the breakdown row, a cash receipt and an event-log row, for a customer.
void fillSale(int y, int m, int d, int chtNo, int seed = 1)
{
    // This wipes the read buffers as well: the result of an earlier Read call that is still needed
    // must be copied before the next sale is filled.
    clearAllBuffers();
    const QString date = date8(y, m, d);
    fillDistinct(PanChitWrBuf, seed);
    // From here on fixed values replace the filler where the routines act on them: date and number
    // identify the chit, and the customer key decides whose totals AddCstSaleTotals changes.
    PanChitWrBuf.GiPctYear = y;
    PanChitWrBuf.GiPctMon = m;
    PanChitWrBuf.GiPctDay = d;
    PanChitWrBuf.GsPctDate = date;
    PanChitWrBuf.GoPctChtNo = chtNo;
    PanChitWrBuf.GcPctCstKey = Currency::fromWhole(kCustomer);
    PanChitWrBuf.GiPctJunsong = 1;
    PanChitWrBuf.GiPctSss5 = 1;

    for (int i = 0; i < 3; ++i) {
        TPanGods& g = PanGodsWrBuf[static_cast<std::size_t>(i)];
        // With seed 1 the lines get seeds 10, 11 and 12, so lines that change places show up in
        // the comparison.
        fillDistinct(g, seed * 10 + i);
        g.GiPcgYear = y;
        g.GiPcgMon = m;
        g.GiPcgDay = d;
        g.GsPcgDate = date;
        g.GoPcgChtNo = chtNo;
        // Line numbers start at 1 while the entries start at 0; ReadPanGods puts line n back into
        // entry n - 1.
        g.GiPcgSeq = i + 1;
        g.GiPcgJunsong = 0;
    }

    fillDistinct(PanListWrBuf, seed);
    PanListWrBuf.GiPclYear = y;
    PanListWrBuf.GiPclMon = m;
    PanListWrBuf.GiPclDay = d;
    PanListWrBuf.GsPclDate = date;
    PanListWrBuf.GoPclChtNo = chtNo;
    PanListWrBuf.GiPclSel = 0;
    // AddCstSaleTotals adds these two amounts to the customer's totals; the half shows whether
    // fractions survive the addition.
    PanListWrBuf.GcPclGum01 = *Currency::parse(u"15800.5");
    PanListWrBuf.GcPclGum02 = Currency(158);

    for (int slot = 1; slot <= 2; ++slot) {
        // For cards the slot number is the entry itself, unlike the goods lines, so entry 0 stays
        // empty here.
        TPanCard& c = PanCardWrBuf[static_cast<std::size_t>(slot)];
        fillDistinct(c, seed * 10 + slot);
        c.GiPcdYear = y;
        c.GiPcdMon = m;
        c.GiPcdDay = d;
        c.GsPcdDate = date;
        c.GoPcdChtNo = chtNo;
        c.GiPcdSeqNo = slot;
    }

    fillDistinct(PanMoneyWrBuf, seed);
    PanMoneyWrBuf.GiPmoYear = y;
    PanMoneyWrBuf.GiPmoMon = m;
    PanMoneyWrBuf.GiPmoDay = d;
    PanMoneyWrBuf.GsPmoDate = date;
    // Holds 0 until InsertPanMoney puts the day's next number in.
    PanMoneyWrBuf.GoPmoNo = 0;
    PanMoneyWrBuf.GoPmoChtNo = chtNo;

    fillDistinct(PosLogsWrBuf, seed);
    PosLogsWrBuf.GiPlgYear = y;
    PosLogsWrBuf.GiPlgMon = m;
    PosLogsWrBuf.GiPlgDay = d;
    PosLogsWrBuf.GsPlgDate = date;
    PosLogsWrBuf.GoPlgChtNo = chtNo;
    PosLogsWrBuf.GsPlgTime = QStringLiteral("142536");
    PosLogsWrBuf.GoPlgNo = 9;
    // InsertPosLogs replaces this 0 with the sequence number it finds.
    PosLogsWrBuf.GiPlgSeq = 0;
}

// The sale writer's order on connection 0.
void writeSale()
{
    // The order matters from the chit on: InsertPanChit may move the sale to a free number and
    // carries that number into the list, card and goods buffers, so those are written after it.
    // AddCstSaleTotals draws on the customer key in the chit buffer and on the amounts and the
    // date in the list buffer.
    InsertPanMoney(0);
    InsertPanChit(0);
    InsertPanList(0);
    AddCstSaleTotals(0);
    InsertPanCard(0);
    InsertPanGods(0);
    InsertPosLogs(0);
}

const QStringList kSlipTables{QStringLiteral("PanChit"), QStringLiteral("PanGods"),  QStringLiteral("PanList"),
                              QStringLiteral("PanCard"), QStringLiteral("PanMoney"), QStringLiteral("DlvChit"),
                              QStringLiteral("PosLogs")};

// ---------------------------------------------------------------- the records and their tables

// Each record against its table in the catalogue: same columns, same types and lengths, same
// NOT NULL, and record order = table order (except the two places where the record orders
// differently: PctGamyNo ahead of the approval columns, PcgGDanga2 ahead of PcgGMech).
template <class R>
void expectMatchesTable(const char* tableName, const QStringList& movedColumns)
{
    // Adds the table name to the failures below, whose own messages give a column name at most.
    SCOPED_TRACE(tableName);
    const TableDef* def = FindTableDef(QString::fromLatin1(tableName));
    ASSERT_NE(def, nullptr);
    const auto cols = db::columnsOf<R>();
    // Equal counts, together with the lookup of each record column below, also rule out a table
    // column that the record lacks, provided no name occurs twice in the record.
    ASSERT_EQ(cols.size(), def->columns.size());
    QStringList recordOrder;
    QStringList tableOrder;
    for (const auto& c : cols) {
        const db::ColumnSpec* t = def->column(c.qname());
        ASSERT_NE(t, nullptr) << c.qname().toStdString();
        EXPECT_EQ(t->type, c.type) << c.qname().toStdString();
        EXPECT_EQ(t->length, c.length) << c.qname().toStdString();
        EXPECT_EQ(t->notNull, c.notNull) << c.qname().toStdString();
        // Moved columns are left out of both order lists, so their place goes unchecked, while
        // their type, length and NOT NULL have already been compared above.
        if (!movedColumns.contains(c.qname(), Qt::CaseInsensitive))
            recordOrder << c.qname().toLower();
    }
    for (const auto& t : def->columns)
        if (!movedColumns.contains(t.qname(), Qt::CaseInsensitive))
            tableOrder << t.qname().toLower();
    EXPECT_EQ(recordOrder, tableOrder);
}

TEST(ChtRecords, EveryRecordMatchesItsTable)
{
    expectMatchesTable<TPanChit>("PanChit", {QStringLiteral("PctGamyNo")});
    expectMatchesTable<TPanGods>("PanGods", {QStringLiteral("PcgGDanga2")});
    expectMatchesTable<TPanList>("PanList", {});
    expectMatchesTable<TPanCard>("PanCard", {});
    expectMatchesTable<TPanMoney>("PanMoney", {});
    expectMatchesTable<TDlvChit>("DlvChit", {});
    expectMatchesTable<TPosLogs>("PosLogs", {});
    expectMatchesTable<TCstWnjg>("CstWnjg", {});
    // The comparison above would still pass if a column vanished from record and table alike;
    // these counts catch that.
    EXPECT_EQ(db::columnsOf<TPanChit>().size(), 41u);
    EXPECT_EQ(db::columnsOf<TPanGods>().size(), 27u);
    EXPECT_EQ(db::columnsOf<TPanList>().size(), 25u);
    EXPECT_EQ(db::columnsOf<TPanCard>().size(), 26u);
    EXPECT_EQ(db::columnsOf<TPanMoney>().size(), 24u);
    EXPECT_EQ(db::columnsOf<TDlvChit>().size(), 35u);
    EXPECT_EQ(db::columnsOf<TPosLogs>().size(), 20u);
    EXPECT_EQ(db::columnsOf<TCstWnjg>().size(), 24u);
}

TEST(ChtRecords, ClearRoutinesEmptyEveryEntryOfTheirBufferOnly)
{
    for (auto& g : PanGodsRdBuf)
        fillDistinct(g, 3);
    for (auto& g : PanGodsWrBuf)
        fillDistinct(g, 4);
    for (auto& c : PanCardRdBuf)
        fillDistinct(c, 5);
    fillDistinct(PanChitRdBuf, 6);
    const TPanGods wr = PanGodsWrBuf[209];
    ClearPanGodsRd();
    ClearPanCardRd();
    ClearPanChitRd();
    for (const auto& g : PanGodsRdBuf)
        EXPECT_TRUE(isEmptyChtRecord(g));
    for (const auto& c : PanCardRdBuf)
        EXPECT_TRUE(isEmptyChtRecord(c));
    EXPECT_TRUE(isEmptyChtRecord(PanChitRdBuf));
    expectSame(PanGodsWrBuf[209], wr, "write buffer untouched");
    ClearPanGodsWr();
    EXPECT_TRUE(isEmptyChtRecord(PanGodsWrBuf[209]));
}

// ---------------------------------------------------------------- database fixture

class ChtSlips : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp ends just that function, so it has to be asked for here
        // before a database is created.
        if (IsSkipped())
            return;
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        giDbOnLine = 1;
        giKibMultiTable = 0;
        clearAllBuffers();
    }
    void TearDown() override
    {
        // The connections are closed here, before the fixture object is destroyed and the
        // temporary databases with it. googletest calls TearDown after a skipped SetUp too, when
        // this test has opened neither connection.
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        giKibMultiTable = 0;
        clearAllBuffers();
    }
    void openPos(const QStringList& tables)
    {
        // A database of its own, so a row found on one connection cannot have been written through
        // the other.
        posDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = posDb_->connect();
        createTables(goPosConn, tables);
    }
    static std::function<int()> online()
    {
        // The flag is read at each call instead of being captured, so WriteBoth would see a change
        // made while it runs.
        return [] { return giDbOnLine; };
    }

    std::unique_ptr<testsupport::TempDatabase> mainDb_;
    std::unique_ptr<testsupport::TempDatabase> posDb_;
};

TEST_P(ChtSlips, SaleWrittenInBothTransactionsAndReadBackFieldForField)
{
    createTables(goMainConn, kSlipTables + QStringList{QStringLiteral("CstCode")});
    addCustomer(goMainConn, kCustomer, {3, 2, 1000, 500, 10, 4, QStringLiteral("20250101")});
    openPos({QStringLiteral("PanChit")});
    fillSale(2025, 3, 7, 142530);
    // Copies are taken before the write because the Insert routines change the buffers: they may
    // move the chit number, and they put in the numbers they assign.
    const TPanChit chit = PanChitWrBuf;
    const auto lines = PanGodsWrBuf;
    const TPanList list = PanListWrBuf;
    const auto cards = PanCardWrBuf;

    db::WriteBoth(goMainConn, goPosConn, online(), [] { writeSale(); });
    // Depth 0 on both connections shows that no transaction was left open, including on the POS
    // side, which the sale itself does not write to.
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(PanChitWrBuf.GoPctChtNo, 142530);
    EXPECT_EQ(PanMoneyWrBuf.GoPmoNo, 1);  // numbered on insert, the number left in the buffer
    EXPECT_EQ(PosLogsWrBuf.GiPlgSeq, 1);

    ReadPanChit(0, 2025, 3, 7, 142530);
    expectSame(PanChitRdBuf, chit, "PanChit");
    ReadPanGods(0, 2025, 3, 7, 142530);
    for (std::size_t i = 0; i < 3; ++i)
        expectSame(PanGodsRdBuf[i], lines[i], "PanGods");
    for (std::size_t i = 3; i < PanGodsRdBuf.size(); ++i)
        EXPECT_TRUE(isEmptyChtRecord(PanGodsRdBuf[i])) << "line entry " << i;
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods")), 3);
    ReadPanList(0, 2025, 3, 7, 142530);
    expectSame(PanListRdBuf, list, "PanList");
    ReadPanCard(0, 2025, 3, 7, 142530);
    expectSame(PanCardRdBuf[1], cards[1], "PanCard 1");
    expectSame(PanCardRdBuf[2], cards[2], "PanCard 2");
    EXPECT_TRUE(isEmptyChtRecord(PanCardRdBuf[0]));
    EXPECT_TRUE(isEmptyChtRecord(PanCardRdBuf[3]));
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard")), 2);

    // The data exchange's own selects, key columns under "x" names.
    db::Recordset money = goMainConn.query(
        exchangeSelect<TPanMoney>(QStringLiteral("PanMoney"), {QStringLiteral("PmoYear"), QStringLiteral("PmoMon"),
                                                               QStringLiteral("PmoDay"), QStringLiteral("PmoNo")}));
    // Ends the test if the row is missing, since FillPanMoney needs a row to copy from.
    ASSERT_EQ(money.RecordCount(), 1);
    FillPanMoney(money);
    // Compared with the write buffer as it stands after the insert, because the stored number 1
    // was assigned there; a copy made before the write would still hold 0.
    expectSame(PanMoneyRdBuf, PanMoneyWrBuf, "PanMoney");
    db::Recordset logs = goMainConn.query(
        exchangeSelect<TPosLogs>(QStringLiteral("PosLogs"), {QStringLiteral("PlgYear"), QStringLiteral("PlgChtNo"),
                                                             QStringLiteral("PlgNo"), QStringLiteral("PlgSeq")}));
    ASSERT_EQ(logs.RecordCount(), 1);
    FillPosLogs(logs);
    expectSame(PosLogsRdBuf, PosLogsWrBuf, "PosLogs");

    db::Recordset cst = customerRow(goMainConn, kCustomer);
    ASSERT_EQ(cst.RecordCount(), 1);
    // The counts go up by 1 (3 to 4 and 2 to 3), the Panme totals by 15800.5 (1000 to 16800.5 and
    // 500 to 16300.5) and the Jumsu totals by 158 (10 to 168 and 4 to 162). The date becomes that
    // of the sale.
    EXPECT_EQ(db::fieldInt(cst.value(u"CcdTCnt")), 4);
    EXPECT_EQ(db::fieldInt(cst.value(u"CcdCnt")), 3);
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdTPanme")), *Currency::parse(u"16800.5"));
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdPanme")), *Currency::parse(u"16300.5"));
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdTJumsu")), Currency(168));
    EXPECT_EQ(db::fieldMoney(cst.value(u"CcdJumsu")), Currency(162));
    EXPECT_EQ(db::fieldText(cst.value(u"CcdLpDate")), QStringLiteral("20250307"));
}

TEST_P(ChtSlips, AFailedWriteLeavesNothingOfTheSaleInEitherDatabase)
{
    createTables(goMainConn, kSlipTables + QStringList{QStringLiteral("CstCode")});
    addCustomer(goMainConn, kCustomer, {0, 0, 0, 0, 0, 0, QStringLiteral("20250101")});
    openPos({QStringLiteral("PanChit")});
    fillSale(2025, 3, 7, 500);
    PanGodsWrBuf[2].GiPcgSeq = 1;  // two lines under one line number: the key refuses the second

    // A retry would run the lambda again and raise this count above 1.
    int attempts = 0;
    EXPECT_THROW(db::WriteBoth(goMainConn, goPosConn, online(),
                               [&] {
                                   ++attempts;
                                   // With a row written on the POS connection first, both
                                   // databases have something to take back when the goods lines
                                   // fail.
                                   InsertPanChit(1);  // the POS copy first, as a queued slip would be
                                   writeSale();
                               }),
                 db::DbError);
    EXPECT_EQ(attempts, 1);  // a duplicate line is a fault of the sale, never retried
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    // The receipt, chit, breakdown, totals and cards had gone in before the third line was
    // refused, so empty tables here mean a rollback and not merely an early stop.
    for (const QString& t : kSlipTables)
        EXPECT_EQ(countRows(goMainConn, t), 0) << t.toStdString();
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit")), 0);
    // The customer row existed before the sale, so a row count would say nothing; the value 0
    // shows that the added sale was undone.
    db::Recordset cst = customerRow(goMainConn, kCustomer);
    EXPECT_EQ(db::fieldInt(cst.value(u"CcdTCnt")), 0);
}

TEST_P(ChtSlips, ReadersPlaceLinesAndCardsByNumberAndDropTheRest)
{
    createTables(goMainConn, {QStringLiteral("PanGods"), QStringLiteral("PanCard"), QStringLiteral("PanList")});
    // The rows go in through db::insertRecord, past the shared write buffers, so they can have
    // line numbers for which the read buffer has no entry, such as 0 and 211.
    auto addLine = [](int chtNo, int seq) {
        TPanGods g;
        fillDistinct(g, seq + 1);
        g.GiPcgYear = 2025, g.GiPcgMon = 3, g.GiPcgDay = 7, g.GsPcgDate = QStringLiteral("20250307");
        g.GoPcgChtNo = chtNo;
        g.GiPcgSeq = seq;
        g.GcPcgSu = Currency(seq);
        db::insertRecord(goMainConn, QStringLiteral("PanGods"), g);
    };
    auto addCard = [](int chtNo, int slot) {
        TPanCard d;
        fillDistinct(d, slot + 10);
        d.GiPcdYear = 2025, d.GiPcdMon = 3, d.GiPcdDay = 7, d.GsPcdDate = QStringLiteral("20250307");
        d.GoPcdChtNo = chtNo;
        d.GiPcdSeqNo = slot;
        db::insertRecord(goMainConn, QStringLiteral("PanCard"), d);
    };
    auto addList = [](int posNo, int sel) {
        TPanList l;
        fillDistinct(l, posNo);
        l.GiPclYear = 2025, l.GiPclMon = 3, l.GiPclDay = 7, l.GsPclDate = QStringLiteral("20250307");
        l.GoPclChtNo = 1;
        l.GiPclPosNo = posNo;
        l.GiPclSel = sel;
        db::insertRecord(goMainConn, QStringLiteral("PanList"), l);
    };
    for (int seq : {1, 2, 5, 210})
        addLine(1, seq);
    for (int seq : {0, 211})
        addLine(2, seq);
    for (int slot : {0, 4})
        addCard(1, slot);
    for (int slot : {5, -1})
        addCard(2, slot);
    addList(1, 0);
    addList(2, 0);
    addList(3, 1);

    // Marks that none of the stored rows contains: an entry that still shows its mark was not
    // written by a reader.
    for (auto& g : PanGodsRdBuf)
        g.GcPcgSu = Currency(-1);
    for (auto& d : PanCardRdBuf)
        d.GsPcdCardNo = QStringLiteral("kept");

    // Lines 0 and 211, slots 5 and -1 are stored nowhere.
    ReadPanGods(0, 2025, 3, 7, 2);
    ReadPanCard(0, 2025, 3, 7, 2);
    for (const auto& g : PanGodsRdBuf)
        EXPECT_EQ(g.GcPcgSu, Currency(-1));
    for (const auto& d : PanCardRdBuf)
        EXPECT_EQ(d.GsPcdCardNo, QStringLiteral("kept"));

    // The readers do not empty their buffer before filling it, so entries without a stored line
    // keep the mark. A caller that must not see the lines of an earlier chit has to clear the
    // buffer first.
    ReadPanGods(0, 2025, 3, 7, 1);
    ReadPanCard(0, 2025, 3, 7, 1);
    for (std::size_t i = 0; i < PanGodsRdBuf.size(); ++i) {
        const int want = i == 0 ? 1 : i == 1 ? 2 : i == 4 ? 5 : i == 209 ? 210 : -1;
        EXPECT_EQ(PanGodsRdBuf[i].GcPcgSu, Currency(want)) << "entry " << i;
        if (want > 0) {
            EXPECT_EQ(PanGodsRdBuf[i].GiPcgSeq, want);
        }
    }
    // Slot 0 alone would prove little, since an empty entry holds 0 as well; the chit number 1
    // shows that the row was read.
    EXPECT_EQ(PanCardRdBuf[0].GiPcdSeqNo, 0);
    EXPECT_EQ(PanCardRdBuf[0].GoPcdChtNo, 1);
    EXPECT_EQ(PanCardRdBuf[4].GiPcdSeqNo, 4);
    for (std::size_t i : {1u, 2u, 3u})
        EXPECT_EQ(PanCardRdBuf[i].GsPcdCardNo, QStringLiteral("kept"));

    // Breakdown rows of kind 0 only; of two, the later in key order stays.
    ReadPanList(0, 2025, 3, 7, 1);
    // Each matching row overwrites the single buffer. The row of counter 3 has kind 1 and is
    // passed over, so counter 2 is what remains.
    EXPECT_EQ(PanListRdBuf.GiPclSel, 0);
    EXPECT_EQ(PanListRdBuf.GiPclPosNo, 2);
}

TEST_P(ChtSlips, AMissLeavesTheBufferAndNullsReadAsEmpty)
{
    createTables(goMainConn, {QStringLiteral("PanChit"), QStringLiteral("PanList")});
    fillDistinct(PanChitRdBuf, 7);
    fillDistinct(PanListRdBuf, 7);
    // The buffers are filled beforehand because a reader that cleared them on a miss would go
    // unnoticed otherwise. A caller cannot tell a miss from an old record unless it clears the
    // buffer first or asks CountPanChit.
    const TPanChit chitBefore = PanChitRdBuf;
    const TPanList listBefore = PanListRdBuf;
    ReadPanChit(0, 2025, 3, 7, 12);
    ReadPanList(0, 2025, 3, 7, 12);
    expectSame(PanChitRdBuf, chitBefore, "after a miss");
    expectSame(PanListRdBuf, listBefore, "after a miss");

    // A row with only its key columns (and a text with trailing blanks): Null reads "" and 0.
    goMainConn.execute(
        QStringLiteral("INSERT INTO PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, "
                       "PctCardNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {2025, 3, 7, QStringLiteral("20250307"), 12, 3, 1234567890LL, QStringLiteral("AB   ")});
    // The buffer still holds the values of seed 7, such as 741 in GiPctSss5, so a Null column must
    // write 0 or the empty text over them instead of being skipped.
    ReadPanChit(0, 2025, 3, 7, 12);
    EXPECT_EQ(PanChitRdBuf.GsPctCardNo, QStringLiteral("AB"));
    EXPECT_EQ(PanChitRdBuf.GcPctPsnKey, Currency::fromWhole(1234567890LL));
    EXPECT_EQ(PanChitRdBuf.GcPctHab, Currency());
    EXPECT_EQ(PanChitRdBuf.GsPctCmitNo, QString());
    EXPECT_EQ(PanChitRdBuf.GiPctSss5, 0);

    EXPECT_EQ(CountPanChit(0, QStringLiteral("20250307"), 12), 1);
    EXPECT_EQ(CountPanChit(0, QStringLiteral("20250307"), 13), 0);
    // A short or malformed date reads its missing parts as 0.
    goMainConn.execute(
        QStringLiteral("INSERT INTO PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) "
                       "VALUES (2025, 0, 0, '2025', 12, 3, 1)"));
    // The stored row has year 2025 with month and day 0. Both "2025" and "2025xx" split into 2025,
    // 0, 0 and find it, while the empty text gives year 0 and finds nothing.
    EXPECT_EQ(CountPanChit(0, QStringLiteral("2025"), 12), 1);
    EXPECT_EQ(CountPanChit(0, QStringLiteral("2025xx"), 12), 1);
    EXPECT_EQ(CountPanChit(0, QString(), 12), 0);
}

TEST_P(ChtSlips, NumberingOfTheDay)
{
    createTables(goMainConn, kSlipTables);
    const int y = 2025, m = 3, d = 7;

    // Cash receipts and deliveries: the day's highest plus one, other dates ignored.
    struct Case {
        QList<int> taken;  // numbers already stored that day
        int want;
    };
    // With 1, 2 and 7 taken the answer is 8 and not the gap at 3, because the highest number
    // counts. A day without rows starts at 1.
    const Case cases[] = {{{}, 1}, {{1, 2, 7}, 8}, {{4}, 5}};
    int caseNo = 0;
    for (const Case& c : cases) {
        // Each case has a day of its own (7, 8 and 9), so the rows of one do not count for the
        // next. The increment also makes the case numbers in the messages start at 1.
        const int day = d + caseNo++;
        for (int no : c.taken) {
            TPanMoney pm;
            pm.GiPmoYear = y, pm.GiPmoMon = m, pm.GiPmoDay = day, pm.GsPmoDate = date8(y, m, day), pm.GoPmoNo = no;
            db::insertRecord(goMainConn, QStringLiteral("PanMoney"), pm);
            TDlvChit dv;
            dv.GiDlvYear = y, dv.GiDlvMon = m, dv.GiDlvDay = day, dv.GsDlvDate = date8(y, m, day), dv.GoDlvNo = no;
            db::insertRecord(goMainConn, QStringLiteral("DlvChit"), dv);
        }
        // The same numbers a day later must not count.
        TPanMoney other;
        // The row lies on the same day of the following month; if it were counted, its 99 would
        // make the answer 100.
        other.GiPmoYear = y, other.GiPmoMon = m + 1, other.GiPmoDay = day, other.GsPmoDate = date8(y, m + 1, day),
        other.GoPmoNo = 99;
        db::insertRecord(goMainConn, QStringLiteral("PanMoney"), other);

        PanMoneyWrBuf = {};
        PanMoneyWrBuf.GiPmoYear = y, PanMoneyWrBuf.GiPmoMon = m, PanMoneyWrBuf.GiPmoDay = day;
        PanMoneyWrBuf.GsPmoDate = date8(y, m, day);
        // The routine takes the date from the write buffer and puts the number back there without
        // storing a row, which is why the insert below arrives at the same number.
        NextPanMoneyNo(0);
        EXPECT_EQ(PanMoneyWrBuf.GoPmoNo, c.want) << "case " << caseNo;
        DlvChitWrBuf = {};
        DlvChitWrBuf.GiDlvYear = y, DlvChitWrBuf.GiDlvMon = m, DlvChitWrBuf.GiDlvDay = day;
        DlvChitWrBuf.GsDlvDate = date8(y, m, day);
        NextDlvChitNo(0);
        EXPECT_EQ(DlvChitWrBuf.GoDlvNo, c.want) << "case " << caseNo;
        // The insert numbers afresh, whatever the buffer held, and leaves the number there.
        PanMoneyWrBuf.GoPmoNo = 1;
        InsertPanMoney(0);
        EXPECT_EQ(PanMoneyWrBuf.GoPmoNo, c.want);
        InsertDlvChit(0);
        EXPECT_EQ(DlvChitWrBuf.GoDlvNo, c.want);
        // The second delivery finds the first one's row and goes one higher, although the buffer
        // still held the first one's number.
        InsertDlvChit(0);
        EXPECT_EQ(DlvChitWrBuf.GoDlvNo, c.want + 1);
    }

    // Free chit number: n and n + 1 taken that day leave n + 2; another date does not count.
    for (auto [day, no] : {std::pair{d, 100}, std::pair{d, 101}, std::pair{d, 104}, std::pair{d + 1, 102}}) {
        TPanChit pc;
        pc.GiPctYear = y, pc.GiPctMon = m, pc.GiPctDay = day, pc.GsPctDate = date8(y, m, day), pc.GoPctChtNo = no;
        db::insertRecord(goMainConn, QStringLiteral("PanChit"), pc);
    }
    // From 100 the search passes 100 and 101 and stops at 102, which is taken only on the next
    // day. 99 and 103 are free at once, and 104 moves to 105.
    for (auto [from, want] : {std::pair{100, 102}, std::pair{99, 99}, std::pair{103, 103}, std::pair{104, 105}}) {
        PanChitWrBuf.GiPctYear = y, PanChitWrBuf.GiPctMon = m, PanChitWrBuf.GiPctDay = d;
        PanChitWrBuf.GoPctChtNo = from;
        FindFreePanChitNo(0);
        EXPECT_EQ(PanChitWrBuf.GoPctChtNo, want) << "from " << from;
    }

    // Event log: sequence per date, chit, time and event number, counting on across counters.
    auto log = [&](int posNo, const QString& time) {
        // Starting from an empty record puts GiPlgSeq back to 0, so the number returned is the one
        // this insert assigned.
        PosLogsWrBuf = {};
        PosLogsWrBuf.GiPlgYear = y, PosLogsWrBuf.GiPlgMon = m, PosLogsWrBuf.GiPlgDay = d;
        PosLogsWrBuf.GsPlgDate = date8(y, m, d);
        PosLogsWrBuf.GoPlgChtNo = 142530;
        PosLogsWrBuf.GsPlgTime = time;
        PosLogsWrBuf.GoPlgNo = 9;
        PosLogsWrBuf.GiPlgPosNo = posNo;
        InsertPosLogs(0);
        return PosLogsWrBuf.GiPlgSeq;
    };
    // The counter is not part of the numbering: the third row comes from counter 4 and still gets
    // 3. With another time the sequence begins again at 1.
    EXPECT_EQ(log(3, QStringLiteral("142536")), 1);
    EXPECT_EQ(log(3, QStringLiteral("142536")), 2);
    EXPECT_EQ(log(4, QStringLiteral("142536")), 3);
    EXPECT_EQ(log(3, QStringLiteral("142537")), 1);
    EXPECT_EQ(PosLogsSeqExists(0), 1);
    // The buffer still describes the last row, time 142537, which has just sequence 1; a sequence
    // 2 exists for 142536 alone.
    PosLogsWrBuf.GiPlgSeq = 2;
    EXPECT_EQ(PosLogsSeqExists(0), 0);
}

TEST_P(ChtSlips, AChitNumberTakenMeanwhileMovesTheChitAndItsEntries)
{
    createTables(goMainConn, {QStringLiteral("PanChit"), QStringLiteral("PanGods"), QStringLiteral("PanList"),
                              QStringLiteral("PanCard")});
    // Another counter stored chits 100 and 101 of the day.
    for (int no : {100, 101}) {
        TPanChit pc;
        // Seed 50 puts 5041 into GiPctSss5, the 41st column, by which the end of the test
        // recognises this row; the sale from fillSale has 1 there.
        fillDistinct(pc, 50);
        pc.GiPctYear = 2025, pc.GiPctMon = 3, pc.GiPctDay = 7, pc.GsPctDate = QStringLiteral("20250307"),
        pc.GoPctChtNo = no;
        db::insertRecord(goMainConn, QStringLiteral("PanChit"), pc);
    }
    fillSale(2025, 3, 7, 100);
    PanGodsWrBuf[5] = PanGodsWrBuf[0];  // an entry of another date with the same number stays
    PanGodsWrBuf[5].GiPcgDay = 8;
    PanGodsWrBuf[5].GiPcgSeq = 6;

    // The refused number must not end the surrounding transaction. PostgreSQL rejects further
    // statements after an error until the transaction goes back to a savepoint, so the inserts
    // further down would fail without one.
    db::Transaction t(goMainConn);
    InsertPanChit(0);
    EXPECT_EQ(PanChitWrBuf.GoPctChtNo, 102);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(PanGodsWrBuf[i].GoPcgChtNo, 102);
    EXPECT_EQ(PanGodsWrBuf[5].GoPcgChtNo, 100);
    EXPECT_EQ(PanListWrBuf.GoPclChtNo, 102);
    EXPECT_EQ(PanCardWrBuf[1].GoPcdChtNo, 102);
    // An unused card entry stays at 0: moving the chit changes entries that carry its date and old
    // number and does not fill empty ones.
    EXPECT_EQ(PanCardWrBuf[0].GoPcdChtNo, 0);
    // The transaction goes on after the refused insert (PostgreSQL: the savepoint).
    InsertPanGods(0);
    InsertPanList(0);
    InsertPanCard(0);
    t.commit();
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit")), 3);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods"), QStringLiteral(" WHERE PcgChtNo = 102")), 3);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard"), QStringLiteral(" WHERE PcdChtNo = 102")), 2);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanList"), QStringLiteral(" WHERE PclChtNo = 102")), 1);
    ReadPanChit(0, 2025, 3, 7, 100);
    EXPECT_EQ(PanChitRdBuf.GiPctSss5, 5041);  // the other counter's chit is untouched
}

// One counter's chits of a minute all start from one candidate while other counters fill the
// numbers in between: each lands on the first free number, and once the number it landed last
// is gone (a deleted row), the freed numbers below are found again.
TEST_P(ChtSlips, ChitsFromOneCandidateLandOnTheFirstFreeNumber)
{
    createTables(goMainConn, {QStringLiteral("PanChit")});
    const auto otherCounterTakes = [](int no) {
        TPanChit pc;
        pc.GiPctYear = 2025, pc.GiPctMon = 3, pc.GiPctDay = 7, pc.GsPctDate = QStringLiteral("20250307");
        pc.GoPctChtNo = no;
        db::insertRecord(goMainConn, QStringLiteral("PanChit"), pc);
    };
    const auto insertFrom = [](int candidate) {
        // The buffers are filled again for each chit, because the insert before left its own
        // number in the chit buffer in place of the candidate.
        fillSale(2025, 3, 7, candidate);
        db::Transaction t(goMainConn);
        InsertPanChit(0);
        t.commit();
        return PanChitWrBuf.GoPctChtNo;
    };
    otherCounterTakes(100);
    otherCounterTakes(101);
    // 100 and 101 are taken, which leaves 102. The rounds below pass the stored 103 and 106 in the
    // same way and land on 104, 105 and 107, whether they start from 100 or 101.
    EXPECT_EQ(insertFrom(100), 102);
    otherCounterTakes(103);
    EXPECT_EQ(insertFrom(100), 104);
    EXPECT_EQ(insertFrom(101), 105);
    otherCounterTakes(106);
    EXPECT_EQ(insertFrom(100), 107);
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit WHERE PctChtNo IN (101, 107)"));
    // After the deletion 101 is the lowest free number from 100 up, although higher ones have been
    // given out since. The next chit has to pass 102 to 106 and reaches 107.
    EXPECT_EQ(insertFrom(100), 101);
    EXPECT_EQ(insertFrom(100), 107);
    EXPECT_EQ(insertFrom(99), 99);
    // The deletion leaves six rows, 100 and 102 to 106; with 101, 107 and 99 that makes nine.
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit")), 9);
}

// Two counters numbering on one server at once: the second never waits at its insert for the
// first one's open transaction, which holds the number the second read as free.
TEST_P(ChtSlips, NumbersHeldByAnotherOpenTransactionArePassedOverWithoutWaiting)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite lets one transaction write at a time";
    createTables(goMainConn, {QStringLiteral("PanChit"), QStringLiteral("PanGods"), QStringLiteral("PanList"),
                              QStringLiteral("PanCard"), QStringLiteral("PanMoney")});
    db::Connection mine;
    // mine has to take over the first connection before goMainConn is pointed elsewhere. For
    // connection 0 the Insert routines work on goMainConn, so switching it between other and mine
    // lets a single thread play both counters.
    mine.aliasOf(goMainConn);
    db::Connection other = mainDb_->connect();
    // A wait for the other transaction fails the statement instead of hanging the test.
    for (db::Connection* c : {&mine, &other})
        c->execute(QStringLiteral("SET lock_timeout = 3000"));

    goMainConn.aliasOf(other);
    // Stays uncommitted until after the second counter has finished, so chit 100 and receipt 1 are
    // held by rows that mine cannot see yet.
    db::Transaction otherOpen(other);
    fillSale(2025, 3, 7, 100, 1);
    InsertPanChit(0);
    InsertPanMoney(0);
    ASSERT_EQ(PanChitWrBuf.GoPctChtNo, 100);
    ASSERT_EQ(PanMoneyWrBuf.GoPmoNo, 1);

    goMainConn.aliasOf(mine);
    {
        db::Transaction t(mine);
        fillSale(2025, 3, 7, 100, 2);
        // A plain search reads 100 as free here. The insert must move on to 101 at once, since
        // waiting for the other transaction would run into the limit of 3000 milliseconds and
        // throw.
        ASSERT_NO_THROW(InsertPanChit(0));
        EXPECT_EQ(PanChitWrBuf.GoPctChtNo, 101);
        EXPECT_EQ(PanGodsWrBuf[0].GoPcgChtNo, 101);
        ASSERT_NO_THROW(InsertPanMoney(0));
        EXPECT_EQ(PanMoneyWrBuf.GoPmoNo, 2);
        InsertPanGods(0);
        t.commit();
    }
    // This transaction began first and commits last; its numbers 100 and 1 stand beside 101 and 2
    // without a key conflict.
    otherOpen.commit();
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral(" WHERE PctChtNo IN (100, 101)")), 2);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods"), QStringLiteral(" WHERE PcgChtNo = 101")), 3);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral(" WHERE PmoNo IN (1, 2)")), 2);

    // A claim ends with its transaction: the next sale numbers on from the stored rows.
    db::Transaction t(mine);
    // The candidate is 100 again: 100 and 101 are now stored, which leaves 102, and receipts 1 and
    // 2 give 3.
    fillSale(2025, 3, 7, 100, 3);
    InsertPanChit(0);
    InsertPanMoney(0);
    EXPECT_EQ(PanChitWrBuf.GoPctChtNo, 102);
    EXPECT_EQ(PanMoneyWrBuf.GoPmoNo, 3);
    t.commit();
}

TEST_P(ChtSlips, RowsWithoutADateAreNotWritten)
{
    createTables(goMainConn, kSlipTables);
    giKibMultiTable = 1;  // no monthly table "0000" exists: nothing may address one
    ClearPanGodsWr();
    ClearPanCardWr();
    // A line with its date and goods key 0 is written; one without its day is not.
    PanGodsWrBuf[0].GiPcgYear = 2025, PanGodsWrBuf[0].GiPcgMon = 3, PanGodsWrBuf[0].GiPcgDay = 7;
    PanGodsWrBuf[0].GsPcgDate = QStringLiteral("20250307");
    PanGodsWrBuf[0].GiPcgSeq = 1;
    // The copy differs in line number and day alone. Number 2 keeps it from colliding with the
    // first line's key, so day 0 is the one reason for it to be missing from the table.
    PanGodsWrBuf[1] = PanGodsWrBuf[0];
    PanGodsWrBuf[1].GiPcgSeq = 2;
    PanGodsWrBuf[1].GiPcgDay = 0;
    PanCardWrBuf[3].GiPcdYear = 2025, PanCardWrBuf[3].GiPcdDay = 7;  // month 0
    giKibMultiTable = 0;
    InsertPanGods(0);
    InsertPanCard(0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods")), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard")), 0);

    // Each buffer written below lacks at least one part of its date. With monthly tables switched
    // on and none created, a statement for such a month would fail, so the absence of an exception
    // shows that nothing was sent.
    giKibMultiTable = 1;
    ClearPanGodsWr();
    PanGodsWrBuf[4].GiPcgYear = 2025, PanGodsWrBuf[4].GiPcgMon = 3;  // day 0
    ClearPanChitWr();
    ClearPanListWr();
    ClearPanMoneyWr();
    ClearDlvChitWr();
    ClearPosLogsWr();
    PanChitWrBuf.GiPctYear = 2025, PanChitWrBuf.GiPctMon = 3;  // day 0
    PanMoneyWrBuf.GiPmoYear = 2025;
    EXPECT_NO_THROW({
        InsertPanChit(0);
        InsertPanList(0);
        InsertPanMoney(0);
        InsertDlvChit(0);
        InsertPosLogs(0);
        InsertPanGods(0);
        InsertPanCard(0);
    });
    // PanGods still has the one dated line from the first half of the test; the other tables must
    // have stayed empty throughout.
    giKibMultiTable = 0;
    for (const QString& t : kSlipTables)
        EXPECT_EQ(countRows(goMainConn, t), t == u"PanGods" ? 1 : 0) << t.toStdString();
}

TEST_P(ChtSlips, MonthlyTablesOnlyOnlineOnConnectionZeroByTheRowsOwnMonth)
{
    createTables(goMainConn, kSlipTables + QStringList{QStringLiteral("CstCode")});
    // The suffix is the last two digits of the year and the month, so 2024 and 12 give "2412". No
    // other month's tables exist, and a row sent to one would raise an error.
    createTables(goMainConn, kSlipTables, QStringLiteral("2412"));
    addCustomer(goMainConn, kCustomer, {0, 0, 0, 0, 0, 0, QString()});
    openPos({QStringLiteral("PanChit")});
    giKibMultiTable = 1;

    // A sale of the last day of December, written (and logged) after midnight.
    fillSale(2024, 12, 31, 235930);
    db::WriteBoth(goMainConn, goPosConn, online(), [] { writeSale(); });
    for (const QString& t : kSlipTables) {
        // writeSale stores no delivery, so DlvChit is checked by itself below.
        if (t == u"DlvChit")
            continue;
        EXPECT_EQ(countRows(goMainConn, t + QStringLiteral("2412")), t == u"PanGods"   ? 3
                                                                     : t == u"PanCard" ? 2
                                                                                       : 1)
            << t.toStdString();
        EXPECT_EQ(countRows(goMainConn, t), 0) << t.toStdString();
    }
    DlvChitWrBuf.GiDlvYear = 2024, DlvChitWrBuf.GiDlvMon = 12, DlvChitWrBuf.GiDlvDay = 31;
    DlvChitWrBuf.GsDlvDate = QStringLiteral("20241231");
    InsertDlvChit(0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("DlvChit2412")), 1);
    // No CstCode2412 was created, so AddCstSaleTotals would have failed in the write above had it
    // added the suffix.
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("CstCode")), 1);  // never monthly

    ClearPanChitRd();
    ReadPanChit(0, 2024, 12, 31, 235930);
    EXPECT_EQ(PanChitRdBuf.GoPctChtNo, 235930);
    // gsChtSql keeps the text of the statement, which shows the table name that was really used.
    EXPECT_TRUE(gsChtSql.contains(QStringLiteral("PanChit2412")));
    EXPECT_EQ(CountPanChit(0, QStringLiteral("20241231"), 235930), 1);

    // Any other connection argument is the POS database, always without suffix.
    TPanChit pos;
    // The date text remains a filler here, and CountPanChit still finds the row by "20241231": the
    // parts are compared with year, month and day, not the text with PctDate.
    fillDistinct(pos, 9);
    pos.GiPctYear = 2024, pos.GiPctMon = 12, pos.GiPctDay = 31, pos.GoPctChtNo = 235930;
    db::insertRecord(goPosConn, QStringLiteral("PanChit"), pos);
    // The flags still say online with monthly tables, yet the POS database has just the plain
    // PanChit; a suffix would make these reads fail.
    for (int conn : {1, 2, -1}) {
        ClearPanChitRd();
        ReadPanChit(conn, 2024, 12, 31, 235930);
        EXPECT_EQ(PanChitRdBuf.GsPctCardNo, pos.GsPctCardNo) << "conn " << conn;
        EXPECT_EQ(CountPanChit(conn, QStringLiteral("20241231"), 235930), 1);
    }

    // Offline, or without monthly tables, connection 0 addresses the plain table.
    for (auto [onlineFlag, multi] : {std::pair{2, 1}, std::pair{1, 0}}) {
        // The chit lies in PanChit2412 while the plain table is empty, so an untouched buffer and
        // a count of 0 show that the plain table was asked.
        giDbOnLine = onlineFlag;
        giKibMultiTable = multi;
        ClearPanChitRd();
        ReadPanChit(0, 2024, 12, 31, 235930);
        EXPECT_EQ(PanChitRdBuf.GoPctChtNo, 0);
        EXPECT_EQ(CountPanChit(0, QStringLiteral("20241231"), 235930), 0);
    }
}

TEST_P(ChtSlips, CustomerTotalsAddUpOnEveryCall)
{
    createTables(goMainConn, {QStringLiteral("CstCode")});
    addCustomer(goMainConn, kCustomer, {5, 2, 1000, 500, 10, 4, QStringLiteral("20250101")});
    addCustomer(goMainConn, kCustomer + 1,
                {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    PanListWrBuf.GcPclGum01 = *Currency::parse(u"1234.5");
    PanListWrBuf.GcPclGum02 = Currency(12);
    PanListWrBuf.GsPclDate = QStringLiteral("20250307");

    PanChitWrBuf.GcPctCstKey = Currency::fromWhole(kCustomer);
    // Two calls add 2469 and 24 in all: 1000 becomes 3469, 500 becomes 2969, 10 becomes 34 and 4
    // becomes 28. Nothing records that a sale has been counted, so a caller must make this call
    // once per sale.
    AddCstSaleTotals(0);
    AddCstSaleTotals(0);
    db::Recordset r = customerRow(goMainConn, kCustomer);
    EXPECT_EQ(db::fieldInt(r.value(u"CcdTCnt")), 7);
    EXPECT_EQ(db::fieldInt(r.value(u"CcdCnt")), 4);
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdTPanme")), Currency(3469));
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdPanme")), Currency(2969));
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdTJumsu")), Currency(34));
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdJumsu")), Currency(28));
    EXPECT_EQ(db::fieldText(r.value(u"CcdLpDate")), QStringLiteral("20250307"));

    // Empty (Null) totals start counting from 0 instead of staying empty.
    PanChitWrBuf.GcPctCstKey = Currency::fromWhole(kCustomer + 1);
    // In SQL a Null plus a number is Null again, so the update has to read an empty total as 0 for
    // the results below.
    AddCstSaleTotals(0);
    r = customerRow(goMainConn, kCustomer + 1);
    EXPECT_EQ(db::fieldInt(r.value(u"CcdTCnt")), 1);
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdPanme")), *Currency::parse(u"1234.5"));
    EXPECT_EQ(db::fieldMoney(r.value(u"CcdJumsu")), Currency(12));

    // No customer: nothing is sent; an unknown customer: nothing changes.
    gsChtSql = QStringLiteral("unchanged");
    PanChitWrBuf.GcPctCstKey = Currency();
    AddCstSaleTotals(0);
    EXPECT_EQ(gsChtSql, QStringLiteral("unchanged"));
    PanChitWrBuf.GcPctCstKey = Currency::fromWhole(1);
    EXPECT_NO_THROW(AddCstSaleTotals(0));
    r = customerRow(goMainConn, kCustomer);
    EXPECT_EQ(db::fieldInt(r.value(u"CcdTCnt")), 7);
}

TEST_P(ChtSlips, UpdatesRewriteTheStoredChitInItsOwnMonth)
{
    createTables(goMainConn, {QStringLiteral("PanChit"), QStringLiteral("PanList"), QStringLiteral("PanCard")});
    createTables(goMainConn, {QStringLiteral("PanChit"), QStringLiteral("PanList"), QStringLiteral("PanCard")},
                 QStringLiteral("2412"));
    giKibMultiTable = 1;
    // Chit 7 of 2024-12-31 with its breakdown rows (kinds 0 and 3) and two cards; chit 8 beside it.
    for (int chtNo : {7, 8}) {
        // The seed equals the chit number, so the two chits hold different values and a statement
        // that hits the wrong one is noticed.
        fillSale(2024, 12, 31, chtNo, chtNo);
        InsertPanChit(0);
        InsertPanList(0);
        // Changing the kind is enough to store a second breakdown row under the same chit.
        PanListWrBuf.GiPclSel = 3;
        InsertPanList(0);
        InsertPanCard(0);
    }
    fillSale(2024, 12, 31, 7, 20);
    // Read after fillSale, because fillSale clears the read buffers, and copied out, because the
    // buffer is read into again below.
    const TPanChit stored = [] {
        ReadPanChit(0, 2024, 12, 31, 7);
        return PanChitRdBuf;
    }();

    PanChitWrBuf.GsPctDate = QStringLiteral("19990101");  // never written by the update
    UpdatePanChit();
    ClearPanChitRd();
    ReadPanChit(0, 2024, 12, 31, 7);
    TPanChit want = PanChitWrBuf;
    // The expected chit is the write buffer except for the date text, which keeps its stored
    // value. The row and its monthly table are found by the numeric year, month and day, so the
    // 1999 text does not lead the update to another month.
    want.GsPctDate = stored.GsPctDate;
    expectSame(PanChitRdBuf, want, "updated chit");
    ReadPanChit(0, 2024, 12, 31, 8);
    // Seed 8 and the 37th column give 837; an update that also hit this chit would have left 2037
    // there, from seed 20.
    EXPECT_EQ(PanChitRdBuf.GiPctSss1, 837);  // the neighbour keeps its own values

    // The breakdown is replaced whatever the kind of the old rows.
    PanListWrBuf.GiPclPosNo = 42;
    // Both old rows of chit 7, kinds 0 and 3, go, and the one row in the buffer takes their place,
    // recognisable by counter 42.
    ReplacePanList();
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanList2412"), QStringLiteral(" WHERE PclChtNo = 7")), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanList2412"), QStringLiteral(" WHERE PclChtNo = 8")), 2);
    ReadPanList(0, 2024, 12, 31, 7);
    EXPECT_EQ(PanListRdBuf.GiPclPosNo, 42);

    // A chit that now has no second card ends with no card rows.
    ClearPanCardWr();
    // The cleared entries carry no chit number, so ReplacePanCard cannot learn from them whose
    // rows to delete; the key has to come from another buffer of the sale.
    ReplacePanCard();
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard2412"), QStringLiteral(" WHERE PcdChtNo = 7")), 0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard2412"), QStringLiteral(" WHERE PcdChtNo = 8")), 2);

    // The first argument goes to GiPctJunsong and the second to GiPctSss5, for the chit that
    // PanChitWrBuf names. GcPctHab stands for the columns that must stay as they are.
    SetPanChitJunsong(10, 1);
    ReadPanChit(0, 2024, 12, 31, 7);
    EXPECT_EQ(PanChitRdBuf.GiPctJunsong, 10);
    EXPECT_EQ(PanChitRdBuf.GiPctSss5, 1);
    EXPECT_EQ(PanChitRdBuf.GcPctHab, want.GcPctHab);
    SetPanChitJunsong(1, 0);
    ReadPanChit(0, 2024, 12, 31, 7);
    EXPECT_EQ(PanChitRdBuf.GiPctJunsong, 1);
    EXPECT_EQ(PanChitRdBuf.GiPctSss5, 0);

    // Nothing of it reached the plain tables; a key that matches no row changes nothing.
    for (const char* t : {"PanChit", "PanList", "PanCard"})
        EXPECT_EQ(countRows(goMainConn, QString::fromLatin1(t)), 0) << t;
    // Number 9 was not stored. Both calls then match no row, and the count of 2 shows that they do
    // not insert one instead.
    PanChitWrBuf.GoPctChtNo = 9;
    EXPECT_NO_THROW(UpdatePanChit());
    EXPECT_NO_THROW(SetPanChitJunsong(1, 1));
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit2412")), 2);
}

}  // namespace

// googletest runs TEST_P bodies only for parameters that are instantiated, so the ChtSlips tests
// depend on this line.
KORVANE_INSTANTIATE_ENGINES(ChtSlips);
