// A shop's busy hour: many counters (processes) writing 10-line cash sales with a receipt to one
// PostgreSQL main database at once, each with its own SQLite POS database, through the whole sale
// writer (WritePanSale). Reports the sales per second of all counters together, the median and
// 99th-percentile write time, the failed writes and whether every sale is on the main database
// once, under the number its counter's journal holds.
//
//   KORVANE_BENCH_PG_DIR=DIR bench_sale_write_busy [counters] [seconds]    (default 16, 30)
//
// The cluster is the durable one of tests/support/pgcluster.sh start DIR --durable. Each
// counter is this program started again with --counter.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/Record.h"
#include "records/untChtType.h"
#include "sale/untPanWrite.h"
#include "sale/untSaleLines.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One counter: writes sales until `seconds` have passed since `startAtMs` (epoch ms), then
// prints "RESULT sales failed mismatched" and one "LAT us" line per write.
int runCounter(int posNo, const QString& mainText, qint64 startAtMs, int seconds)
{
    benchsupport::TempDir dir;
    goMainConn.open(mainText);
    benchsupport::openNewSqlite(goPosConn, dir.filePath(QStringLiteral("pos.db")));
    CheckDbTables(goPosConn);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    while (QDateTime::currentMSecsSinceEpoch() < startAtMs)
        QThread::msleep(1);
    const qint64 endAt = startAtMs + seconds * 1000LL;
    int sales = 0;
    int failed = 0;
    int mismatched = 0;
    std::vector<qint64> latencies;
    while (QDateTime::currentMSecsSinceEpoch() < endAt) {
        // A sale of its own, as every customer's is: a new identity (its write time one second on
        // per sale of this counter). One identity kept would find the first sale in the journal
        // and write nothing again.
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        benchsupport::screenSale(10, posNo, 0, QTime(0, 0).addSecs((sales + failed) % 86400).toString(u"HHmmss"));
        QElapsedTimer t;
        t.start();
        try {
            while (WritePanSale() != 1) {}
            latencies.push_back(t.nsecsElapsed() / 1000);
            ++sales;
            if (PanChitWrBuf.GoPctChtNo != PanChitCsBuf.GoPctChtNo)
                ++mismatched;
        } catch (const std::exception& e) {
            ++failed;
            std::fprintf(stderr, "counter %d: %s\n", posNo, e.what());
            ResetJournal();
        }
    }
    std::printf("RESULT %d %d %d\n", sales, failed, mismatched);
    for (qint64 us : latencies)
        std::printf("LAT %lld\n", static_cast<long long>(us));
    goMainConn.close();
    goPosConn.close();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallColumnWidths();
    const QStringList args = app.arguments();
    if (args.size() > 4 && args.at(1) == u"--counter")
        return runCounter(args.at(2).toInt(), args.at(3), args.at(4).toLongLong(), args.at(5).toInt());

    const int counters = args.size() > 1 ? args.at(1).toInt() : 16;
    const int seconds = args.size() > 2 ? args.at(2).toInt() : 30;
    const QString mainText = benchsupport::freshPgDatabase(QStringLiteral("bench_busy_hour"));
    if (mainText.isEmpty()) {
        std::fprintf(stderr, "KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster\n");
        return 1;
    }
    {
        db::Connection c;
        c.open(mainText);
        CreateMainDatabase(c);
    }
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 3000;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 1; i <= counters; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(app.applicationFilePath(), {QStringLiteral("--counter"), QString::number(i), mainText,
                                             QString::number(startAt), QString::number(seconds)});
        procs.push_back(std::move(p));
    }
    long long sales = 0, failed = 0, mismatched = 0;
    std::vector<qint64> lat;
    for (auto& p : procs) {
        p->waitForFinished(seconds * 1000 + 120000);
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n');
        for (const QString& l : lines) {
            const QStringList f = l.split(u' ');
            if (f.value(0) == u"RESULT") {
                sales += f.value(1).toLongLong();
                failed += f.value(2).toLongLong();
                mismatched += f.value(3).toLongLong();
            } else if (f.value(0) == u"LAT") {
                lat.push_back(f.value(1).toLongLong());
            }
        }
        const QByteArray err = p->readAllStandardError();
        if (!err.isEmpty())
            std::fprintf(stderr, "%s", err.constData());
    }
    db::Connection c;
    c.open(mainText);
    const int rows = db::fieldInt(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PanChit")));
    const int distinct = db::fieldInt(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT PctChtNo) FROM PanChit")));
    std::sort(lat.begin(), lat.end());
    const auto pct = [&](double q) {
        return lat.empty()
                   ? 0LL
                   : static_cast<long long>(lat[std::min(lat.size() - 1, static_cast<std::size_t>(q * lat.size()))]);
    };
    std::printf("counters %d, %d s, %d cores: %lld sales (%.1f/s), failed %lld, journal/main number mismatches "
                "%lld\n",
                counters, seconds, QThread::idealThreadCount(), sales, double(sales) / seconds, failed, mismatched);
    std::printf("write time: median %.1f ms, p99 %.1f ms, max %.1f ms\n", pct(0.5) / 1000.0, pct(0.99) / 1000.0,
                lat.empty() ? 0.0 : lat.back() / 1000.0);
    std::printf("main database: %d sale rows for %lld sales, %d distinct numbers (duplicates %d)\n", rows, sales,
                distinct, rows - distinct);
    // A sale on main twice, two sales under one number or a journal that keeps another number
    // than main is a fault of the writer, whatever the load (a sale written offline under load is
    // not: it waits in its counter's queue).
    if (rows > sales || rows != distinct || mismatched > 0) {
        std::printf("ERROR OCCURRED: sales written twice or under numbers other than the journal's\n");
        return 1;
    }
    return 0;
}
