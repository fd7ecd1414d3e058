#include "platform/db/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>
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
    : std::runtime_error(message.toStdString()), message_(message), nativeCode_(nativeCode),
      uniqueViolation_(uniqueViolation)
{
}

// ---------------------------------------------------------------- Session

class Session {
public:
    Session(Engine engine, QString name) : engine_(engine), name_(std::move(name)) {}
    ~Session()
    {
        if (depth_ > 0) {
            try {
                runPlain(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        cache_.clear();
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
    std::unordered_map<QString, QSqlQuery> cache_;

    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

    [[noreturn]] void fail(const QSqlError& e, const QString& sql) const
    {
        const QString code = e.nativeErrorCode();
        const QString text = e.text();
        bool unique = false;
        if (engine_ == Engine::PostgreSQL)
            unique = code == u"23505";
        else
            unique = code == u"2067" || code == u"1555" || text.contains(u"UNIQUE constraint failed") ||
                     text.contains(u"PRIMARY KEY must be unique");
        QString message = text.trimmed();
        if (message.isEmpty())
            message = QStringLiteral("database error");
        throw DbError(message + QStringLiteral(" [") + sql.left(200) + QStringLiteral("]"), code, unique);
    }

    void runPlain(const QString& sql)
    {
        QSqlQuery q(database());
        if (!q.exec(sql))
            fail(q.lastError(), sql);
    }

    static bool cacheable(const QString& sql)
    {
        // Schema statements change what cached plans refer to: never keep them.
        const QStringView head = QStringView(sql).trimmed().left(9);
        for (const char16_t* word : {u"CREATE", u"ALTER", u"DROP", u"PRAGMA", u"SAVEPOINT", u"RELEASE", u"ROLLBACK",
                                     u"TRUNCATE", u"SET "})
            if (head.startsWith(QStringView(word), Qt::CaseInsensitive))
                return false;
        return true;
    }

    // Prepares (or takes from the cache) and runs the statement with its values bound.
    QSqlQuery& run(const QString& sql, const QVariantList& values, QSqlQuery& scratch)
    {
        QSqlQuery* q = nullptr;
        if (cacheable(sql)) {
            auto it = cache_.find(sql);
            if (it == cache_.end()) {
                if (cache_.size() >= 256)
                    cache_.clear();
                QSqlQuery fresh(database());
                fresh.setForwardOnly(true);
                if (!fresh.prepare(sql))
                    fail(fresh.lastError(), sql);
                it = cache_.emplace(sql, std::move(fresh)).first;
            }
            q = &it->second;
        } else {
            scratch = QSqlQuery(database());
            scratch.setForwardOnly(true);
            if (values.isEmpty()) {
                if (!scratch.exec(sql))
                    fail(scratch.lastError(), sql);
                return scratch;
            }
            if (!scratch.prepare(sql))
                fail(scratch.lastError(), sql);
            q = &scratch;
        }
        for (int i = 0; i < values.size(); ++i)
            q->bindValue(i, values.at(i));
        if (!q->exec()) {
            const QSqlError e = q->lastError();
            q->finish();
            fail(e, sql);
        }
        return *q;
    }
};

namespace {
std::atomic<int> g_sessionCounter{0};

QVariant normalise(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return toDb(v.value<Currency>());
    return v;
}

QVariantList normaliseAll(const QVariantList& values)
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant& v : values)
        out.push_back(normalise(v));
    return out;
}
}  // namespace

QVariant toDb(Currency value)
{
    if (value.isWhole())
        return QVariant(static_cast<qlonglong>(value.wholePart()));
    return QVariant(value.toFixed4());
}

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
            session.reset();
            throw DbError(QStringLiteral("cannot open database ") + text.database + QStringLiteral(": ") + err);
        }
        session->databaseName_ = text.database;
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
        d.setConnectOptions(QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=5;"
                                           "keepalives_interval=2;keepalives_count=2;tcp_user_timeout=%2")
                                .arg(options.connectTimeoutSec)
                                .arg(options.connectTimeoutSec * 1000));
        d.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!d.open()) {
            const QString err = d.lastError().text();
            session.reset();
            throw DbError(QStringLiteral("cannot connect to ") + text.server + QStringLiteral("/") + text.database +
                          QStringLiteral(": ") + err);
        }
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

bool Connection::isAliasOf(const Connection& other) const noexcept
{
    return session_ && session_ == other.session_;
}

Engine Connection::engine() const { return requireSession().engine_; }

QString Connection::databaseName() const { return requireSession().databaseName_; }

QString Connection::qtConnectionName() const { return session_ ? session_->name_ : QString(); }

int Connection::execute(const QString& sql, const QVariantList& values)
{
    Session& s = requireSession();
    QSqlQuery scratch;
    QSqlQuery& q = s.run(sql, normaliseAll(values), scratch);
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

Recordset Connection::query(const QString& sql, const QVariantList& values)
{
    Session& s = requireSession();
    QSqlQuery scratch;
    QSqlQuery& q = s.run(sql, normaliseAll(values), scratch);
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names.push_back(rec.fieldName(i));
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(q.value(i));
        rows.push_back(std::move(row));
    }
    const QSqlError err = q.lastError();
    q.finish();
    if (err.isValid())
        s.fail(err, sql);
    return Recordset(std::move(names), std::move(rows));
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    Session& s = requireSession();
    QSqlQuery scratch;
    QSqlQuery& q = s.run(sql, normaliseAll(values), scratch);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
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
        try {
            s.runPlain(QStringLiteral("COMMIT"));
        } catch (...) {
            // A failed commit leaves nothing open.
            try {
                s.runPlain(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            s.depth_ = 0;
            throw;
        }
    }
    return --s.depth_;
}

int Connection::rollbackTrans() noexcept
{
    if (!session_ || session_->depth_ == 0)
        return 0;
    try {
        for (auto& [sql, q] : session_->cache_)
            q.finish();
        session_->runPlain(QStringLiteral("ROLLBACK"));
    } catch (...) {
        // The session may be gone (server down); nothing more can be done here.
    }
    session_->depth_ = 0;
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
    const QSqlRecord rec = s.database().record(stored);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i)
        out.push_back(rec.fieldName(i));
    return out;
}

// ---------------------------------------------------------------- Savepoint

Savepoint::Savepoint(Connection& c) : c_(&c)
{
    Session& s = c.requireSessionForSavepoint();
    name_ = QStringLiteral("korvane_sp_%1").arg(++s.savepointCounter_);
    c.execute(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (!c_)
        return;
    try {
        c_->execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        c_->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (...) {
    }
}

void Savepoint::release()
{
    Connection* c = c_;
    c_ = nullptr;
    c->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

}  // namespace db
