// Writing one typical sale to the shop's sales tables, against the cost of a commit alone.
//
//   SaleWrite<Engine>/sale    header, 10 goods lines, breakdown row, one cash receipt and one
//                             event-log row, through the slip writers, in one transaction
//   SaleWrite<Engine>/raw     the durable-commit floor: one transaction writing one small row
//   SaleWrite<Engine>/empty   one empty committed transaction (writes nothing, so neither
//                             engine needs to flush anything for it)
//
//   WritePanSale<Engine>/sale10  the counter's whole sale writer (WritePanSale) for a sale of
//                                10 lines with a cash receipt, then its event-log row with the
//                                snapshot text, as the payment run writes them: the main
//                                database on the engine, the counter's POS database on SQLite
//   WritePanSale<Engine>/sale30  the same for 30 lines
//   WritePanSale<Engine>/finished10  sale10 and the last step of its finish: the journal row's
//                                mark that the finish waits is cleared (one autocommit UPDATE
//                                on the POS database)
//   WritePanSale<Engine>/raw     one durable one-row commit on each of the two connections
//   WritePanSale<Engine>/commits the durable commits the writer cannot do without, one row each:
//                                the POS intent, the sale on main and on POS, the event-log row
//                                on main (the sale's floor: twice raw)
//
// The writer's sides also count the statements (commits included) each sale runs on each
// connection: the counters main_stmts and pos_stmts. Each sale takes an identity of its own
// (its write time), as every customer's sale does: one identity kept would find the first
// sale in the journal and write nothing.
//
// SQLite: a file in a temporary folder, WAL journal, synchronous=FULL (the program's setting).
// PostgreSQL: a throwaway database on the cluster whose folder KORVANE_BENCH_PG_DIR names
// (tests/support/pgcluster.sh start DIR --durable); skipped when it is not set.

#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "platform/db/Connection.h"
#include "records/untChtType.h"
#include "sale/untEventLog.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleLines.h"
#include "support/BenchSupport.h"

#include <QTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QStringList kTables{QStringLiteral("PanChit"), QStringLiteral("PanGods"),  QStringLiteral("PanList"),
                          QStringLiteral("PanCard"), QStringLiteral("PanMoney"), QStringLiteral("PosLogs")};

void createTables(db::Connection& c)
{
    for (const QString& t : kTables)
        CreateTable(c, *FindTableDef(t));
    c.execute(QStringLiteral("CREATE TABLE CommitFloor (No INTEGER NOT NULL, Val INTEGER, PRIMARY KEY (No))"));
    c.execute(QStringLiteral("INSERT INTO CommitFloor (No, Val) VALUES (1, 0)"));
}

// One engine's database for the whole run (the PostgreSQL one lives on the throwaway cluster
// and goes with it).
struct Shop {
    db::Connection conn;
    int nextChit = 1;
    int floorValue = 0;
    std::unique_ptr<benchsupport::TempDir> dir;
};

Shop* sqliteShop()
{
    static std::unique_ptr<Shop> shop = [] {
        auto s = std::make_unique<Shop>();
        s->dir = std::make_unique<benchsupport::TempDir>();
        benchsupport::openNewSqlite(s->conn, s->dir->filePath(QStringLiteral("main.db")));
        createTables(s->conn);
        return s;
    }();
    return shop.get();
}

Shop* postgresShop()
{
    static std::unique_ptr<Shop> shop = []() -> std::unique_ptr<Shop> {
        const QString name = QStringLiteral("bench_sale_write");
        const QString text = benchsupport::freshPgDatabase(name);
        if (text.isEmpty())
            return nullptr;
        auto s = std::make_unique<Shop>();
        s->conn.open(text);
        createTables(s->conn);
        return s;
    }();
    return shop.get();
}

// The write buffers of one sale, as the sale writer fills them.
void fillSale(int chtNo)
{
    const QString date = QStringLiteral("20250307");
    ClearPanMoneyWr();
    PanMoneyWrBuf.GiPmoYear = 2025, PanMoneyWrBuf.GiPmoMon = 3, PanMoneyWrBuf.GiPmoDay = 7;
    PanMoneyWrBuf.GsPmoDate = date;
    PanMoneyWrBuf.GoPmoChtNo = chtNo;
    PanMoneyWrBuf.GiPmoPosNo = 1;
    PanMoneyWrBuf.GcPmoPsnKey = Currency::fromWhole(2501011200LL);
    PanMoneyWrBuf.GcPmoHab = Currency(15800);
    PanMoneyWrBuf.GcPmoGum = Currency(14364);
    PanMoneyWrBuf.GcPmoBuga = Currency(1436);
    PanMoneyWrBuf.GsPmoCardNo = QStringLiteral("010****5678");
    PanMoneyWrBuf.GsPmoCmitNo = QStringLiteral("123456789");
    PanMoneyWrBuf.GsPmoCmitDate = date;
    PanMoneyWrBuf.GsPmoWrtDate = date;
    PanMoneyWrBuf.GsPmoWrtTime = QStringLiteral("142536");
    PanMoneyWrBuf.GiPmoJunsong = 1;

    ClearPanChitWr();
    ClearPanGodsWr();
    ClearPanListWr();
    ClearPanCardWr();
    TPanChit& h = PanChitWrBuf;
    h.GiPctYear = 2025, h.GiPctMon = 3, h.GiPctDay = 7, h.GsPctDate = date, h.GoPctChtNo = chtNo;
    h.GiPctPosNo = 1;
    h.GcPctPsnKey = Currency::fromWhole(2501011200LL);
    h.GcPctHab = Currency(15800);
    h.GcPctTax = Currency(15800);
    h.GcPctGum = Currency(14364);
    h.GcPctBuga = Currency(1436);
    h.GcPctRGum = Currency(20000);
    h.GcPctCGum = Currency(4200);
    h.GcPctMoney = Currency(15800);
    h.GsPctWrtDate = date;
    h.GsPctWrtTime = QStringLiteral("142536");
    h.GiPctJunsong = 1;
    h.GiPctSss5 = 1;

    TPanList& l = PanListWrBuf;
    l.GiPclYear = 2025, l.GiPclMon = 3, l.GiPclDay = 7, l.GsPclDate = date, l.GoPclChtNo = chtNo;
    l.GiPclPosNo = 1;
    l.GcPclPsnKey = h.GcPctPsnKey;
    for (int i = 0; i < 10; ++i) {
        TPanGods& g = PanGodsWrBuf[static_cast<std::size_t>(i)];
        g.GiPcgYear = 2025, g.GiPcgMon = 3, g.GiPcgDay = 7, g.GsPcgDate = date, g.GoPcgChtNo = chtNo;
        g.GiPcgSeq = i + 1;
        g.GcPcgGdsKey = Currency::fromWhole(2412011200LL + i);
        g.GcPcgSu = Currency(1);
        g.GcPcgMoneySu = Currency(1);
        g.GcPcgDanga = Currency(1580);
        g.GcPcgGum = Currency(1580);
        g.GcPcgMoneyGum = Currency(1580);
        g.GiPcgTax = 1;
        g.GcPcgGDanga = Currency(1200);
        g.GcPcgGMech = Currency(1580);
    }

    ClearPosLogsWr();
    TPosLogs& o = PosLogsWrBuf;
    o.GiPlgYear = 2025, o.GiPlgMon = 3, o.GiPlgDay = 7, o.GsPlgDate = date, o.GoPlgChtNo = chtNo;
    o.GsPlgTime = QStringLiteral("142536");
    o.GoPlgNo = 9;
    o.GiPlgPosNo = 1;
    o.GcPlgPsnKey = h.GcPctPsnKey;
    o.GiPlgSel = 9;
    o.GsPlgText1 = QStringLiteral("판매금액:15800");
    o.GsPlgText2 = QStringLiteral("계산완결");
    o.GsPlgText3 = QStringLiteral("영수증 본문 ...");
    o.GsPlgSetDate = date;
    o.GiPlgSss1 = 1;
}

void writeSale(Shop& shop)
{
    fillSale(shop.nextChit++);
    db::Transaction t(goMainConn);
    InsertPanMoney(0);
    InsertPanChit(0);
    InsertPanList(0);
    AddCstSaleTotals(0);
    InsertPanCard(0);
    InsertPanGods(0);
    InsertPosLogs(0);
    t.commit();
}

enum class Side { Sale, Floor, Empty };

void run(benchmark::State& state, Shop* shop, Side side)
{
    if (!shop) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    goMainConn.aliasOf(shop->conn);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    for (auto _ : state) {
        switch (side) {
        case Side::Sale:
            writeSale(*shop);
            break;
        case Side::Floor: {
            db::Transaction t(goMainConn);
            goMainConn.execute(QStringLiteral("UPDATE CommitFloor SET Val = ? WHERE No = 1"), {++shop->floorValue});
            t.commit();
            break;
        }
        case Side::Empty: {
            db::Transaction t(goMainConn);
            t.commit();
            break;
        }
        }
    }
    goMainConn.close();
}

// ---------------------------------------------------------------- the whole writer

// The counter's two databases with all their tables: main on the engine, POS on SQLite.
struct Counter {
    db::Connection main;
    db::Connection pos;
    int nextChit = 1;
    int floorValue = 0;
    std::unique_ptr<benchsupport::TempDir> dir;
};

std::unique_ptr<Counter> makeCounter(const QString& mainText)
{
    auto c = std::make_unique<Counter>();
    c->dir = std::make_unique<benchsupport::TempDir>();
    if (mainText.isEmpty())
        benchsupport::openNewSqlite(c->main, c->dir->filePath(QStringLiteral("main.db")));
    else
        c->main.open(mainText);
    CreateMainDatabase(c->main);
    benchsupport::openNewSqlite(c->pos, c->dir->filePath(QStringLiteral("pos.db")));
    CheckDbTables(c->pos);
    for (db::Connection* conn : {&c->main, &c->pos}) {
        conn->execute(QStringLiteral("CREATE TABLE CommitFloor (No INTEGER NOT NULL, Val INTEGER, PRIMARY KEY (No))"));
        conn->execute(QStringLiteral("INSERT INTO CommitFloor (No, Val) VALUES (1, 0)"));
    }
    return c;
}

Counter* sqliteCounter()
{
    static std::unique_ptr<Counter> c = makeCounter(QString());
    return c.get();
}

Counter* postgresCounter()
{
    static std::unique_ptr<Counter> c = []() -> std::unique_ptr<Counter> {
        const QString text = benchsupport::freshPgDatabase(QStringLiteral("bench_sale_writer"));
        return text.isEmpty() ? nullptr : makeCounter(text);
    }();
    return c.get();
}

enum class WriterSide { Raw, Commits, Sale, Finished };

void commitOneRow(db::Connection& conn, int value)
{
    db::Transaction t(conn);
    conn.execute(QStringLiteral("UPDATE CommitFloor SET Val = ? WHERE No = 1"), {value});
    t.commit();
}

// Counts the statements and commits run on the main and the POS connection while it lives.
class StatementCount {
public:
    explicit StatementCount(Counter& c)
    {
        db::setFaultHook([this, &c](const db::Connection& conn, db::FaultStep step, const QString&) {
            if (step == db::FaultStep::Committed)
                return;
            if (conn.isAliasOf(c.main))
                ++main;
            else if (conn.isAliasOf(c.pos))
                ++pos;
        });
    }
    ~StatementCount() { db::setFaultHook({}); }
    StatementCount(const StatementCount&) = delete;
    StatementCount& operator=(const StatementCount&) = delete;
    long main = 0;
    long pos = 0;
};

void runWriter(benchmark::State& state, Counter* c, WriterSide side, int lines)
{
    if (!c) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    goMainConn.aliasOf(c->main);
    goPosConn.aliasOf(c->pos);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    StatementCount count(*c);
    long mainTotal = 0;
    long posTotal = 0;
    for (auto _ : state) {
        if (side == WriterSide::Raw) {
            for (db::Connection* conn : {&goMainConn, &goPosConn})
                commitOneRow(*conn, ++c->floorValue);
            continue;
        }
        if (side == WriterSide::Commits) {
            // The durable commits a sale needs, in the writer's order: the POS intent, the main
            // and the POS side of the sale, the main database's event-log row.
            for (db::Connection* conn : {&goPosConn, &goMainConn, &goPosConn, &goMainConn})
                commitOneRow(*conn, ++c->floorValue);
            continue;
        }
        state.PauseTiming();
        // A sale of its own: a new identity, its write time one second on per sale.
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        const int chtNo = c->nextChit++;
        benchsupport::screenSale(lines, 1, chtNo, QTime(0, 0).addSecs(chtNo % 86400).toString(u"HHmmss"));
        count.main = count.pos = 0;
        state.ResumeTiming();
        while (WritePanSale() != 1) {}
        WritePosLog(9, QStringLiteral("계산완결"), QStringLiteral("판매금액:%1").arg(PanChitCsBuf.GcPctHab.toString()),
                    PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo, 0, PanChitToText());
        if (side == WriterSide::Finished)
            MarkSaleFinishRan(PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo);
        mainTotal += count.main;
        posTotal += count.pos;
    }
    if (side != WriterSide::Raw && side != WriterSide::Commits) {
        // Per sale; the statement that takes its identity (paused) is left out.
        state.counters["main_stmts"] =
            benchmark::Counter(static_cast<double>(mainTotal), benchmark::Counter::kAvgIterations);
        state.counters["pos_stmts"] =
            benchmark::Counter(static_cast<double>(posTotal), benchmark::Counter::kAvgIterations);
    }
    goMainConn.close();
    goPosConn.close();
}

void SqliteWriterRaw(benchmark::State& s) { runWriter(s, sqliteCounter(), WriterSide::Raw, 0); }
void SqliteWriterCommits(benchmark::State& s) { runWriter(s, sqliteCounter(), WriterSide::Commits, 0); }
void SqliteWriter10(benchmark::State& s) { runWriter(s, sqliteCounter(), WriterSide::Sale, 10); }
void SqliteWriter30(benchmark::State& s) { runWriter(s, sqliteCounter(), WriterSide::Sale, 30); }
void SqliteWriterFinished10(benchmark::State& s) { runWriter(s, sqliteCounter(), WriterSide::Finished, 10); }
void PostgresWriterRaw(benchmark::State& s) { runWriter(s, postgresCounter(), WriterSide::Raw, 0); }
void PostgresWriterCommits(benchmark::State& s) { runWriter(s, postgresCounter(), WriterSide::Commits, 0); }
void PostgresWriter10(benchmark::State& s) { runWriter(s, postgresCounter(), WriterSide::Sale, 10); }
void PostgresWriter30(benchmark::State& s) { runWriter(s, postgresCounter(), WriterSide::Sale, 30); }
void PostgresWriterFinished10(benchmark::State& s) { runWriter(s, postgresCounter(), WriterSide::Finished, 10); }

void SqliteSale(benchmark::State& s) { run(s, sqliteShop(), Side::Sale); }
void SqliteFloor(benchmark::State& s) { run(s, sqliteShop(), Side::Floor); }
void SqliteEmpty(benchmark::State& s) { run(s, sqliteShop(), Side::Empty); }
void PostgresSale(benchmark::State& s) { run(s, postgresShop(), Side::Sale); }
void PostgresFloor(benchmark::State& s) { run(s, postgresShop(), Side::Floor); }
void PostgresEmpty(benchmark::State& s) { run(s, postgresShop(), Side::Empty); }

}  // namespace

BENCHMARK(SqliteFloor)->Name("SaleWriteSQLite/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteEmpty)->Name("SaleWriteSQLite/empty")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteSale)->Name("SaleWriteSQLite/sale")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresFloor)->Name("SaleWritePostgreSQL/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresEmpty)->Name("SaleWritePostgreSQL/empty")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresSale)->Name("SaleWritePostgreSQL/sale")->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK(SqliteWriterRaw)->Name("WritePanSaleSQLite/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteWriterCommits)->Name("WritePanSaleSQLite/commits")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteWriter10)->Name("WritePanSaleSQLite/sale10")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteWriter30)->Name("WritePanSaleSQLite/sale30")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SqliteWriterFinished10)->Name("WritePanSaleSQLite/finished10")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresWriterRaw)->Name("WritePanSalePostgreSQL/raw")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresWriterCommits)->Name("WritePanSalePostgreSQL/commits")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresWriter10)->Name("WritePanSalePostgreSQL/sale10")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresWriter30)->Name("WritePanSalePostgreSQL/sale30")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PostgresWriterFinished10)
    ->Name("WritePanSalePostgreSQL/finished10")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
