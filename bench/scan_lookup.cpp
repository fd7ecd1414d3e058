// The work of one scan at the counter on a catalogue of 200,000 goods: the barcode search
// (FindGdsKeyByBarcode) followed by the goods read (ReadGdsCode, with its analysis row and its
// quantity-rule link), against the bare indexed SELECT of the same goods row.
//
//   Scan<Engine><Path>/scan   clear the goods buffers, FindGdsKeyByBarcode(code, 0), ReadGdsCode
//   Scan<Engine><Path>/raw    SELECT of the goods' 115 columns WHERE the barcode's code key = code
//   Scan<Engine><Path>/find   the barcode search alone
//   Scan<Engine>Online/read   the goods read alone, by a key found beforehand
//
// Path Online searches BarCode (the main database while online); Offline searches the four
// barcode columns of GdsCode (offline, or with giSetKibRbar 1). The codes are the goods' own
// barcodes in a fixed pseudo-random order. After Google Benchmark's table (mean per operation)
// and its ratios, the median of the single operations and the ratio of the medians are given.
//
// The catalogue: untShopMaker's generator (every 4th goods with a box barcode, every 10th and
// 20th with further packing levels, one BarCode row per barcode), an analysis row for every
// goods and a quantity-rule link for every 100th; the tables as the schema makes them, with
// statistics on PostgreSQL (as its autovacuum keeps them) and without on SQLite.
// SQLite: a file in a temporary folder (WAL, synchronous=FULL). PostgreSQL: a throwaway database
// on the cluster whose folder KORVANE_BENCH_PG_DIR names (tests/support/pgcluster.sh start DIR);
// skipped when it is not set.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "records/untCdeType.h"
#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kGoods = benchsupport::smokeSized(200000);

using Shop = benchsupport::BenchDb;

void makeCatalogue(db::Connection& c) { benchsupport::makeScanCatalogue(c, kGoods); }

Shop* sqliteShop()
{
    static const std::unique_ptr<Shop> kept = benchsupport::sqliteBenchDb(makeCatalogue);
    return kept.get();
}

Shop* postgresShop()
{
    static const std::unique_ptr<Shop> kept =
        benchsupport::postgresBenchDb(QStringLiteral("bench_scan_lookup"), makeCatalogue);
    return kept.get();
}

// The goods' own barcodes in a fixed pseudo-random order.
const std::vector<QString>& scanCodes()
{
    static const std::vector<QString> codes = [] {
        std::vector<QString> out;
        std::uint32_t state = 12345;
        for (int n = 0; n < 4096; ++n) {
            state = state * 1664525u + 1013904223u;
            out.push_back(GeneratedGoodsBarcode(1 + static_cast<int>((state >> 8) % kGoods), 0));
        }
        return out;
    }();
    return codes;
}

// The bare SELECT compares the barcode's code key, as the search does, through its index.
const QString& bareSql(db::Engine engine)
{
    static const auto build = [](db::Engine e) {
        return QStringLiteral("SELECT ") + db::selectList(db::columnsOf<TGdsCode>()) +
               QStringLiteral(" FROM GdsCode WHERE ") + db::codeKeySql(e, QStringLiteral("GcdBarcode")) +
               QStringLiteral(" = ?");
    };
    static const QString sqlite = build(db::Engine::SQLite);
    static const QString pg = build(db::Engine::PostgreSQL);
    return engine == db::Engine::PostgreSQL ? pg : sqlite;
}

// Median of the single operations of each benchmark, by name.
std::map<std::string, double>& medians()
{
    static std::map<std::string, double> m;
    return m;
}

enum class Side { Scan, Raw, Find, Read };

void run(benchmark::State& state, const char* engine, Shop* shop, bool online, Side side)
{
    if (!shop) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    goMainConn.aliasOf(shop->conn);
    giDbOnLine = online ? 1 : 2;
    giSetKibRbar = 0;
    const auto& codes = scanCodes();
    std::vector<double> times;
    times.reserve(1 << 16);
    std::size_t n = 0;
    std::int64_t misses = 0;
    // Read side: the keys of the codes, found before the timed work.
    std::vector<Currency> keys;
    if (side == Side::Read) {
        for (const QString& code : codes) {
            FindGdsKeyByBarcode(code, 0);
            keys.push_back(gcFoundKey);
        }
    }
    for (auto _ : state) {
        const QString& code = codes[n++ % codes.size()];
        const auto start = std::chrono::steady_clock::now();
        if (side == Side::Scan) {
            ClearGdsCode();
            ClearGdsAbcd();
            ClearBssNo();
            FindGdsKeyByBarcode(code, 0);
            if (giFoundCount != 1 || !ReadGdsCode(gcFoundKey, Currency()))
                ++misses;
        } else if (side == Side::Find) {
            FindGdsKeyByBarcode(code, 0);
            if (giFoundCount != 1)
                ++misses;
        } else if (side == Side::Read) {
            if (!ReadGdsCode(keys[n % keys.size()], Currency()))
                ++misses;
        } else {
            const db::Recordset rs = goMainConn.query(bareSql(goMainConn.engine()), {db::codeKey(code)});
            if (rs.RecordCount() != 1)
                ++misses;
            benchmark::DoNotOptimize(rs);
        }
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
    if (misses != 0)
        state.SkipWithError("a code was not found exactly once");
    if (!times.empty()) {
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        const double median = times[times.size() / 2];
        state.counters["median_us"] = median;
        medians()[std::string("Scan") + engine + (online ? "Online" : "Offline") +
                  (side == Side::Scan   ? "/scan"
                   : side == Side::Raw  ? "/raw"
                   : side == Side::Find ? "/find"
                                        : "/read")] = median;
    }
    goMainConn.close();
    giDbOnLine = 0;
}

void SqliteOnlineScan(benchmark::State& s) { run(s, "SQLite", sqliteShop(), true, Side::Scan); }
void SqliteOnlineRaw(benchmark::State& s) { run(s, "SQLite", sqliteShop(), true, Side::Raw); }
void SqliteOfflineScan(benchmark::State& s) { run(s, "SQLite", sqliteShop(), false, Side::Scan); }
void SqliteOfflineRaw(benchmark::State& s) { run(s, "SQLite", sqliteShop(), false, Side::Raw); }
void SqliteOnlineFind(benchmark::State& s) { run(s, "SQLite", sqliteShop(), true, Side::Find); }
void SqliteOfflineFind(benchmark::State& s) { run(s, "SQLite", sqliteShop(), false, Side::Find); }
void SqliteRead(benchmark::State& s) { run(s, "SQLite", sqliteShop(), true, Side::Read); }
void PostgresOnlineFind(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), true, Side::Find); }
void PostgresOfflineFind(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), false, Side::Find); }
void PostgresRead(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), true, Side::Read); }
void PostgresOnlineScan(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), true, Side::Scan); }
void PostgresOnlineRaw(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), true, Side::Raw); }
void PostgresOfflineScan(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), false, Side::Scan); }
void PostgresOfflineRaw(benchmark::State& s) { run(s, "PostgreSQL", postgresShop(), false, Side::Raw); }

void printMedians()
{
    std::printf("\n%-24s %14s %14s %8s\n", "work", "scan median", "raw median", "ratio");
    for (const auto& [name, scan] : medians()) {
        const auto slash = name.rfind('/');
        if (slash == std::string::npos || name.substr(slash + 1) != "scan")
            continue;
        const std::string work = name.substr(0, slash);
        const auto raw = medians().find(work + "/raw");
        if (raw == medians().end() || raw->second <= 0)
            continue;
        std::printf("%-24s %11.1f us %11.1f us %7.2fx\n", work.c_str(), scan, raw->second, scan / raw->second);
        for (const char* part : {"/find", "/read"}) {
            const auto p = medians().find(work + part);
            if (p != medians().end())
                std::printf("  %-22s %11.1f us\n", (work + part).c_str(), p->second);
        }
    }
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(SqliteOnlineRaw)->Name("ScanSQLiteOnline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOnlineScan)->Name("ScanSQLiteOnline/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOfflineRaw)->Name("ScanSQLiteOffline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOfflineScan)->Name("ScanSQLiteOffline/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOnlineFind)->Name("ScanSQLiteOnline/find")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOfflineFind)->Name("ScanSQLiteOffline/find")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteRead)->Name("ScanSQLiteOnline/read")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOnlineRaw)->Name("ScanPostgreSQLOnline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOnlineScan)->Name("ScanPostgreSQLOnline/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOfflineRaw)->Name("ScanPostgreSQLOffline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOfflineScan)->Name("ScanPostgreSQLOffline/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOnlineFind)->Name("ScanPostgreSQLOnline/find")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresOfflineFind)->Name("ScanPostgreSQLOffline/find")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresRead)->Name("ScanPostgreSQLOnline/read")->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    const int rc = benchsupport::runBenchmarks(argc, argv);
    printMedians();
    return rc;
}
