// A PostgreSQL session: Qt's PostgreSQL driver opens the link (and reads the catalogue for
// tables()/record()); every statement runs on that link through libpq itself, each under a
// client deadline.
//
// Statements. A data statement is prepared once per text under a name of the session's own
// (PQprepare) and run with its values sent apart from the text, in the extended protocol
// (PQexecPrepared): the server parses it once and takes each value through its type's input
// routine. Qt's driver instead runs a prepared statement as the text "EXECUTE name (v1, v2, ...)"
// with every value written out as a literal, which the server parses again at every run: for a
// sale's ten goods lines in one INSERT that parse alone cost several times the insert. Other
// statements with values run unnamed (PQexecParams, one round trip), without values as plain
// text (PQexec). Values go as text; results come back as text and are read into the same value
// types Qt's driver gives (int, qlonglong, numeric as its exact text, QString ...), a null as a
// null value of the column's type.
//
// The deadline. libpq waits for the server with no limit of its own, and a server whose
// processes hang (stopped, wedged, an I/O stall) while its host still answers TCP never enforces
// its own statement_timeout; keep-alives and the TCP user time-out only catch a peer whose
// network stack is gone. So every statement (prepare, run, every fetch,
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
//
// Queued statements (libpq's pipeline mode). BEGIN, and the data statements run under a
// db::Pipeline guard, are sent without waiting for their answers (they stay in libpq's output
// buffer). The next statement that needs an answer goes into the same pipeline behind them, one
// sync ends it, and every result is read in that one exchange under the statement's deadline: a
// sale's transaction costs one round trip per answer it needs instead of one per statement. The
// first queued statement that failed throws as it would have thrown when run (the server skipped
// what followed it, the statement that asked included). A ROLLBACK, or a ROLLBACK TO SAVEPOINT,
// first reads and drops the queued answers (an error among them only logged), then runs alone.

#include "platform/db/Session.h"

#include <QByteArrayView>
#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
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
// statements. Arming and disarming take an uncontended lock and wake the thread only when it
// must wake earlier than it already will: the thread sleeps until the deadline it last saw, and
// when it wakes there it sleeps on until the deadline now set (a later statement's), or for good
// when none is set. A statement therefore costs no wake-up and no system call here; the thread
// wakes about once per deadline while statements run.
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
        bool wake = false;
        {
            const std::lock_guard lock(m_);
            deadline_ = Clock::now() + std::chrono::milliseconds(ms);
            armedMs_ = ms;
            wake = *deadline_ < sleepsUntil_;
        }
        if (wake)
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
                sleepsUntil_ = Clock::time_point::max();
                cv_.wait(lock);
                continue;
            }
            const Clock::time_point until = *deadline_;
            if (Clock::now() >= until) {
                // Under the lock: the statement still runs (disarm takes the lock), so the
                // socket is still the session's.
                ::shutdown(fd_, SHUT_RDWR);
                cutAfterMs_ = armedMs_;
                deadline_.reset();
                continue;
            }
            sleepsUntil_ = until;
            cv_.wait_until(lock, until);
        }
    }

    const int fd_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::optional<Clock::time_point> deadline_;
    Clock::time_point sleepsUntil_ = Clock::time_point::max();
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

// The statement text PostgreSQL takes: the values' "?" placeholders numbered $1, $2 ..., in
// UTF-8.
QByteArray numberedPlaceholders(const QString& sql)
{
    const std::vector<qsizetype> at = placeholderOffsets(sql);
    if (at.empty())
        return sql.toUtf8();
    QString out;
    out.reserve(sql.size() + 3 * static_cast<qsizetype>(at.size()));
    qsizetype from = 0;
    int n = 0;
    for (const qsizetype i : at) {
        out += QStringView(sql).sliced(from, i - from);
        out += u'$';
        out += QString::number(++n);
        from = i + 1;
    }
    out += QStringView(sql).sliced(from);
    return out.toUtf8();
}

// Type identifiers of the built-in types (pg_type.oid, fixed across versions).
enum : Oid {
    kBoolOid = 16,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kOidOid = 26,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kNumericOid = 1700
};

// The value type a column of that type reads as.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case kBoolOid:
        return QMetaType::fromType<bool>();
    case kInt2Oid:
    case kInt4Oid:
        return QMetaType::fromType<int>();
    case kInt8Oid:
        return QMetaType::fromType<qlonglong>();
    case kOidOid:
        return QMetaType::fromType<uint>();
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
        return QMetaType::fromType<double>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// One cell of a text-format result. A numeric reads as its exact text (money is never a
// floating-point number), a type the schema does not use (dates, bytes ...) as its text; a null
// is a null value of the column's type.
QVariant cellOf(const PGresult* r, int row, int col, Oid type)
{
    if (PQgetisnull(r, row, col))
        return QVariant(metaTypeOf(type));
    const char* val = PQgetvalue(r, row, col);
    const QByteArrayView text(val, PQgetlength(r, row, col));
    switch (type) {
    case kBoolOid:
        return QVariant(text.startsWith('t'));
    case kInt2Oid:
    case kInt4Oid:
        return QVariant(text.toInt());
    case kInt8Oid:
        return QVariant(text.toLongLong());
    case kOidOid:
        return QVariant(text.toUInt());
    case kFloat4Oid:
    case kFloat8Oid:
        return QVariant(text.toDouble());
    case kNumericOid:
        return QVariant(QString::fromLatin1(text));
    default:
        return QVariant(QString::fromUtf8(text));
    }
}

// The values of one run as libpq takes them: texts, a null pointer for SQL Null.
class PgValues {
public:
    // Each value as bindable() gives it.
    void add(const QVariant& v)
    {
        if (v.isNull()) {
            present_.push_back(false);
            texts_.emplace_back();
            return;
        }
        present_.push_back(true);
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            texts_.push_back(v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
            texts_.push_back(QByteArray::number(v.toLongLong()));
            break;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar:
            texts_.push_back(QByteArray::number(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            texts_.push_back(QByteArray::number(v.toDouble(), 'g', 17));
            break;
        default:
            texts_.push_back(v.toString().toUtf8());
            break;
        }
    }
    int count() const { return static_cast<int>(texts_.size()); }
    // Valid while this object lives and is not changed.
    const char* const* pointers()
    {
        pointers_.resize(texts_.size());
        for (std::size_t i = 0; i < texts_.size(); ++i)
            pointers_[i] = present_[i] ? texts_[i].constData() : nullptr;
        return pointers_.data();
    }

private:
    std::vector<QByteArray> texts_;
    std::vector<bool> present_;
    std::vector<const char*> pointers_;
};

struct ResultFree {
    void operator()(PGresult* r) const noexcept { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultFree>;

class PgSession final : public Session {
public:
    PgSession(Engine engine, QString name) : Session(engine, std::move(name)) {}
    ~PgSession() override { shutDown(); }

    // After the driver opened: the link the statements use and the socket the watchdog cuts.
    void startWatchdog(int deadlineMs)
    {
        deadlineMs_ = deadlineMs;
        conn_ = pgConnOf(database().driver());
        const int fd = conn_ ? PQsocket(conn_) : -1;
        if (fd < 0)
            throw DbError(QStringLiteral("the link of the PostgreSQL driver cannot be reached"));
        watchdog_ = std::make_unique<Watchdog>(fd);
    }

    void executeQueued(const QString& sql, const QVariantList& values) override
    {
        if (depth_ == 0) {
            // Outside a transaction nothing would send it at the end: it runs at once.
            execute(sql, values);
            return;
        }
        const Armed armed(*this);
        enqueue(sql, values, kindOf(sql));
    }
    void begin() override
    {
        const Armed armed(*this);
        enqueue(beginSql(), {}, StatementKind::Other);
    }

    Recordset query(const QString& sql, const QVariantList& values) override
    {
        const Armed armed(*this);
        Statement* kept = nullptr;
        const PgResult r = run(sql, values, kindOf(sql), kept);
        std::shared_ptr<const ColumnSet> columns = kept ? kept->columns : nullptr;
        const int n = PQnfields(r.get());
        if (!columns) {
            QStringList names;
            names.reserve(n);
            for (int i = 0; i < n; ++i)
                names.push_back(QString::fromUtf8(PQfname(r.get(), i)));
            columns = std::make_shared<const ColumnSet>(std::move(names));
            if (kept)
                kept->columns = columns;
        }
        const int rows = PQntuples(r.get());
        std::vector<Oid> types(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            types[static_cast<std::size_t>(i)] = PQftype(r.get(), i);
        std::vector<QVariant> cells;
        cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n));
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < n; ++i)
                cells.push_back(cellOf(r.get(), row, i, types[static_cast<std::size_t>(i)]));
        return Recordset(std::move(columns), std::move(cells));
    }
    QVariant scalar(const QString& sql, const QVariantList& values) override
    {
        const Armed armed(*this);
        Statement* kept = nullptr;
        const PgResult r = run(sql, values, kindOf(sql), kept);
        if (PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1)
            return {};
        return cellOf(r.get(), 0, 0, PQftype(r.get(), 0));
    }
    // Never prepared (PostgreSQL cannot prepare transaction control and settings).
    void runPlain(const QString& sql) override
    {
        const Armed armed(*this);
        plain(sql);
    }
    QString beginSql() const override { return QStringLiteral("BEGIN"); }
    void commit() override
    {
        static const QString sql = QStringLiteral("COMMIT");
        const Armed armed(*this);
        PgResult r;
        if (queued_.empty()) {
            r.reset(PQexec(conn_, "COMMIT"));
        } else {
            // The queued statements' answers come with the commit's. One of them failed: the
            // server skipped the COMMIT and the transaction is failed, as at any error.
            try {
                enqueue(sql, {}, StatementKind::Other);
                r = syncPipeline();
            } catch (const DbError&) {
                if (!linkLost())
                    throw;
            }
        }
        if (succeeded(r.get()))
            return;
        if (!linkLost())
            fail(r.get(), sql);
        transactionFailed_ = true;
        throw DbError(withStatement(QStringLiteral("the link to the server failed during the commit (%1); the "
                                                   "transaction may or may not have been written")
                                        .arg(lossReason(r.get())),
                                    sql),
                      QStringLiteral("08006"), DbError::Kind::UnknownOutcome);
    }
    void forgetStatements() override
    {
        retireAll();
        if (depth_ == 0)
            dropRetired();
    }
    // Statements put aside during the transaction can go now.
    void transactionEnded() override
    {
        Session::transactionEnded();
        dropRetired();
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
        settleQueued();
        return Session::tables();
    }
    QSqlRecord record(const QString& table) override
    {
        const Armed armed(*this);
        settleQueued();
        return Session::record(table);
    }

protected:
    void release() noexcept override
    {
        // The server frees the session's prepared statements with the link.
        queued_.clear();
        cache_.clear();
        retired_.clear();
        // The watchdog goes before the socket it may cut.
        watchdog_.reset();
        conn_ = nullptr;
        closeQtConnection();
    }
    int executeStatement(const QString& sql, const QVariantList& values, StatementKind kind) override
    {
        const Armed armed(*this);
        Statement* kept = nullptr;
        const PgResult r = run(sql, values, kind, kept);
        const char* affected = PQcmdTuples(r.get());
        return affected && *affected ? QByteArrayView(affected).toInt() : 0;
    }

private:
    PGconn* conn_ = nullptr;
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
    bool linkLost() const { return cutAfterMs() > 0 || conn_ == nullptr || PQstatus(conn_) == CONNECTION_BAD; }
    QString serverMessage(const PGresult* r) const
    {
        const char* m = r ? PQresultErrorMessage(r) : nullptr;
        if (!m || !*m)
            m = conn_ ? PQerrorMessage(conn_) : "no link";
        return QString::fromUtf8(m).trimmed();
    }
    QString lossReason(const PGresult* r) const
    {
        if (const int ms = cutAfterMs(); ms > 0)
            return QStringLiteral("no answer within %1 ms, the link was cut").arg(ms);
        return serverMessage(r);
    }
    static bool succeeded(const PGresult* r)
    {
        if (!r)
            return false;
        const ExecStatusType s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_EMPTY_QUERY;
    }

    DbError errorOf(const PGresult* r, const QString& sql) const
    {
        if (const int ms = cutAfterMs(); ms > 0)
            return DbError(withStatement(QStringLiteral("the server gave no answer within %1 ms; the statement was "
                                                        "cancelled and the link cut")
                                             .arg(ms),
                                         sql),
                           QStringLiteral("08006"));
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : QString();
        return DbError(withStatement(serverMessage(r), sql), code,
                       code == u"23505" ? DbError::Kind::UniqueViolation : DbError::Kind::Plain);
    }

    [[noreturn]] void fail(const PGresult* r, const QString& sql)
    {
        // Any error aborts a PostgreSQL transaction.
        if (depth_ > 0)
            transactionFailed_ = true;
        throw errorOf(r, sql);
    }

    void plain(const QString& sql)
    {
        if (!queued_.empty()) {
            if (startsWithWords(sql, u"ROLLBACK")) {
                dropQueued();
            } else {
                enqueue(sql, {}, StatementKind::Other);
                const PgResult r = syncPipeline();
                if (!succeeded(r.get()))
                    fail(r.get(), sql);
                return;
            }
        }
        const PgResult r(PQexec(conn_, sql.toUtf8().constData()));
        if (!succeeded(r.get()))
            fail(r.get(), sql);
    }

    struct Statement {
        QByteArray name;
        std::shared_ptr<const ColumnSet> columns;  // fixed once read (PostgreSQL refuses a plan
                                                   // whose result changed)
        StatementWidths widths;                    // of the values, read from the statement text
    };
    std::unordered_map<QString, Statement> cache_;
    quint64 statementCounter_ = 0;
    // Names of statements no longer used: freed when no transaction is open (inside a failed
    // transaction the server would refuse to free them).
    std::vector<QByteArray> retired_;

    void retireAll()
    {
        for (auto& [sql, st] : cache_)
            retired_.push_back(std::move(st.name));
        cache_.clear();
    }

    // Frees the retired statements in one exchange, under its own deadline (never called while
    // a statement runs); best effort (a statement the server still
    // holds only costs it memory until the link ends).
    void dropRetired() noexcept
    {
        if (retired_.empty() || !conn_)
            return;
        QByteArray text;
        for (const QByteArray& n : retired_)
            text += "DEALLOCATE " + n + ";";
        retired_.clear();
        try {
            const Armed armed(*this);
            const PgResult r(PQexec(conn_, text.constData()));
            if (!succeeded(r.get()))
                qWarning().noquote() << "freeing prepared statements:" << serverMessage(r.get());
        } catch (...) {
            qWarning() << "freeing prepared statements failed";
        }
    }

    // The values of one run, each as bindable() gives it; a value refused throws (nothing runs).
    static PgValues valuesOf(const QVariantList& values, const QString& sql, const StatementWidths& widths)
    {
        PgValues out;
        for (int i = 0; i < values.size(); ++i)
            out.add(bindable(values.at(i), i, sql, widths));
        return out;
    }

    // ------------------------------------------------------------ the pipeline

    // One statement sent and not yet answered (a data statement's preparation is one of its own).
    struct Queued {
        QString sql;
        QByteArray prepared;  // the name of a kept statement that this entry prepares or runs
        bool prepares = false;
    };
    std::vector<Queued> queued_;

    // Sends the statement into the pipeline (entered first when needed) without waiting. A data
    // statement is prepared once and kept, as when run; a value refused throws before anything
    // is sent. Called under the caller's deadline.
    void enqueue(const QString& sql, const QVariantList& values, StatementKind kind)
    {
        if (linkLost())
            fail(nullptr, sql);
        if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && PQenterPipelineMode(conn_) != 1)
            fail(nullptr, sql);
        if (kind != StatementKind::Data) {
            StatementWidths widths;
            PgValues v = valuesOf(values, sql, currentWidths(widths, sql));
            if (PQsendQueryParams(conn_, numberedPlaceholders(sql).constData(), v.count(), nullptr, v.pointers(),
                                  nullptr, nullptr, 0) != 1)
                fail(nullptr, sql);
            queued_.push_back({sql, {}, false});
            return;
        }
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            Statement fresh;
            PgValues v = valuesOf(values, sql, currentWidths(fresh.widths, sql));
            fresh.name = "k" + QByteArray::number(++statementCounter_);
            if (PQsendPrepare(conn_, fresh.name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr) != 1)
                fail(nullptr, sql);
            queued_.push_back({sql, fresh.name, true});
            if (cache_.size() >= 256)
                retireAll();
            it = cache_.emplace(sql, std::move(fresh)).first;
            sendPrepared(it->second, v, sql);
            return;
        }
        PgValues v = valuesOf(values, sql, currentWidths(it->second.widths, sql));
        sendPrepared(it->second, v, sql);
    }
    void sendPrepared(const Statement& st, PgValues& v, const QString& sql)
    {
        if (PQsendQueryPrepared(conn_, st.name.constData(), v.count(), v.pointers(), nullptr, nullptr, 0) != 1)
            fail(nullptr, sql);
        queued_.push_back({sql, st.name, false});
    }

    // The result of the next statement of the pipeline (its last, when it gives several); null
    // when none comes (the link failed).
    PgResult nextResult()
    {
        PgResult r(PQgetResult(conn_));
        if (!r)
            return r;
        while (PGresult* more = PQgetResult(conn_)) {
            if (succeeded(r.get()) || PQresultStatus(r.get()) == PGRES_PIPELINE_ABORTED)
                r.reset(more);
            else
                PQclear(more);
        }
        return r;
    }

    // A kept statement that failed leaves the cache (prepared afresh at its next run); one whose
    // preparation failed or was skipped never reached the server.
    void forgetFailed(const Queued& q)
    {
        if (q.prepared.isEmpty())
            return;
        const auto it = cache_.find(q.sql);
        if (it != cache_.end() && it->second.name == q.prepared) {
            if (!q.prepares)
                retired_.push_back(std::move(it->second.name));
            cache_.erase(it);
        }
    }

    // Ends the pipeline with a sync and reads every result. Returns the last statement's result;
    // throws the first queued statement's error before it (the server skipped the rest), or the
    // link's failure.
    PgResult syncPipeline()
    {
        std::vector<Queued> queued;
        queued.swap(queued_);
        bool lost = PQpipelineSync(conn_) != 1;
        std::optional<DbError> firstError;
        PgResult last;
        for (std::size_t i = 0; i < queued.size() && !lost; ++i) {
            PgResult r = nextResult();
            if (!r) {
                lost = true;
                break;
            }
            const ExecStatusType status = PQresultStatus(r.get());
            if (status == PGRES_FATAL_ERROR && linkLost()) {
                lost = true;
                last = std::move(r);
                break;
            }
            if (status == PGRES_PIPELINE_ABORTED) {
                if (queued[i].prepares)
                    forgetFailed(queued[i]);
            } else if (!succeeded(r.get())) {
                forgetFailed(queued[i]);
                if (!firstError && i + 1 < queued.size())
                    firstError = errorOf(r.get(), queued[i].sql);
            }
            if (i + 1 == queued.size())
                last = std::move(r);
        }
        if (!lost) {
            const PgResult sync(PQgetResult(conn_));
            lost = !sync || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(conn_) != 1;
        }
        if (lost) {
            if (depth_ > 0)
                transactionFailed_ = true;
            throw errorOf(last.get(), queued.empty() ? QString() : queued.back().sql);
        }
        if (firstError) {
            if (depth_ > 0)
                transactionFailed_ = true;
            throw *firstError;
        }
        return last;
    }

    // Reads the queued statements' answers before a statement outside libpq's pipeline (the
    // driver's catalogue reads): an error among them throws.
    void settleQueued()
    {
        if (queued_.empty())
            return;
        // A statement of its own last, so that the error of any queued one throws.
        enqueue(QStringLiteral("SELECT 1"), {}, StatementKind::Other);
        (void)syncPipeline();
    }

    // Before a rollback: the queued answers are read and dropped, an error among them logged.
    void dropQueued() noexcept
    {
        try {
            enqueue(QStringLiteral("SELECT 1"), {}, StatementKind::Other);
            (void)syncPipeline();
        } catch (const std::exception& e) {
            qWarning().noquote() << "a statement sent before the rollback failed:" << e.what();
        }
        queued_.clear();
    }

    // Runs the statement: a data statement prepared once and kept (`kept` names it), another one
    // with values unnamed in one exchange, one without values as plain text. A kept statement
    // that failed leaves the cache: the next run prepares it afresh.
    PgResult run(const QString& sql, const QVariantList& values, StatementKind kind, Statement*& kept)
    {
        kept = nullptr;
        if (!queued_.empty()) {
            if (kind == StatementKind::Other && startsWithWords(sql, u"ROLLBACK")) {
                dropQueued();
            } else {
                // Behind the queued statements, in one exchange.
                enqueue(sql, values, kind);
                PgResult r = syncPipeline();
                if (!succeeded(r.get()))
                    fail(r.get(), sql);
                if (kind == StatementKind::Data) {
                    const auto it = cache_.find(sql);
                    kept = it != cache_.end() ? &it->second : nullptr;
                }
                return r;
            }
        }
        if (kind != StatementKind::Data) {
            if (values.isEmpty()) {
                // Utility statements run as they are (PostgreSQL cannot prepare them).
                PgResult r(PQexec(conn_, sql.toUtf8().constData()));
                if (!succeeded(r.get()))
                    fail(r.get(), sql);
                return r;
            }
            StatementWidths widths;
            PgValues v = valuesOf(values, sql, currentWidths(widths, sql));
            PgResult r(PQexecParams(conn_, numberedPlaceholders(sql).constData(), v.count(), nullptr, v.pointers(),
                                    nullptr, nullptr, 0));
            if (!succeeded(r.get()))
                fail(r.get(), sql);
            return r;
        }
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            Statement fresh;
            fresh.name = "k" + QByteArray::number(++statementCounter_);
            const PgResult p(
                PQprepare(conn_, fresh.name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr));
            if (!succeeded(p.get()))
                fail(p.get(), sql);
            if (cache_.size() >= 256)
                retireAll();
            it = cache_.emplace(sql, std::move(fresh)).first;
        }
        Statement& st = it->second;
        // A value refused: nothing ran; the statement stays ready for the next run.
        PgValues v = valuesOf(values, sql, currentWidths(st.widths, sql));
        PgResult r(PQexecPrepared(conn_, st.name.constData(), v.count(), v.pointers(), nullptr, nullptr, 0));
        if (!succeeded(r.get())) {
            retired_.push_back(std::move(st.name));
            cache_.erase(it);
            fail(r.get(), sql);
        }
        kept = &st;
        return r;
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
    // The link is encrypted whenever the server offers it (sslmode=prefer, said here rather than
    // left to how libpq was built); a PGSSLMODE of the machine (require, verify-full) wins.
    QString link = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=3;"
                                  "keepalives_interval=1;keepalives_count=2;tcp_user_timeout=%2")
                       .arg(options.connectTimeoutSec)
                       .arg(options.linkTimeoutMs);
    if (qEnvironmentVariableIsEmpty("PGSSLMODE"))
        link += QStringLiteral(";sslmode=prefer");
    d.setConnectOptions(link);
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
