// The start's reads of the shop's data against the main database: a read that fails (once, or for
// a while) never lets a writer guess what it should have given. A shop that splits its sales
// tables by month keeps every sale, queued offline before the start or sold after it, in the
// month's tables of the main database, once; an unsplit shop in its plain tables.

#include "counter/SdiRunFixture.h"
#include "counter/untPayRun.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "payment/untCash.h"
#include "platform/db/Connection.h"
#include "sale/untSaleLines.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace salewrite;
using namespace sdirun;

namespace {

class StartReads : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        gsSetMainDB = dbs_->mainText();
        gsSetPosDB = dbs_->posText();
        // The shop's month copies for the work date's month (December 2026), as the shop tool lays them.
        CreateMonthlyTables(goMainConn, 2026, 12, 2026, 12);
        mainName_ = goMainConn.databaseName();
        cashDialog = [] {
            CashOpen();
            if (gCash.mode == 0)
                PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            ASSERT_EQ(CashWriteExecute(false, true), CashWriteResult::Written);
        };
    }
    void TearDown() override
    {
        db::setFaultHook({});
        gsSetMainDB.clear();
        gsSetPosDB.clear();
        giKibMultiTable = 0;
        SdiRunTest::TearDown();
    }

    // The registry's reads on the main database fail: the next one only, or every one until lifted.
    void failRegistryReads(bool forAWhile)
    {
        failing_ = forAWhile ? -1 : 1;
        db::setFaultHook([this](const db::Connection& c, db::FaultStep at, const QString& sql) {
            if (at != db::FaultStep::Statement || failing_ == 0 || c.databaseName() != mainName_ ||
                !sql.contains(u"FROM KibRegistry") || !sql.contains(u"RegKey = ?"))
                return;
            if (failing_ > 0)
                --failing_;
            throw db::DbError(QStringLiteral("injected: the main database does not answer the read"));
        });
    }
    void liftFailure() { failing_ = 0; }

    // The logon online, then the start's reads and its exchange in the order the sales screen
    // runs them; the exchange sends the queue only online, as its window does.
    void start()
    {
        giKibMultiTable = 0;  // a new run of the program: nothing read yet
        giDbOnLine = 1;
        ASSERT_EQ(DbConnect(), 0);
        ASSERT_EQ(giDbOnLine, 1);
        (void)RunStartRead(StartRead::Registry);
        giCodeRecvOnly = 0;
        DataRecSendSteps steps = DefaultDataRecSendSteps();
        steps.receive = [] {};
        steps.hangulTables = [] {};
        const QString told = RunDataRecSend(steps);
        EXPECT_EQ(told, QString()) << told.toStdString();
        (void)RunStartRead(StartRead::ShopRecord);
        (void)RunStartRead(StartRead::Settings);
    }
    // The screen's timer: the probe, then the reads still due.
    static void tick()
    {
        ProbeOnline();
        if (StartReadsDue())
            RunDueStartReads();
    }
    // A one-line cash sale paid from the screen at that time.
    void sell(const QString& time)
    {
        setWorkClock(time);
        putSale(1);
        StartPayment();
        ASSERT_EQ(CountSaleLines(), 0) << "the sale was written";
    }
    // Where the main database holds the sale of that time, read directly.
    int onMain(const QString& table, const QString& time) const
    {
        db::Connection c;
        c.open(dbs_->mainText());
        return db::fieldInt(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PctWrtTime = ?").arg(table), {time}));
    }

    int failing_ = 0;
    QString mainName_;
};

}  // namespace

TEST_P(StartReads, AReadThatFailedNeverSendsASaleIntoTheTablesOfAnotherSplit)
{
    enum class Sale { Queued, New };
    int row = 0;
    for (const bool forAWhile : {false, true})
        for (const bool split : {true, false})
            for (const Sale kind : {Sale::Queued, Sale::New}) {
                ++row;
                const QString time = QString::number(90000 + 100 * row).rightJustified(6, QChar(u'0'));
                SCOPED_TRACE(std::string(forAWhile ? "failing for a while, " : "failing once, ") +
                             (split ? "month-split shop, " : "unsplit shop, ") +
                             (kind == Sale::Queued ? "queued sale" : "new sale"));
                const QString right = split ? QStringLiteral("PanChit2612") : QStringLiteral("PanChit");
                const QString wrong = split ? QStringLiteral("PanChit") : QStringLiteral("PanChit2612");
                // The shop's setting, and a counter that read it at its last start.
                giDbOnLine = 1;
                ASSERT_EQ(DbConnect(), 0);
                SetRegInt(QStringLiteral("KibMultiTable"), split ? 1 : 0, 0);
                if (kind == Sale::Queued) {
                    ASSERT_EQ(SwitchMainOffline(), 1);
                    sell(time);
                }

                failRegistryReads(forAWhile);
                start();
                if (kind == Sale::New) {
                    tick();
                    sell(time);
                }
                tick();
                // Nothing in the other split's table, ever; at most once in its own.
                EXPECT_EQ(onMain(wrong, time), 0);
                EXPECT_LE(onMain(right, time), 1);

                // The next start reads the setting: the sale is on the main database once, where the
                // shop keeps it.
                liftFailure();
                start();
                tick();
                EXPECT_EQ(onMain(right, time), 1);
                EXPECT_EQ(onMain(wrong, time), 0);
                EXPECT_FALSE(StartReadsDue());
            }
}

KORVANE_INSTANTIATE_ENGINES(StartReads);
