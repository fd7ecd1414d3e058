// The database layer against the raw SQLite C API on the same work, in one run:
//   Insert10k  10,000 rows inserted in one transaction
//   KeyedRead  one row read by its key (a prepared statement reused, every column read)
//   Scan10k    every row of a 10,000-row table fetched and every column read
// Each side writes its own file in a temporary folder, WAL journal and synchronous=FULL,
// the same schema and the same values. The layer side reads fields by name as the program
// does; the raw side reads columns by index into a plain struct (texts as UTF-8 bytes).
// The qstring side is the raw side doing the text work a caller of the layer gets done: it
// reads texts into QString (QString::fromUtf8 on the column's bytes) and binds texts from
// QString (converted to UTF-8 at every bind), still without any check of the values.
// After the table, each side's time is given as a ratio to the raw side of the same work.

#include "platform/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/Record.h"
#include "support/BenchSupport.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr std::int64_t kFirstKey = 1000000000;  // 10-digit keys, as the goods keys are

const char* const kCreateSql =
    "CREATE TABLE Goods (GdsKey INTEGER NOT NULL, GdsName TEXT, GdsBarcode TEXT, GdsPrice NUMERIC, "
    "GdsQty INTEGER, PRIMARY KEY (GdsKey))";
const char* const kInsertSql =
    "INSERT INTO Goods (GdsKey, GdsName, GdsBarcode, GdsPrice, GdsQty) VALUES (?, ?, ?, ?, ?)";
const char* const kKeyedSql = "SELECT GdsKey, GdsName, GdsBarcode, GdsPrice, GdsQty FROM Goods WHERE GdsKey = ?";
const char* const kScanSql = "SELECT GdsKey, GdsName, GdsBarcode, GdsPrice, GdsQty FROM Goods ORDER BY GdsKey";

// The rows both sides write: the same values, prepared once outside the timed work.
struct SourceRow {
    std::int64_t key;
    QString name;
    QString barcode;
    std::string nameUtf8;
    std::string barcodeUtf8;
    std::int64_t price;  // whole won
    int qty;
};

const std::vector<SourceRow>& sourceRows()
{
    static const std::vector<SourceRow> rows = [] {
        std::vector<SourceRow> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            SourceRow r;
            r.key = kFirstKey + i;
            r.name = QStringLiteral("상품 %1 농심 신라면 120g").arg(i);
            r.barcode = QStringLiteral("880%1").arg(1000000000LL + i * 7, 10, 10, QLatin1Char('0'));
            r.nameUtf8 = r.name.toStdString();
            r.barcodeUtf8 = r.barcode.toStdString();
            r.price = 1000 + (i % 97) * 100;
            r.qty = i % 50;
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

// Keys visited by the keyed reads: a fixed pseudo-random walk over the table.
std::int64_t nextKey(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return kFirstKey + static_cast<std::int64_t>((state >> 8) % kRows);
}

// ---------------------------------------------------------------- raw SQLite side

struct SqliteClose {
    void operator()(sqlite3* h) const { sqlite3_close_v2(h); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;
using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

void check(int rc, sqlite3* h, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(h));
}

void rawExec(sqlite3* h, const char* sql) { check(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), h, sql); }

SqliteHandle rawOpen(const QString& path)
{
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteHandle handle(h);
    check(rc, h, "open");
    sqlite3_busy_timeout(h, 5000);
    rawExec(h, "PRAGMA journal_mode=WAL");
    rawExec(h, "PRAGMA synchronous=FULL");
    return handle;
}

Statement rawPrepare(sqlite3* h, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v3(h, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr), h, sql);
    return Statement(s);
}

void rawInsertAll(sqlite3* h, sqlite3_stmt* ins, bool fromQString = false)
{
    rawExec(h, "BEGIN IMMEDIATE");
    QByteArray name;
    QByteArray barcode;
    for (const SourceRow& r : sourceRows()) {
        sqlite3_bind_int64(ins, 1, r.key);
        if (fromQString) {
            name = r.name.toUtf8();
            barcode = r.barcode.toUtf8();
            sqlite3_bind_text(ins, 2, name.constData(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, barcode.constData(), static_cast<int>(barcode.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_text(ins, 2, r.nameUtf8.data(), static_cast<int>(r.nameUtf8.size()), SQLITE_STATIC);
            sqlite3_bind_text(ins, 3, r.barcodeUtf8.data(), static_cast<int>(r.barcodeUtf8.size()), SQLITE_STATIC);
        }
        sqlite3_bind_int64(ins, 4, r.price);
        sqlite3_bind_int(ins, 5, r.qty);
        check(sqlite3_step(ins), h, "insert");
        sqlite3_reset(ins);
    }
    rawExec(h, "COMMIT");
}

// A row read by the raw side: texts as UTF-8 bytes (std::string) or as QString.
template <class Text>
struct RawRow {
    std::int64_t key = 0;
    Text name;
    Text barcode;
    std::int64_t price = 0;
    int qty = 0;
};

void columnText(sqlite3_stmt* s, int i, std::string& out)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    out = p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

void columnText(sqlite3_stmt* s, int i, QString& out)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    out = p ? QString::fromUtf8(p, sqlite3_column_bytes(s, i)) : QString();
}

template <class Text>
RawRow<Text> rawRow(sqlite3_stmt* s)
{
    RawRow<Text> r;
    r.key = sqlite3_column_int64(s, 0);
    columnText(s, 1, r.name);
    columnText(s, 2, r.barcode);
    r.price = sqlite3_column_int64(s, 3);
    r.qty = sqlite3_column_int(s, 4);
    return r;
}

struct RawFixture {
    benchsupport::TempDir dir;
    SqliteHandle h;
    explicit RawFixture(bool filled)
    {
        h = rawOpen(dir.filePath(QStringLiteral("raw.db")));
        rawExec(h.get(), kCreateSql);
        if (filled) {
            Statement ins = rawPrepare(h.get(), kInsertSql);
            rawInsertAll(h.get(), ins.get());
        }
    }
};

template <bool fromQString>
void Raw_Insert10k(benchmark::State& state)
{
    RawFixture f(false);
    Statement ins = rawPrepare(f.h.get(), kInsertSql);
    for (auto _ : state) {
        state.PauseTiming();
        rawExec(f.h.get(), "DELETE FROM Goods");
        state.ResumeTiming();
        rawInsertAll(f.h.get(), ins.get(), fromQString);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <class Text>
void Raw_KeyedRead(benchmark::State& state)
{
    RawFixture f(true);
    Statement sel = rawPrepare(f.h.get(), kKeyedSql);
    std::uint32_t walk = 12345;
    for (auto _ : state) {
        sqlite3_bind_int64(sel.get(), 1, nextKey(walk));
        if (sqlite3_step(sel.get()) != SQLITE_ROW)
            throw std::runtime_error("keyed read found nothing");
        RawRow<Text> r = rawRow<Text>(sel.get());
        sqlite3_reset(sel.get());
        benchmark::DoNotOptimize(r);
    }
}

template <class Text>
void Raw_Scan10k(benchmark::State& state)
{
    RawFixture f(true);
    Statement sel = rawPrepare(f.h.get(), kScanSql);
    for (auto _ : state) {
        // Fetch every row into memory first (the layer's recordsets are client-side), then read.
        // The raw side gets its best case: the row count is known in advance.
        std::vector<RawRow<Text>> rows;
        rows.reserve(kRows);
        int rc = 0;
        while ((rc = sqlite3_step(sel.get())) == SQLITE_ROW)
            rows.push_back(rawRow<Text>(sel.get()));
        check(rc, f.h.get(), "scan");
        sqlite3_reset(sel.get());
        std::int64_t sum = 0;
        std::size_t chars = 0;
        for (const RawRow<Text>& r : rows) {
            sum += r.price * r.qty + r.key;
            chars += static_cast<std::size_t>(r.name.size() + r.barcode.size());
        }
        if (rows.size() != kRows)
            throw std::runtime_error("scan missed rows");
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// ---------------------------------------------------------------- layer side

void layerInsertAll(db::Connection& c, const QString& insertSql)
{
    db::Transaction t(c);
    for (const SourceRow& r : sourceRows())
        c.execute(insertSql, {QVariant(static_cast<qlonglong>(r.key)), r.name, r.barcode,
                              db::toDb(Currency::fromWhole(r.price)), r.qty});
    t.commit();
}

struct LayerFixture {
    benchsupport::TempDir dir;
    db::Connection c;
    const QString insertSql = QString::fromUtf8(kInsertSql);
    explicit LayerFixture(bool filled)
    {
        benchsupport::openNewSqlite(c, dir.filePath(QStringLiteral("layer.db")));
        c.execute(QString::fromUtf8(kCreateSql));
        if (filled)
            layerInsertAll(c, insertSql);
    }
};

struct LayerRow {
    qint64 key = 0;
    QString name;
    QString barcode;
    Currency price;
    int qty = 0;
};

void Layer_Insert10k(benchmark::State& state)
{
    LayerFixture f(false);
    for (auto _ : state) {
        state.PauseTiming();
        f.c.execute(QStringLiteral("DELETE FROM Goods"));
        state.ResumeTiming();
        layerInsertAll(f.c, f.insertSql);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void Layer_KeyedRead(benchmark::State& state)
{
    LayerFixture f(true);
    const QString sql = QString::fromUtf8(kKeyedSql);
    std::uint32_t walk = 12345;
    for (auto _ : state) {
        const db::Recordset rs = f.c.query(sql, {QVariant(static_cast<qlonglong>(nextKey(walk)))});
        if (rs.Eof())
            throw std::runtime_error("keyed read found nothing");
        LayerRow r;
        r.key = rs.value(u"GdsKey").toLongLong();
        r.name = rs.value(u"GdsName").toString();
        r.barcode = rs.value(u"GdsBarcode").toString();
        r.price = db::fieldMoney(rs.value(u"GdsPrice"));
        r.qty = db::fieldInt(rs.value(u"GdsQty"));
        benchmark::DoNotOptimize(r);
    }
}

void Layer_Scan10k(benchmark::State& state)
{
    LayerFixture f(true);
    const QString sql = QString::fromUtf8(kScanSql);
    for (auto _ : state) {
        db::Recordset rs = f.c.query(sql);
        // Field positions looked up once per recordset and values read in place, as the record
        // readers (db::fillRecord) do.
        const int key = rs.fieldIndex(u"GdsKey");
        const int name = rs.fieldIndex(u"GdsName");
        const int barcode = rs.fieldIndex(u"GdsBarcode");
        const int price = rs.fieldIndex(u"GdsPrice");
        const int qty = rs.fieldIndex(u"GdsQty");
        std::int64_t sum = 0;
        qsizetype chars = 0;
        for (; !rs.Eof(); rs.MoveNext()) {
            const Currency p = db::fieldMoney(rs.valueRef(price));
            sum += p.wholePart() * db::fieldInt(rs.valueRef(qty)) + rs.valueRef(key).toLongLong();
            chars += rs.valueRef(name).toString().size() + rs.valueRef(barcode).toString().size();
        }
        if (rs.RecordCount() != kRows)
            throw std::runtime_error("scan missed rows");
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(Raw_Insert10k<false>)->Name("Insert10k/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_Insert10k<true>)->Name("Insert10k/qstring")->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_Insert10k)->Name("Insert10k/layer")->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_KeyedRead<std::string>)->Name("KeyedRead/raw")->Unit(benchmark::kNanosecond);
BENCHMARK(Raw_KeyedRead<QString>)->Name("KeyedRead/qstring")->Unit(benchmark::kNanosecond);
BENCHMARK(Layer_KeyedRead)->Name("KeyedRead/layer")->Unit(benchmark::kNanosecond);
BENCHMARK(Raw_Scan10k<std::string>)->Name("Scan10k/raw")->Unit(benchmark::kMillisecond);
BENCHMARK(Raw_Scan10k<QString>)->Name("Scan10k/qstring")->Unit(benchmark::kMillisecond);
BENCHMARK(Layer_Scan10k)->Name("Scan10k/layer")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsupport::runBenchmarks(argc, argv); }
