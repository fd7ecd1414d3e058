#include "platform/db/Connection.h"

#include "platform/db/SqliteApi.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace db {

// ---------------------------------------------------------------- ConnectionText

namespace {
QString partValue(const QString& text, const QString& key)
{
    // Fields are "key=value" separated by ";"; keys compared without regard to case.
    const auto fields = text.split(u';');
    for (const QString& f : fields) {
        const auto eq = f.indexOf(u'=');
        if (eq < 0)
            continue;
        if (f.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return f.mid(eq + 1);
    }
    return {};
}
}  // namespace

ConnectionText ConnectionText::parse(const QString& text)
{
    ConnectionText t;
    t.server = partValue(text, QStringLiteral("server"));
    t.driver = partValue(text, QStringLiteral("driver"));
    t.uid = partValue(text, QStringLiteral("uid"));
    t.pwd = partValue(text, QStringLiteral("pwd"));
    t.database = partValue(text, QStringLiteral("database"));
    return t;
}

QString ConnectionText::toString() const
{
    return QStringLiteral("server=") + server + QStringLiteral(";driver=") + driver + QStringLiteral(";uid=") + uid +
           QStringLiteral(";pwd=") + pwd + QStringLiteral(";database=") + database;
}

bool ConnectionText::isSQLite() const { return driver.compare(u"{SQLite}", Qt::CaseInsensitive) == 0; }
bool ConnectionText::isPostgreSQL() const { return driver.compare(u"{PostgreSQL}", Qt::CaseInsensitive) == 0; }

bool ConnectionText::isComplete() const
{
    if (isSQLite())
        return !database.isEmpty();
    if (isPostgreSQL())
        return !server.isEmpty() && !uid.isEmpty() && !pwd.isEmpty() && !database.isEmpty();
    return false;
}

// ---------------------------------------------------------------- DbError

DbError::DbError(const QString& message, const QString& nativeCode, bool uniqueViolation)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , nativeCode_(nativeCode)
    , uniqueViolation_(uniqueViolation)
{}

// ---------------------------------------------------------------- statements and values

namespace {

std::atomic<int> g_sessionCounter{0};

enum class StatementKind {
    Data,    // SELECT, INSERT, UPDATE, DELETE, WITH, VALUES, REPLACE: prepared once, cached
    Schema,  // CREATE, ALTER, DROP: change what cached statements refer to
    Other    // transaction control, SET, PRAGMA, SAVEPOINT ...: never cached
};

StatementKind kindOf(const QString& sql)
{
    QStringView s = QStringView(sql).trimmed();
    qsizetype n = 0;
    while (n < s.size() && s.at(n).isLetter())
        ++n;
    const QStringView word = s.left(n);
    const auto is = [word](QStringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; };
    if (is(u"SELECT") || is(u"INSERT") || is(u"UPDATE") || is(u"DELETE") || is(u"WITH") || is(u"VALUES") ||
        is(u"REPLACE"))
        return StatementKind::Data;
    if (is(u"CREATE") || is(u"ALTER") || is(u"DROP"))
        return StatementKind::Schema;
    return StatementKind::Other;
}

bool startsWithWords(const QString& sql, QStringView words)
{
    return QStringView(sql).trimmed().startsWith(words, Qt::CaseInsensitive);
}

QString withStatement(const QString& message, const QString& sql)
{
    return (message.trimmed().isEmpty() ? QStringLiteral("database error") : message.trimmed()) + QStringLiteral(" [") +
           sql.left(200) + QStringLiteral("]");
}

// The value as it is bound. Both engines bind by the same rules:
//   - SQL Null is a null QVariant: QVariant() or a QVariant made from a type alone;
//   - every QString is a text, a null QString included ('' like any empty text);
//   - Currency goes in as toDb() gives it;
//   - a text holding the character U+0000 is refused (DbError), on both engines alike:
//     PostgreSQL text cannot hold it at all, and a value the counter's own SQLite database
//     took could then never be sent on to the shop's server.
QVariant bindable(const QVariant& v, int index, const QString& sql)
{
    if (v.isNull())
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return toDb(v.value<Currency>());
    if (v.metaType().id() == QMetaType::QString) {
        const QString* s = static_cast<const QString*>(v.constData());
        if (s->isNull())
            return QVariant(QStringLiteral(""));
        if (s->contains(QChar(u'\0')))
            throw DbError(withStatement(QStringLiteral("value %1 is a text holding the character U+0000, which "
                                                       "the database cannot keep")
                                            .arg(index + 1),
                                        sql));
    }
    return v;
}

// Result column names of a statement, read from the driver, in order.
QStringList namesOf(const QSqlRecord& rec)
{
    QStringList names;
    names.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        names.push_back(rec.fieldName(i));
    return names;
}

}  // namespace

QVariant toDb(Currency value)
{
    if (value.isWhole())
        return QVariant(static_cast<qlonglong>(value.wholePart()));
    return QVariant(value.toFixed4());
}

// ---------------------------------------------------------------- Session

// One database session, shared by a Connection and its aliases. SQLite statements run on the
// Qt driver's sqlite3 handle through the C API; PostgreSQL statements through QSqlQuery.
// Both keep prepared statements per statement text.
class Session {
public:
    Session(Engine engine, QString name) : engine_(engine), name_(std::move(name)) {}
    ~Session()
    {
        if (depth_ > 0) {
            try {
                runPlain(QStringLiteral("ROLLBACK"));
            } catch (...) {}
        }
        // Every statement goes before the connection closes (SQLite refuses to close over
        // unfinalised statements; Qt warns about queries still in use).
        liteCache_.clear();
        qtCache_.clear();
        retired_.clear();
        {
            QSqlDatabase d = QSqlDatabase::database(name_, false);
            if (d.isValid())
                d.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine engine_;
    QString name_;
    QString databaseName_;
    int depth_ = 0;
    int savepointCounter_ = 0;
    // The open transaction can no longer commit: PostgreSQL aborted it at an error (it would
    // take a COMMIT as a ROLLBACK without a word), or SQLite rolled it back by itself (full
    // disk, I/O error ...). Cleared by a successful ROLLBACK TO SAVEPOINT and at the end of
    // the transaction.
    bool transactionFailed_ = false;

    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    int execute(const QString& sql, const QVariantList& values)
    {
        const StatementKind kind = kindOf(sql);
        const int n = engine_ == Engine::SQLite ? liteExecute(sql, values, kind == StatementKind::Data)
                                                : qtExecute(sql, values, kind);
        if (kind == StatementKind::Schema)
            forgetStatements();
        else if (kind == StatementKind::Other && startsWithWords(sql, u"ROLLBACK TO"))
            transactionFailed_ = false;  // back at a savepoint taken while the transaction was sound
        return n;
    }

    Recordset query(const QString& sql, const QVariantList& values)
    {
        return engine_ == Engine::SQLite ? liteQuery(sql, values) : qtQuery(sql, values);
    }

    QVariant scalar(const QString& sql, const QVariantList& values)
    {
        return engine_ == Engine::SQLite ? liteScalar(sql, values) : qtScalar(sql, values);
    }

    // Transaction control and settings: never prepared on PostgreSQL (it cannot prepare
    // them); kept prepared on SQLite.
    void runPlain(const QString& sql)
    {
        if (engine_ == Engine::SQLite) {
            liteExecute(sql, {}, true);
            return;
        }
        QSqlQuery q(database());
        if (!q.exec(sql))
            qtFail(q.lastError(), sql);
    }

    // After COMMIT or ROLLBACK: statements put aside during the transaction can go now.
    void transactionEnded()
    {
        depth_ = 0;
        transactionFailed_ = false;
        retired_.clear();
    }

    // Drops every prepared statement (after a schema change).
    void forgetStatements()
    {
        liteCache_.clear();
        for (auto& [sql, st] : qtCache_)
            retire(std::move(st));
        qtCache_.clear();
    }

    // ------------------------------------------------------------ SQLite

    const SqliteApi* api_ = nullptr;
    sqlite3* h_ = nullptr;

    struct LiteStatement {
        const SqliteApi* api = nullptr;
        sqlite3_stmt* stmt = nullptr;     // finalised in the destructor, before the buffers go
        std::vector<QByteArray> buffers;  // texts and blobs bound to the statement (SQLITE_STATIC)
        std::shared_ptr<const ColumnSet> columns;
        std::vector<QByteArray> columnNamesUtf8;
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

    // Resets the statement however its run ends: no read or write stays open behind it.
    struct LiteReset {
        const SqliteApi* api;
        sqlite3_stmt* stmt;
        ~LiteReset() { api->reset(stmt); }
    };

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
            const auto it = liteCache_.find(sql);
            if (it != liteCache_.end())
                return *it->second;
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
            liteCache_.clear();
        return *liteCache_.emplace(sql, std::move(st)).first->second;
    }

    void liteBind(LiteStatement& st, const QVariantList& values, const QString& sql)
    {
        const int expected = api_->bind_parameter_count(st.stmt);
        if (expected != values.size())
            throw DbError(withStatement(
                QStringLiteral("the statement takes %1 values, %2 given").arg(expected).arg(values.size()), sql));
        st.buffers.clear();
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = bindable(values.at(i), i, sql);
            const int p = i + 1;
            int rc = SQLITE_OK;
            if (v.isNull()) {
                rc = api_->bind_null(st.stmt, p);
            } else {
                switch (v.metaType().id()) {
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
                    if (v.toULongLong() <= static_cast<qulonglong>(INT64_MAX)) {
                        rc = api_->bind_int64(st.stmt, p, v.toLongLong());
                        break;
                    }
                    st.buffers.push_back(v.toString().toUtf8());
                    rc = api_->bind_text(st.stmt, p, st.buffers.back().constData(),
                                         static_cast<int>(st.buffers.back().size()), SQLITE_STATIC);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = api_->bind_double(st.stmt, p, v.toDouble());
                    break;
                case QMetaType::QByteArray:
                    st.buffers.push_back(v.toByteArray());
                    rc = api_->bind_blob(st.stmt, p, st.buffers.back().constData(),
                                         static_cast<int>(st.buffers.back().size()), SQLITE_STATIC);
                    break;
                default:
                    // Texts, and every other type as its text (dates in ISO form).
                    st.buffers.push_back(v.toString().toUtf8());
                    rc = api_->bind_text(st.stmt, p, st.buffers.back().constData(),
                                         static_cast<int>(st.buffers.back().size()), SQLITE_STATIC);
                    break;
                }
            }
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

    // The statement's result columns; rebuilt when the statement now yields other columns
    // (SQLite re-prepares a statement by itself after a schema change made elsewhere).
    const std::shared_ptr<const ColumnSet>& liteColumns(LiteStatement& st) const
    {
        const int n = api_->column_count(st.stmt);
        bool same = st.columns && static_cast<int>(st.columnNamesUtf8.size()) == n;
        for (int i = 0; same && i < n; ++i) {
            const char* name = api_->column_name(st.stmt, i);
            same =
                name != nullptr && std::strcmp(name, st.columnNamesUtf8[static_cast<std::size_t>(i)].constData()) == 0;
        }
        if (!same) {
            st.columnNamesUtf8.clear();
            QStringList names;
            names.reserve(n);
            for (int i = 0; i < n; ++i) {
                const char* name = api_->column_name(st.stmt, i);
                st.columnNamesUtf8.emplace_back(name ? name : "");
                names.push_back(QString::fromUtf8(st.columnNamesUtf8.back()));
            }
            st.columns = std::make_shared<const ColumnSet>(std::move(names));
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

    // ------------------------------------------------------------ PostgreSQL (Qt SQL)

    struct QtStatement {
        QSqlQuery q;
        std::shared_ptr<const ColumnSet> columns;  // of a cached statement: fixed (PostgreSQL
                                                   // refuses a plan whose result changed)
    };
    std::unordered_map<QString, std::unique_ptr<QtStatement>> qtCache_;
    // Statements put aside while a transaction is open: inside a failed PostgreSQL transaction
    // the server would refuse to free them, so they go when the transaction has ended.
    std::vector<std::unique_ptr<QtStatement>> retired_;

    void retire(std::unique_ptr<QtStatement> st)
    {
        if (!st)
            return;
        st->q.finish();
        if (depth_ > 0)
            retired_.push_back(std::move(st));
    }

    [[noreturn]] void qtFail(const QSqlError& e, const QString& sql)
    {
        const QString code = e.nativeErrorCode();
        const bool unique = engine_ == Engine::PostgreSQL ? code == u"23505" : (code == u"2067" || code == u"1555");
        // Any error aborts a PostgreSQL transaction.
        if (depth_ > 0)
            transactionFailed_ = true;
        throw DbError(withStatement(e.text(), sql), code, unique);
    }

    // Prepares (or takes from the cache) and runs the statement with its values bound. A
    // statement that failed leaves the cache: the next run prepares it afresh.
    QtStatement& qtRun(const QString& sql, const QVariantList& values, StatementKind kind,
                       std::unique_ptr<QtStatement>& scratch)
    {
        QtStatement* st = nullptr;
        if (kind == StatementKind::Data) {
            auto it = qtCache_.find(sql);
            if (it == qtCache_.end()) {
                auto fresh = std::make_unique<QtStatement>();
                fresh->q = QSqlQuery(database());
                fresh->q.setForwardOnly(true);
                if (!fresh->q.prepare(sql))
                    qtFail(fresh->q.lastError(), sql);
                if (qtCache_.size() >= 256)
                    forgetStatements();
                it = qtCache_.emplace(sql, std::move(fresh)).first;
            }
            st = it->second.get();
        } else {
            scratch = std::make_unique<QtStatement>();
            scratch->q = QSqlQuery(database());
            scratch->q.setForwardOnly(true);
            if (values.isEmpty()) {
                // Utility statements run as they are (PostgreSQL cannot prepare them).
                if (!scratch->q.exec(sql))
                    qtFail(scratch->q.lastError(), sql);
                return *scratch;
            }
            if (!scratch->q.prepare(sql))
                qtFail(scratch->q.lastError(), sql);
            st = scratch.get();
        }
        try {
            for (int i = 0; i < values.size(); ++i)
                st->q.bindValue(i, bindable(values.at(i), i, sql));
        } catch (...) {
            st->q.finish();
            throw;
        }
        if (!st->q.exec()) {
            const QSqlError e = st->q.lastError();
            if (st != scratch.get()) {
                auto it = qtCache_.find(sql);
                std::unique_ptr<QtStatement> failed = std::move(it->second);
                qtCache_.erase(it);
                retire(std::move(failed));
            }
            qtFail(e, sql);
        }
        return *st;
    }

    int qtExecute(const QString& sql, const QVariantList& values, StatementKind kind)
    {
        std::unique_ptr<QtStatement> scratch;
        QtStatement& st = qtRun(sql, values, kind, scratch);
        const int affected = st.q.numRowsAffected();
        st.q.finish();
        return affected;
    }

    Recordset qtQuery(const QString& sql, const QVariantList& values)
    {
        std::unique_ptr<QtStatement> scratch;
        QtStatement& st = qtRun(sql, values, kindOf(sql), scratch);
        if (!st.columns)
            st.columns = std::make_shared<const ColumnSet>(namesOf(st.q.record()));
        const int n = st.columns->count();
        std::vector<QVariant> cells;
        const int size = st.q.size();
        if (size > 0)
            cells.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(n));
        while (st.q.next()) {
            for (int i = 0; i < n; ++i)
                cells.push_back(st.q.value(i));
        }
        const QSqlError err = st.q.lastError();
        st.q.finish();
        if (err.isValid())
            qtFail(err, sql);
        return Recordset(st.columns, std::move(cells));
    }

    QVariant qtScalar(const QString& sql, const QVariantList& values)
    {
        std::unique_ptr<QtStatement> scratch;
        QtStatement& st = qtRun(sql, values, kindOf(sql), scratch);
        QVariant v;
        if (st.q.next())
            v = st.q.value(0);
        st.q.finish();
        return v;
    }
};

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

Session& Connection::requireSession() const
{
    if (!session_)
        throw DbError(QStringLiteral("database connection is not open"));
    return *session_;
}

void Connection::open(const QString& connectionText, const ConnectOptions& options)
{
    open(ConnectionText::parse(connectionText), options);
}

void Connection::open(const ConnectionText& text, const ConnectOptions& options)
{
    close();
    const QString name = QStringLiteral("korvane_db_%1").arg(++g_sessionCounter);
    if (text.isSQLite()) {
        if (text.database.isEmpty())
            throw DbError(QStringLiteral("no database file named"));
        // A connection never creates a database: a missing file is an error, not an empty shop.
        const QFileInfo fi(text.database);
        if (!options.createIfMissing && !fi.exists())
            throw DbError(QStringLiteral("database file not found: ") + text.database);
        if (options.createIfMissing && !fi.dir().exists())
            throw DbError(QStringLiteral("database folder not found: ") + fi.dir().path());
        auto session = std::make_shared<Session>(Engine::SQLite, name);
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
        if (options.walSynchronousFull) {
            session->runPlain(QStringLiteral("PRAGMA journal_mode=WAL"));
            session->runPlain(QStringLiteral("PRAGMA synchronous=FULL"));
        }
        session_ = std::move(session);
        return;
    }
    if (text.isPostgreSQL()) {
        auto session = std::make_shared<Session>(Engine::PostgreSQL, name);
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        QString host = text.server;
        int port = 5432;
        const auto colon = host.lastIndexOf(u':');
        if (colon > 0) {
            bool ok = false;
            const int p = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                port = p;
                host = host.left(colon);
            }
        }
        d.setHostName(host);
        d.setPort(port);
        d.setDatabaseName(text.database);
        d.setUserName(text.uid);
        d.setPassword(text.pwd);
        // A dead or unplugged server must never freeze the counter: connect, keep-alive and
        // TCP user time-outs bound every wait.
        d.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=3;"
                                           "keepalives_interval=1;keepalives_count=2;tcp_user_timeout=%2")
                                .arg(options.connectTimeoutSec)
                                .arg(options.linkTimeoutMs));
        d.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!d.open()) {
            const QString err = d.lastError().text();
            d = QSqlDatabase();
            session.reset();
            throw DbError(QStringLiteral("cannot connect to ") + text.server + QStringLiteral("/") + text.database +
                          QStringLiteral(": ") + err);
        }
        d = QSqlDatabase();
        session->databaseName_ = text.database;
        session->runPlain(QStringLiteral("SET client_min_messages TO warning"));
        if (options.statementTimeoutMs > 0)
            session->runPlain(QStringLiteral("SET statement_timeout = %1").arg(options.statementTimeoutMs));
        session_ = std::move(session);
        return;
    }
    throw DbError(QStringLiteral("unknown database driver: ") + text.driver);
}

void Connection::aliasOf(const Connection& other)
{
    if (this == &other)
        return;
    close();
    session_ = other.session_;
}

void Connection::close() noexcept { session_.reset(); }

bool Connection::isOpen() const noexcept { return session_ != nullptr; }

bool Connection::isAliasOf(const Connection& other) const noexcept { return session_ && session_ == other.session_; }

Engine Connection::engine() const { return requireSession().engine_; }

QString Connection::databaseName() const { return requireSession().databaseName_; }

QString Connection::qtConnectionName() const { return session_ ? session_->name_ : QString(); }

int Connection::execute(const QString& sql, const QVariantList& values)
{
    return requireSession().execute(sql, values);
}

Recordset Connection::query(const QString& sql, const QVariantList& values)
{
    return requireSession().query(sql, values);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    return requireSession().scalar(sql, values);
}

int Connection::beginTrans()
{
    Session& s = requireSession();
    if (s.depth_ == 0)
        s.runPlain(s.engine_ == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    return ++s.depth_;
}

int Connection::commitTrans()
{
    Session& s = requireSession();
    if (s.depth_ == 0)
        return 0;
    if (s.depth_ == 1) {
        if (s.transactionFailed_) {
            // Reported, never taken for a commit: nothing of the transaction was written.
            try {
                s.runPlain(QStringLiteral("ROLLBACK"));
            } catch (...) {}
            s.transactionEnded();
            throw DbError(QStringLiteral("the transaction failed at an earlier error and was rolled back; nothing "
                                         "of it was written"));
        }
        try {
            s.runPlain(QStringLiteral("COMMIT"));
        } catch (...) {
            // A failed commit leaves nothing open.
            try {
                s.runPlain(QStringLiteral("ROLLBACK"));
            } catch (...) {}
            s.transactionEnded();
            throw;
        }
        s.transactionEnded();
        return 0;
    }
    return --s.depth_;
}

int Connection::rollbackTrans() noexcept
{
    if (!session_ || session_->depth_ == 0)
        return 0;
    try {
        session_->runPlain(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // The session may be gone (server down); nothing more can be done here.
    }
    session_->transactionEnded();
    return 0;
}

int Connection::transDepth() const noexcept { return session_ ? session_->depth_ : 0; }

void Connection::setStatementTimeout(int ms)
{
    Session& s = requireSession();
    if (s.engine_ == Engine::PostgreSQL)
        s.runPlain(QStringLiteral("SET statement_timeout = %1").arg(ms < 0 ? 0 : ms));
}

QStringList Connection::tables()
{
    Session& s = requireSession();
    return s.database().tables(QSql::Tables);
}

bool Connection::tableExists(const QString& name)
{
    const QStringList all = tables();
    for (const QString& t : all)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Connection::columns(const QString& table)
{
    Session& s = requireSession();
    QString stored = table;
    const QStringList all = tables();
    for (const QString& t : all)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            stored = t;
    return namesOf(s.database().record(stored));
}

// ---------------------------------------------------------------- Savepoint

Savepoint::Savepoint(Connection& c) : c_(&c)
{
    Session& s = c.requireSessionForSavepoint();
    // Outside a transaction SQLite would open one behind the depth count, and PostgreSQL
    // refuses: a savepoint always lives inside a transaction begun with beginTrans.
    if (s.depth_ == 0) {
        c_ = nullptr;
        throw DbError(QStringLiteral("a savepoint needs an open transaction"));
    }
    name_ = QStringLiteral("korvane_sp_%1").arg(++s.savepointCounter_);
    try {
        c.execute(QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        c_ = nullptr;
        throw;
    }
}

Savepoint::~Savepoint()
{
    if (!c_)
        return;
    try {
        c_->execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        c_->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (...) {}
}

void Savepoint::release()
{
    Connection* c = c_;
    c_ = nullptr;
    c->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

}  // namespace db
