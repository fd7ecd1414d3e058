// Two counters writing sales of the same date on one PostgreSQL main database at the same
// time. Each counter is a process of its own, as in a shop: this test program started twice
// more, running only the worker below.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "records/untChtType.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

constexpr int kSalesPerCounter = 500;
constexpr qint64 kCustomer = 2503070001LL;
constexpr int kYear = 2025, kMon = 3, kDay = 7;

// A sale's own mark, kept in a spare column of every row it writes: counter and sale number.
int saleMark(int posNo, int sale) { return posNo * 100000 + sale; }

// One sale in the sale writer's order: cash receipt, chit, breakdown, customer totals, cards,
// lines, event-log row. Every counter starts its chits from the same numbers, so the second
// counter to write a number always finds it taken.
void writeOneSale(int posNo, int sale)
{
    const QString date = QStringLiteral("20250307");
    const int mark = saleMark(posNo, sale);
    const int candidate = 1000 + sale;

    ClearPanMoneyWr();
    PanMoneyWrBuf.GiPmoYear = kYear, PanMoneyWrBuf.GiPmoMon = kMon, PanMoneyWrBuf.GiPmoDay = kDay;
    PanMoneyWrBuf.GsPmoDate = date;
    PanMoneyWrBuf.GoPmoChtNo = candidate;
    PanMoneyWrBuf.GiPmoPosNo = posNo;
    PanMoneyWrBuf.GcPmoHab = Currency(1000);
    PanMoneyWrBuf.GiPmoSss1 = mark;
    InsertPanMoney(0);

    ClearPanChitWr();
    ClearPanGodsWr();
    ClearPanListWr();
    ClearPanCardWr();
    PanChitWrBuf.GiPctYear = kYear, PanChitWrBuf.GiPctMon = kMon, PanChitWrBuf.GiPctDay = kDay;
    PanChitWrBuf.GsPctDate = date;
    PanChitWrBuf.GoPctChtNo = candidate;
    PanChitWrBuf.GiPctPosNo = posNo;
    PanChitWrBuf.GcPctPsnKey = Currency(posNo);
    PanChitWrBuf.GcPctHab = Currency(3000);
    PanChitWrBuf.GcPctCstKey = Currency::fromWhole(kCustomer);
    PanChitWrBuf.GiPctJunsong = 1;
    PanChitWrBuf.GiPctSss1 = mark;
    PanChitWrBuf.GiPctSss5 = 1;
    InsertPanChit(0);
    const int chtNo = PanChitWrBuf.GoPctChtNo;  // the number the chit landed under

    PanListWrBuf.GiPclYear = kYear, PanListWrBuf.GiPclMon = kMon, PanListWrBuf.GiPclDay = kDay;
    PanListWrBuf.GsPclDate = date;
    PanListWrBuf.GoPclChtNo = chtNo;
    PanListWrBuf.GiPclPosNo = posNo;
    PanListWrBuf.GcPclPsnKey = Currency(posNo);
    PanListWrBuf.GcPclGum01 = Currency(1000);
    PanListWrBuf.GcPclGum02 = Currency(10);
    PanListWrBuf.GiPclSss1 = mark;
    InsertPanList(0);
    AddCstSaleTotals(0);
    if (sale % 4 == 0) {
        for (int slot = 1; slot <= 2; ++slot) {
            TPanCard& c = PanCardWrBuf[static_cast<std::size_t>(slot)];
            c.GiPcdYear = kYear, c.GiPcdMon = kMon, c.GiPcdDay = kDay;
            c.GsPcdDate = date;
            c.GoPcdChtNo = chtNo;
            c.GiPcdPosNo = posNo;
            c.GiPcdSeqNo = slot;
            c.GiPcdSss1 = mark;
        }
    }
    InsertPanCard(0);
    for (int i = 0; i < 3; ++i) {
        TPanGods& g = PanGodsWrBuf[static_cast<std::size_t>(i)];
        g.GiPcgYear = kYear, g.GiPcgMon = kMon, g.GiPcgDay = kDay;
        g.GsPcgDate = date;
        g.GoPcgChtNo = chtNo;
        g.GiPcgSeq = i + 1;
        g.GcPcgGdsKey = Currency::fromWhole(2501011200LL + i);
        g.GcPcgSu = Currency(1);
        g.GcPcgGum = Currency(1000);
        g.GiPcgSss1 = mark;
    }
    InsertPanGods(0);

    ClearPosLogsWr();
    PosLogsWrBuf.GiPlgYear = kYear, PosLogsWrBuf.GiPlgMon = kMon, PosLogsWrBuf.GiPlgDay = kDay;
    PosLogsWrBuf.GsPlgDate = date;
    PosLogsWrBuf.GoPlgChtNo = chtNo;
    PosLogsWrBuf.GsPlgTime = QStringLiteral("120000");
    PosLogsWrBuf.GoPlgNo = 9;
    PosLogsWrBuf.GiPlgPosNo = posNo;
    PosLogsWrBuf.GcPlgPsnKey = Currency(posNo);
    PosLogsWrBuf.GiPlgSel = 9;
    PosLogsWrBuf.GsPlgText2 = QStringLiteral("계산완결");
    PosLogsWrBuf.GiPlgSss1 = 1;
    PosLogsWrBuf.GiPlgSss2 = mark;
    InsertPosLogs(0);
}

// Run only as a child process (see below): one counter writing its sales.
TEST(ChtConcurrencyWorker, DISABLED_WriteSales)
{
    const QString text = qEnvironmentVariable("KORVANE_CHT_WORKER_DB");
    if (text.isEmpty())
        GTEST_SKIP() << "started by ChtConcurrency only";
    const int posNo = qEnvironmentVariableIntValue("KORVANE_CHT_WORKER_POS");
    const QString sync = qEnvironmentVariable("KORVANE_CHT_WORKER_SYNC");
    struct Closer {
        ~Closer() { goMainConn.close(); }
    } closer;
    goMainConn.open(text);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    // Both counters begin at the same moment: ready, then wait for the start signal.
    QFile ready(sync + QStringLiteral("/ready%1").arg(posNo));
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(sync + QStringLiteral("/go"))) {
        ASSERT_LT(waited.elapsed(), 30000) << "no start signal";
        QThread::msleep(2);
    }
    for (int sale = 0; sale < kSalesPerCounter; ++sale) {
        db::Transaction t(goMainConn);
        ASSERT_NO_THROW(writeOneSale(posNo, sale)) << "sale " << sale;
        t.commit();
    }
}

int count(db::Connection& c, const QString& sql) { return db::fieldInt(c.scalar(sql)); }

TEST(ChtConcurrency, TwoCountersWriteSalesOfTheSameDateAtOnce)
{
    if (!testsupport::postgresAvailable())
        GTEST_SKIP() << "no PostgreSQL cluster in this run";
    testsupport::TempDatabase tdb(db::Engine::PostgreSQL);
    db::Connection c = tdb.connect();
    for (const char* t : {"PanChit", "PanGods", "PanList", "PanCard", "PanMoney", "PosLogs", "CstCode"})
        CreateTable(c, *FindTableDef(QString::fromLatin1(t)));
    c.execute(
        QStringLiteral("INSERT INTO CstCode (CcdKey, CcdNo, CcdName, CcdTCnt, CcdCnt, CcdTPanme, CcdPanme, CcdTJumsu, "
                       "CcdJumsu) VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0)"),
        {kCustomer, kCustomer, QStringLiteral("홍길동")});

    // The children use this run's cluster rather than starting their own.
    QTemporaryDir pgDir;
    ASSERT_TRUE(pgDir.isValid());
    ASSERT_TRUE(testsupport::shareClusterWith(pgDir.path()));
    QTemporaryDir sync;
    ASSERT_TRUE(sync.isValid());
    std::vector<std::unique_ptr<QProcess>> counters;
    for (int posNo : {1, 2}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_TEST_PG_DIR"), pgDir.path());
        env.insert(QStringLiteral("KORVANE_CHT_WORKER_DB"), tdb.connectionText());
        env.insert(QStringLiteral("KORVANE_CHT_WORKER_POS"), QString::number(posNo));
        env.insert(QStringLiteral("KORVANE_CHT_WORKER_SYNC"), sync.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=ChtConcurrencyWorker.DISABLED_WriteSales")});
        ASSERT_TRUE(p->waitForStarted(10000));
        counters.push_back(std::move(p));
    }
    QElapsedTimer startup;
    startup.start();
    while (!QFile::exists(sync.filePath(QStringLiteral("ready1"))) ||
           !QFile::exists(sync.filePath(QStringLiteral("ready2")))) {
        ASSERT_LT(startup.elapsed(), 30000) << "the counters did not start";
        QThread::msleep(2);
    }
    {
        QFile go(sync.filePath(QStringLiteral("go")));
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    }
    QElapsedTimer timer;
    timer.start();
    for (auto& p : counters) {
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString out = QString::fromUtf8(p->readAll());
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
    std::printf("two counters, %d sales each: %lld ms\n", kSalesPerCounter, static_cast<long long>(timer.elapsed()));

    const int total = 2 * kSalesPerCounter;
    // Every sale once, each under a number of its own.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanChit")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PctSss1) FROM PanChit")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PctChtNo) FROM PanChit")), total);
    // Lines, breakdown, cards and log rows under the number their own chit landed under.
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanChit h WHERE (SELECT COUNT(*) FROM PanGods g WHERE "
                                      "g.PcgChtNo = h.PctChtNo AND g.PcgSss1 = h.PctSss1) = 3")),
              total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanGods")), 3 * total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanChit h JOIN PanList l ON l.PclChtNo = h.PctChtNo AND "
                                      "l.PclSss1 = h.PctSss1")),
              total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanList")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanCard d JOIN PanChit h ON d.PcdChtNo = h.PctChtNo AND "
                                      "d.PcdSss1 = h.PctSss1")),
              2 * (total / 4));
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PosLogs o JOIN PanChit h ON o.PlgChtNo = h.PctChtNo AND "
                                      "o.PlgSss2 = h.PctSss1")),
              total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PosLogs")), total);
    // One cash receipt per sale, each under a number of its own (a retry may leave a gap).
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(*) FROM PanMoney")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PmoSss1) FROM PanMoney")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT COUNT(DISTINCT PmoNo) FROM PanMoney")), total);
    EXPECT_EQ(count(c, QStringLiteral("SELECT MIN(PmoNo) FROM PanMoney")), 1);
    // The customer counted every visit.
    EXPECT_EQ(count(c, QStringLiteral("SELECT CcdTCnt FROM CstCode")), total);
    EXPECT_EQ(db::fieldMoney(c.scalar(QStringLiteral("SELECT CcdTPanme FROM CstCode"))), Currency(1000 * total));
}

}  // namespace
