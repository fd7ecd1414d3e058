// The online probe and the shop-wide settings load, as the sales screen runs them.
//
//   OnlineProbe/PostgreSQL       one CheckMainOnline against a live main database (the probe runs
//                                every second while online)
//   SettingsLoad/<Engine>        GetPosSetup + GetPrnPointSetup: one statement per key list plus
//                                the SleDate row
//   SettingsLoadPerKey/<Engine>  the same keys read one statement per key (GetSetup5Int /
//                                GetSetup5Char), for comparison
//
// The settings table holds every key the loaders read plus 200 others. SQLite: a file in a
// temporary folder. PostgreSQL: a throwaway database on the cluster whose folder
// KORVANE_BENCH_PG_DIR names (tests/support/pgcluster.sh start DIR); skipped when it is not set.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.

#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untRegistry.h"
#include "journal/untDbCreate.h"
#include "platform/db/Connection.h"
#include "support/BenchSupport.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Key {
    QString name;
    bool text;
};

const std::vector<Key>& loadedKeys()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> out;
#define KORVANE_BENCH_KEY(kind, key) out.push_back({QStringLiteral(#key), QStringLiteral(#kind).startsWith(u"Char")});
        KORVANE_POS_SETUP_KEYS(KORVANE_BENCH_KEY)
        KORVANE_PRN_POINT_KEYS(KORVANE_BENCH_KEY)
#undef KORVANE_BENCH_KEY
        return out;
    }();
    return keys;
}

void fillShop(db::Connection& c)
{
    CreateTable(c, *FindTableDef(QStringLiteral("KibRegistry")));
    CreateTable(c, *FindTableDef(QStringLiteral("SleDate")));
    db::Transaction t(c);
    const QString insert =
        QStringLiteral("INSERT INTO KibRegistry (RegKey, RegInt, RegChar, RegText) VALUES (?, ?, ?, ?)");
    int n = 0;
    for (const Key& k : loadedKeys()) {
        ++n;
        c.execute(insert, {k.name, n, k.text ? QStringLiteral("영수증 문구 %1").arg(n) : QStringLiteral("%1").arg(n),
                           QString()});
    }
    for (int i = 0; i < 200; ++i)
        c.execute(insert, {QStringLiteral("OtherKey%1").arg(i), i, QStringLiteral("other"), QStringLiteral("text")});
    c.execute(QStringLiteral("INSERT INTO SleDate (SldNo, SldSaleSel, SldStDate, SldEdDate) VALUES (1, 1, ?, ?)"),
              {QStringLiteral("20250301"), QStringLiteral("20250331")});
    t.commit();
}

struct Shop {
    QString text;
    std::unique_ptr<benchsupport::TempDir> dir;
};

const Shop& sqliteShop()
{
    static const std::unique_ptr<Shop> shop = [] {
        auto s = std::make_unique<Shop>();
        s->dir = std::make_unique<benchsupport::TempDir>();
        s->text = benchsupport::sqliteConnectionText(s->dir->filePath(QStringLiteral("main.db")));
        db::Connection c;
        benchsupport::openNewSqlite(c, s->dir->filePath(QStringLiteral("main.db")));
        fillShop(c);
        return s;
    }();
    return *shop;
}

// Empty when no cluster was named.
const Shop* postgresShop()
{
    static const std::unique_ptr<Shop> shop = []() -> std::unique_ptr<Shop> {
        const QString name = QStringLiteral("bench_settings_load");
        const QString text = benchsupport::freshPgDatabase(name);
        if (text.isEmpty())
            return nullptr;
        auto s = std::make_unique<Shop>();
        s->text = text;
        db::Connection c;
        c.open(s->text);
        fillShop(c);
        return s;
    }();
    return shop.get();
}

// Opens goMainConn online on the shop; false (and the benchmark skipped) when there is none.
bool connectMain(benchmark::State& state, const Shop* shop)
{
    if (shop == nullptr) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return false;
    }
    goMainConn.close();
    goPosConn.close();
    gsSetMainDB = shop->text;
    giDbOnLine = 1;
    if (DbOpenConnection(0, 0) != 0) {
        state.SkipWithError("cannot open the main database");
        return false;
    }
    gsWorkDate = QStringLiteral("20250315");
    return true;
}

void OnlineProbe(benchmark::State& state)
{
    if (!connectMain(state, postgresShop()))
        return;
    for (auto _ : state) {
        if (CheckMainOnline() != 0 || giDbOnLine != 1) {
            state.SkipWithError("the probe switched to offline");
            break;
        }
    }
    goMainConn.close();
}

void load(benchmark::State& state, const Shop* shop)
{
    if (!connectMain(state, shop))
        return;
    for (auto _ : state) {
        GetPosSetup();
        GetPrnPointSetup();
    }
    if (giPromoActive != 1 || PosPrnHead1.isEmpty())
        state.SkipWithError("settings not loaded");
    goMainConn.close();
}

void loadPerKey(benchmark::State& state, const Shop* shop)
{
    if (!connectMain(state, shop))
        return;
    for (auto _ : state) {
        GetSleDateSetup();
        for (const Key& k : loadedKeys()) {
            if (k.text)
                benchmark::DoNotOptimize(GetSetup5Char(k.name, 0));
            else
                benchmark::DoNotOptimize(GetSetup5Int(k.name, 0));
        }
    }
    goMainConn.close();
}

void LoadSqlite(benchmark::State& state) { load(state, &sqliteShop()); }
void LoadPostgres(benchmark::State& state) { load(state, postgresShop()); }
void LoadPerKeySqlite(benchmark::State& state) { loadPerKey(state, &sqliteShop()); }
void LoadPerKeyPostgres(benchmark::State& state) { loadPerKey(state, postgresShop()); }

}  // namespace

BENCHMARK(OnlineProbe)->Name("OnlineProbe/PostgreSQL")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadSqlite)->Name("SettingsLoad/SQLite")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadPostgres)->Name("SettingsLoad/PostgreSQL")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadPerKeySqlite)->Name("SettingsLoadPerKey/SQLite")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(LoadPerKeyPostgres)->Name("SettingsLoadPerKey/PostgreSQL")->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
