// Goods look-ups on a large catalogue (SQLite): by barcode through BarCode, by barcode through
// each of the four barcode columns of GdsCode, and by goods number. Each path runs on a main
// database made with the full catalogue (keys and look-up indexes) and on one made with the
// tables' own keys only; the summary gives the median time of one look-up on each and their
// ratio.
//
//   bench_schema_lookup [benchmark flags]        KORVANE_BENCH_GOODS=N (default 200000)

#include "journal/untDbCreate.h"
#include "journal/untShopMaker.h"
#include "platform/db/Dialect.h"
#include "support/BenchSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Shop {
    db::Connection conn;
};

std::unique_ptr<QTemporaryDir> g_dir;
Shop g_indexed;
Shop g_keysOnly;
int g_goods = 200000;

// Median microseconds of one look-up, by path and database.
std::map<std::string, std::map<bool, double>> g_medians;

void makeShop(Shop& shop, const QString& file, DbIndexes indexes)
{
    benchsupport::openNewSqlite(shop.conn, file);
    for (const TableDef& t : DbCatalogue())
        if (t.onMain && !t.temporary)
            CreateTable(shop.conn, t, {}, indexes);
    GenerateGoods(shop.conn, g_goods, true);
    shop.conn.execute(QStringLiteral("ANALYZE"));
}

// The look-ups as the goods searches make them: codes compared by their code key.
QString key(const char* column) { return db::codeKeySql(db::Engine::SQLite, QString::fromLatin1(column)); }
const QString kByBarCode = QStringLiteral("SELECT BarGdsKey FROM BarCode A WHERE ") + key("A.BarBarcode") +
                           QStringLiteral(" = ? ORDER BY A.BarGubun, A.BarGdsKey");
const QString kByGoodsBarcode = QStringLiteral("SELECT GcdKey FROM GdsCode A WHERE ") + key("A.GcdBarcode") +
                                QStringLiteral(" = ? OR ") + key("A.GcdBoxBarcode") + QStringLiteral(" = ? OR ") +
                                key("A.GcdMBoxBarcode") + QStringLiteral(" = ? OR ") + key("A.GcdBBoxBarcode") +
                                QStringLiteral(" = ? ORDER BY A.GcdNo");
const QString kByGoodsNo = QStringLiteral("SELECT GcdKey FROM GdsCode A WHERE A.GcdNo = ? ORDER BY A.GcdNo");

struct Path {
    std::string name;
    const QString* sql;
    int column;  // barcode column of the codes looked up, -1: goods number
    int binds;   // how often the code is bound
};

// Goods spread over the catalogue that have a barcode in the column (fixed sequence).
std::vector<QVariantList> lookupValues(const Path& p)
{
    static constexpr int every[] = {1, 4, 10, 20};
    std::vector<QVariantList> out;
    std::uint32_t x = 12345;
    while (out.size() < 1000) {
        x = x * 1103515245u + 12345u;
        const int step = p.column < 0 ? 1 : every[p.column];
        const int i = static_cast<int>((x >> 8) % static_cast<std::uint32_t>(g_goods / step)) * step + step;
        const QVariant code = p.column < 0 ? QVariant(static_cast<qlonglong>(GeneratedGoodsNo(i)))
                                           : QVariant(GeneratedGoodsBarcode(i, p.column));
        out.push_back(QVariantList(p.binds, code));
    }
    return out;
}

void runLookup(benchmark::State& state, const Path& path, bool indexed)
{
    db::Connection& c = (indexed ? g_indexed : g_keysOnly).conn;
    const std::vector<QVariantList> values = lookupValues(path);
    std::vector<double> us;
    std::size_t k = 0;
    for (auto _ : state) {
        const QVariantList& v = values[k++ % values.size()];
        const auto t0 = std::chrono::steady_clock::now();
        const db::Recordset rs = c.query(*path.sql, v);
        const auto t1 = std::chrono::steady_clock::now();
        if (rs.RecordCount() < 1) {
            state.SkipWithError("a look-up found nothing");
            break;
        }
        benchmark::DoNotOptimize(rs.RecordCount());
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (us.empty())
        return;
    std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(us.size() / 2), us.end());
    const double median = us[us.size() / 2];
    state.counters["median_us"] = median;
    g_medians[path.name][indexed] = median;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallColumnWidths();
    benchmark::Initialize(&argc, argv);
    if (const QByteArray n = qgetenv("KORVANE_BENCH_GOODS"); !n.isEmpty())
        g_goods = std::max(100, n.toInt());

    g_dir = std::make_unique<QTemporaryDir>();
    std::fprintf(stderr, "making two shops of %d goods ...\n", g_goods);
    makeShop(g_indexed, g_dir->filePath(QStringLiteral("indexed.db")), DbIndexes::KeysAndLookups);
    makeShop(g_keysOnly, g_dir->filePath(QStringLiteral("keys_only.db")), DbIndexes::KeysOnly);

    const Path paths[] = {
        {"BarCode.BarBarcode", &kByBarCode, 0, 1},          {"GdsCode.GcdBarcode", &kByGoodsBarcode, 0, 4},
        {"GdsCode.GcdBoxBarcode", &kByGoodsBarcode, 1, 4},  {"GdsCode.GcdMBoxBarcode", &kByGoodsBarcode, 2, 4},
        {"GdsCode.GcdBBoxBarcode", &kByGoodsBarcode, 3, 4}, {"GdsCode.GcdNo", &kByGoodsNo, -1, 1},
    };
    for (const Path& p : paths)
        for (const bool indexed : {true, false})
            benchmark::RegisterBenchmark(("lookup/" + p.name + (indexed ? "/indexed" : "/keys_only")).c_str(),
                                         [p, indexed](benchmark::State& s) { runLookup(s, p, indexed); })
                ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nmedian of one look-up, %d goods, SQLite\n", g_goods);
    std::printf("%-24s %14s %16s %10s\n", "path", "indexed (us)", "keys only (us)", "ratio");
    for (const Path& p : paths) {
        const auto it = g_medians.find(p.name);
        if (it == g_medians.end() || it->second.size() != 2)
            continue;
        const double a = it->second.at(true), b = it->second.at(false);
        std::printf("%-24s %14.1f %16.1f %9.1fx\n", p.name.c_str(), a, b, b / a);
    }
    g_indexed.conn.close();
    g_keysOnly.conn.close();
    return 0;
}
