/*
 * Implements connections, nested transactions, savepoints and pipeline guards on top of a Session
 * that does the engine's work. Connections hold the session by shared pointer, so aliases see the
 * same depth, failure flag and count of pipeline guards. A statement passes the two fault points
 * first, then requireSession(), and only then reaches the session. Transactions are counted: the
 * first begin and the last commit go to the database, the levels between only change the depth.
 * Savepoint and Pipeline refuse to start at depth 0.
 */
#include "platform/db/Connection.h"

#include "platform/db/ColumnWidths.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Session.h"

#include <QDebug>
#include <QSqlRecord>

#include <atomic>
#include <exception>

namespace db {

// ---------------------------------------------------------------- ConnectionText

namespace {
// The first field with the key wins, and a missing key gives an empty text. Only the key is
// trimmed; the value is everything after the first "=", so uid=a=b gives a=b.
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
    : DbError(message, nativeCode, uniqueViolation ? Kind::UniqueViolation : Kind::Plain)
{}

// The base class keeps the text as UTF-8 for what(), which generic handlers log; message() returns
// the QString unchanged.
DbError::DbError(const QString& message, const QString& nativeCode, Kind kind)
    : std::runtime_error(message.toStdString()), message_(message), nativeCode_(nativeCode), kind_(kind)
{}

namespace {
std::atomic<int> g_sessionCounter{0};
}  // namespace

// Neither form passes through a double, so the amount reaches the database without binary
// rounding.
QVariant toDb(Currency value)
{
    if (value.isWhole())
        return QVariant(static_cast<qlonglong>(value.wholePart()));
    return QVariant(value.toFixed4());
}

// ---------------------------------------------------------------- fault-injection point

namespace {
FaultHook& faultHook()
{
    static FaultHook hook;
    return hook;
}
}  // namespace

void setFaultHook(FaultHook hook) { faultHook() = std::move(hook); }

namespace {
// Whatever the hook throws passes through here, and that is how a test makes a step fail.
void observeStep(const Connection& c, FaultStep step, const QString& sql)
{
    if (const FaultHook& hook = faultHook())
        hook(c, step, sql);
}
}  // namespace

// ---------------------------------------------------------------- Connection

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

// The null test alone is not enough: a session can be shut down while connections still hold it.
Session& Connection::requireSession() const
{
    if (!session_ || session_->isShutDown())
        throw DbError(QStringLiteral("database connection is not open"));
    return *session_;
}

void Connection::open(const QString& connectionText, const ConnectOptions& options)
{
    open(ConnectionText::parse(connectionText), options);
}

void Connection::open(const ConnectionText& text, const ConnectOptions& options)
{
    // The old session is let go before the new one is tried, so a failed open leaves this object
    // closed and not on its former database.
    close();
    // The counter gives each session its own Qt connection name; Qt replaces an existing
    // connection when a name is used twice.
    const QString name = QStringLiteral("korvane_db_%1").arg(++g_sessionCounter);
    if (text.isSQLite()) {
        session_ = openSqliteSession(name, text, options);
        closeSessionsAtExit(session_);
        return;
    }
    if (text.isPostgreSQL()) {
        session_ = openPgSession(name, text, options);
        closeSessionsAtExit(session_);
        return;
    }
    throw DbError(QStringLiteral("unknown database driver: ") + text.driver);
}

void Connection::aliasOf(const Connection& other)
{
    // Without this test close() would drop the very session that is to be copied.
    if (this == &other)
        return;
    close();
    session_ = other.session_;
}

void Connection::close() noexcept { session_.reset(); }

bool Connection::isOpen() const noexcept { return session_ != nullptr && !session_->isShutDown(); }

// Puts each value through bindable() and drops the result, so no open connection is needed. Only a
// refused value becomes the answer; any other DbError goes on to the caller.
QString refusedValueOf(const QString& sql, const QVariantList& values)
{
    const StatementWidths widths = statementWidths(sql);
    try {
        for (qsizetype i = 0; i < values.size(); ++i)
            bindable(values.at(i), static_cast<int>(i), sql, widths);
    } catch (const DbError& e) {
        if (!e.isRefusedValue())
            throw;
        return e.message();
    }
    return {};
}

// Two connections without a session are not aliases of each other, hence the test for null.
bool Connection::isAliasOf(const Connection& other) const noexcept { return session_ && session_ == other.session_; }

Engine Connection::engine() const { return requireSession().engine(); }

QString Connection::databaseName() const { return requireSession().databaseName_; }

QString Connection::qtConnectionName() const { return session_ ? session_->name() : QString(); }

int Connection::execute(const QString& sql, const QVariantList& values)
{
    fault::step(false);
    observeStep(*this, FaultStep::Statement, sql);
    Session& s = requireSession();
    // The guard count belongs to the session, so a guard made on one alias also queues the
    // statements of the others. Statements of another kind take the ordinary path and return their
    // row count.
    if (s.queueing_ > 0 && kindOf(sql) == StatementKind::Data) {
        s.executeQueued(sql, values);
        return -1;
    }
    return s.execute(sql, values);
}

Recordset Connection::query(const QString& sql, const QVariantList& values)
{
    fault::step(false);
    observeStep(*this, FaultStep::Statement, sql);
    return requireSession().query(sql, values);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& values)
{
    fault::step(false);
    observeStep(*this, FaultStep::Statement, sql);
    return requireSession().scalar(sql, values);
}

int Connection::forEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk)
{
    fault::step(false);
    observeStep(*this, FaultStep::Statement, sql);
    // A chunk of 0 or less is raised to 1, so each fetch can move the read forward.
    return requireSession().forEachRow(sql, values, visit, chunk < 1 ? 1 : chunk);
}

int Connection::beginTrans()
{
    Session& s = requireSession();
    // begin() runs before the depth is raised: if it throws, the depth stays 0 and no commit is
    // owed.
    if (s.depth_ == 0)
        s.begin();
    return ++s.depth_;
}

// An inner commit only lowers the depth, for example from 2 to 1, and does not look at the failure
// flag; a failed transaction is reported by the outermost commit. That one runs in a fixed order:
// failure flag, Commit hook, fault point, COMMIT, end of the transaction, Committed hook.
int Connection::commitTrans()
{
    Session& s = requireSession();
    if (s.depth_ == 0)
        return 0;
    if (s.depth_ == 1) {
        if (s.transactionFailed_) {
            // Reported, never taken for a commit: nothing of the transaction was written.
            s.rollbackOnClose();
            throw DbError(QStringLiteral("the transaction failed at an earlier error and was rolled back; nothing "
                                         "of it was written"));
        }
        try {
            observeStep(*this, FaultStep::Commit, QStringLiteral("COMMIT"));
        } catch (...) {
            s.rollbackOnClose();
            throw;
        }
        try {
            const fault::Action injected = fault::step(true);
            // The two injected faults look the same to the caller but differ in the database: here
            // the work is rolled back before the error, while UnknownOutcome below throws after
            // the COMMIT has really run. A test can thus check that the caller handles both.
            if (injected == fault::Action::UnknownLost) {
                s.rollbackOnClose();
                throw DbError(QStringLiteral("injected: link lost before COMMIT reached the server"), {},
                              DbError::Kind::UnknownOutcome);
            }
            s.commit();
            if (injected == fault::Action::UnknownOutcome)
                throw DbError(QStringLiteral("injected: link lost during COMMIT"), {}, DbError::Kind::UnknownOutcome);
        } catch (const DbError& e) {
            // A failed commit leaves nothing open. After a commit of unknown outcome the link
            // is gone: there is nothing left to roll back on this side.
            if (e.isUnknownOutcome())
                s.transactionEnded();
            else
                s.rollbackOnClose();
            throw;
        } catch (...) {
            s.rollbackOnClose();
            throw;
        }
        s.transactionEnded();
        // Stands outside the try blocks and after transactionEnded(), so an error from the hook
        // reaches the caller without a rollback of work that is already committed.
        observeStep(*this, FaultStep::Committed, QStringLiteral("COMMIT"));
        return 0;
    }
    return --s.depth_;
}

// Ends the whole transaction from any depth. An outer level that calls commitTrans() afterwards
// finds depth 0 and gets 0 back without an error, so it has to learn of the rollback in another
// way.
int Connection::rollbackTrans() noexcept
{
    // The session may be gone (server down): the failure is logged, nothing more can be done.
    if (session_)
        session_->rollbackOnClose();
    return 0;
}

int Connection::transDepth() const noexcept { return session_ ? session_->depth_ : 0; }

void Connection::setStatementTimeout(int ms) { requireSession().setStatementTimeout(ms); }

void Connection::setClientDeadline(int ms) { requireSession().setClientDeadline(ms); }

int Connection::clientDeadline() const { return session_ ? session_->clientDeadline() : 0; }

QStringList Connection::tables() { return requireSession().tables(); }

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
    // The name is replaced by its stored spelling before the record is read: a call with goods
    // finds a table stored as Goods. A name that matches no table is passed on as given.
    const QStringList all = tables();
    for (const QString& t : all)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            stored = t;
    return namesOf(s.record(stored));
}

// ---------------------------------------------------------------- Pipeline

Pipeline::Pipeline(Connection& c)
{
    if (c.requireSession().depth_ == 0)
        throw DbError(QStringLiteral("a pipeline needs an open transaction"));
    // The guard shares ownership, so its destructor still lowers the count on the right session
    // when the connection has been closed or opened anew meanwhile.
    session_ = c.session_;
    // A count and not a flag, so that with nested guards queueing lasts until the last one ends.
    // It is raised after the depth check, so a refused guard leaves it as it was.
    ++session_->queueing_;
}

Pipeline::~Pipeline()
{
    // Only stops further queueing and reads no answers; an error of a queued statement shows up at
    // the next statement that needs one.
    if (session_)
        --session_->queueing_;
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
    // Numbered per session, so nested savepoints, also those made through an alias, have different
    // names and each rolls back to its own.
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
        // ROLLBACK TO undoes the work but leaves the savepoint in place, so the RELEASE after it
        // is needed to remove it. Errors must not leave a destructor, since that would end the
        // program.
        c_->execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
        c_->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    } catch (const std::exception& e) {
        // Logged only: a transaction that the database lost meanwhile refuses its commit.
        qWarning("rolling back to a savepoint failed: %s", e.what());
    }
}

void Savepoint::release()
{
    Connection* c = c_;
    // Cleared before the statement runs: if RELEASE throws, the destructor does not try to roll
    // back as well. Call release() at most once, since the pointer is null from here on.
    c_ = nullptr;
    c->execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

}  // namespace db
