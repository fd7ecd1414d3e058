// The work of one scan at the counter on a catalogue of 200,000 goods: the barcode search
// (FindGdsKeyByBarcode) followed by the goods read (ReadGdsCode, with its analysis row and its
// quantity-rule link), against the bare indexed SELECT of the same goods row.
//
//   Scan<Engine><Path>/scan   clear the goods buffers, FindGdsKeyByBarcode(code, 0), ReadGdsCode
//   Scan<Engine><Path>/raw    SELECT of the goods' 115 columns WHERE the barcode's code key = code
//   ScanSQLite<Path>/capi     the same SELECT through the SQLite C API on a handle of its own:
//                             prepared once, the key bound, one step, every column read into the
//                             goods record as a caller needs it (integers, money as Currency,
//                             texts as QString); the floor the scan is measured against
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

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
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

// The bare SELECT through the SQLite C API, on a handle of its own to the benchmark's file, with
// the session's page cache; the statement is prepared once.
class CapiReader {
public:
    explicit CapiReader(const QString& file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
        sqlite3_busy_timeout(h_, 5000);
        if (sqlite3_exec(h_, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("cache size");
        const QByteArray sql = bareSql(db::Engine::SQLite).toUtf8();
        if (sqlite3_prepare_v3(h_, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                               nullptr) != SQLITE_OK)
            fail("prepare");
    }
    CapiReader(const CapiReader&) = delete;
    CapiReader& operator=(const CapiReader&) = delete;
    ~CapiReader()
    {
        sqlite3_finalize(stmt_);
        sqlite3_close_v2(h_);
    }

    // The goods of the code into r; the number of rows read.
    int read(const QString& code, TGdsCode& r)
    {
        const QByteArray key = db::codeKey(code).toUtf8();
        sqlite3_bind_text(stmt_, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rows = 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
            ++rows;
            const auto fields = TGdsCode::fields();
            for (std::size_t k = 0; k < fields.size(); ++k)
                std::visit([&](auto m) { readColumn(static_cast<int>(k), r.*m); }, fields[k].member);
        }
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE)
            fail("step");
        return rows;
    }

private:
    void readColumn(int i, int& out) { out = sqlite3_column_int(stmt_, i); }
    void readColumn(int i, qint64& out) { out = sqlite3_column_int64(stmt_, i); }
    void readColumn(int i, QString& out)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        out = p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
    }
    void readColumn(int i, Currency& out)
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            out = Currency::fromWhole(sqlite3_column_int64(stmt_, i));
            break;
        case SQLITE_FLOAT:
            out = Currency::fromDoubleRounded(sqlite3_column_double(stmt_, i)).value_or(Currency());
            break;
        default:
            out = Currency();
            break;
        }
    }
    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string(what) + ": " + (h_ ? sqlite3_errmsg(h_) : "no handle"));
    }

    sqlite3* h_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The reader, its page cache warmed by one read of every code (the layer's session has read the
// catalogue's pages while writing it).
CapiReader& capiReader()
{
    static CapiReader reader(sqliteShop()->dir->filePath(QStringLiteral("bench.db")));
    static const bool warmed = [] {
        TGdsCode goods;
        for (const QString& code : scanCodes())
            reader.read(code, goods);
        return true;
    }();
    (void)warmed;
    return reader;
}

// Median of the single operations of each benchmark, by name.
std::map<std::string, double>& medians()
{
    static std::map<std::string, double> m;
    return m;
}

enum class Side { Scan, Raw, Capi, Find, Read };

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
    CapiReader* capi = side == Side::Capi ? &capiReader() : nullptr;
    TGdsCode capiRecord;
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
        } else if (side == Side::Capi) {
            if (capi->read(code, capiRecord) != 1)
                ++misses;
            benchmark::DoNotOptimize(capiRecord);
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
                   : side == Side::Capi ? "/capi"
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
void SqliteOnlineCapi(benchmark::State& s) { run(s, "SQLite", sqliteShop(), true, Side::Capi); }
void SqliteOfflineCapi(benchmark::State& s) { run(s, "SQLite", sqliteShop(), false, Side::Capi); }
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
    std::printf("\n%-24s %11s %11s %11s %9s %9s\n", "work", "scan", "raw", "capi", "scan/raw", "scan/capi");
    for (const auto& [name, scan] : medians()) {
        const auto slash = name.rfind('/');
        if (slash == std::string::npos || name.substr(slash + 1) != "scan")
            continue;
        const std::string work = name.substr(0, slash);
        const auto raw = medians().find(work + "/raw");
        if (raw == medians().end() || raw->second <= 0)
            continue;
        std::printf("%-24s %8.1f us %8.1f us", work.c_str(), scan, raw->second);
        const auto capi = medians().find(work + "/capi");
        if (capi != medians().end() && capi->second > 0)
            std::printf(" %8.1f us %8.2fx %8.2fx\n", capi->second, scan / raw->second, scan / capi->second);
        else
            std::printf(" %11s %8.2fx %9s\n", "-", scan / raw->second, "-");
        for (const char* part : {"/find", "/read"}) {
            const auto p = medians().find(work + part);
            if (p != medians().end())
                std::printf("  %-22s %8.1f us\n", (work + part).c_str(), p->second);
        }
    }
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(SqliteOnlineRaw)->Name("ScanSQLiteOnline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOnlineCapi)->Name("ScanSQLiteOnline/capi")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOnlineScan)->Name("ScanSQLiteOnline/scan")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOfflineRaw)->Name("ScanSQLiteOffline/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteOfflineCapi)->Name("ScanSQLiteOffline/capi")->Unit(benchmark::kMicrosecond)->UseRealTime();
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
