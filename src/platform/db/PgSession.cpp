// A PostgreSQL session: statements run through Qt's PostgreSQL driver, kept prepared per
// statement text, each under a client deadline.
//
// The deadline. Qt's driver waits for the server inside libpq with no limit of its own, and
// a server whose processes hang (stopped, wedged, an I/O stall) while its host still answers
// TCP never enforces its own statement_timeout; keep-alives and the TCP user time-out only
// catch a peer whose network stack is gone. So every statement (prepare, run, every fetch,
// transaction control, the catalogue reads of tables()/record()) runs with a deadline that a
// watchdog thread of the session enforces: when it passes, the watchdog shuts the session's
// socket down (shutdown(2), both directions). The blocked wait in libpq returns at once, the
// statement fails, and the session is dead from then on: every later statement fails at once
// too, so the callers' error paths apply and the online check answers offline while the
// server stays hung. A cancel request (PQcancel) is not used: it opens a new link to the same
// server and waits for its answer without a limit, which a hung server never gives. The
// server, once it runs again, finds the link gone and rolls back what the session held.
//
// A COMMIT whose link fails (the deadline, or the link dropped under it) has an unknown
// outcome: the server may have committed before the link went. It throws a DbError with
// isUnknownOutcome().

#include "platform/db/Session.h"

#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace db {

namespace {

using Clock = std::chrono::steady_clock;

// Shuts a socket down when a deadline passes. One thread per session, idle between
// statements; arm/disarm cost a lock and a wake-up.
class Watchdog {
public:
    explicit Watchdog(int fd) : fd_(fd), thread_([this] { run(); }) {}
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void arm(int ms)
    {
        {
            const std::lock_guard lock(m_);
            deadline_ = Clock::now() + std::chrono::milliseconds(ms);
            armedMs_ = ms;
        }
        cv_.notify_one();
    }
    void disarm()
    {
        const std::lock_guard lock(m_);
        deadline_.reset();
    }
    // The deadline (in ms) that passed and made the watchdog cut the link, 0 while it has not:
    // once cut, the session is dead.
    int cutAfterMs() const
    {
        const std::lock_guard lock(m_);
        return cutAfterMs_;
    }

private:
    void run()
    {
        std::unique_lock lock(m_);
        while (!stop_) {
            if (!deadline_) {
                cv_.wait(lock);
                continue;
            }
            const Clock::time_point until = *deadline_;
            cv_.wait_until(lock, until);
            if (!stop_ && deadline_ && Clock::now() >= *deadline_) {
                // Under the lock: the statement still runs (disarm takes the lock), so the
                // socket is still the session's.
                ::shutdown(fd_, SHUT_RDWR);
                cutAfterMs_ = armedMs_;
                deadline_.reset();
            }
        }
    }

    const int fd_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<Clock::time_point> deadline_;
    int armedMs_ = 0;
    int cutAfterMs_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the members above exist
};

// The libpq connection behind an open Qt PostgreSQL driver.
PGconn* pgConnOf(const QSqlDriver* driver)
{
    const QVariant h = driver ? driver->handle() : QVariant();
    // Named after the typedef or after the struct behind it, depending on how Qt registered it.
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

class PgSession final : public Session {
public:
    PgSession(Engine engine, QString name) : Session(engine, std::move(name)) {}
    ~PgSession() override { shutDown(); }

    // After the driver opened: the socket the watchdog cuts.
    void startWatchdog(int deadlineMs)
    {
        deadlineMs_ = deadlineMs;
        PGconn* conn = pgConnOf(database().driver());
        const int fd = conn ? PQsocket(conn) : -1;
        if (fd < 0)
            throw DbError(QStringLiteral("the link of the PostgreSQL driver cannot be reached"));
        watchdog_ = std::make_unique<Watchdog>(fd);
    }

    Recordset query(const QString& sql, const QVariantList& values) override
    {
        const Armed armed(*this);
        return qtQuery(sql, values);
    }
    QVariant scalar(const QString& sql, const QVariantList& values) override
    {
        const Armed armed(*this);
        return qtScalar(sql, values);
    }
    // Never prepared (PostgreSQL cannot prepare transaction control and settings).
    void runPlain(const QString& sql) override
    {
        const Armed armed(*this);
        QSqlQuery q(database());
        if (!q.exec(sql))
            qtFail(q.lastError(), sql);
    }
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    void commit() override
    {
        static const QString sql = QStringLiteral("COMMIT");
        const Armed armed(*this);
        QSqlQuery q(database());
        if (q.exec(sql))
            return;
        if (!linkLost())
            qtFail(q.lastError(), sql);
        transactionFailed_ = true;
        throw DbError(withStatement(QStringLiteral("the link to the server failed during the commit (%1); the "
                                                   "transaction may or may not have been written")
                                        .arg(lossReason(q.lastError())),
                                    sql),
                      QStringLiteral("08006"), DbError::Kind::UnknownOutcome);
    }
    void forgetStatements() override
    {
        for (auto& [sql, st] : qtCache_)
            retire(std::move(st));
        qtCache_.clear();
    }
    // Statements put aside during the transaction can go now.
    void transactionEnded() override
    {
        Session::transactionEnded();
        retired_.clear();
    }
    void setStatementTimeout(int ms) override
    {
        runPlain(QStringLiteral("SET statement_timeout = %1").arg(ms < 0 ? 0 : ms));
    }
    void setClientDeadline(int ms) override { deadlineMs_ = ms < 0 ? 0 : ms; }
    int clientDeadline() const override { return deadlineMs_; }
    QStringList tables() override
    {
        const Armed armed(*this);
        return Session::tables();
    }
    QSqlRecord record(const QString& table) override
    {
        const Armed armed(*this);
        return Session::record(table);
    }

protected:
    void release() noexcept override
    {
        // Every statement goes before the connection closes (Qt warns about queries still in use).
        qtCache_.clear();
        retired_.clear();
        // The watchdog goes before the socket it may cut.
        watchdog_.reset();
        closeQtConnection();
    }
    int executeStatement(const QString& sql, const QVariantList& values, StatementKind kind) override
    {
        const Armed armed(*this);
        return qtExecute(sql, values, kind);
    }

private:
    std::unique_ptr<Watchdog> watchdog_;
    int deadlineMs_ = 0;

    // The deadline runs from construction to destruction (none when the deadline is 0).
    struct Armed {
        explicit Armed(PgSession& s) : w(s.deadlineMs_ > 0 ? s.watchdog_.get() : nullptr)
        {
            if (w)
                w->arm(s.deadlineMs_);
        }
        ~Armed()
        {
            if (w)
                w->disarm();
        }
        Armed(const Armed&) = delete;
        Armed& operator=(const Armed&) = delete;
        Watchdog* w;
    };

    int cutAfterMs() const { return watchdog_ ? watchdog_->cutAfterMs() : 0; }
    // The link is gone: cut at the deadline, or dropped.
    bool linkLost() const
    {
        if (cutAfterMs() > 0)
            return true;
        PGconn* conn = pgConnOf(database().driver());
        return conn == nullptr || PQstatus(conn) == CONNECTION_BAD;
    }
    QString lossReason(const QSqlError& e) const
    {
        if (const int ms = cutAfterMs(); ms > 0)
            return QStringLiteral("no answer within %1 ms, the link was cut").arg(ms);
        return e.text().trimmed();
    }

    struct QtStatement {
        QSqlQuery q;
        std::shared_ptr<const ColumnSet> columns;  // of a cached statement: fixed (PostgreSQL
                                                   // refuses a plan whose result changed)
        StatementWidths widths;                    // of the values, read from the statement text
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
        // Any error aborts a PostgreSQL transaction.
        if (depth_ > 0)
            transactionFailed_ = true;
        if (const int ms = cutAfterMs(); ms > 0)
            throw DbError(withStatement(QStringLiteral("the server gave no answer within %1 ms; the statement was "
                                                       "cancelled and the link cut")
                                            .arg(ms),
                                        sql),
                          QStringLiteral("08006"));
        const QString code = e.nativeErrorCode();
        throw DbError(withStatement(e.text(), sql), code,
                      code == u"23505" ? DbError::Kind::UniqueViolation : DbError::Kind::Plain);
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
            const StatementWidths& widths = currentWidths(st->widths, sql);
            for (int i = 0; i < values.size(); ++i)
                st->q.bindValue(i, bindable(values.at(i), i, sql, widths));
        } catch (const DbError&) {
            // A value refused: nothing ran; the statement stays ready for the next run.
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
        const QSqlError err = st.q.lastError();
        st.q.finish();
        // A fetch that failed (the link lost under it) is no empty answer.
        if (err.isValid())
            qtFail(err, sql);
        return v;
    }
};

}  // namespace

std::shared_ptr<Session> openPgSession(const QString& name, const ConnectionText& text, const ConnectOptions& options)
{
    auto session = std::make_shared<PgSession>(Engine::PostgreSQL, name);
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
    // A dead or unplugged server must never freeze the counter: connect, keep-alive and TCP user
    // time-outs bound every wait of the link; the client deadline bounds every statement.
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
    session->startWatchdog(options.statementDeadlineMs);
    session->databaseName_ = text.database;
    session->runPlain(QStringLiteral("SET client_min_messages TO warning"));
    if (options.statementTimeoutMs > 0)
        session->setStatementTimeout(options.statementTimeoutMs);
    return session;
}

}  // namespace db
