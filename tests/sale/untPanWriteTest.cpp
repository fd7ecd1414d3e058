// The sale writer on a main database of each engine and a SQLite POS database.

#include "sale/untPanWrite.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untCdeType_Customer.h"
#include "records/untChtType.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace salewrite;

namespace {

class SaleWriter : public TwoDatabaseTest {
protected:
    void TearDown() override
    {
        db::fault::disarm();
        TwoDatabaseTest::TearDown();
    }

    // Headers of the sale written at `time` on the main database and in the journal.
    static int onMain(const QString& time)
    {
        return countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time});
    }
    static int inJournal(const QString& time)
    {
        return countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"),
                         {time});
    }
    static int mainInt(const QString& sql, const QVariantList& values = {})
    {
        return db::fieldInt(goMainConn.scalar(sql, values));
    }
    static int posInt(const QString& sql, const QVariantList& values = {})
    {
        return db::fieldInt(goPosConn.scalar(sql, values));
    }
    static QString mainText(const QString& sql, const QVariantList& values = {})
    {
        return db::fieldText(goMainConn.scalar(sql, values));
    }
    // The only sale, written at `time`: once on both sides, with its lines and its receipt on the
    // main database, and no intent left.
    static void expectWrittenOnce(const QString& time, int lines)
    {
        EXPECT_EQ(onMain(time), 1);
        EXPECT_EQ(inJournal(time), 1);
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods")), lines);
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney")), 1);
        EXPECT_EQ(PendingSaleCommit(), -1);
    }
};

}  // namespace

TEST_P(SaleWriter, CashSaleWithReceiptLandsOnBothSidesUnderOneNumber)
{
    buildSale(QStringLiteral("142536"), 0);
    // Only lines 3 and 7 of the slip carry goods: stored locally as 3 and 7, on the main database
    // as 1 and 2.
    SaleRecorder::putLine(1, 103, QStringLiteral("8801000000003"), 2, 400);
    SaleRecorder::putLine(2, 107, QStringLiteral("8801000000007"), 1, 400);
    gSaleLines[2].giLineTax = 1;  // tax-free
    gcTotHab = Currency(1200);
    ScreenToPanChit();
    for (const auto& [from, to] : {std::pair{2, 7}, std::pair{1, 3}}) {  // as a restored slip holds them
        PanGodsCsBuf[to] = PanGodsCsBuf[from];
        PanGodsCsBuf[to].GiPcgSeqNo = to;
        PanGodsCsBuf[from] = TPanGodsCs{};
    }
    PanChitCsBuf3 = PanChitCsBuf;
    payCash(Currency(1000));  // the cash part: split 800 taxable / 400 tax-free in ratio
    const int candidate = PanChitCsBuf.GoPctChtNo;
    ASSERT_EQ(candidate, 142530);

    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goPosConn.transDepth(), 0);

    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctChtNo FROM PanChit")), candidate);
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctTrsKey FROM PanChit")), QStringLiteral("8800000000"));
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctTrsKey FROM PanChitCs WHERE PctYear <> 0")), 0);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit")), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctJunsong FROM PanChit")), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT SUM(PcgSeqNo) FROM PanGods WHERE PcgChtNo = ?"), {candidate}), 1 + 2);
    EXPECT_EQ(posInt(QStringLiteral("SELECT SUM(PcgSeqNo) FROM PanGodsCs WHERE PcgChtNo = ?"), {candidate}), 3 + 7);

    // The receipt: 1000 of 800 + 400 at ratio 0.83 gives 664 + 332, the taxable part takes 4.
    EXPECT_EQ(PanMoneyCsBuf.GcPmoTax, Currency(668));
    EXPECT_EQ(PanMoneyCsBuf.GcPmoNTax, Currency(332));
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoHab FROM PanMoney")), 1000);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney")), candidate);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PmoChtNo FROM PanMoneyCs")), candidate);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctMoneyBillNo FROM PanChitCs WHERE PctYear <> 0")),
              posInt(QStringLiteral("SELECT PmoNo FROM PanMoneyCs")));
    // No intent and no pending row is left.
    EXPECT_EQ(PendingSaleCommit(), -1);
}

TEST_P(SaleWriter, AnAmountEqualToItsPartsIsNotSplitAndSignsAreKept)
{
    ResetJournal();
    const auto split = [](int money, int tax, int ntax) {
        ClearPanMoneyCs();
        PanMoneyCsBuf.GcPmoMoney = Currency(money);
        PanMoneyCsBuf.GcPmoTax = Currency(tax);
        PanMoneyCsBuf.GcPmoNTax = Currency(ntax);
        SplitMoneyBillTax();
        return std::pair{PanMoneyCsBuf.GcPmoTax.wholePart(), PanMoneyCsBuf.GcPmoNTax.wholePart()};
    };
    EXPECT_EQ(split(1000, 800, 400), (std::pair<std::int64_t, std::int64_t>{668, 332}));
    EXPECT_EQ(split(-1000, -800, -400), (std::pair<std::int64_t, std::int64_t>{-668, -332}));
    EXPECT_EQ(split(1200, 800, 400), (std::pair<std::int64_t, std::int64_t>{800, 400}));
    EXPECT_EQ(PanMoneyCsBuf.GcPmoGum, Currency(0));  // untouched when nothing is split
}

TEST_P(SaleWriter, CardColumnsForOneAndTwoCards)
{
    buildSale(QStringLiteral("100000"), 2);
    payCards(true);
    ASSERT_EQ(WritePanSale(), 1);
    const int two = PanChitCsBuf.GoPctChtNo;
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctCardNo FROM PanChit WHERE PctChtNo = ?"), {two}),
              QStringLiteral("*카드2건승인*"));
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctCdComNo FROM PanChit WHERE PctChtNo = ?"), {two}),
              QStringLiteral("9999"));
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctGamyNo FROM PanChit WHERE PctChtNo = ?"), {two}),
              QStringLiteral("0012+0034"));
    EXPECT_EQ(mainInt(QStringLiteral("SELECT SUM(PcdSeqNo) FROM PanCard WHERE PcdChtNo = ?"), {two}), 1 + 2);

    buildSale(QStringLiteral("100100"), 2);
    payCards(false);
    ASSERT_EQ(WritePanSale(), 1);
    const int one = PanChitCsBuf.GoPctChtNo;
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctCdComNo FROM PanChit WHERE PctChtNo = ?"), {one}),
              QStringLiteral("0012"));
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctCdComName FROM PanChit WHERE PctChtNo = ?"), {one}),
              QStringLiteral("국민카드"));
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard"), QStringLiteral("PcdChtNo = ?"), {one}), 0);
}

TEST_P(SaleWriter, ATakenNumberIsRaisedEverywhere)
{
    // Another counter holds the candidate on the main database, this counter's journal the next.
    buildSale(QStringLiteral("142536"), 1);
    const int candidate = PanChitCsBuf.GoPctChtNo;
    testsupport::addRow(goMainConn, QStringLiteral("PanChit"),
                        {{QStringLiteral("PctYear"), 2026},
                         {QStringLiteral("PctMon"), 12},
                         {QStringLiteral("PctDay"), 12},
                         {QStringLiteral("PctDate"), kToday},
                         {QStringLiteral("PctChtNo"), candidate},
                         {QStringLiteral("PctPosNo"), 9}});
    testsupport::addRow(goPosConn, QStringLiteral("PanChitCs"),
                        {{QStringLiteral("PctYear"), 2026},
                         {QStringLiteral("PctMon"), 12},
                         {QStringLiteral("PctDay"), 12},
                         {QStringLiteral("PctDate"), kToday},
                         {QStringLiteral("PctChtNo"), candidate + 1}});
    payCash(Currency(500));
    ASSERT_EQ(WritePanSale(), 1);
    const int landed = candidate + 2;
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, landed);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = ?"), {kPosNo}), landed);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PcgChtNo FROM PanGods")), landed);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PmoChtNo FROM PanMoney")), landed);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PcgChtNo FROM PanGodsCs")), landed);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PmoChtNo FROM PanMoneyCs")), landed);
    EXPECT_EQ(inJournal(QStringLiteral("142536")), 1);
}

TEST_P(SaleWriter, ReturnLinksBothSlipsAndWithdrawsItsReceipt)
{
    buildSale(QStringLiteral("090000"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    const TPanChitCs original = PanChitCsBuf;

    // The return: the returned slip in PanChitCsBuf3, the return slip negated under its own number.
    setWorkClock(QStringLiteral("091500"));
    PanChitCsBuf3 = original;
    CopySlipDate();
    NegateSale();
    PanChitCsBuf.GoPctChtNo = 91530;
    giCashMode = -1;
    ClearPanMoneyCs();
    PanMoneyCsBuf.GcPmoMoney = Currency(-500);
    PanMoneyCsBuf.GcPmoTax = PanChitCsBuf.GcPctTax;
    ASSERT_EQ(WritePanSale(), 1);

    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss6 FROM PanChitCs WHERE PctChtNo = ?"), {original.GoPctChtNo}), 91530);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss6 FROM PanChitCs WHERE PctChtNo = 91530")), original.GoPctChtNo);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss7 FROM PanChitCs WHERE PctChtNo = 91530")), 20261212);
    // A withdrawn receipt: no bill number on the slip, the row number in Sss8, PctSss5 1 on main.
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctMoneyBillNo FROM PanChitCs WHERE PctChtNo = 91530")), 0);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss8 FROM PanChitCs WHERE PctChtNo = 91530")), 1);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit WHERE PctChtNo = 91530")), 1);
    EXPECT_LT(mainInt(QStringLiteral("SELECT PctHab FROM PanChit WHERE PctChtNo = 91530")), 0);
}

TEST_P(SaleWriter, CreditSlipPaymentRewritesTheHeaderAndAddsNoLines)
{
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 55}, {QStringLiteral("CcdNo"), 55}});
    buildSale(QStringLiteral("080000"), 2);
    PanChitCsBuf.GcPctCstKey = Currency(55);
    PanChitCsBuf.GcPctOisang = PanChitCsBuf.GcPctHab;  // on credit
    PanChitCsBuf.GcPctCstAddGum = PanChitCsBuf.GcPctHab;
    ASSERT_EQ(WritePanSale(), 1);
    const int no = PanChitCsBuf.GoPctChtNo;
    goMainConn.execute(QStringLiteral("UPDATE PanChit SET PctJunsong = 2"));  // sent on by the exchange

    setWorkClock(QStringLiteral("170000"));
    CopySlipDate();
    giCashMode = -2;
    PanChitCsBuf.GcPctOisang = Currency();
    PanChitCsBuf.GcPctMoney = PanChitCsBuf.GcPctHab;
    ASSERT_EQ(WritePanSale(), 1);

    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit")), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods")), 2);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctJunsong FROM PanChit")), 10);
    EXPECT_EQ(mainText(QStringLiteral("SELECT PctWrtTime FROM PanChit")), QStringLiteral("170000"));
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctSss10 FROM PanChitCs WHERE PctChtNo = ?"), {no}), 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs")), 2);
    // The customer's totals are added once per write: the sale and its payment.
    EXPECT_EQ(mainInt(QStringLiteral("SELECT CcdCnt FROM CstCode WHERE CcdKey = 55")), 2);
}

TEST_P(SaleWriter, OfflineRowsWaitWithTheirSentFlagsZero)
{
    TwoDatabases::goOffline();
    buildSale(QStringLiteral("120000"), 2);
    payCash(Currency(2003));
    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctJunsong FROM PanChit")), 0);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PmoJunsong FROM PanMoney")), 0);
    EXPECT_EQ(posInt(QStringLiteral("SELECT PctOnLineChk FROM PanChitCs WHERE PctYear <> 0")), 2);
    EXPECT_EQ(inJournal(QStringLiteral("120000")), 1);
}

TEST_P(SaleWriter, ASwitchToOfflineDuringTheWriteRollsBackAndTheRerunWritesOnce)
{
    buildSale(QStringLiteral("120000"), 2);
    payCash(Currency(2003));
    gSaleWriteHooks.beforeCommit = [] { TwoDatabases::goOffline(); };
    EXPECT_EQ(WritePanSale(), 0);
    gSaleWriteHooks = {};
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(inJournal(QStringLiteral("120000")), 0);
    EXPECT_EQ(PendingSaleCommit(), kSaleWriteBegun);  // the intent waits for the rerun

    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(inJournal(QStringLiteral("120000")), 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit")), 1);  // queued for sending
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs")), 1);
    EXPECT_EQ(PendingSaleCommit(), -1);
}

// Every statement and commit of the write fails once in turn (the main database gone, a key
// refused, a commit lost); the sale stays with the caller and the next write stores it once.
TEST_P(SaleWriter, AFailureAtAnyStepLeavesNothingOpenAndTheRetryWritesOnce)
{
    buildSale(QStringLiteral("110000"), 3);
    payCash(Currency(1000));
    const TPanChitCs sale = PanChitCsBuf;
    const TPanMoneyCs receipt = PanMoneyCsBuf;
    ASSERT_EQ(WritePanSale(), 1);  // counts the steps of one write
    const int steps = db::fault::stepsOf(QStringLiteral("sale-write"));
    ASSERT_GT(steps, 10);
    for (const auto action : {db::fault::Action::Fail, db::fault::Action::UnknownOutcome}) {
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(n);
            const int hour = action == db::fault::Action::Fail ? 12 : 13;
            const QString time = QStringLiteral("%1%2").arg(hour).arg(n, 4, 10, QChar(u'0'));
            PanChitCsBuf = sale;
            PanChitCsBuf.GsPctWrtTime = time;
            PanChitCsBuf3 = PanChitCsBuf;
            PanMoneyCsBuf = receipt;
            db::fault::arm(QStringLiteral("sale-write"), n, action);
            bool failed = false;
            try {
                failed = WritePanSale() != 1;
            } catch (const db::DbError&) {
                failed = true;
            }
            db::fault::disarm();
            EXPECT_EQ(goMainConn.transDepth(), 0);
            EXPECT_EQ(goPosConn.transDepth(), 0);
            if (failed) {
                ASSERT_EQ(WritePanSale(), 1);  // the caller's retry
            }
            EXPECT_EQ(onMain(time), 1);
            EXPECT_EQ(inJournal(time), 1);
            EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoWrtTime = ?"), {time}), 1);
            EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoWrtTime = ?"), {time}), 1);
            EXPECT_EQ(PendingSaleCommit(), -1);
        }
    }
}

// The sale reached the main database and the counter never saw it (its own commit failed after
// the main one, or the main commit's outcome stayed unknown). The cashier pays it again while
// offline: it is journalled and queued at once, nothing blocks the next customer, and the send
// finds it on the main database by its identity and inserts nothing a second time.
TEST_P(SaleWriter, ASaleThatReachedTheMainDatabaseIsRetriedOfflineAndSentOnce)
{
    buildSale(QStringLiteral("150000"), 2);
    payCash(Currency(2003));
    const TPanChitCs sale = PanChitCsBuf;
    const TPanMoneyCs receipt = PanMoneyCsBuf;
    ASSERT_EQ(WritePanSale(), 1);
    const int steps = db::fault::stepsOf(QStringLiteral("sale-write"));  // the last two: main, then POS commit
    const struct {
        const char16_t* time;
        int step;
        db::fault::Action action;
    } cases[] = {{u"150100", steps, db::fault::Action::Fail},
                 {u"150200", steps - 1, db::fault::Action::UnknownOutcome}};
    for (const auto& c : cases) {
        const QString time = QString::fromUtf16(c.time);
        SCOPED_TRACE(time.toStdString());
        PanChitCsBuf = sale;
        PanChitCsBuf.GsPctWrtTime = time;
        PanChitCsBuf3 = PanChitCsBuf;
        PanMoneyCsBuf = receipt;
        db::fault::arm(QStringLiteral("sale-write"), c.step, c.action);
        EXPECT_THROW(WritePanSale(), db::DbError);
        db::fault::disarm();
        ASSERT_EQ(onMain(time), 1);
        EXPECT_EQ(inJournal(time), 0);
        EXPECT_GE(PendingSaleCommit(), kSaleWriteBegun);

        TwoDatabases::goOffline();
        ASSERT_EQ(WritePanSale(), 1);
        EXPECT_EQ(inJournal(time), 1);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 1);
        EXPECT_EQ(PendingSaleCommit(), -1);

        goMainConn.open(dbs_->mainText());
        giDbOnLine = 1;
        PanDataSend();
        EXPECT_EQ(onMain(time), 1);
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoWrtTime = ?"), {time}), 1);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit")), 0);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoney")), 0);
        EXPECT_EQ(inJournal(time), 1);
    }
}

// A write that failed before the main commit left nothing there: its retry may be made offline.
TEST_P(SaleWriter, AWriteThatFailedBeforeTheMainCommitMayBeRetriedOffline)
{
    buildSale(QStringLiteral("140000"), 2);
    payCash(Currency(2003));
    const TPanChitCs sale = PanChitCsBuf;
    const TPanMoneyCs receipt = PanMoneyCsBuf;
    ASSERT_EQ(WritePanSale(), 1);
    const int steps = db::fault::stepsOf(QStringLiteral("sale-write"));

    PanChitCsBuf = sale;
    PanChitCsBuf.GsPctWrtTime = QStringLiteral("140100");
    PanMoneyCsBuf = receipt;
    db::fault::arm(QStringLiteral("sale-write"), steps / 2, db::fault::Action::Fail);  // a statement on main
    EXPECT_THROW(WritePanSale(), db::DbError);
    db::fault::disarm();
    EXPECT_EQ(PendingSaleCommit(), kSaleWriteBegun);

    TwoDatabases::goOffline();
    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit")), 1);
    EXPECT_EQ(inJournal(QStringLiteral("140100")), 1);
}

// The sale's lines go to a server without waiting for their answers, which come with the next
// statement that needs one. A line the main database refuses (a row left under the sale's number)
// fails the whole write there as it would have failed at the line: nothing is left open or
// written, and the retry writes the sale once.
TEST_P(SaleWriter, ALineRefusedByTheMainDatabaseFailsTheWriteAndTheRetryWritesOnce)
{
    const QString time = QStringLiteral("160000");
    buildSale(time, 3);
    payCash(Currency(1000));
    TPanGods stray;
    db::clearRecord(stray);
    stray.GiPcgYear = PanChitCsBuf.GiPctYear;
    stray.GiPcgMon = PanChitCsBuf.GiPctMon;
    stray.GiPcgDay = PanChitCsBuf.GiPctDay;
    stray.GsPcgDate = PanChitCsBuf.GsPctDate;
    stray.GoPcgChtNo = PanChitCsBuf.GoPctChtNo;
    stray.GiPcgSeq = 2;
    db::insertRecord(goMainConn, QStringLiteral("PanGods"), stray);

    try {
        WritePanSale();
        ADD_FAILURE() << "a sale whose line the main database refused was written";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    EXPECT_EQ(goMainConn.transDepth(), 0);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(onMain(time), 0);
    EXPECT_EQ(inJournal(time), 0);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney")), 0);
    EXPECT_EQ(PendingSaleCommit(), kSaleWriteBegun);

    goMainConn.execute(QStringLiteral("DELETE FROM PanGods"));
    ASSERT_EQ(WritePanSale(), 1);
    expectWrittenOnce(time, 3);
}

// The link to the server is cut at the deadline while the lines' answers are still pending (a
// server that stalls on them): the write fails, the main database commits nothing of it, and the
// retry on a new link writes the sale once.
TEST_P(SaleWriter, ALinkCutWhileTheLinesAnswersArePendingLeavesTheSaleToBeWrittenOnce)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "only a server's answers can be pending";
    const auto lineDelay = [](const char* seconds) {
        goMainConn.execute(QStringLiteral("CREATE OR REPLACE FUNCTION stall_line() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$f$ BEGIN PERFORM pg_sleep(%1); RETURN NEW; END $f$")
                               .arg(QString::fromLatin1(seconds)));
    };
    lineDelay("2");
    goMainConn.execute(QStringLiteral(
        "CREATE TRIGGER stall_line BEFORE INSERT ON PanGods FOR EACH ROW EXECUTE FUNCTION stall_line()"));
    const QString time = QStringLiteral("161000");
    buildSale(time, 1);
    payCash(Currency(1000));
    goMainConn.setClientDeadline(700);
    EXPECT_THROW(WritePanSale(), db::DbError);
    EXPECT_EQ(goPosConn.transDepth(), 0);
    EXPECT_EQ(inJournal(time), 0);
    EXPECT_EQ(PendingSaleCommit(), kSaleWriteBegun);

    goMainConn.open(dbs_->mainText());
    giDbOnLine = 1;
    lineDelay("0");
    ASSERT_EQ(WritePanSale(), 1);
    expectWrittenOnce(time, 1);
}

TEST_P(SaleWriter, CashReceiptIssuedAndWithdrawnForAStoredSlip)
{
    buildSale(QStringLiteral("100000"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    const int no = PanChitCsBuf.GoPctChtNo;
    for (const int amount : {2003, -2003}) {
        ClearPanMoneyCs();
        PanMoneyCsBuf.GcPmoMoney = Currency(amount);
        PanMoneyCsBuf.GcPmoTax = Currency(amount);
        PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("0101234'5678");
        ASSERT_EQ(WriteCashReceiptForSlip(), 1);
        const int billNo = posInt(QStringLiteral("SELECT PctMoneyBillNo FROM PanChitCs WHERE PctChtNo = ?"), {no});
        EXPECT_EQ(billNo, amount > 0 ? PanMoneyCsBuf.GoPmoNo : 0);
        EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit WHERE PctChtNo = ?"), {no}), amount > 0 ? 1 : 0);
    }
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoChtNo = ?"), {no}), 2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoChtNo = ?"), {no}), 2);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT PctJunsong FROM PanChit WHERE PctChtNo = ?"), {no}), 1);
}

// A cash receipt for a stored slip failing at every statement and commit in turn, its main
// commit also of unknown outcome; the caller's retry leaves it in both databases once. A receipt
// an online attempt may have left on the main database is not queued offline.
TEST_P(SaleWriter, ACashReceiptFailingAtAnyStepIsWrittenOnceByTheRetry)
{
    buildSale(QStringLiteral("100000"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    const TPanChitCs slip = PanChitCsBuf;
    int issued = 0;
    const auto issue = [&](int amount) {
        PanChitCsBuf = slip;
        ClearPanMoneyCs();
        PanMoneyCsBuf.GcPmoMoney = Currency(amount);
        PanMoneyCsBuf.GcPmoTax = Currency(amount);
        PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
        PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("A%1").arg(++issued, 6, 10, QChar(u'0'));
        return PanMoneyCsBuf.GsPmoCmitNo;
    };
    const auto onceEach = [&](const QString& approval) {
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"), {approval}), 1);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = ? AND PmoYear <> 0"),
                            {approval}),
                  1);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 0);
    };
    issue(3000);
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);
    const int steps = db::fault::stepsOf(QStringLiteral("cash-receipt-write"));
    ASSERT_GT(steps, 5);
    for (const auto action : {db::fault::Action::Fail, db::fault::Action::UnknownOutcome}) {
        for (int n = 1; n <= steps; ++n) {
            SCOPED_TRACE(testing::Message() << (action == db::fault::Action::Fail ? "fail" : "unknown") << " at " << n);
            const int amount = n % 2 == 0 ? 3000 : -3000;
            const QString approval = issue(amount);
            db::fault::arm(QStringLiteral("cash-receipt-write"), n, action);
            bool failed = false;
            try {
                failed = WriteCashReceiptForSlip() != 1;
            } catch (const db::DbError&) {
                failed = true;
            }
            db::fault::disarm();
            EXPECT_EQ(goMainConn.transDepth(), 0);
            EXPECT_EQ(goPosConn.transDepth(), 0);
            const bool intentLeft =
                countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")) > 0;
            if (failed && intentLeft) {
                TwoDatabases::goOffline();
                EXPECT_THROW(WriteCashReceiptForSlip(), db::DbError);
                EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoney")), 0);
                goMainConn.open(dbs_->mainText());
                giDbOnLine = 1;
            }
            if (failed) {
                ASSERT_EQ(WriteCashReceiptForSlip(), 1);  // the caller's retry
            }
            onceEach(approval);
            const int journalNo =
                posInt(QStringLiteral("SELECT PmoNo FROM PanMoneyCs WHERE PmoCmitNo = ? AND PmoYear <> 0"), {approval});
            EXPECT_EQ(posInt(QStringLiteral("SELECT PctMoneyBillNo FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"),
                             {slip.GoPctChtNo}),
                      amount > 0 ? journalNo : 0);
            EXPECT_EQ(mainInt(QStringLiteral("SELECT PctSss5 FROM PanChit WHERE PctChtNo = ?"), {slip.GoPctChtNo}),
                      amount > 0 ? 1 : 0);
        }
    }
}

TEST_P(SaleWriter, DeliveryRecordOfACustomerWithoutAName)
{
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 56},
                         {QStringLiteral("CcdNo"), 560},
                         {QStringLiteral("CcdName"), QStringLiteral("  ")},
                         {QStringLiteral("CcdBarcode"), QStringLiteral("01099998888")}});
    ClearBdlChitCs();
    testsupport::setSlipDate(BdlChitCsBuf, 2026, 12, 12);
    BdlChitCsBuf.GcBctCstKey = Currency(56);
    BdlChitCsBuf.GcBctHab = Currency(5000);
    {
        db::Transaction t(goMainConn);
        WriteDlvChit();
        t.commit();
    }
    EXPECT_EQ(mainText(QStringLiteral("SELECT DlvName FROM DlvChit")), QStringLiteral("*신규*"));
    EXPECT_EQ(mainText(QStringLiteral("SELECT DlvTele FROM DlvChit")), QStringLiteral("01099998888"));
    EXPECT_EQ(mainInt(QStringLiteral("SELECT DlvBdlKey FROM DlvChit")), 560);
    EXPECT_EQ(mainInt(QStringLiteral("SELECT DlvJunsong FROM DlvChit")), 1);
}

KORVANE_INSTANTIATE_ENGINES(SaleWriter);
