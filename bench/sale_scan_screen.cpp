// One scanned code on the sales screen, offscreen, on a catalogue of 200,000 goods: from the Enter
// key on the entry line to the new line painted in the grid with the new totals; the line's
// event-log row is written after that paint, inside the same key handler.
//
//   SaleScanScreen<Engine>/scan   a sale with one line; the code is in the entry line, Enter is
//                                 pressed, the grid and the totals paint, the log row is written
//                                 (Google Benchmark's time: the whole handler)
//
// After Google Benchmark's table: the medians of the single scans, from Enter to the grid and the
// totals painted ("total", the counter median_us), and of the shares measured inside them: the
// goods look-up with its read (from Enter to the goods name shown), the event-log row written
// after the paint, and the whole handler with the row ("with the log row").
// SQLite: a file in a temporary folder (WAL, synchronous=FULL). PostgreSQL: a throwaway database
// on the cluster whose folder KORVANE_BENCH_PG_DIR names (tests/support/pgcluster.sh start DIR,
// durable settings); skipped when it is not set.

#include "counter/frmSdiMain.h"
#include "counter/frmSdiMain_Entry.h"
#include "counter/untPriceLevels.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "platform/db/Connection.h"
#include "sale/untEventLog.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kGoods = benchsupport::smokeSized(200000);

using Shop = benchsupport::BenchDb;

void makeShop(db::Connection& c)
{
    benchsupport::makeScanCatalogue(c, kGoods);
    // What the screen's start reads besides the catalogue (the journal tables in the same database).
    for (const char* t : {"TrsPris", "PosLogs", "KibRegistry", "ComCode", "SleDate", "PsnCode", "TrsCode", "CstCode",
                          "PanChitCs", "PanGodsCs", "PanMoneyCs"})
        CreateTable(c, *FindTableDef(QString::fromLatin1(t)));
}

Shop* sqliteShop()
{
    static const std::unique_ptr<Shop> kept = benchsupport::sqliteBenchDb(makeShop);
    return kept.get();
}

Shop* postgresShop()
{
    static const std::unique_ptr<Shop> kept =
        benchsupport::postgresBenchDb(QStringLiteral("bench_sale_scan_screen"), makeShop);
    return kept.get();
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return QObject::eventFilter(watched, event);
    }

private:
    int& paints_;
};

using benchsupport::Clock;
using benchsupport::micros;
using benchsupport::report;

void run(benchmark::State& state, const char* engine, Shop* shop)
{
    if (!shop) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    goMainConn.aliasOf(shop->conn);
    goPosConn.aliasOf(shop->conn);
    giSetHandScaner = 1;
    giDbOnLine = 2;
    giSetKibRbar = 0;
    giWorkYear = 2026;
    giWorkMon = 3;
    giWorkDay = 15;
    gsWorkDate = QStringLiteral("20260315");
    gsWorkTime = QStringLiteral("101500");
    giSdiStartStep = 0;
    gSaleHooks = SaleHooks{};
    auto screen = std::make_unique<TSdiMainFrm>();
    screen->show();
    QCoreApplication::processEvents();  // the first activation
    screen->Timer1->stop();
    screen->Timer1Timer();
    screen->KibBarcodeTxt->setFocus();
    QCoreApplication::processEvents();

    std::vector<double> total, lookup, log, whole;
    Clock::time_point start;
    double lookupNow = 0;
    const auto showGoods = gSaleHooks.showGoodsInfo;
    gSaleHooks.showGoodsInfo = [&](const QString& text) {
        lookupNow = micros(start, Clock::now());
        showGoods(text);
    };
    // The screen paints the new line and the totals, then the scan writes the line's event-log row.
    Clock::time_point shown;
    // The grid's paints, seen by an event filter (the total's label paints only when its text
    // changed: two scans may come to the same total).
    int paints = 0;
    PaintCounter counter(paints);
    screen->vaSpread1->viewport()->installEventFilter(&counter);
    int paintsShown = 0;
    const auto paintNow = gSdiScreenHooks.paintNow;
    gSdiScreenHooks.paintNow = [&] {
        paints = 0;
        paintNow();
        shown = Clock::now();
        paintsShown = paints;
    };
    gSaleHooks.saveWavSetting = [](const QString&, const QString&) {};
    TSaleLine first;
    first.gcLineGdsKey = Currency(1);
    first.gsLineBarcode = QStringLiteral("0000000001");
    first.gcLineSu = Currency(1);
    std::uint32_t seed = 12345;
    std::int64_t misses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GdsLineClear(0);
        gSaleLines[1] = first;
        for (TSaleRow& r : gSaleRows)
            r = TSaleRow{};
        giCurLine = 2;
        seed = seed * 1664525u + 1013904223u;
        const QString code = GeneratedGoodsBarcode(1 + static_cast<int>((seed >> 8) % kGoods), 0);
        screen->KibBarcodeTxt->setText(code);
        screen->vaSpread1->viewport()->repaint();
        state.ResumeTiming();
        start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(screen->KibBarcodeTxt, &press);
        const auto handled = Clock::now();
        if (gSaleLines[2].gcLineGdsKey.isZero() || screen->KibTotHabLbl->text().isEmpty() || HeldPosLogCount() != 0 ||
            paintsShown == 0)
            ++misses;
        total.push_back(micros(start, shown));
        lookup.push_back(lookupNow);
        log.push_back(micros(shown, handled));
        whole.push_back(micros(start, handled));
    }
    if (misses != 0)
        state.SkipWithError("a code did not become a painted line with its log row");
    const std::string name = std::string("SaleScanScreen") + engine;
    report()[name + " total"] = total;
    report()[name + " look-up"] = lookup;
    report()[name + " event log"] = log;
    report()[name + " with the log row"] = whole;
    state.counters["median_us"] = benchsupport::median(total);
    screen.reset();
    gSaleHooks = SaleHooks{};
    gSdiScreenHooks = SdiScreenHooks{};
    GdsLineClear(0);
    goMainConn.close();
    goPosConn.close();
    giDbOnLine = 0;
    giSdiStartStep = 0;
}

void SqliteScan(benchmark::State& s) { run(s, "SQLite", sqliteShop()); }
void PostgresScan(benchmark::State& s) { run(s, "PostgreSQL", postgresShop()); }

}  // namespace

BENCHMARK(SqliteScan)->Name("SaleScanScreenSQLite/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresScan)->Name("SaleScanScreenPostgreSQL/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallColumnWidths();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    benchsupport::printReport("median of the single scans", 36);
    return 0;
}
