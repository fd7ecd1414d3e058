// A word search in the goods look-up on a catalogue of 200,000 goods: "매운 라면" (two words, in
// any order, blanks of the names ignored) matches 1,563 of them.
//
//   GoodsLookup<Engine>/view    the look-up window's "조회": condition, query, rows into the grid
//                               (loading panel and busy cursor included), on an offscreen window
//   GoodsLookup<Engine>/query   the condition and the query with its row texts alone
//
// The catalogue: untShopMaker's generator with its analysis rows (bench/support), statistics on
// PostgreSQL. SQLite: a file in a temporary folder. PostgreSQL: a throwaway database on the
// cluster whose folder KORVANE_BENCH_PG_DIR names (tests/support/pgcluster.sh start DIR);
// skipped when it is not set.

#include "counter/frmGdsHelp.h"
#include "counter/untGdsHelp.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "platform/grid/SpreadGrid.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kGoods = benchsupport::smokeSized(200000);
const QString kWords = QStringLiteral("매운 라면");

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
        benchsupport::postgresBenchDb(QStringLiteral("bench_goods_lookup"), makeCatalogue);
    return kept.get();
}

Shop* shopOf(benchmark::State& state, bool pg)
{
    Shop* shop = pg ? postgresShop() : sqliteShop();
    if (shop == nullptr)
        state.SkipWithError("no PostgreSQL cluster (KORVANE_BENCH_PG_DIR)");
    else
        goMainConn.aliasOf(shop->conn);
    return shop;
}

void view(benchmark::State& state, bool pg)
{
    if (shopOf(state, pg) == nullptr)
        return;
    TGdsHelpFrm help;
    help.show();
    QApplication::processEvents();
    help.KibSeekTxt[0]->setText(kWords);
    for (auto _ : state)
        help.KibViewBtnClick();
    state.counters["rows"] = help.grid()->MaxRows();
    goMainConn.close();
}

void query(benchmark::State& state, bool pg)
{
    if (shopOf(state, pg) == nullptr)
        return;
    std::size_t rows = 0;
    for (auto _ : state) {
        TGdsHelpCondition cond;
        GdsHelpCondition(kWords, {}, {}, cond);
        rows = ReadGdsHelp(cond).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    goMainConn.close();
}

}  // namespace

BENCHMARK_CAPTURE(view, GoodsLookupSQLite, false)->Name("GoodsLookupSQLite/view")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, GoodsLookupSQLite, false)->Name("GoodsLookupSQLite/query")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(view, GoodsLookupPostgreSQL, true)->Name("GoodsLookupPostgreSQL/view")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(query, GoodsLookupPostgreSQL, true)
    ->Name("GoodsLookupPostgreSQL/query")
    ->Unit(benchmark::kMillisecond);

// A window benchmark: a QApplication on the offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallColumnWidths();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
