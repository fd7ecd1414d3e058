#pragma once
// Shared helpers of the benchmark programs: the program main (a Qt core application around
// Google Benchmark) and a temporary folder removed when the program ends.

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// The median of the samples (reorders them); 0 without any.
double median(std::vector<double>& samples);

using Clock = std::chrono::steady_clock;
// Microseconds from a to b.
double micros(Clock::time_point a, Clock::time_point b);

// Sample series a program measures inside its benchmarks, by name, for printReport.
std::map<std::string, std::vector<double>>& report();
// After Google Benchmark's table: the title, then the median of every series of report(), the
// names in a column nameWidth wide.
void printReport(const char* title, int nameWidth);

// The size of a benchmark's data: `size`, or at most `smoke` in a smoke run (the environment sets
// KORVANE_BENCH_SMOKE: CTest runs every benchmark once on little data, so that a benchmark that
// no longer runs is caught, in a few seconds). Catalogues sized by KORVANE_BENCH_GOODS get it there.
int smokeSized(int size, int smoke = 2000);

// Runs the registered benchmarks inside a QCoreApplication (the Qt SQL drivers need one).
// Use as the body of main(). Benchmarks named "<work>/<side>" are compared per work: after
// the usual table, every side's real time is given as a ratio to the side "raw" of the same
// work (the median when repetitions were asked for).
int runBenchmarks(int argc, char** argv);

// A fresh folder under the system temporary folder, removed with everything in it when this
// object goes. Throws std::runtime_error when it cannot be made.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Connection text of a SQLite database file.
QString sqliteConnectionText(const QString& file);
// Opens (creating it) the SQLite database file: the counter's own setting.
void openNewSqlite(db::Connection& c, const QString& file);

// Connection text of a database on the PostgreSQL cluster whose folder KORVANE_BENCH_PG_DIR
// names (tests/support/pgcluster.sh start DIR); empty when no cluster is named.
QString pgConnectionText(const QString& database);

// A new, empty database of that name on the named cluster (an older one of the name is
// dropped first); returns its connection text, empty when no cluster is named.
QString freshPgDatabase(const QString& name);

// A database a benchmark program fills once and keeps while it runs: a SQLite file in a
// temporary folder, or a fresh database on the named PostgreSQL cluster.
struct BenchDb {
    db::Connection conn;
    std::unique_ptr<TempDir> dir;  // SQLite only
};
// The SQLite database, filled by fill.
std::unique_ptr<BenchDb> sqliteBenchDb(const std::function<void(db::Connection&)>& fill);
// The PostgreSQL database of that name, filled by fill; null when no cluster is named.
std::unique_ptr<BenchDb> postgresBenchDb(const QString& name, const std::function<void(db::Connection&)>& fill);

// The catalogue of a scan: `goods` generated goods (untShopMaker's generator, one BarCode row
// per barcode), an analysis row for every goods and a quantity-rule link for every 100th, with
// statistics on PostgreSQL. Creates GdsCode, GdsAbcd, BssCode, BsnCode and BarCode.
void makeScanCatalogue(db::Connection& c, int goods);

// A cash sale of `lines` goods lines on the sales screen of counter posNo, moved into the slip
// buffers (work date 20250307, the given time) with chit number chtNo and a cash receipt for its
// whole amount, ready for WritePanSale.
void screenSale(int lines, int posNo, int chtNo, const QString& hhmmss);

}  // namespace benchsupport
