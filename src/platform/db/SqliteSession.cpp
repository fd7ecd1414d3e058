#include "platform/db/Session.h"
#include "platform/db/SqliteApi.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace db {

namespace {

// A SQLite session: statements run on the Qt driver's sqlite3 handle through the C API, kept
// prepared per statement text.
class SqliteSession final : public Session {
public:
    using Session::Session;
    ~SqliteSession() override { shutDown(); }

    Recordset query(const QString& sql, const QVariantList& values) override { return liteQuery(sql, values); }
    QVariant scalar(const QString& sql, const QVariantList& values) override { return liteScalar(sql, values); }
    int forEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk) override
    {
        return liteForEachRow(sql, values, visit, chunk);
    }
    // Transaction control and settings are kept prepared too.
    void runPlain(const QString& sql) override { liteExecute(sql, {}, true); }
    // IMMEDIATE: two writers queue instead of dead-locking.
    QString beginSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    void forgetStatements() override { forgetLite(); }

protected:
    void release() noexcept override
    {
        // Every statement goes before the connection closes (SQLite refuses to close over
        // unfinalised statements).
        forgetLite();
        closeQtConnection();
        h_ = nullptr;
    }
    int executeStatement(const QString& sql, const QVariantList& values, StatementKind kind) override
    {
        return liteExecute(sql, values, kind == StatementKind::Data);
    }

public:
    const SqliteApi* api_ = nullptr;
    sqlite3* h_ = nullptr;

    struct LiteStatement {
        const SqliteApi* api = nullptr;
        sqlite3_stmt* stmt = nullptr;  // finalised in the destructor, before the buffers go
        // Texts and blobs bound to the statement (SQLITE_STATIC): their bytes one after another,
        // kept (with their room) from one run to the next.
        struct Span {
            int param;
            std::size_t from;
            std::size_t to;
            bool blob;
        };
        std::string bytes;
        std::vector<Span> spans;
        std::shared_ptr<const ColumnSet> columns;
        int columnsPrepared = -1;   // the statement's re-prepare count when `columns` was read
        StatementWidths widths;     // of the values, read from the statement text
        std::size_t lastCells = 0;  // size of the last result: the next one is likely alike
        LiteStatement() = default;
        LiteStatement(const LiteStatement&) = delete;
        LiteStatement& operator=(const LiteStatement&) = delete;
        ~LiteStatement()
        {
            if (stmt)
                api->finalize(stmt);
        }
    };
    std::unordered_map<QString, std::unique_ptr<LiteStatement>> liteCache_;
    // The kept statements by the address of their text's characters: the cache's key shares the
    // caller's text (the statement texts are mostly one constant each), and while it does those
    // characters can neither change nor go, so the same address is the same text. Saves hashing
    // and comparing a long text (a goods read: 1,900 characters) at every run.
    std::unordered_map<const QChar*, std::pair<qsizetype, LiteStatement*>> liteByText_;

    // Resets the statement however its run ends: no read or write stays open behind it.
    struct LiteReset {
        const SqliteApi* api;
        sqlite3_stmt* stmt;
        ~LiteReset() { api->reset(stmt); }
    };

    void forgetLite()
    {
        liteByText_.clear();
        liteCache_.clear();
    }

    [[noreturn]] void liteFail(const QString& sql)
    {
        const int code = api_->extended_errcode(h_);
        const QString text = QString::fromUtf8(api_->errmsg(h_));
        const bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
        // Most errors undo one statement only; a few make SQLite roll back the whole
        // transaction, after which statements would quietly run on their own.
        if (depth_ > 0 && api_->get_autocommit(h_) != 0)
            transactionFailed_ = true;
        throw DbError(withStatement(text, sql), QString::number(code), unique);
    }

    void liteRefuseWhenTransactionLost(const QString& sql) const
    {
        if (transactionFailed_ && !startsWithWords(sql, u"ROLLBACK"))
            throw DbError(withStatement(QStringLiteral("the transaction was rolled back by the database after an "
                                                       "earlier error; roll it back and start again"),
                                        sql));
    }

    // The prepared statement for the text: from the cache when cacheable, otherwise a fresh
    // one owned by `scratch`.
    LiteStatement& litePrepare(const QString& sql, bool cacheable, std::unique_ptr<LiteStatement>& scratch)
    {
        liteRefuseWhenTransactionLost(sql);
        if (cacheable) {
            const auto same = liteByText_.find(sql.constData());
            if (same != liteByText_.end() && same->second.first == sql.size())
                return *same->second.second;
            const auto it = liteCache_.find(sql);
            if (it != liteCache_.end()) {
                noteText(it->first, *it->second);
                return *it->second;
            }
        }
        auto st = std::make_unique<LiteStatement>();
        st->api = api_;
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (api_->prepare_v3(h_, utf8.constData(), static_cast<int>(utf8.size()),
                             cacheable ? SQLITE_PREPARE_PERSISTENT : 0, &st->stmt, &tail) != SQLITE_OK)
            liteFail(sql);
        if (st->stmt == nullptr)
            throw DbError(withStatement(QStringLiteral("empty statement"), sql));
        if (tail != nullptr && !QByteArrayView(tail, utf8.constData() + utf8.size() - tail).trimmed().isEmpty())
            throw DbError(withStatement(QStringLiteral("one statement at a time"), sql));
        if (!cacheable) {
            scratch = std::move(st);
            return *scratch;
        }
        if (liteCache_.size() >= 256)
            forgetLite();
        const auto added = liteCache_.emplace(sql, std::move(st)).first;
        noteText(added->first, *added->second);
        return *added->second;
    }

    // Finds the statement by the characters of the cache's key, which a caller's text shares
    // when it is the same text object (or a copy of it).
    void noteText(const QString& key, LiteStatement& st)
    {
        if (key.constData() != nullptr && !key.isEmpty())
            liteByText_[key.constData()] = {key.size(), &st};
    }

    // Binds the values as bindable() gives them. Texts (checked and encoded in one pass) and
    // blobs go into the statement's own buffer, kept until its next run; they are bound once all
    // are in, when the buffer no longer moves.
    void liteBind(LiteStatement& st, const QVariantList& values, const QString& sql)
    {
        const int expected = api_->bind_parameter_count(st.stmt);
        if (expected != values.size())
            throw DbError(withStatement(
                QStringLiteral("the statement takes %1 values, %2 given").arg(expected).arg(values.size()), sql));
        st.bytes.clear();
        st.spans.clear();
        const StatementWidths& widths = currentWidths(st.widths, sql);
        const auto appendBytes = [&st](int p, QByteArrayView bytes, bool blob) {
            const std::size_t from = st.bytes.size();
            st.bytes.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
            st.spans.push_back({p, from, st.bytes.size(), blob});
        };
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            const int p = i + 1;
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = api_->bind_null(st.stmt, p);
            } else {
                switch (v.metaType().id()) {
                case QMetaType::QString: {
                    const std::size_t from = st.bytes.size();
                    appendBindableUtf8(*static_cast<const QString*>(v.constData()), i, sql, widths, st.bytes);
                    st.spans.push_back({p, from, st.bytes.size(), false});
                    break;
                }
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Char:
                case QMetaType::SChar:
                case QMetaType::UChar:
                case QMetaType::Long:
                case QMetaType::LongLong:
                    rc = api_->bind_int64(st.stmt, p, v.toLongLong());
                    break;
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    if (v.toULongLong() <= static_cast<qulonglong>(INT64_MAX))
                        rc = api_->bind_int64(st.stmt, p, v.toLongLong());
                    else
                        appendBytes(p, v.toString().toUtf8(), false);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = api_->bind_double(st.stmt, p, v.toDouble());
                    break;
                case QMetaType::QByteArray:
                    appendBytes(p, *static_cast<const QByteArray*>(v.constData()), true);
                    break;
                default:
                    if (v.metaType() == QMetaType::fromType<Currency>()) {
                        // As toDb() gives it: whole numbers as integers, others as exact decimal text.
                        const QVariant d = toDb(*static_cast<const Currency*>(v.constData()));
                        if (d.metaType().id() == QMetaType::LongLong)
                            rc = api_->bind_int64(st.stmt, p, d.toLongLong());
                        else
                            appendBytes(p, d.toString().toUtf8(), false);
                        break;
                    }
                    // Every other type as its text (dates in ISO form).
                    appendBytes(p, v.toString().toUtf8(), false);
                    break;
                }
            }
            if (rc != SQLITE_OK)
                liteFail(sql);
        }
        for (const LiteStatement::Span& t : st.spans) {
            const char* data = st.bytes.data() + t.from;
            const int size = static_cast<int>(t.to - t.from);
            const int rc = t.blob ? api_->bind_blob(st.stmt, t.param, data, size, SQLITE_STATIC)
                                  : api_->bind_text(st.stmt, t.param, data, size, SQLITE_STATIC);
            if (rc != SQLITE_OK)
                liteFail(sql);
        }
    }

    QVariant liteValue(sqlite3_stmt* s, int i) const
    {
        switch (api_->column_type(s, i)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(api_->column_int64(s, i)));
        case SQLITE_FLOAT:
            return QVariant(api_->column_double(s, i));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(api_->column_blob(s, i));
            return QVariant(QByteArray(p, api_->column_bytes(s, i)));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(api_->column_text(s, i));
            const int n = api_->column_bytes(s, i);
            // The text is made inside the variant: no copy of it, no second reference count.
            QVariant v{QMetaType::fromType<QString>()};
            *static_cast<QString*>(v.data()) = QString::fromUtf8(p, n);
            return v;
        }
        }
    }

    // The statement's result columns, read once per preparation: SQLite re-prepares a statement by
    // itself after a schema change made elsewhere, and its columns may differ then.
    const std::shared_ptr<const ColumnSet>& liteColumns(LiteStatement& st) const
    {
        const int prepared = api_->stmt_status(st.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!st.columns || st.columnsPrepared != prepared) {
            const int n = api_->column_count(st.stmt);
            QStringList names;
            names.reserve(n);
            for (int i = 0; i < n; ++i) {
                const char* name = api_->column_name(st.stmt, i);
                names.push_back(QString::fromUtf8(name ? name : ""));
            }
            st.columns = std::make_shared<const ColumnSet>(std::move(names));
            st.columnsPrepared = prepared;
        }
        return st.columns;
    }

    int liteExecute(const QString& sql, const QVariantList& values, bool cacheable)
    {
        std::unique_ptr<LiteStatement> scratch;
        LiteStatement& st = litePrepare(sql, cacheable, scratch);
        liteBind(st, values, sql);
        const LiteReset reset{api_, st.stmt};
        const int before = api_->total_changes(h_);
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW)
            rc = api_->step(st.stmt);
        if (rc != SQLITE_DONE)
            liteFail(sql);
        // A statement that changed nothing (schema, settings, a WHERE that matched nothing)
        // reports 0, not the count of an earlier statement.
        return api_->total_changes(h_) == before ? 0 : api_->changes(h_);
    }

    Recordset liteQuery(const QString& sql, const QVariantList& values)
    {
        std::unique_ptr<LiteStatement> scratch;
        LiteStatement& st = litePrepare(sql, kindOf(sql) == StatementKind::Data, scratch);
        liteBind(st, values, sql);
        const LiteReset reset{api_, st.stmt};
        std::vector<QVariant> cells;
        cells.reserve(st.lastCells);
        int rc = api_->step(st.stmt);
        // Counted after the first step: a statement that SQLite re-prepared there (after a
        // schema change made by another session) shows its new columns only then.
        const int n = api_->column_count(st.stmt);
        for (; rc == SQLITE_ROW; rc = api_->step(st.stmt))
            for (int i = 0; i < n; ++i)
                cells.push_back(liteValue(st.stmt, i));
        if (rc != SQLITE_DONE)
            liteFail(sql);
        st.lastCells = cells.size();
        return Recordset(liteColumns(st), std::move(cells));
    }

    // Steps a statement of its own (the visitor may run the same text on this session, which
    // would reset a kept statement under the read), `chunk` rows at a time.
    int liteForEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk)
    {
        std::unique_ptr<LiteStatement> own;
        LiteStatement& st = litePrepare(sql, false, own);
        liteBind(st, values, sql);
        const LiteReset reset{api_, st.stmt};
        int handed = 0;
        int rc = api_->step(st.stmt);
        const int n = api_->column_count(st.stmt);
        const auto perChunk = static_cast<std::size_t>(chunk) * static_cast<std::size_t>(n);
        while (rc == SQLITE_ROW) {
            std::vector<QVariant> cells;
            cells.reserve(perChunk);
            for (int taken = 0; rc == SQLITE_ROW && taken < chunk; ++taken, rc = api_->step(st.stmt))
                for (int i = 0; i < n; ++i)
                    cells.push_back(liteValue(st.stmt, i));
            // A chunk that ends in an error is not handed over, as a fetch that fails is not.
            if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                liteFail(sql);
            Recordset rows(liteColumns(st), std::move(cells));
            for (; !rows.Eof(); rows.MoveNext()) {
                ++handed;
                if (!visit(rows))
                    return handed;
            }
        }
        if (rc != SQLITE_DONE)
            liteFail(sql);
        return handed;
    }

    QVariant liteScalar(const QString& sql, const QVariantList& values)
    {
        std::unique_ptr<LiteStatement> scratch;
        LiteStatement& st = litePrepare(sql, kindOf(sql) == StatementKind::Data, scratch);
        liteBind(st, values, sql);
        const LiteReset reset{api_, st.stmt};
        const int rc = api_->step(st.stmt);
        if (rc == SQLITE_ROW)
            return api_->column_count(st.stmt) > 0 ? liteValue(st.stmt, 0) : QVariant();
        if (rc != SQLITE_DONE)
            liteFail(sql);
        return {};
    }
};

}  // namespace

std::shared_ptr<Session> openSqliteSession(const QString& name, const ConnectionText& text,
                                           const ConnectOptions& options)
{
    if (text.database.isEmpty())
        throw DbError(QStringLiteral("no database file named"));
    // A connection never creates a database: a missing file is an error, not an empty shop.
    const QFileInfo fi(text.database);
    if (!options.createIfMissing && !fi.exists())
        throw DbError(QStringLiteral("database file not found: ") + text.database);
    if (options.createIfMissing && !fi.dir().exists())
        throw DbError(QStringLiteral("database folder not found: ") + fi.dir().path());
    // A new database holds cashiers' passwords and customers: its file (and the journal files
    // SQLite makes after its mode) is the user's alone, whatever the umask.
    if (options.createIfMissing && !fi.exists()) {
        const int fd = ::open(QFile::encodeName(text.database).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0 && errno != EEXIST)
            throw DbError(QStringLiteral("cannot create database ") + text.database + QStringLiteral(": ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
    }
    auto session = std::make_shared<SqliteSession>(Engine::SQLite, name);
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    d.setDatabaseName(text.database);
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs));
    if (!d.open()) {
        const QString err = d.lastError().text();
        d = QSqlDatabase();
        session.reset();
        throw DbError(QStringLiteral("cannot open database ") + text.database + QStringLiteral(": ") + err);
    }
    session->api_ = sqliteApiOf(d.driver());
    session->h_ = sqliteHandleOf(d.driver());
    d = QSqlDatabase();
    if (session->api_ == nullptr || session->h_ == nullptr)
        throw DbError(QStringLiteral("the SQLite library of the Qt SQLite driver cannot be reached"));
    session->databaseName_ = text.database;
    // Reading the schema proves the file is a database (SQLite opens any file lazily).
    session->liteScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    // A page cache of up to 64 MiB (SQLite's own default is 2 MiB): the barcode and key look-ups
    // of a shop's catalogue (200,000 goods) then find most pages in the session's cache instead of
    // reading them from the file system at each scan. Memory is taken as pages are read.
    session->runPlain(QStringLiteral("PRAGMA cache_size=-65536"));
    if (options.walSynchronousFull) {
        session->runPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
        session->runPlain(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    return session;
}

}  // namespace db
