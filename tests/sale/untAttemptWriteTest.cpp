// The sale writer's attempts: each write that may be on the main database is written from its
// intent and found there by its attempt number, on a main database of each engine.

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untAttempt.h"
#include "journal/untDbCreate.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "records/untChtType.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using namespace salewrite;

namespace {

class AttemptWrite : public TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        // One sale written whole tells how many steps a write takes (the last two: main, then POS commit).
        buildSale(QStringLiteral("080000"), 2);
        payCash();
        ASSERT_EQ(WritePanSale(), 1);
        steps_ = db::fault::stepsOf(QStringLiteral("sale-write"));
    }
    void TearDown() override
    {
        db::fault::disarm();
        TwoDatabaseTest::TearDown();
    }
    // A cash sale at `time` whose main commit lands and whose answer is lost: the intent waits.
    void loseAnswer(const QString& time)
    {
        buildSale(time, 2);
        payCash();
        db::fault::arm(QStringLiteral("sale-write"), steps_ - 1, db::fault::Action::UnknownOutcome);
        EXPECT_THROW(WritePanSale(), db::DbError);
        db::fault::disarm();
        ASSERT_EQ(countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 1);
        ASSERT_GE(PendingSaleCommit(), kSaleOutcomeUnknown);
    }
    static Currency money(db::Connection& c, const QString& sql, const QString& time)
    {
        return db::fieldMoney(c.scalar(sql, {time}));
    }
    int steps_ = 0;
};

// After a lost answer the same window is paid otherwise (internal use, points, a voucher, another
// cashier): the attempt on the main database stays as it was and the journal takes it, never the
// new tenders.
TEST_P(AttemptWrite, ATenderChangedAfterALostAnswerIsNotWrittenTheRecordIs)
{
    const struct {
        const char* time;
        void (*change)(TPanChitCs&);
    } cases[] = {
        {"100000", [](TPanChitCs& h) { h.GcPctCSobi = Currency(1000); }},
        {"101000", [](TPanChitCs& h) { h.GcPctCstPntToMoney = Currency(1000); }},
        {"102000", [](TPanChitCs& h) { h.GcPctJaSangpum = Currency(1000); }},
        {"103000", [](TPanChitCs& h) { h.GcPctPsnKey = Currency(8); }},
    };
    for (const auto& c : cases) {
        const QString time = QString::fromLatin1(c.time);
        SCOPED_TRACE(c.time);
        loseAnswer(time);
        const Currency paid = PanChitCsBuf.GcPctMoney;
        c.change(PanChitCsBuf);
        PanChitCsBuf.GcPctMoney = paid - Currency(1000);
        ASSERT_EQ(WritePanSale(), 1);
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 1);
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"),
                            {time}),
                  1);
        for (const char* column : {"PctMoney", "PctCSobi", "PctPsnKey"}) {
            const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE PctWrtTime = ?").arg(QLatin1String(column));
            EXPECT_EQ(
                money(goPosConn, sql.arg(QStringLiteral("PanChitCs")) + QStringLiteral(" AND PctYear <> 0"), time),
                money(goMainConn, sql.arg(QStringLiteral("PanChit")), time))
                << column;
        }
        EXPECT_EQ(money(goPosConn,
                        QStringLiteral("SELECT PctMoney FROM PanChitCs WHERE PctWrtTime = ? AND PctYear <> 0"), time),
                  paid);
        EXPECT_EQ(money(goPosConn,
                        QStringLiteral("SELECT PctPsnKey FROM PanChitCs WHERE PctWrtTime = ? AND "
                                       "PctYear <> 0"),
                        time),
                  Currency(7));
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatWrtTime = ?"), {time}), 1);
        EXPECT_EQ(PendingSaleCommit(), -1);
    }
}

// Main holds the attempt with other rows than its record: a fault, logged and told, never papered
// over; nothing is written and the intent stays.
TEST_P(AttemptWrite, AnAttemptFoundWithOtherRowsIsRefused)
{
    const QString time = QStringLiteral("110000");
    loseAnswer(time);
    goMainConn.execute(QStringLiteral("UPDATE PanAttempt SET PatDigest = ? WHERE PatWrtTime = ?"),
                       {AttemptDigest(QStringLiteral("other")), time});
    try {
        WritePanSale();
        ADD_FAILURE() << "written over another attempt's rows";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), SaleOnMainDiffersText);
    }
    EXPECT_EQ(
        countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"), {time}),
        0);
    EXPECT_GE(PendingSaleCommit(), kSaleOutcomeUnknown);
}

// Two sales rung up in one second with one total are two attempts: each on both databases once,
// each with its own attempt number.
TEST_P(AttemptWrite, TwoSalesOfOneSecondAndOneTotalAreEachWrittenOnce)
{
    for (int k = 0; k < 2; ++k) {
        buildSale(QStringLiteral("120000"), 2);
        payCash();
        ASSERT_EQ(WritePanSale(), 1);
    }
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"),
                        QStringLiteral("PctWrtDate = ? AND PctWrtTime >= "
                                       "'120000'"),
                        {kToday}),
              2);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"),
                        QStringLiteral("PctWrtTime >= '120000' AND "
                                       "PctYear <> 0")),
              2);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatWrtTime >= '120000'")), 2);
    EXPECT_EQ(db::fieldInt(goMainConn.scalar(
                  QStringLiteral("SELECT COUNT(DISTINCT PatAttNo) FROM PanAttempt WHERE PatPosNo = ?"), {kPosNo})),
              3);  // with the sale of the set-up
}

}  // namespace

// A main database made before the table of attempts, whose login may not create it, takes no sale
// without its attempt's row: the counter goes offline and the sale is queued with its attempt,
// for the send once the shop tool has made the table.
TEST_P(AttemptWrite, AMainDatabaseWithoutTheTableOfAttemptsTakesNoSaleTheQueueDoes)
{
    goMainConn.execute(QStringLiteral("DROP TABLE PanAttempt"));
    db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (!c.isAliasOf(goPosConn) && step == db::FaultStep::Statement && sql.contains(QStringLiteral("CREATE TABLE")))
            throw db::DbError(QStringLiteral("injected: permission denied for schema public"));
    });
    EXPECT_EQ(MakeAttemptTableOnMain(), AttemptTable::Absent);
    const QString time = QStringLiteral("120000");
    buildSale(time, 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    db::setFaultHook({});
    EXPECT_NE(giDbOnLine, 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 1);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanAttempt"), QStringLiteral("PatWrtTime = ?"), {time}), 1);
    db::Connection main;
    main.open(dbs_->mainText());
    EXPECT_EQ(countRows(main, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 0);
    CreateMainDatabase(main);  // the table back for the tests after this one
}

// An intent an earlier version left (a small attempt number, whose row may never have gone with
// its write) is looked up by its write time: the sale it landed is neither voided nor written
// twice.
TEST_P(AttemptWrite, AnEarlierVersionsAttemptIsFoundByItsWriteTime)
{
    const QString time = QStringLiteral("130000");
    loseAnswer(time);
    goMainConn.execute(QStringLiteral("DELETE FROM PanAttempt WHERE PatWrtTime = ?"), {time});
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctNo = 5 WHERE PctYear = 0 AND PctWrtTime = ?"), {time});
    EXPECT_TRUE(SaleAttemptUnsettled(PanChitCsBuf, 0));
    EXPECT_GE(PendingSaleCommit(), kSaleOutcomeUnknown);
    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time}), 1);
    EXPECT_EQ(
        countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"), {time}),
        1);
    EXPECT_EQ(PendingSaleCommit(), -1);
}

KORVANE_INSTANTIATE_ENGINES(AttemptWrite);
