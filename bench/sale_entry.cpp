// One scanned code into the sale on a catalogue of 200,000 goods: ProcessBarcodeEntry from the
// code to the priced line with new totals and its event-log row, as the entry line's Enter runs
// it (the grid only shows the row texts made here).
//
//   SaleEntry<Engine>/scan   a sale with one line, one scan of a goods barcode (offline path: the
//                            goods' own barcode columns, the event-log row into the same database)
//
// After Google Benchmark's table: the median of the single scans and the medians of the two
// shares measured inside them: the goods look-up with its read (FindGdsKeyByBarcode through
// AddGoodsLine) and the event-log write (WritePosLog).
// SQLite: a file in a temporary folder (WAL, synchronous=FULL). PostgreSQL: a throwaway database
// on the cluster whose folder KORVANE_BENCH_PG_DIR names (tests/support/pgcluster.sh start DIR,
// durable settings); skipped when it is not set.

#include "counter/untCodeEntry.h"
#include "counter/untPriceLevels.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "platform/db/Connection.h"
#include "records/untCdeType.h"
#include "sale/untEventLog.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/BenchSupport.h"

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
    CreateTable(c, *FindTableDef(QStringLiteral("TrsPris")));
    CreateTable(c, *FindTableDef(QStringLiteral("PosLogs")));
}

Shop* sqliteShop()
{
    static const std::unique_ptr<Shop> kept = benchsupport::sqliteBenchDb(makeShop);
    return kept.get();
}

Shop* postgresShop()
{
    static const std::unique_ptr<Shop> kept =
        benchsupport::postgresBenchDb(QStringLiteral("bench_sale_entry"), makeShop);
    return kept.get();
}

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
    giDbOnLine = 2;
    giSetKibRbar = 0;
    giSdiStartStep = 2;
    giWorkYear = 2026;
    giWorkMon = 3;
    giWorkDay = 15;
    gsWorkDate = QStringLiteral("20260315");
    gsWorkTime = QStringLiteral("101500");
    std::vector<double> total, lookup, log;
    Clock::time_point lookupStart;
    double lookupNow = 0;
    double logNow = 0;
    gSaleHooks = SaleHooks{};
    // The look-up runs from the dispatch's start to the goods name shown by AddGoodsLine.
    gSaleHooks.showGoodsInfo = [&](const QString&) { lookupNow = micros(lookupStart, Clock::now()); };
    gSaleHooks.writeLineLog = [&](int code, const QString& title, const QString& detail, int number) {
        const auto a = Clock::now();
        WritePosLog(code, title, detail, {}, 0, number);
        logNow += micros(a, Clock::now());
    };
    TSaleLine first;
    first.gcLineGdsKey = Currency(1);
    first.gsLineBarcode = QStringLiteral("0000000001");
    first.gcLineSu = Currency(1);
    std::uint32_t seed = 12345;
    std::int64_t misses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A sale under way: line 1 holds other goods (the first line of a sale also writes the
        // voice companion's mailbox, a synced settings-file replace, measured apart).
        GdsLineClear(0);
        gSaleLines[1] = first;
        gSaleRows[2] = TSaleRow{};
        giCurLine = 2;
        seed = seed * 1664525u + 1013904223u;
        const QString code = GeneratedGoodsBarcode(1 + static_cast<int>((seed >> 8) % kGoods), 0);
        logNow = 0;
        state.ResumeTiming();
        lookupStart = Clock::now();
        ProcessBarcodeEntry(code);
        const auto stop = Clock::now();
        if (gSaleLines[2].gcLineGdsKey.isZero())
            ++misses;
        total.push_back(micros(lookupStart, stop));
        lookup.push_back(lookupNow);
        log.push_back(logNow);
    }
    if (misses != 0)
        state.SkipWithError("a code did not become a line");
    const std::string name = std::string("SaleEntry") + engine;
    report()[name + " total"] = total;
    report()[name + " look-up"] = lookup;
    report()[name + " event log"] = log;
    state.counters["median_us"] = benchsupport::median(total);
    gSaleHooks = SaleHooks{};
    GdsLineClear(0);
    goMainConn.close();
    giDbOnLine = 0;
    giSdiStartStep = 0;
}

void SqliteScan(benchmark::State& s) { run(s, "SQLite", sqliteShop()); }
void PostgresScan(benchmark::State& s) { run(s, "PostgreSQL", postgresShop()); }

}  // namespace

BENCHMARK(SqliteScan)->Name("SaleEntrySQLite/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresScan)->Name("SaleEntryPostgreSQL/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    const int rc = benchsupport::runBenchmarks(argc, argv);
    benchsupport::printReport("median of the single scans", 32);
    return rc;
}
