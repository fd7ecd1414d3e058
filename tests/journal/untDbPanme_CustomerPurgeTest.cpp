// Crediting a finished receipt to a customer afterwards, and the purge of old journal rows at exit.

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "records/untChtType.h"
#include "sale/untSlipPoints.h"
#include "support/TestSupport.h"

#include <memory>

namespace {

using testsupport::addRow;

// Returns the first column of the first result row as an int, so it serves COUNT(*), MAX(...) and
// plain key lookups alike. The values are bound to the ? marks of the statement in order.
int countOf(db::Connection& c, const QString& sql, const QVariantList& values = {})
{
    return db::fieldInt(c.scalar(sql, values));
}

// The prefix p picks the table family, so one helper keys PanChit ("Pct"), TemChit ("Wct") and
// TemGods ("Wcg"). The date is stored twice, whole and in parts: "20240315" also gives year 2024,
// month 3 and day 15, the leading zero of "03" being lost in toInt().
std::map<QString, QVariant> slipKey(const QString& p, const QString& date8, int chtNo)
{
    return {{p + QStringLiteral("Year"), date8.left(4).toInt()},
            {p + QStringLiteral("Mon"), date8.mid(4, 2).toInt()},
            {p + QStringLiteral("Day"), date8.mid(6, 2).toInt()},
            {p + QStringLiteral("Date"), date8},
            {p + QStringLiteral("ChtNo"), chtNo}};
}

// The POS database (SQLite, every POS table) and a main database of the test's engine, online.
class PurgeExchange : public EngineTest {
protected:
    // Builds the databases first and sets the global state afterwards. Derived fixtures call this
    // before adding rows, because the tables and both global connections must exist by then.
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so each level has to test
        // for it and leave by itself. Otherwise the code below would go on with an engine that is
        // not available.
        if (IsSkipped())
            return;
        // The POS side is SQLite for every test parameter; only the main database further down
        // follows GetParam().
        posDb_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goPosConn = posDb_->connect();
        CheckDbTables(goPosConn);
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        for (const char* t : {"PanChit", "CstCode", "CstWnjg", "TemChit", "TemGods", "PanAttempt", "PanBack"})
            CreateTable(goMainConn, *FindTableDef(QString::fromLatin1(t)));
        // The starting state is online, with unsplit sale tables, at counter 3. The work date, 20
        // March, is later than the receipts' 15 March, so a test can tell a row's own date from
        // the date it was written.
        giDbOnLine = 1;
        giKibMultiTable = 0;
        giSetPosNo = 3;
        gsWorkDate = QStringLiteral("20240320");
        gsWorkTime = QStringLiteral("101500");
    }
    // Runs even when SetUp skipped the test. The connections are closed here because the temporary
    // databases they point to are destroyed with the fixture, which happens after TearDown.
    void TearDown() override
    {
        // The hook is global, so it is removed here as well: a test that stops at a failed ASSERT
        // or an exception never reaches its own reset, and the next test would inherit the fault.
        db::setFaultHook({});
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        giKibMultiTable = 0;
        // A test may have installed a lambda that captures one of its local variables by
        // reference. That variable is gone by now, so the callback must not outlive the test.
        gfnShowMessage = {};
    }

    std::unique_ptr<testsupport::TempDatabase> posDb_;
    std::unique_ptr<testsupport::TempDatabase> mainDb_;
};

// ---------------------------------------------------------------- customer assignment

// A sale slip of this counter (3) with its identity: written at 10:00:0n for n × 1000 won.
std::map<QString, QVariant> saleRow(const QString& date8, int chtNo, int posNo = 3, int second = -1)
{
    auto row = slipKey(QStringLiteral("Pct"), date8, chtNo);
    row[QStringLiteral("PctPosNo")] = posNo;
    row[QStringLiteral("PctWrtDate")] = date8;
    // The seconds follow the slip number unless given: number 4 gives "100004", padded to two
    // digits, and an amount of 4000. Passing second lets a row share its time with a slip of
    // another number.
    row[QStringLiteral("PctWrtTime")] = QStringLiteral("1000%1").arg(second < 0 ? chtNo : second, 2, 10, QChar(u'0'));
    row[QStringLiteral("PctHab")] = chtNo * 1000;
    return row;
}

// The slip as the points window holds it (read from the journal).
TPanChitCs slipOf(const QString& date8, int chtNo)
{
    // The time is taken from saleRow and the amount uses the same formula, so the slip in memory
    // matches the stored row in counter, write date, write time and amount. A change to one helper
    // has to be carried into the other.
    TPanChitCs s;
    const auto row = saleRow(date8, chtNo);
    s.GsPctDate = date8;
    s.GoPctChtNo = chtNo;
    s.GiPctPosNo = 3;
    s.GsPctWrtDate = date8;
    s.GsPctWrtTime = row.at(QStringLiteral("PctWrtTime")).toString();
    s.GcPctHab = Currency(chtNo * 1000);
    return s;
}

class Assign : public PurgeExchange {
protected:
    void SetUp() override
    {
        PurgeExchange::SetUp();
        if (IsSkipped())
            return;
        // Receipts 4 and 5 exist on both sides, in PanChit on the main database and in PanChitCs
        // in the journal. Number 9, used further down, exists on neither.
        for (int no : {4, 5}) {
            addRow(goMainConn, QStringLiteral("PanChit"), saleRow(kDate, no));
            addRow(goPosConn, QStringLiteral("PanChitCs"), saleRow(kDate, no));
        }
        addRow(goMainConn, QStringLiteral("CstCode"),
               {{QStringLiteral("CcdKey"), 55},
                {QStringLiteral("CcdNo"), 55},
                {QStringLiteral("CcdTPanme"), 100000},
                {QStringLiteral("CcdPanme"), 100000},
                {QStringLiteral("CcdTJumsu"), 500},
                {QStringLiteral("CcdJumsu"), 500}});
        // Both texts are longer than the ledger's limit: the ID has 12 characters, and the name
        // has seven syllables, which take 14 display columns.
        gsLogID = QStringLiteral("cashier-0123");
        gsPcdName = QStringLiteral("홍길동전우치님");
    }
    // Joins the customer's four running totals in the order of the SELECT, sales totals first and
    // then points, so one string comparison covers them all.
    QString totals()
    {
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT CcdTPanme, CcdPanme, CcdTJumsu, CcdJumsu FROM CstCode WHERE CcdKey = 55"));
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << db::fieldMoney(rs.value(i)).toString();
        return out.join(u' ');
    }
    // Looks the slip up by number alone, without date or counter, so the table must hold just one
    // row of that number for the answer to be clear.
    int customerOf(db::Connection& c, const QString& table, int chtNo)
    {
        return countOf(c, QStringLiteral("SELECT PctCstKey FROM ") + table + QStringLiteral(" WHERE PctChtNo = ?"),
                       {chtNo});
    }
    const QString kDate = QStringLiteral("20240315");
};

TEST_P(Assign, CreditsAReceiptOnceWithItsLedgerLine)
{
    // 23000 won and 23 points on top of the starting 100000 and 500 give the 123000 and 523
    // expected below.
    ASSERT_TRUE(AddCstToPanChit(slipOf(kDate, 4), 23000, Currency(55), 23));

    EXPECT_EQ(customerOf(goMainConn, QStringLiteral("PanChit"), 4), 55);
    EXPECT_EQ(customerOf(goPosConn, QStringLiteral("PanChitCs"), 4), 55);
    EXPECT_EQ(totals(), QStringLiteral("123000 123000 523 523"));
    db::Recordset line = goMainConn.query(QStringLiteral("SELECT * FROM CstWnjg"));
    ASSERT_EQ(line.RecordCount(), 1);
    TCstWnjg w;
    db::fillRecord(w, line);
    EXPECT_EQ(w.GoCwjChtNo, 1);
    // The ledger line carries the receipt's date, while its write date, checked further down, is
    // the work date 20240320.
    EXPECT_EQ(w.GsCwjDate, kDate);
    EXPECT_EQ(w.GiCwjDay, 15);
    EXPECT_EQ(w.GcCwjYPanme, Currency(100000));
    EXPECT_EQ(w.GcCwjYJumsu, Currency(500));
    EXPECT_EQ(w.GcCwjPanme, Currency(23000));
    EXPECT_EQ(w.GcCwjJumsu, Currency(23));
    EXPECT_EQ(w.GcCwjNPanme, Currency(123000));
    EXPECT_EQ(w.GcCwjNJumsu, Currency(523));
    EXPECT_EQ(w.GcCwjRPanme, Currency(0));
    EXPECT_EQ(w.GsCwjGods, QStringLiteral("고객점수추가(영수증:4)"));
    // ID and name each cut to 10 display columns, a syllable counting two.
    EXPECT_EQ(w.GsCwjPsn, QStringLiteral("cashier-01(홍길동전우)"));
    EXPECT_EQ(w.GsCwjBigo, QStringLiteral("Pos[3]"));
    EXPECT_EQ(w.GsCwjWrtDate, QStringLiteral("20240320"));
    // Packs three flags into one check: Sss1 at 1 with Sss2 and Sss5 at 0 gives 10.
    EXPECT_EQ(w.GiCwjSss1 * 10 + w.GiCwjSss2 + w.GiCwjSss5, 10);

    // The same receipt again is refused and changes nothing.
    EXPECT_FALSE(AddCstToPanChit(slipOf(kDate, 4), 23000, Currency(55), 23));
    EXPECT_EQ(totals(), QStringLiteral("123000 123000 523 523"));
    // A receipt the main database does not have is refused.
    EXPECT_FALSE(AddCstToPanChit(slipOf(kDate, 9), 1000, Currency(55), 1));
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT COUNT(*) FROM CstWnjg")), 1);
    // The next credit of the same date is ledger line 2.
    ASSERT_TRUE(AddCstToPanChit(slipOf(kDate, 5), 1000, Currency(55), 1));
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT MAX(CwjChtNo) FROM CstWnjg")), 2);
    // Neither connection may be left inside a transaction, and that includes the refused calls
    // above.
    EXPECT_EQ(goMainConn.transDepth() + goPosConn.transDepth(), 0);
}

TEST_P(Assign, OfflineOrFailingChangesNothing)
{
    // Offline the main connection is the POS database.
    goMainConn.aliasOf(goPosConn);
    giDbOnLine = 2;
    EXPECT_FALSE(AddCstToPanChit(slipOf(kDate, 4), 23000, Currency(55), 23));
    EXPECT_EQ(customerOf(goPosConn, QStringLiteral("PanChitCs"), 4), 0);

    // Undoes the alias, so the second half runs against the real main database again.
    goMainConn = mainDb_->connect();
    giDbOnLine = 1;
    // Fails only the insert of the ledger line and lets every other statement through. The error
    // thus strikes in the middle of the credit, and the checks below show that no part of it stays
    // on either database.
    db::setFaultHook([](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("INSERT INTO CstWnjg")))
            throw db::DbError(QStringLiteral("injected"));
    });
    EXPECT_THROW(AddCstToPanChit(slipOf(kDate, 4), 23000, Currency(55), 23), db::DbError);
    db::setFaultHook({});
    EXPECT_EQ(goMainConn.transDepth() + goPosConn.transDepth(), 0);
    EXPECT_EQ(customerOf(goMainConn, QStringLiteral("PanChit"), 4), 0);
    EXPECT_EQ(customerOf(goPosConn, QStringLiteral("PanChitCs"), 4), 0);
    EXPECT_EQ(totals(), QStringLiteral("100000 100000 500 500"));
}

TEST_P(Assign, SplitShopCreditsTheReceiptsMonthTable)
{
    // The receipt is from January while the work date is in March, so the table has to be chosen
    // by the receipt's date: 20240110 leads to PanChit2401. The unsplit PanChit still holds the
    // fixture's own slip 4, which must stay without a customer.
    giKibMultiTable = 1;
    CreateMonthlyTables(goMainConn, 2024, 1, 2024, 1);
    addRow(goMainConn, QStringLiteral("PanChit2401"), saleRow(QStringLiteral("20240110"), 4));
    ASSERT_TRUE(AddCstToPanChit(slipOf(QStringLiteral("20240110"), 4), 1000, Currency(55), 1));
    EXPECT_EQ(customerOf(goMainConn, QStringLiteral("PanChit2401"), 4), 55);
    EXPECT_EQ(customerOf(goMainConn, QStringLiteral("PanChit"), 4), 0);
}

// A slip sent from the offline queue took another number on the main database, where another
// counter's sale holds its local number: the customer goes to this counter's sale, found by its
// identity, never to the other counter's.
TEST_P(Assign, TheSlipIsFoundByItsIdentityNotItsLocalNumber)
{
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit"));
    // This row has the same date, time (100004), amount (4000) and number as the slip being
    // credited. Only the counter, 8 instead of 3, tells them apart.
    addRow(goMainConn, QStringLiteral("PanChit"), saleRow(kDate, 4, 8, 4));  // counter 8's sale under 4
    auto moved = saleRow(kDate, 4);
    // Only the number changes; counter, write time and amount stay those of slip 4, and these are
    // what the slip can still be found by. The journal row keeps number 4.
    moved[QStringLiteral("PctChtNo")] = 7;  // this counter's sale, renumbered by the send
    addRow(goMainConn, QStringLiteral("PanChit"), moved);

    ASSERT_TRUE(AddCstToPanChit(slipOf(kDate, 4), 23000, Currency(55), 23));
    EXPECT_EQ(customerOf(goMainConn, QStringLiteral("PanChit"), 7), 55);
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctPosNo = 8 AND PctCstKey = 55")),
              0);
    EXPECT_EQ(customerOf(goPosConn, QStringLiteral("PanChitCs"), 4), 55);
    // A slip without its identity is never credited by number.
    TPanChitCs bare = slipOf(kDate, 5);
    bare.GsPctWrtTime.clear();
    EXPECT_FALSE(AddCstToPanChit(bare, 1000, Currency(55), 1));
}

// A TEST_P suite runs only when it is instantiated with parameters, so each new engine fixture
// needs such a line.
KORVANE_INSTANTIATE_ENGINES(Assign);

// ---------------------------------------------------------------- exit purge

TEST(ExitPurge, CutoffIsDay31OfTheThirdMonthBefore)
{
    // The day is always 31, even where the month is shorter: May 2024 gives "20240231". Compared
    // as text this still works, since each day of February sorts below it and 1 March above.
    // January 2024 shows the step into the previous year, to October 2023.
    const struct {
        int year, mon;
        const char* cutoff;
    } cases[] = {{2024, 3, "20231231"}, {2024, 1, "20231031"}, {2024, 5, "20240231"}, {2024, 12, "20240931"}};
    for (const auto& c : cases) {
        giWorkYear = c.year;
        giWorkMon = c.mon;
        EXPECT_EQ(PurgeCutoffDate(), QString::fromLatin1(c.cutoff)) << c.year << "-" << c.mon;
    }
}

class Purge : public PurgeExchange {
protected:
    // Column names are put together from prefix and suffix. The number suffix is stored per table
    // because PanMoneyCs calls its column PmoNo, where the others end in ChtNo.
    struct Table {
        const char* name;
        const char* prefix;
        const char* number;
    };
    // PanChitCs has to stay first: a later test takes kTables[0] to build a row for that table.
    static constexpr Table kTables[] = {
        {"PanChitCs", "Pct", "ChtNo"}, {"PanGodsCs", "Pcg", "ChtNo"}, {"PanMoneyCs", "Pmo", "No"},
        {"WatChitCs", "Wct", "ChtNo"}, {"WatGodsCs", "Wcg", "ChtNo"}, {"BdlChitCs", "Bct", "ChtNo"},
        {"BdlGodsCs", "Bcg", "ChtNo"}, {"PrtChitCs", "Prt", "ChtNo"}, {"PrtGodsCs", "Prg", "ChtNo"},
        {"TemDataCs", "Tem", "ChtNo"}, {"TemDepsCs", "Tmd", "ChtNo"}};

    void SetUp() override
    {
        PurgeExchange::SetUp();
        if (IsSkipped())
            return;
        // March 2024 puts the cutoff at 20231231. The rows of that very day are expected to go, so
        // the cutoff day itself is included in the purge.
        giWorkYear = 2024;
        giWorkMon = 3;
        // In every table: the last day before the cutoff goes, the first after stays, and so does
        // the zero-key pending row.
        for (const Table& t : kTables)
            for (const auto& [date, no] :
                 {std::pair{"20231231", 1}, std::pair{"20240105", 2}, std::pair{"00000000", 0}})
                addRow(goPosConn, QString::fromLatin1(t.name), row(t, QString::fromLatin1(date), no));
        // This table holds dates of six and of eight digits. As text "231231" sorts after
        // "20231231", so a single comparison with the long cutoff would keep the old short row;
        // each length needs a cutoff of its own form.
        for (const char* d : {"231231", "240105", "20231231", "20240105"})
            addRow(goPosConn, QStringLiteral("KzbCardCs"), {{QStringLiteral("KzbDate"), QString::fromLatin1(d)}});
        // Every counter's held slips with their lines on the main database.
        for (int pos : {1, 2})
            for (const char* d : {"20231231", "20240105"}) {
                // Both counters use slip number 1 on the same dates, so only the counter number
                // separates their slips. Two counters, two dates and two lines a slip make 4 rows
                // in TemChit and 8 in TemGods.
                auto key = slipKey(QStringLiteral("Wct"), QString::fromLatin1(d), 1);
                key[QStringLiteral("WctPosNo")] = pos;
                addRow(goMainConn, QStringLiteral("TemChit"), key);
                for (int seq : {1, 2}) {
                    auto line = slipKey(QStringLiteral("Wcg"), QString::fromLatin1(d), 1);
                    line[QStringLiteral("WcgPosNo")] = pos;
                    line[QStringLiteral("WcgSeqNo")] = seq;
                    addRow(goMainConn, QStringLiteral("TemGods"), line);
                }
            }
    }
    static std::map<QString, QVariant> row(const Table& t, const QString& date, int no)
    {
        const QString p = QString::fromLatin1(t.prefix);
        return {{p + QStringLiteral("Date"), date}, {p + QString::fromLatin1(t.number), no}};
    }
    // Returns the column's remaining values sorted as text, so expected lists must be in text
    // order: "20240105" comes before "240105".
    QStringList left(db::Connection& c, const QString& table, const QString& column)
    {
        QStringList out;
        db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(column, table));
        for (; !rs.Eof(); rs.MoveNext())
            out << db::fieldText(rs.value(0));
        return out;
    }
};

TEST_P(Purge, OldRowsGoZeroKeyAndRecentRowsStay)
{
    EXPECT_TRUE(PurgeOldCsChits());
    // The zero date sorts below any cutoff, so a purge by date alone would take the pending rows
    // too; they have to be left out explicitly.
    for (const Table& t : kTables)
        EXPECT_EQ(left(goPosConn, QString::fromLatin1(t.name), QString::fromLatin1(t.prefix) + QStringLiteral("Date")),
                  (QStringList{QStringLiteral("00000000"), QStringLiteral("20240105")}))
            << t.name;
    EXPECT_EQ(left(goPosConn, QStringLiteral("KzbCardCs"), QStringLiteral("KzbDate")),
              (QStringList{QStringLiteral("20240105"), QStringLiteral("240105")}));
    // Every counter's held-slip copies of the main database, online, with their lines.
    EXPECT_EQ(left(goMainConn, QStringLiteral("TemChit"), QStringLiteral("WctDate")),
              (QStringList{QStringLiteral("20240105"), QStringLiteral("20240105")}));
    // Four lines remain: two for the one recent slip of each of the two counters.
    EXPECT_EQ(left(goMainConn, QStringLiteral("TemGods"), QStringLiteral("WcgDate")),
              QStringList(4, QStringLiteral("20240105")));
}

TEST_P(Purge, OfflineLeavesTheMainDatabaseAndAnErrorLetsTheExitGoOn)
{
    // Only the flag changes; goMainConn stays connected to a database full of old rows. The
    // unchanged counts therefore show that the flag decides whether the main database is purged.
    giDbOnLine = 2;
    EXPECT_TRUE(PurgeOldCsChits());
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT COUNT(*) FROM TemChit")), 4);
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT COUNT(*) FROM TemGods")), 8);

    // A failing delete: everything of the POS transaction rolled back, shown, and no throw.
    giDbOnLine = 1;
    // The purge just above has already emptied the journal of old rows, so a fresh one is needed
    // to show the rollback. Its number 7 occurs nowhere else in the table.
    addRow(goPosConn, QStringLiteral("PanChitCs"), row(kTables[0], QStringLiteral("20231130"), 7));
    QStringList shown;
    gfnShowMessage = [&shown](const QString& m) { shown << m; };
    db::setFaultHook([](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (step == db::FaultStep::Statement && sql.contains(QStringLiteral("TemDepsCs")))
            throw db::DbError(QStringLiteral("injected"));
    });
    EXPECT_FALSE(PurgeOldCsChits());
    db::setFaultHook({});
    // Comparing the whole list also checks that the message appears exactly once.
    EXPECT_EQ(shown, QStringList{PurgeFailedText});
    EXPECT_EQ(countOf(goPosConn, QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctChtNo = 7")), 1);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    // Although the counter is online again, a failed POS purge leaves the old held slips on the
    // main database as well.
    EXPECT_EQ(countOf(goMainConn, QStringLiteral("SELECT COUNT(*) FROM TemChit")), 4);
}

KORVANE_INSTANTIATE_ENGINES(Purge);

}  // namespace
