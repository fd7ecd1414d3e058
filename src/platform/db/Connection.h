#pragma once
// The database layer: a connection opened from the five-field connection text, statements
// with bound values, client-side recordsets and transactions with a nesting depth.
//
// Engines: {SQLite} (database part = file path; the embedded default) and {PostgreSQL}
// (server part = host or host:port). Values always travel as bound parameters ("?" in the
// statement text); no value is ever spliced into a statement.
//
// Errors throw db::DbError. Two Connection objects can share one session (alias): both then
// see one transaction depth, so a write "to both" on one database is one transaction.
//
// Bound values, the same on both engines:
//   - SQL Null is a null QVariant: QVariant(), or a QVariant made from a type alone;
//   - a QString is always a text: a null QString binds as '' like any empty text;
//   - Currency (QVariant::fromValue) binds as toDb() gives it;
//   - a text holding the character U+0000 or a lone UTF-16 surrogate is refused with DbError
//     and nothing runs: PostgreSQL text cannot hold U+0000, both engines would store a lone
//     surrogate as "?", and a value the counter's SQLite database took could never be sent on
//     to a PostgreSQL shop server;
//   - a text written by INSERT or UPDATE into a column of known width is held to it alike on
//     both engines (ColumnWidths.h): too wide is refused with DbError naming table, column and
//     width, and nothing runs.
// Values read: integers as qlonglong (SQLite) or the column's type (PostgreSQL), money
// columns as double (SQLite) or exact decimal text (PostgreSQL): read money with
// db::fieldMoney. SQL Null reads as a null QVariant, an empty text as an empty QString.
//
// Statements that read or change data (SELECT, INSERT, UPDATE, DELETE, WITH, VALUES) are
// prepared once per session and kept by their text; a schema change through the session
// (CREATE, ALTER, DROP) drops every kept statement, and a statement that failed is
// prepared afresh the next time. One statement per call on SQLite.
//
// PostgreSQL statements run under a client deadline (ConnectOptions::statementDeadlineMs,
// setClientDeadline) that holds whatever the server does: past it the statement fails and the
// session is dead. Sessions still open when the application object ends are closed then.

#include "platform/Currency.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace db {

enum class Engine { SQLite, PostgreSQL };

// "server=...;driver={...};uid=...;pwd=...;database=..." split into its parts.
struct ConnectionText {
    QString server;
    QString driver;  // "{SQLite}" or "{PostgreSQL}" (compared without regard to case)
    QString uid;
    QString pwd;
    QString database;

    static ConnectionText parse(const QString& text);
    QString toString() const;
    bool isSQLite() const;
    bool isPostgreSQL() const;
    // SQLite: database part set. PostgreSQL: server, user, password and database set.
    bool isComplete() const;
};

class DbError : public std::runtime_error {
public:
    enum class Kind {
        Plain,
        UniqueViolation,  // a primary-key or unique-index violation
        UnknownOutcome,   // a COMMIT whose link failed: the server may have committed
        RefusedValue      // a value the database cannot keep (too wide, U+0000): refused before
                          // anything ran, the session and its transaction as they were
    };
    DbError(const QString& message, const QString& nativeCode = {}, bool uniqueViolation = false);
    DbError(const QString& message, const QString& nativeCode, Kind kind);
    QString message() const { return message_; }
    QString nativeCode() const { return nativeCode_; }
    // A primary-key or unique-index violation (numbering races between counters).
    bool isUniqueViolation() const { return kind_ == Kind::UniqueViolation; }
    // The commit's outcome is unknown (PostgreSQL: the link failed or was cut at the deadline
    // while the COMMIT ran). Not a failure: the transaction may be on the server. A writer
    // that keeps a copy elsewhere (the sale writer's POS side) must not take it for a rollback;
    // it finds out by the identity of what it wrote (the sale identity) once the server is back.
    bool isUnknownOutcome() const { return kind_ == Kind::UnknownOutcome; }
    // A value of the statement was refused before the statement ran (see Kind::RefusedValue).
    bool isRefusedValue() const { return kind_ == Kind::RefusedValue; }

private:
    QString message_;
    QString nativeCode_;
    Kind kind_;
};

// Why a run of the statement would refuse one of its values before anything ran (a text too
// wide for its column, a text holding U+0000: the check every run makes), empty when it would
// take them all. Reads nothing and writes nothing.
QString refusedValueOf(const QString& sql, const QVariantList& values);

// Client deadline of every statement on a PostgreSQL connection unless the connection says
// otherwise: long enough for the longest legitimate statement (the data exchange's receive of
// 200,000 goods, 15 s measured on a loaded machine against a local server), short enough that a
// hung server is given up within a bounded time.
inline constexpr int kDefaultStatementDeadlineMs = 120000;

struct ConnectOptions {
    int connectTimeoutSec = 10;  // PostgreSQL: whole connection set-up (libpq waits at least 2)
    int linkTimeoutMs = 4000;    // PostgreSQL: a link whose sent data stays unacknowledged this long
                                 // (unplugged cable, dead server) is given up; keep-alives probe idle
                                 // links after 3 s
    int statementTimeoutMs = 0;  // PostgreSQL: server-side statement time-out, 0 = none
    int statementDeadlineMs = kDefaultStatementDeadlineMs;  // PostgreSQL: client deadline of every
                                                            // statement, 0 = none (see setClientDeadline)
    int busyTimeoutMs = 5000;                               // SQLite: wait this long for a lock held elsewhere
    bool walSynchronousFull = true;                         // SQLite: WAL journal and synchronous=FULL
    bool createIfMissing = false;                           // SQLite: create the file (set-up tools only)
};

class Session;

// Called with each row of Connection::forEachRow: `row` stands at that row (valid during the call;
// a copy of it keeps the row's chunk). Returns false to stop the read.
using RowVisitor = std::function<bool(const Recordset& row)>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens a new session; closes whatever this object held first. Throws DbError on failure.
    void open(const QString& connectionText, const ConnectOptions& options = {});
    void open(const ConnectionText& text, const ConnectOptions& options = {});
    // Makes this object an alias of other's session (one session, one transaction depth).
    void aliasOf(const Connection& other);
    // Detaches from the session; the session closes (rolling back an open transaction)
    // when its last Connection lets go of it. Never throws.
    void close() noexcept;

    bool isOpen() const noexcept;
    bool isAliasOf(const Connection& other) const noexcept;
    Engine engine() const;
    QString databaseName() const;  // SQLite file path or PostgreSQL database name

    // Runs one statement with bound values; returns the affected-row count (-1 when unknown:
    // a data statement queued under a Pipeline guard).
    int execute(const QString& sql, const QVariantList& values = {});
    // Runs a query and fetches every row into a client-side recordset.
    Recordset query(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs a query and hands its rows to `visit` one at a time, in order, never holding more than
    // `chunk` of them (at least 1); returns how many rows were handed over. SQLite steps the
    // statement; PostgreSQL reads through a cursor, `chunk` rows per fetch, inside the open
    // transaction or, at depth 0, one of its own (ended when the read ends: committed after the
    // last row, rolled back on an error). Every fetch is a statement of its own under the
    // client deadline. What `visit` throws ends the read and passes on; the cursor is closed
    // (or goes with the rollback) and the session stays usable. Values are bound as for query().
    // One statement for the fault-injection point. `visit` may use this connection (other
    // statements, the same text included); a rollback there ends the read with an error.
    int forEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk = 1000);

    // Transactions with depth: the outermost begin starts, the outermost commit commits;
    // a rollback at any depth rolls the whole transaction back (depth 0). A commit or
    // rollback at depth 0 does nothing. Return the depth after the call.
    // A transaction that failed cannot commit: after an error PostgreSQL has aborted it
    // (until a rollback to a savepoint), and after a few errors (full disk, I/O) SQLite has
    // rolled it back by itself. The outermost commitTrans then rolls back and throws
    // DbError rather than reporting a commit; on SQLite further statements are refused
    // until the rollback. An ordinary statement error on SQLite (a key collision) undoes
    // only that statement and the transaction goes on.
    int beginTrans();
    int commitTrans();
    int rollbackTrans() noexcept;
    int transDepth() const noexcept;

    // Server-side statement time-out for the following statements (PostgreSQL; 0 = none). A hung
    // server never enforces it: the client deadline below is what bounds the wait.
    void setStatementTimeout(int ms);
    // Client deadline of each following statement (PostgreSQL; 0 = none; SQLite: ignored). A
    // statement (with every fetch of its rows) still waiting for the server when it passes is
    // cancelled by cutting the link: it fails with DbError, and so does every later statement
    // of the session (the session is dead; close it and open again). A COMMIT cut so fails with
    // isUnknownOutcome(). Shared by the aliases of the session.
    void setClientDeadline(int ms);
    int clientDeadline() const;

    // Names of the user tables (case as stored).
    QStringList tables();
    bool tableExists(const QString& name);
    // Column names of a table, in order.
    QStringList columns(const QString& table);

    // The underlying Qt connection name (tests, diagnostics).
    QString qtConnectionName() const;

private:
    friend class Savepoint;
    friend class Pipeline;
    std::shared_ptr<Session> session_;
    Session& requireSession() const;
    Session& requireSessionForSavepoint() const { return requireSession(); }
};

// A raw observer for tests that need the connection and the statement text (the phase-armed
// kill/fail/unknown-outcome point for units of work is db::fault, FaultPoint.h; both are
// called at the same places). When set, called before every statement of every connection
// (execute, query, scalar; `sql` is its text), before every outermost COMMIT and after every
// outermost COMMIT that succeeded. Whatever it throws fails that step as a database failure
// would: a statement does not run; a COMMIT does not run and the transaction is rolled back (a
// DbError with isUnknownOutcome() included); after a COMMIT the work stays committed and the
// caller gets the error (a commit whose answer was lost). A test may also end the process from
// it (kill tests). Never set in the program.
enum class FaultStep { Statement, Commit, Committed };
using FaultHook = std::function<void(const Connection& connection, FaultStep step, const QString& sql)>;
void setFaultHook(FaultHook hook);

// Binds a money value: whole numbers as 64-bit integers, others as exact decimal text.
QVariant toDb(Currency value);

// Scope guard: begins on construction, rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(&c) { c_->beginTrans(); }
    ~Transaction()
    {
        if (c_)
            c_->rollbackTrans();
    }
    void commit()
    {
        Connection* c = c_;
        c_ = nullptr;
        c->commitTrans();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection* c_;
};

// A savepoint inside an open transaction: on PostgreSQL an error inside a transaction aborts
// it unless rolled back to a savepoint; this lets a numbering retry go on after a unique-key
// violation. release() keeps the work; destruction without release rolls back to it.
// Outside a transaction (depth 0) the constructor throws DbError.
class Savepoint {
public:
    explicit Savepoint(Connection& c);
    ~Savepoint();
    void release();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

private:
    Connection* c_;
    QString name_;
};

// Statements whose answers the writer does not need before the commit, sent without waiting
// (PostgreSQL, libpq's pipeline mode): while the guard lives, every data statement (INSERT,
// UPDATE, DELETE ...) that execute() runs on the connection or its aliases is sent at once and
// not waited for (execute() returns -1). Their results are read, in one exchange with the
// server, together with the next statement that needs an answer (a read, a statement outside
// the guard, a savepoint, the COMMIT). A queued statement that failed throws there, as the
// DbError it would have thrown itself (isUniqueViolation() kept), and that statement then did
// not run; the transaction is failed as after any error. A rollback drops the queued statements'
// answers (their errors only logged). The client deadline bounds every wait for them as for any
// statement. SQLite runs each statement at once. Inside a transaction only (DbError otherwise:
// outside one nothing would send the statements at the end).
class Pipeline {
public:
    explicit Pipeline(Connection& c);
    ~Pipeline();
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

private:
    std::shared_ptr<Session> session_;
};

}  // namespace db
