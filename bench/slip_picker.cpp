// The sale-slip picker over one day of 2,000 slips of the counter, each with its cashier, and
// every fourth with a customer and a trade partner:
//
//   SalePickerOpen<Engine>    from showing the window to the window up with the whole list shown
//                             and the last row active (the first activation runs the query and
//                             fills the grid; the modal point reports the window once it is
//                             active and has painted)
//   SalePickerQuery<Engine>   the query alone on the open window (F8), loading panel included
//
// PostgreSQL: a throwaway database on the cluster whose folder KORVANE_BENCH_PG_DIR names
// (tests/support/pgcluster.sh start DIR); skipped when it is not set. The window is made on the
// offscreen platform.

#include "backoffice/frmPanHelp.h"
#include "backoffice/untPanHelp.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/ui/Modal.h"
#include "sale/untPanme.h"
#include "support/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSlips = 2000;

// A row of a catalogue table: the given values, every other column 0 or ''.
void insertRow(db::Connection& c, const QString& table, const std::map<QString, QVariant>& given)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const db::ColumnSpec& col : FindTableDef(table)->columns) {
        const auto it = given.find(col.qname());
        const bool text = col.type == db::ColumnType::Char || col.type == db::ColumnType::Text;
        names << col.qname();
        marks << QStringLiteral("?");
        values << (it != given.end() ? it->second : text ? QVariant(QString()) : QVariant(0));
    }
    c.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                  QStringLiteral(") VALUES (") + marks.join(u',') + u')',
              values);
}

void fillDay(db::Connection& c)
{
    for (const char* t : {"PsnCode", "CstCode", "TrsCode", "PanChitCs"})
        CreateTable(c, *FindTableDef(QString::fromLatin1(t)));
    db::Transaction t(c);
    for (int i = 1; i <= 5; ++i)
        insertRow(c, QStringLiteral("PsnCode"),
                  {{QStringLiteral("PcdKey"), i},
                   {QStringLiteral("PcdNo"), i},
                   {QStringLiteral("PcdName"), QStringLiteral("계산원%1").arg(i)}});
    for (int i = 1; i <= 500; ++i) {
        insertRow(c, QStringLiteral("CstCode"),
                  {{QStringLiteral("CcdKey"), 1000 + i},
                   {QStringLiteral("CcdNo"), i},
                   {QStringLiteral("CcdName"), QStringLiteral("고객%1").arg(i)}});
        insertRow(c, QStringLiteral("TrsCode"),
                  {{QStringLiteral("TcdKey"), 2000 + i},
                   {QStringLiteral("TcdNo"), i},
                   {QStringLiteral("TcdName"), QStringLiteral("거래처%1").arg(i)}});
    }
    for (int n = 1; n <= kSlips; ++n) {
        const bool customer = n % 4 == 0;
        insertRow(c, QStringLiteral("PanChitCs"),
                  {{QStringLiteral("PctYear"), 2026},
                   {QStringLiteral("PctMon"), 12},
                   {QStringLiteral("PctDay"), 12},
                   {QStringLiteral("PctDate"), QStringLiteral("20261212")},
                   {QStringLiteral("PctChtNo"), n},
                   {QStringLiteral("PctPosNo"), 1},
                   {QStringLiteral("PctPsnKey"), 1 + n % 5},
                   {QStringLiteral("PctCstKey"), customer ? 1000 + n / 4 % 500 + 1 : 0},
                   {QStringLiteral("PctTrsKey"), customer ? 2000 + n / 4 % 500 + 1 : 0},
                   {QStringLiteral("PctHab"), 1000 + n * 10},
                   {QStringLiteral("PctMoney"), 1000 + n * 10},
                   {QStringLiteral("PctWrtDate"), QStringLiteral("20261212")},
                   {QStringLiteral("PctWrtTime"), QStringLiteral("101010")}});
    }
    t.commit();
}

using Day = benchsupport::BenchDb;

Day* sqliteDay()
{
    static const std::unique_ptr<Day> kept = benchsupport::sqliteBenchDb(fillDay);
    return kept.get();
}

Day* postgresDay()
{
    static const std::unique_ptr<Day> kept =
        benchsupport::postgresBenchDb(QStringLiteral("bench_slip_picker"), fillDay);
    return kept.get();
}

void useDay(Day& day)
{
    goPosConn.aliasOf(day.conn);
    goMainConn.aliasOf(day.conn);
    giDbOnLine = 2;
    giWorkYear = 2026;
    giWorkMon = 12;
    giWorkDay = 12;
    gsWorkDate = QStringLiteral("20261212");
    giSeekMode = 0;
}

bool listShown(TPanHelpFrm& picker)
{
    return picker.grid()->MaxRows() == kSlips && picker.grid()->ActiveRow() == kSlips && !picker.isLoading();
}

void open(benchmark::State& state, Day* day)
{
    if (!day) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    useDay(*day);
    TPanHelpFrm picker;
    for (auto _ : state) {
        platform::ui::ModalScript script;
        QElapsedTimer clock;
        qint64 shownAfter = -1;
        script.onNextDialog([&](QDialog& shown) {
            if (listShown(picker))
                shownAfter = clock.nsecsElapsed();
            shown.reject();
        });
        clock.start();
        platform::ui::showModal(picker);
        if (shownAfter < 0) {
            state.SkipWithError("the list was not shown when the window came up");
            break;
        }
        state.SetIterationTime(static_cast<double>(shownAfter) / 1e9);
    }
}

void query(benchmark::State& state, Day* day)
{
    if (!day) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    useDay(*day);
    TPanHelpFrm picker;
    picker.show();
    for (auto _ : state) {
        picker.runQuery();
        if (!listShown(picker)) {
            state.SkipWithError("the list is not complete");
            break;
        }
    }
    picker.hide();
}

void SqliteOpen(benchmark::State& state) { open(state, sqliteDay()); }
void PostgresOpen(benchmark::State& state) { open(state, postgresDay()); }
void SqliteQuery(benchmark::State& state) { query(state, sqliteDay()); }
void PostgresQuery(benchmark::State& state) { query(state, postgresDay()); }

}  // namespace

BENCHMARK(SqliteOpen)->Name("SalePickerOpenSQLite")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(PostgresOpen)->Name("SalePickerOpenPostgreSQL")->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(SqliteQuery)->Name("SalePickerQuerySQLite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostgresQuery)->Name("SalePickerQueryPostgreSQL")->Unit(benchmark::kMillisecond)->UseRealTime();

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
    goMainConn.close();
    goPosConn.close();
    return 0;
}
