// The sale writer killed at every statement and commit of a payment: a cash sale with its
// receipt, a two-card sale with its pending saves, a return, and a cash receipt issued later for
// a stored slip (killed in its own writer). After each kill a fresh process
// resumes as the sales screen does at its start; every sale is then in both databases exactly
// once, or in neither and still recoverable, and never payable twice.

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untAttempt.h"
#include "journal/untDbPanme.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace salewrite;

namespace {

const char* const kEnvMain = "KORVANE_KILL_MAIN";
const char* const kEnvPos = "KORVANE_KILL_POS";
const char* const kEnvKind = "KORVANE_KILL_KIND";  // cash, cards, return, receipt
const char* const kEnvTime = "KORVANE_KILL_TIME";
const char* const kEnvMode = "KORVANE_KILL_MODE";  // pay, resume

void openBoth()
{
    goMainConn.open(qEnvironmentVariable(kEnvMain));
    goPosConn.open(qEnvironmentVariable(kEnvPos));
    giDbOnLine = 1;
    giKibMultiTable = 0;
    setWorkClock(QStringLiteral("080000"));
    MakeAttemptTableOnMain();  // as the start of the sales screen does
}

// The phase a run of that kind is killed in.
QString phaseOf(const QString& kind)
{
    return kind == u"receipt" ? QStringLiteral("cash-receipt-write") : QStringLiteral("payment");
}

// A cash sale stored without a receipt, then a receipt issued for it as a stored slip.
void issueReceipt(const QString& time)
{
    buildSale(time, 3);
    payCash();
    while (WritePanSale() != 1) {}
    ClearPanMoneyCs();
    PanMoneyCsBuf.GcPmoMoney = Currency(2000);
    PanMoneyCsBuf.GcPmoTax = Currency(2000);
    PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
    PanMoneyCsBuf.GsPmoCmitNo = time;
    while (WriteCashReceiptForSlip() != 1) {}
    std::printf("STEPS=%d\n", db::fault::stepsOf(phaseOf(QStringLiteral("receipt"))));
}

// The payment run of one sale, as the payment dialog drives the writers.
void pay(const QString& kind, const QString& time)
{
    if (kind == u"receipt") {
        issueReceipt(time);
        return;
    }
    if (kind == u"return") {  // the slip to be returned, written before the payment
        buildSale(QStringLiteral("08") + time.mid(2), 2);
        payCash();
        while (WritePanSale() != 1) {}
    }
    const TPanChitCs original = PanChitCsBuf;
    db::fault::Phase phase(QStringLiteral("payment"));
    buildSale(time, 3);
    if (kind == u"return") {
        PanChitCsBuf3 = original;
        NegateSale();
        giCashMode = -1;
    }
    SaveWatSlip(1);
    const QString watDate = WatChitCsBuf.GsWctDate;
    const int watNo = WatChitCsBuf.GoWctChtNo;
    if (kind == u"cards") {
        payCards(true);
        SavePendingSale(1, 1, 0);
        SavePendingSale(1, 1, 1);
    } else if (kind == u"cash") {
        payCash(Currency(2000));
    } else {
        payCash();
    }
    while (WritePanSale() != 1) {}
    SavePendingSale(0, 0, 0);
    RemoveWatSlip(watDate, watNo);
    std::printf("STEPS=%d\n", db::fault::stepsOf(QStringLiteral("payment")));
}

// The start of the sales screen after a crash: the pending sale, when there is one, is paid.
void resume(const QString& time)
{
    setWorkClock(time);
    if (ResumeCashReceiptForSlip() == 1) {
        while (WriteCashReceiptForSlip() != 1) {}
    }
    if (ResumePendingSale() != 1)
        return;
    if (giCashMode == -1) {  // a return takes its own number again (PanChitCsBuf3 keeps the returned key)
        TPanChitCs& h = PanChitCsBuf;
        h.GoPctChtNo = ChitNoFromTime(h.GsPctWrtTime);
        for (TPanGodsCs& g : PanGodsCsBuf)
            if (!g.GcPcgGdsKey.isZero())
                g.GoPcgChtNo = h.GoPctChtNo;
    }
    while (WritePanSale() != 1) {}
    SavePendingSale(0, 0, 0);
}

}  // namespace

// Run only as a child process of SaleWriterKill.
TEST(SaleWriterKillWorker, DISABLED_Run)
{
    if (qEnvironmentVariableIsEmpty(kEnvMain))
        GTEST_SKIP() << "started by SaleWriterKill only";
    struct Closer {
        ~Closer()
        {
            goMainConn.close();
            goPosConn.close();
        }
    } closer;
    openBoth();
    const QString time = qEnvironmentVariable(kEnvTime);
    if (qEnvironmentVariable(kEnvMode) == u"resume")
        resume(time);
    else
        pay(qEnvironmentVariable(kEnvKind), time);
}

namespace {

class SaleWriterKill : public TwoDatabaseTest {
protected:
    void SetUp() override
    {
        TwoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(testsupport::shareClusterWith(pgDir_.path()));
    }

    struct Run {
        bool killed = false;
        int steps = 0;
        QString out;
    };
    Run child(const QString& mode, const QString& kind, const QString& time, int killAt)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (testsupport::postgresAvailable())
            env.insert(QStringLiteral("KORVANE_TEST_PG_DIR"), pgDir_.path());
        env.insert(QString::fromLatin1(kEnvMain), dbs_->mainText());
        env.insert(QString::fromLatin1(kEnvPos), dbs_->posText());
        env.insert(QString::fromLatin1(kEnvKind), kind);
        env.insert(QString::fromLatin1(kEnvTime), time);
        env.insert(QString::fromLatin1(kEnvMode), mode);
        env.remove(QStringLiteral("KORVANE_FAULT"));
        if (killAt > 0)
            env.insert(QStringLiteral("KORVANE_FAULT"), QStringLiteral("%1:%2").arg(phaseOf(kind)).arg(killAt));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SaleWriterKillWorker.DISABLED_Run")});
        EXPECT_TRUE(p.waitForFinished(60000));
        Run r;
        r.out = QString::fromUtf8(p.readAll());
        r.killed = p.exitStatus() == QProcess::CrashExit;
        if (!r.killed) {
            EXPECT_EQ(p.exitCode(), 0) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << r.out.toStdString();
        }
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("STEPS=(\\d+)")).match(r.out);
        if (m.hasMatch())
            r.steps = m.captured(1).toInt();
        return r;
    }

    // The whole state of the sale written at `time` (lines: its goods lines).
    void expectOnceOrAbsent(const QString& kind, const QString& time, int killAt)
    {
        SCOPED_TRACE(QStringLiteral("%1 killed at %2").arg(kind).arg(killAt).toStdString());
        const int main = countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time});
        const int pos = countRows(goPosConn, QStringLiteral("PanChitCs"),
                                  QStringLiteral("PctWrtTime = ? AND PctYear <> 0"), {time});
        ASSERT_LE(main, 1);
        EXPECT_EQ(pos, main);
        EXPECT_EQ(PendingSaleCommit(), -1);  // the resume finished what it found
        EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 0);
        const int heldCopies = countRows(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2"));
        if (main == 1) {
            EXPECT_EQ(heldCopies, 0);  // never payable again
            const int no = db::fieldInt(
                goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = ?"), {time}));
            EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanGods"), QStringLiteral("PcgChtNo = ?"), {no}), 3);
            EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanGodsCs"), QStringLiteral("PcgChtNo = ?"), {no}), 3);
            if (kind == u"cards") {
                EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanCard"), QStringLiteral("PcdChtNo = ?"), {no}), 2);
            }
            if (kind == u"return") {
                EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctSss6 = ?"), {no}), 1);
            }
            if (kind == u"receipt") {  // the slip's flags follow its receipt on both sides
                const int issued =
                    countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoWrtTime = ?"), {time});
                EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"),
                                    QStringLiteral("PctChtNo = ? AND PctSss5 = 1"), {no}),
                          issued);
                EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"),
                                    QStringLiteral("PctChtNo = ? AND PctMoneyBillNo <> 0"), {no}),
                          issued);
            }
        }
        EXPECT_LE(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoWrtTime = ?"), {time}), main);
        EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoWrtTime = ?"), {time}),
                  countRows(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoWrtTime = ? AND PmoYear <> 0"),
                            {time}));
        // A copy left for the cashier is the screen's held copy of this sale; clear it for the next run.
        goPosConn.execute(QStringLiteral("DELETE FROM WatGodsCs"));
        goPosConn.execute(QStringLiteral("DELETE FROM WatChitCs"));
    }

    // The sale of that kind paid once whole, then killed before each of its steps in turn and
    // resumed: written once in both databases or in neither, every time. `hour` keeps the
    // sales' write times apart.
    void everyStep(const QString& kind, int hour)
    {
        const Run full =
            child(QStringLiteral("pay"), kind, QStringLiteral("%1%2").arg(hour).arg(0, 4, 10, QChar(u'0')), 0);
        ASSERT_FALSE(full.killed) << full.out.toStdString();
        ASSERT_GT(full.steps, 5) << full.out.toStdString();
        expectOnceOrAbsent(kind, QStringLiteral("%1%2").arg(hour).arg(0, 4, 10, QChar(u'0')), 0);
        int kills = 0;
        for (int n = 1; n <= full.steps; ++n) {
            const QString time = QStringLiteral("%1%2").arg(hour).arg(n, 4, 10, QChar(u'0'));
            const Run r = child(QStringLiteral("pay"), kind, time, n);
            kills += r.killed ? 1 : 0;
            child(QStringLiteral("resume"), kind, time, 0);
            expectOnceOrAbsent(kind, time, n);
            if (::testing::Test::HasFatalFailure())
                return;
        }
        EXPECT_EQ(kills, full.steps);
    }

    QTemporaryDir pgDir_;
};

}  // namespace

// One test per kind of sale (each kills its own child at every step: a few minutes on a loaded
// machine), so that each stays well inside its time limit.
TEST_P(SaleWriterKill, EveryCashSaleEndsUpOnceInBothDatabasesOrInNeither) { everyStep(QStringLiteral("cash"), 10); }

TEST_P(SaleWriterKill, EveryCardSaleEndsUpOnceInBothDatabasesOrInNeither) { everyStep(QStringLiteral("cards"), 11); }

TEST_P(SaleWriterKill, EveryReturnEndsUpOnceInBothDatabasesOrInNeither) { everyStep(QStringLiteral("return"), 12); }

TEST_P(SaleWriterKill, EverySaleWithACashReceiptEndsUpOnceInBothDatabasesOrInNeither)
{
    everyStep(QStringLiteral("receipt"), 13);
}

KORVANE_INSTANTIATE_ENGINES(SaleWriterKill);
