// The data exchange between the counter's SQLite database and a PostgreSQL main database.
//
//   SendQueue/send     2,000 sales queued offline (10 goods lines, a cash receipt and an
//                      event-log row each) sent from the POS database to the main database
//   SendQueue/raw      the durable-commit floor of the send: per row sent (a sale, its cash
//                      receipt, its event-log row) one one-row commit on the main database and
//                      one on the POS database
//   SendQueue/attempts the same 2,000 sales queued as the sale writer queues them offline now: each
//                      an attempt (its PanAttempt row and its queued rows named in AtqRowCs), sent
//                      attempt by attempt
//   SendQueue/online   the same 2,000 sales written online, straight to the main database
//   SendQueue/batch/N  the send with at most N rows per batch (the time bound as the program's):
//                      what the batch size buys
//   Receive/recv       receiving the master tables: a generated catalogue (KORVANE_BENCH_GOODS
//                      goods, 200,000 by default, with their analysis, quantity-rule and barcode
//                      rows) and the other master tables, from PostgreSQL into SQLite
//   Receive/raw        a bare copy of the same catalogue rows through the database layer: one
//                      SELECT per table, one prepared INSERT per row, one SQLite transaction per table
//   Receive/capi       the same copy without the layer: each table read through libpq (text
//                      results), every row inserted with one sqlite3 prepared statement (integers
//                      bound as integers, other values as their text, which the column's affinity
//                      takes as the layer's values are taken), one SQLite transaction per table
//
// Each iteration handles the whole queue or catalogue; items/s are sales or rows per second. The
// receive rows report the process's peak memory so far (peak_MiB, getrusage): run one row alone
// (--benchmark_filter) to see that row's own peak.
// PostgreSQL: a throwaway database on the cluster whose folder KORVANE_BENCH_PG_DIR names
// (tests/support/pgcluster.sh start DIR --durable); skipped when it is not set.

#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "records/untChtType.h"
#include "support/BenchSupport.h"

#include <QTime>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const int kSales = benchsupport::smokeSized(2000, 100);
const QString kDate = QStringLiteral("20250307");

const QStringList kSlipTables{QStringLiteral("PanChit"), QStringLiteral("PanGods"),  QStringLiteral("PanList"),
                              QStringLiteral("PanCard"), QStringLiteral("PanMoney"), QStringLiteral("DlvChit"),
                              QStringLiteral("PosLogs"), QStringLiteral("TemData"),  QStringLiteral("CstCode")};
const QStringList kCatalogue{QStringLiteral("GdsCode"), QStringLiteral("GdsAbcd"), QStringLiteral("BssCode"),
                             QStringLiteral("BsnCode")};

struct Sites {
    std::unique_ptr<benchsupport::TempDir> dir;
    QString posText;
    QString mainText;
};

// The POS database (every POS table) and the main database with the slip tables, made once.
Sites* sites()
{
    static std::unique_ptr<Sites> s = []() -> std::unique_ptr<Sites> {
        const QString main = benchsupport::freshPgDatabase(QStringLiteral("bench_data_exchange"));
        if (main.isEmpty())
            return nullptr;
        auto out = std::make_unique<Sites>();
        out->dir = std::make_unique<benchsupport::TempDir>();
        const QString file = out->dir->filePath(QStringLiteral("pos.db"));
        db::Connection pos;
        benchsupport::openNewSqlite(pos, file);
        CheckDbTables(pos);
        pos.execute(QStringLiteral("CREATE TABLE CommitFloor (No INTEGER NOT NULL, Val INTEGER, PRIMARY KEY (No))"));
        pos.execute(QStringLiteral("INSERT INTO CommitFloor (No, Val) VALUES (1, 0)"));
        out->posText = benchsupport::sqliteConnectionText(file);
        out->mainText = main;
        db::Connection m;
        m.open(main);
        for (const QString& t : kSlipTables)
            CreateTable(m, *FindTableDef(t));
        m.execute(QStringLiteral("CREATE TABLE CommitFloor (No INTEGER NOT NULL, Val INTEGER, PRIMARY KEY (No))"));
        m.execute(QStringLiteral("INSERT INTO CommitFloor (No, Val) VALUES (1, 0)"));
        return out;
    }();
    return s.get();
}

// The write buffers of one sale as the sale writer fills them; flag = the sent flag.
void fillSale(int chtNo, int flag)
{
    ClearPanChitWr();
    ClearPanGodsWr();
    ClearPanListWr();
    ClearPanCardWr();
    TPanChit& h = PanChitWrBuf;
    h.GiPctYear = 2025, h.GiPctMon = 3, h.GiPctDay = 7, h.GsPctDate = kDate, h.GoPctChtNo = chtNo;
    h.GiPctPosNo = 1;
    h.GcPctPsnKey = Currency(7);
    h.GcPctHab = Currency(15800);
    h.GcPctMoney = Currency(15800);
    h.GsPctWrtDate = kDate;
    // Each sale its own write time, as the sale writer makes it: a sale is found on the main
    // database by its write date and time, and sales of one identity would be sent as one.
    h.GsPctWrtTime = QTime(8, 0).addSecs(chtNo).toString(QStringLiteral("HH:mm:ss"));
    h.GiPctJunsong = flag;
    TPanList& l = PanListWrBuf;
    l.GiPclYear = 2025, l.GiPclMon = 3, l.GiPclDay = 7, l.GsPclDate = kDate, l.GoPclChtNo = chtNo;
    l.GiPclPosNo = 1;
    l.GcPclPsnKey = h.GcPctPsnKey;
    for (int i = 0; i < 10; ++i) {
        TPanGods& g = PanGodsWrBuf[static_cast<std::size_t>(i)];
        g.GiPcgYear = 2025, g.GiPcgMon = 3, g.GiPcgDay = 7, g.GsPcgDate = kDate, g.GoPcgChtNo = chtNo;
        g.GiPcgSeq = i + 1;
        g.GcPcgGdsKey = Currency(1000 + i);
        g.GcPcgSu = Currency(1);
        g.GcPcgDanga = Currency(1580);
        g.GcPcgGum = Currency(1580);
        g.GiPcgJunsong = flag;
    }
    ClearPanMoneyWr();
    TPanMoney& m = PanMoneyWrBuf;
    m.GiPmoYear = 2025, m.GiPmoMon = 3, m.GiPmoDay = 7, m.GsPmoDate = kDate, m.GoPmoChtNo = chtNo;
    m.GiPmoPosNo = 1;
    m.GcPmoHab = Currency(15800);
    m.GsPmoCmitNo = QStringLiteral("A%1").arg(chtNo);
    m.GsPmoWrtDate = kDate;
    m.GiPmoJunsong = flag;
    ClearPosLogsWr();
    TPosLogs& o = PosLogsWrBuf;
    o.GiPlgYear = 2025, o.GiPlgMon = 3, o.GiPlgDay = 7, o.GsPlgDate = kDate, o.GoPlgChtNo = chtNo;
    o.GsPlgTime = QStringLiteral("142536");
    o.GoPlgNo = 9;
    o.GiPlgPosNo = 1;
    o.GiPlgSel = 9;
    o.GsPlgText2 = QStringLiteral("계산완결");
    o.GiPlgSss1 = flag;
}

// Writes the sales through the connection `conn` (0 main, 1 POS) in one transaction each;
// `attempts`: each sale queued as the attempt that wrote it (on the POS database).
void writeSales(int conn, int flag, bool attempts = false)
{
    for (int n = 1; n <= kSales; ++n) {
        fillSale(n, flag);
        db::Transaction t(ConnOf(conn));
        InsertPanMoney(conn);
        InsertPanChit(conn);
        InsertPanList(conn);
        InsertPanCard(conn);
        InsertPanGods(conn);
        InsertPosLogs(conn);
        if (attempts) {
            const TPanChit& h = PanChitWrBuf;
            goPosConn.execute(QStringLiteral("INSERT INTO PanAttempt (PatPosNo, PatAttNo, PatKind, PatYear, PatMon, "
                                             "PatDay, PatChtNo, PatDigest, PatWrtDate, PatWrtTime) VALUES (1, ?, 1, ?, "
                                             "?, ?, ?, ?, ?, ?)"),
                              {n, h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo, QStringLiteral("d%1").arg(n),
                               h.GsPctWrtDate, h.GsPctWrtTime});
            for (const auto& [op, rowNo] : {std::pair{1, 0}, std::pair{3, PanMoneyWrBuf.GoPmoNo}})
                goPosConn.execute(
                    QStringLiteral("INSERT INTO AtqRowCs (AtqSeq, AtqPosNo, AtqAttNo, AtqOp, AtqYear, "
                                   "AtqMon, AtqDay, AtqChtNo, AtqRowNo, AtqMainNo) VALUES (?, 1, ?, ?, ?, "
                                   "?, ?, ?, ?, 0)"),
                    {2 * n + (op == 3 ? 1 : 0), n, op, h.GiPctYear, h.GiPctMon, h.GiPctDay, h.GoPctChtNo, rowNo});
        }
        t.commit();
    }
}

void emptyTables(db::Connection& c, const QStringList& tables)
{
    for (const QString& t : tables)
        c.execute(QStringLiteral("DELETE FROM ") + t);
}

enum class Side { Send, Attempts, Floor, Online };

void sendQueue(benchmark::State& state, Side side)
{
    Sites* s = sites();
    if (!s) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    goPosConn.open(s->posText);
    goMainConn.open(s->mainText);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    int floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyTables(goMainConn, kSlipTables.mid(0, 8));
        emptyTables(goPosConn,
                    kSlipTables.mid(0, 8) + QStringList{QStringLiteral("PanAttempt"), QStringLiteral("AtqRowCs")});
        if (goMainConn.tableExists(QStringLiteral("PanAttempt")))
            emptyTables(goMainConn, {QStringLiteral("PanAttempt")});
        if (side == Side::Send || side == Side::Attempts)
            writeSales(1, 0, side == Side::Attempts);
        state.ResumeTiming();
        switch (side) {
        case Side::Attempts:
        case Side::Send:
            PanDataSend();
            state.PauseTiming();
            if (db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PanChit"))) != kSales)
                state.SkipWithError("the main database did not receive every queued sale");
            state.ResumeTiming();
            break;
        case Side::Online:
            writeSales(0, 1);
            break;
        case Side::Floor:
            // Three rows per sale: the sale, its cash receipt, its event-log row.
            for (int n = 0; n < 3 * kSales; ++n) {
                ++floor;
                for (db::Connection* c : {&goMainConn, &goPosConn}) {
                    db::Transaction t(*c);
                    c->execute(QStringLiteral("UPDATE CommitFloor SET Val = ? WHERE No = 1"), {floor});
                    t.commit();
                }
            }
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kSales);
    goMainConn.close();
    goPosConn.close();
}

// ---------------------------------------------------------------- receive

bool catalogueReady = false;

void prepareCatalogue(Sites& s)
{
    if (catalogueReady)
        return;
    db::Connection m;
    m.open(s.mainText);
    const int goods =
        qEnvironmentVariableIsSet("KORVANE_BENCH_GOODS") ? qEnvironmentVariableIntValue("KORVANE_BENCH_GOODS") : 200000;
    benchsupport::makeScanCatalogue(m, goods);
    for (const char* t : {"ComCode", "KibKorea", "KibRegistry", "LogOn", "Manage", "PsnCode", "TrsCode", "ExtCode",
                          "SleDate", "KeyCode", "KeyCode2", "TrsPris", "TrsMast"}) {
        const QString name = QString::fromLatin1(t);
        if (!m.tableExists(name))
            CreateTable(m, *FindTableDef(name));
    }
    catalogueReady = true;
}

int catalogueRows()
{
    int rows = 0;
    for (const QString& t : kCatalogue)
        rows += db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t));
    return rows;
}

void bareCopy()
{
    for (const QString& t : kCatalogue) {
        const QStringList columns = goPosConn.columns(t);
        db::Recordset rs = goMainConn.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                            QStringLiteral(" FROM ") + t);
        const QString insert = db::insertSql(t, columns);
        const int n = static_cast<int>(columns.size());
        db::Transaction tx(goPosConn);
        goPosConn.execute(QStringLiteral("DELETE FROM ") + t);
        QVariantList values;
        for (; !rs.Eof(); rs.MoveNext()) {
            values.clear();
            for (int i = 0; i < n; ++i)
                values.push_back(rs.valueRef(i));
            goPosConn.execute(insert, values);
        }
        tx.commit();
    }
}

// ---------------------------------------------------------------- receive without the layer

struct PgFinish {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct PgClear {
    void operator()(PGresult* r) const { PQclear(r); }
};
struct LiteClose {
    void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
struct LiteFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

void liteCheck(int rc, sqlite3* h, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(h));
}

void liteExec(sqlite3* h, const char* sql) { liteCheck(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), h, sql); }

// The copy of the catalogue tables through libpq and the SQLite C API on links of their own.
void capiCopy(const Sites& s)
{
    const db::ConnectionText main = db::ConnectionText::parse(s.mainText);
    const QString host = main.server.section(u':', 0, 0);
    const QString port = main.server.section(u':', 1, 1);
    const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                .arg(host, port, main.uid, main.pwd, main.database)
                                .toUtf8();
    const std::unique_ptr<PGconn, PgFinish> pg(PQconnectdb(info.constData()));
    if (PQstatus(pg.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("libpq: ") + PQerrorMessage(pg.get()));
    sqlite3* raw = nullptr;
    const QByteArray file = db::ConnectionText::parse(s.posText).database.toUtf8();
    const int opened = sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, LiteClose> lite(raw);
    liteCheck(opened, raw, "open");
    sqlite3_busy_timeout(raw, 5000);
    liteExec(raw, "PRAGMA synchronous=FULL");
    for (const QString& t : kCatalogue) {
        const QStringList columns = goPosConn.columns(t);
        const QByteArray select =
            (QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t).toUtf8();
        const std::unique_ptr<PGresult, PgClear> r(PQexec(pg.get(), select.constData()));
        if (PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("libpq: ") + PQresultErrorMessage(r.get()));
        const int n = PQnfields(r.get());
        std::vector<bool> integer(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const Oid type = PQftype(r.get(), i);
            integer[static_cast<std::size_t>(i)] = type == 20 || type == 21 || type == 23;  // int8, int2, int4
        }
        const QByteArray insert = db::insertSql(t, columns).toUtf8();
        sqlite3_stmt* st = nullptr;
        liteCheck(sqlite3_prepare_v3(raw, insert.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), raw,
                  "prepare");
        const std::unique_ptr<sqlite3_stmt, LiteFinalize> ins(st);
        liteExec(raw, "BEGIN IMMEDIATE");
        const std::string del = "DELETE FROM " + t.toStdString();
        liteExec(raw, del.c_str());
        const int rows = PQntuples(r.get());
        for (int row = 0; row < rows; ++row) {
            for (int i = 0; i < n; ++i) {
                if (PQgetisnull(r.get(), row, i))
                    sqlite3_bind_null(st, i + 1);
                else if (integer[static_cast<std::size_t>(i)])
                    sqlite3_bind_int64(st, i + 1, std::strtoll(PQgetvalue(r.get(), row, i), nullptr, 10));
                else
                    sqlite3_bind_text(st, i + 1, PQgetvalue(r.get(), row, i), PQgetlength(r.get(), row, i),
                                      SQLITE_STATIC);
            }
            liteCheck(sqlite3_step(st), raw, "insert");
            sqlite3_reset(st);
        }
        liteExec(raw, "COMMIT");
    }
}

double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

enum class Copy { Receive, Raw, CApi };

void receive(benchmark::State& state, Copy copy)
{
    Sites* s = sites();
    if (!s) {
        state.SkipWithError("KORVANE_BENCH_PG_DIR not set: no PostgreSQL cluster");
        return;
    }
    prepareCatalogue(*s);
    goPosConn.open(s->posText);
    goMainConn.open(s->mainText);
    giDbOnLine = 1;
    giKibMultiTable = 0;
    const int rows = catalogueRows();
    for (auto _ : state) {
        switch (copy) {
        case Copy::Receive:
            CodeDataRecv();
            break;
        case Copy::Raw:
            bareCopy();
            break;
        case Copy::CApi:
            capiCopy(*s);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["peak_MiB"] = peakMiB();
    goMainConn.close();
    goPosConn.close();
}

void Send(benchmark::State& s) { sendQueue(s, Side::Send); }
void SendBatched(benchmark::State& s)
{
    const SendBatchLimits program = gSendBatch;
    gSendBatch.rows = static_cast<int>(s.range(0));
    sendQueue(s, Side::Send);
    gSendBatch = program;
}
void SendFloor(benchmark::State& s) { sendQueue(s, Side::Floor); }
void SendAttempts(benchmark::State& s) { sendQueue(s, Side::Attempts); }
void SendOnline(benchmark::State& s) { sendQueue(s, Side::Online); }
void Recv(benchmark::State& s) { receive(s, Copy::Receive); }
void RecvBare(benchmark::State& s) { receive(s, Copy::Raw); }
void RecvCApi(benchmark::State& s) { receive(s, Copy::CApi); }

}  // namespace

BENCHMARK(SendFloor)->Name("SendQueue/raw")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Send)->Name("SendQueue/send")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SendBatched)
    ->Name("SendQueue/batch")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Arg(1)
    ->Arg(10)
    ->Arg(25)
    ->Arg(100)
    ->Arg(200);
BENCHMARK(SendAttempts)->Name("SendQueue/attempts")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(SendOnline)->Name("SendQueue/online")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(RecvCApi)->Name("Receive/capi")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(RecvBare)->Name("Receive/raw")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(Recv)->Name("Receive/recv")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
