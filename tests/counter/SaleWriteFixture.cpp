/*
 * Sets up the two databases and the slip buffers that the sale writer works from. TwoDatabases
 * opens both global connections and marks the counter online; buildSale() then puts lines on the
 * screen and moves them into PanChitCsBuf, and payCash() or payCards() adds the tender to that
 * buffer. The payment helpers read the slip's total, so they come after buildSale(). The fault
 * hook helper cuts the writer off at a main commit.
 */
#include "counter/SaleWriteFixture.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

namespace salewrite {

void queuedByAnEarlierVersion(const QString& wrtTime)
{
    goPosConn.execute(QStringLiteral("DELETE FROM AtqRowCs"));
    goPosConn.execute(QStringLiteral("DELETE FROM PanAttempt"));
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctNo = 0 WHERE PctWrtTime = ?"), {wrtTime});
}

void cutAfterMainCommit(bool killed)
{
    // The flags live inside the lambda, so calling the function again starts with both cleared.
    db::setFaultHook(
        [killed, dead = false, seen = false](const db::Connection& c, db::FaultStep step, const QString& sql) mutable {
            // Tested before the database check, so that after the death the POS database fails as
            // well.
            if (dead)
                throw db::DbError(QStringLiteral("injected: the counter died"));
            // POS calls are ignored, so a commit there between the header's insert and the main
            // commit does not use up the fault.
            if (c.databaseName() == goPosConn.databaseName())
                return;
            if (step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("INSERT INTO PanChit")))
                seen = true;
            if (!seen || step != db::FaultStep::Committed)
                return;
            // Cleared before throwing, so a retry's commits go through until another header insert
            // sets it again.
            seen = false;
            if (killed) {
                dead = true;
                throw db::DbError(QStringLiteral("injected: the counter died"));
            }
            throw db::DbError(QStringLiteral("injected: the main commit's answer is lost"), {},
                              db::DbError::Kind::UnknownOutcome);
        });
}

void setWorkClock(const QString& hhmmss)
{
    gsWorkDate = kToday;
    // The split date has to agree with kToday.
    giWorkYear = 2026;
    giWorkMon = 12;
    giWorkDay = 12;
    gsWorkTime = hhmmss;
    giSetPosNo = kPosNo;
    gcLogPsnKey = Currency(7);
}

void buildSale(const QString& hhmmss, int lines)
{
    // This empties gSaleHooks too, so a caller with recording hooks must save them and put them
    // back.
    ResetSaleState();
    ResetJournal();
    setWorkClock(hhmmss);
    Currency total;
    for (int n = 1; n <= lines; ++n) {
        SaleRecorder::putLine(n, 100 + n, QStringLiteral("88010000%1").arg(n, 5, 10, QChar(u'0')), 1, 1000 + n);
        total += Currency(1000 + n);
    }
    gcTotHab = total;
    ScreenToPanChit();
    giCashMode = 0;
    // Copied before any tender is added: payCash() and payCards() change only PanChitCsBuf, so
    // this copy stays unpaid.
    PanChitCsBuf3 = PanChitCsBuf;
}

void payCash(Currency receipt)
{
    TPanChitCs& h = PanChitCsBuf;
    h.GcPctMoney = h.GcPctHab;
    h.GcPctRGum = h.GcPctHab;
    ClearPanMoneyCs();
    // With no receipt the money buffer stays cleared. Otherwise the tax amounts come from the
    // whole slip, whatever the receipt's amount.
    if (!receipt.isZero()) {
        PanMoneyCsBuf.GcPmoMoney = receipt;
        PanMoneyCsBuf.GcPmoTax = h.GcPctTax;
        PanMoneyCsBuf.GcPmoNTax = h.GcPctNTax;
        PanMoneyCsBuf.GcPmoZTax = h.GcPctZTax;
        PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
        PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("123456789");
    }
}

void payCards(bool two)
{
    TPanChitCs& h = PanChitCsBuf;
    ClearPanMoneyCs();
    // Two cards need a total above 1000 for slot 2 to get a positive amount: 3006 splits into 1000
    // and 2006.
    const Currency first = two ? Currency(1000) : h.GcPctHab;
    h.GcPctCard1 = first;
    h.GsPctCardNo1 = QStringLiteral("4518-42**-****-1234");
    h.GiPctCdComNo1 = 12;
    h.GsPctCdComName1 = QStringLiteral("국민카드");
    h.GsPctCmitNo1 = QStringLiteral("30012345");
    h.GsPctCmitDate1 = kToday;
    h.GsPctGamyNo1 = QStringLiteral("G1");
    if (two) {
        h.GcPctCard2 = h.GcPctHab - first;
        h.GsPctCardNo2 = QStringLiteral("9410-61**-****-5678");
        h.GiPctCdComNo2 = 34;
        h.GsPctCdComName2 = QStringLiteral("신한카드");
        h.GsPctCmitNo2 = QStringLiteral("30067890");
        h.GsPctCmitDate2 = kToday;
    }
    // Cuts the 19 characters to 16, so slot 1 ends up as 4518-42**-****-1.
    h.GsPctCardNo1 = h.GsPctCardNo1.left(16);
    h.GsPctCardNo2 = h.GsPctCardNo2.left(16);
    h.GcPctCard = h.GcPctCard1 + h.GcPctCard2;
    h.GcPctRGum = h.GcPctHab;
}

int countRows(db::Connection& c, const QString& table, const QString& where, const QVariantList& values)
{
    // Table and condition go into the SQL as text; only the values are bound.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return db::fieldInt(c.scalar(sql, values));
}

TwoDatabases::TwoDatabases(db::Engine mainEngine)
    : main_(std::make_unique<testsupport::TempDatabase>(mainEngine))
    , pos_(std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite))
{
    goMainConn = main_->connect();
    CreateMainDatabase(goMainConn);
    goPosConn = pos_->connect();
    CheckDbTables(goPosConn);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    setWorkClock(QStringLiteral("142536"));
}

TwoDatabases::~TwoDatabases()
{
    // The connections close here, in the body, because the members that own the temporary
    // databases are destroyed after it.
    goMainConn.close();
    goPosConn.close();
    giDbOnLine = 0;
    giCashMode = 0;
    gSaleWriteHooks = {};
    ResetJournal();
    ResetSaleState();
}

void TwoDatabases::goOffline()
{
    // From here on, goMainConn reads and writes the POS database, so row counts taken through it
    // are POS counts.
    goMainConn.aliasOf(goPosConn);
    giDbOnLine = 2;
}

void TwoDatabaseTest::SetUp()
{
    EngineTest::SetUp();
    // A skip in the base SetUp() only returns from that function, so it is checked here. dbs_ then
    // stays null, which TearDown() can reset without harm.
    if (IsSkipped())
        return;
    dbs_ = std::make_unique<TwoDatabases>(GetParam());
}

void TwoDatabaseTest::TearDown() { dbs_.reset(); }

}  // namespace salewrite
