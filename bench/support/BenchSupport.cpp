/*
 * Gives the benchmark programs their entry point, their databases and their sale data.
 * runBenchmarks runs the registered benchmarks and, for console output, hands the results to
 * RatioReporter, which collects times per work as they arrive and prints the ratios at the end.
 * The database helpers build on each other: a connection text, then an open connection, then the
 * caller's fill. printReport reads the sample series stored through report(), and screenSale
 * leaves its sale in global sale buffers, so a second call replaces the first sale.
 */
#include "support/BenchSupport.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "journal/untShopMaker.h"
#include "platform/db/Connection.h"
#include "sale/untPanSlip.h"
#include "sale/untPanme.h"
#include "sale/untSaleLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace benchsupport {

int smokeSized(int size, int smoke)
{
    // Only the presence of the variable counts, so an empty value also means a smoke run. With
    // smoke at 2000, a size of 50000 becomes 2000 and a size of 500 stays 500.
    return qEnvironmentVariableIsSet("KORVANE_BENCH_SMOKE") ? std::min(size, smoke) : size;
}

double median(std::vector<double>& v)
{
    if (v.empty())
        return 0;
    // Puts just the middle value in its sorted place, which is cheaper than a full sort. An even
    // count gives the upper of the two middle values: 1, 2, 3, 4 takes index 2, so 3.
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double micros(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

std::map<std::string, std::vector<double>>& report()
{
    // Built on the first call and shared by later ones, so series added inside a benchmark are
    // still there for printReport.
    static std::map<std::string, std::vector<double>> r;
    return r;
}

void printReport(const char* title, int nameWidth)
{
    std::printf("\n%-*s %12s\n", nameWidth, title, "");
    for (auto& [name, values] : report())
        std::printf("%-*s %9.1f us\n", nameWidth, name.c_str(), median(values));
    std::fflush(stdout);
}

namespace {

// The console table, then the ratio of each side of a work to its "raw" side.
class RatioReporter : public ::benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred)
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Mean, deviation and the like are left out. Single runs pass, since without
            // repetitions there is no median to take.
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string& name = r.run_name.function_name;
            // The last slash splits the name, so a work may hold slashes itself: a/b/raw is the
            // side raw of the work a/b.
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            // The adjusted time is per iteration in the run's own unit. Dividing by the units in a
            // second gives seconds, then nanoseconds: 2.5 us is 2.5 / 1e6 * 1e9 = 2500.
            const double ns = r.GetAdjustedRealTime() / ::benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9;
            Entry& e = works_[name.substr(0, slash)][name.substr(slash + 1)];
            // A median outranks the single repetitions it summarises.
            if (median || !e.median)
                e = Entry{ns, median};
        }
    }

    // The ratios wait until here because a work's raw side may run after its other sides.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        bool header = false;
        for (const auto& [work, sides] : works_) {
            const auto raw = sides.find("raw");
            // Without a positive raw time there is nothing to divide by, so the work gets no rows.
            if (raw == sides.end() || raw->second.ns <= 0)
                continue;
            for (const auto& [side, e] : sides) {
                if (side == "raw")
                    continue;
                if (!header) {
                    std::printf("\n%-24s %-8s %16s %16s %8s\n", "work", "side", "ns/op", "raw ns/op", "ratio");
                    header = true;
                }
                std::printf("%-24s %-8s %16.0f %16.0f %7.2fx\n", work.c_str(), side.c_str(), e.ns, raw->second.ns,
                            e.ns / raw->second.ns);
            }
        }
        std::fflush(stdout);
    }

private:
    struct Entry {
        double ns = 0;
        bool median = false;
    };
    std::map<std::string, std::map<std::string, Entry>> works_;
};

}  // namespace

int runBenchmarks(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallColumnWidths();
    // The ratios go with the console table only; another output format is left as asked.
    bool console = true;
    // Has to come before Initialize, which takes the flags it knows out of argv.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_format=", 0) == 0 && arg != "--benchmark_format=console")
            console = false;
    }
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // A reporter passed in replaces the one the format flag would choose, so it is passed for the
    // console alone.
    if (console) {
        RatioReporter reporter;
        ::benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        ::benchmark::RunSpecifiedBenchmarks();
    }
    ::benchmark::Shutdown();
    return 0;
}

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/korvane-bench-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder for the benchmark");
}

QString sqliteConnectionText(const QString& file)
{
    db::ConnectionText t;
    t.driver = QStringLiteral("{SQLite}");
    t.database = file;
    return t.toString();
}

void openNewSqlite(db::Connection& c, const QString& file)
{
    db::ConnectOptions o;
    o.createIfMissing = true;  // WAL and synchronous=FULL are the defaults
    c.open(sqliteConnectionText(file), o);
}

QString pgConnectionText(const QString& database)
{
    const QString dir = qEnvironmentVariable("KORVANE_BENCH_PG_DIR");
    QFile f(dir + QStringLiteral("/env"));
    // An unset variable returns before the open, which would otherwise try /env at the root of the
    // file system.
    if (dir.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    QString host, port;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u"PGHOST="))
            host = line.mid(7);
        else if (line.startsWith(u"PGPORT="))
            port = line.mid(7);
    }
    db::ConnectionText t;
    t.server = host + u':' + port;
    t.driver = QStringLiteral("{PostgreSQL}");
    t.uid = QStringLiteral("postgres");
    t.pwd = QStringLiteral("bench");
    t.database = database;
    return t.toString();
}

QString freshPgDatabase(const QString& name)
{
    const QString admin = pgConnectionText(QStringLiteral("postgres"));
    if (admin.isEmpty())
        return {};
    // Connects to the postgres database because PostgreSQL cannot drop the database a session is
    // connected to; FORCE ends other sessions still on the old one. The name enters the SQL
    // unquoted, so it has to be a plain identifier.
    db::Connection a;
    a.open(admin);
    a.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)"));
    a.execute(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
    return pgConnectionText(name);
}

std::unique_ptr<BenchDb> sqliteBenchDb(const std::function<void(db::Connection&)>& fill)
{
    auto b = std::make_unique<BenchDb>();
    b->dir = std::make_unique<TempDir>();
    openNewSqlite(b->conn, b->dir->filePath(QStringLiteral("bench.db")));
    fill(b->conn);
    return b;
}

std::unique_ptr<BenchDb> postgresBenchDb(const QString& name, const std::function<void(db::Connection&)>& fill)
{
    const QString text = freshPgDatabase(name);
    if (text.isEmpty())
        return nullptr;
    auto b = std::make_unique<BenchDb>();
    b->conn.open(text);
    fill(b->conn);
    return b;
}

void makeScanCatalogue(db::Connection& c, int goods)
{
    for (const char16_t* t : {u"GdsCode", u"GdsAbcd", u"BssCode", u"BsnCode", u"BarCode"})
        CreateTable(c, *FindTableDef(QString::fromUtf16(t)));
    // The goods must exist before the inserts below, which derive their rows from GdsCode.
    GenerateGoods(c, goods, true);
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO GdsAbcd (GabKey, GabDegree, GabOdr1, GabPSu, GabSss1)"
                             " SELECT GcdKey, 'A', 1, 10, 0 FROM GdsCode"));
    c.execute(QStringLiteral("INSERT INTO BssCode (BssNo, BssNo2) SELECT 1 + GcdNo % 50, GcdKey FROM GdsCode"
                             " WHERE GcdNo % 100 = 0"));
    t.commit();
    // PostgreSQL's autovacuum gathers statistics on its own soon after a load like this one; the
    // measurement does not wait for it. SQLite keeps none (nothing in the program gathers them).
    if (c.engine() == db::Engine::PostgreSQL)
        c.execute(QStringLiteral("ANALYZE"));
}

}  // namespace benchsupport

namespace benchsupport {

void screenSale(int lines, int posNo, int chtNo, const QString& hhmmss)
{
    gsWorkDate = QStringLiteral("20250307");
    giWorkYear = 2025, giWorkMon = 3, giWorkDay = 7;
    gsWorkTime = hhmmss;
    giSetPosNo = posNo;
    gcLogPsnKey = Currency::fromWhole(2501011200LL);
    Currency total;
    // Runs over the whole table, not just the wanted lines, so that nothing of an earlier, longer
    // sale stays. Lines asked for beyond SaleLineMax are not made.
    for (int n = 1; n <= SaleLineMax; ++n) {
        TSaleLine& l = gSaleLines[n];
        l = TSaleLine{};
        if (n > lines)
            continue;
        l.gcLineGdsKey = Currency::fromWhole(2412011200LL + n);
        // Padded to five digits for a 13-digit code: n = 7 gives 8801234500007.
        l.gsLineBarcode = QStringLiteral("88012345%1").arg(n, 5, 10, QChar(u'0'));
        l.gsLineName = QStringLiteral("상품 %1").arg(n);
        l.gcLineSu = Currency(1);
        l.gcLineDanga = Currency(1580);
        l.gcLineHab = Currency(1580);
        l.gcLinePanme = Currency(1580);
        l.gcLineGdsMech = Currency(1580);
        total += l.gcLineHab;
    }
    gcTotHab = total;
    ScreenToPanChit();
    if (chtNo > 0)
        PanChitCsBuf.GoPctChtNo = chtNo;
    PanChitCsBuf.GcPctMoney = total;
    PanChitCsBuf.GcPctRGum = total;
    // Copied only now, so that the copy carries the chit number and both amounts.
    PanChitCsBuf3 = PanChitCsBuf;
    giCashMode = 0;
    ClearPanMoneyCs();
    PanMoneyCsBuf.GcPmoMoney = total;
    PanMoneyCsBuf.GcPmoTax = total;
    PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("010****5678");
}

}  // namespace benchsupport
