#pragma once
// Inside the database layer: one database session, shared by a Connection and its aliases.
// Each engine has its own session class (SqliteSession.h, PgSession.h); Connection sees only
// this interface. Only the files of src/platform/db include this header.

#include "platform/db/ColumnWidths.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <string>
#include <vector>

class QSqlRecord;

namespace db {

enum class StatementKind {
    Data,    // SELECT, INSERT, UPDATE, DELETE, WITH, VALUES, REPLACE: prepared once, cached
    Schema,  // CREATE, ALTER, DROP: change what cached statements refer to
    Other    // transaction control, SET, PRAGMA, SAVEPOINT ...: never cached
};

StatementKind kindOf(const QString& sql);
bool startsWithWords(const QString& sql, QStringView words);
// The message with the statement (its first 200 characters) appended.
QString withStatement(const QString& message, const QString& sql);
// Result column names of a statement, read from the driver, in order.
QStringList namesOf(const QSqlRecord& rec);

// The value as it is bound; both engines bind by the same rules:
//   - SQL Null is a null QVariant: QVariant() or a QVariant made from a type alone;
//   - every QString is a text, a null QString included ('' like any empty text);
//   - Currency goes in as toDb() gives it;
//   - a text holding the character U+0000 or a lone UTF-16 surrogate is refused (DbError), on
//     both engines alike: PostgreSQL cannot keep U+0000 at all, a lone surrogate would be
//     stored as "?" without a word, and a value the counter's own SQLite database took could
//     then never be sent on to the shop's server;
//   - a text bound to a column of known width (ColumnWidths.h) is measured by PostgreSQL's rule
//     for varchar(n): longer than n characters is refused, unless every character past n is a
//     blank, and then it is cut to n.
// `index` is the 0-based value number.
QVariant bindable(const QVariant& v, int index, const QString& sql, const StatementWidths& widths);
// The text as bindable() passes it (a null QString as ''), appended to `out` in UTF-8: the checks
// and the encoding in one pass over the text. Throws DbError as bindable() does; `out` may then
// hold part of the text.
void appendBindableUtf8(const QString& s, int index, const QString& sql, const StatementWidths& widths,
                        std::string& out);

// Opens a session on the engine (SqliteSession.cpp, PgSession.cpp); throws DbError.
std::shared_ptr<Session> openSqliteSession(const QString& name, const ConnectionText& text,
                                           const ConnectOptions& options);
std::shared_ptr<Session> openPgSession(const QString& name, const ConnectionText& text, const ConnectOptions& options);

class Session {
public:
    Session(Engine engine, QString name) : engine_(engine), name_(std::move(name)) {}
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Engine engine() const noexcept { return engine_; }
    const QString& name() const noexcept { return name_; }
    QString databaseName_;
    int depth_ = 0;
    int savepointCounter_ = 0;
    // The open transaction can no longer commit: PostgreSQL aborted it at an error (it would
    // take a COMMIT as a ROLLBACK without a word), or SQLite rolled it back by itself (full
    // disk, I/O error ...). Cleared by a successful ROLLBACK TO SAVEPOINT and at the end of
    // the transaction.
    bool transactionFailed_ = false;
    int cursorCounter_ = 0;

    // Runs one statement; a schema change drops the kept statements, a ROLLBACK TO SAVEPOINT
    // makes the transaction sound again.
    int execute(const QString& sql, const QVariantList& values);
    // Open Pipeline guards (Connection.h): while above 0, data statements run through executeQueued.
    int queueing_ = 0;
    // A data statement whose answer is not waited for: PostgreSQL sends it and reads its result
    // with the next statement that needs an answer (its error surfaces there, as the DbError the
    // statement would have thrown); SQLite runs it at once.
    virtual void executeQueued(const QString& sql, const QVariantList& values) { execute(sql, values); }
    // Begins the transaction (PostgreSQL: sent with the next statement, unanswered till then).
    virtual void begin() { runPlain(beginSql()); }
    virtual Recordset query(const QString& sql, const QVariantList& values) = 0;
    virtual QVariant scalar(const QString& sql, const QVariantList& values) = 0;
    // Connection::forEachRow. This one reads through a server cursor (DECLARE, FETCH FORWARD
    // chunk, CLOSE), as PostgreSQL does; an engine that steps its statements overrides it.
    virtual int forEachRow(const QString& sql, const QVariantList& values, const RowVisitor& visit, int chunk);
    // Transaction control and settings.
    virtual void runPlain(const QString& sql) = 0;
    // The statement that begins a transaction.
    virtual QString beginSql() const = 0;
    // Runs COMMIT; a failure throws DbError (isUnknownOutcome() when the commit may have
    // happened all the same).
    virtual void commit() { runPlain(QStringLiteral("COMMIT")); }
    // Drops every prepared statement (after a schema change).
    virtual void forgetStatements() = 0;
    // After COMMIT or ROLLBACK.
    virtual void transactionEnded();
    // Server-side statement time-out (PostgreSQL; 0 = none).
    virtual void setStatementTimeout(int ms);
    // Client deadline of every statement (PostgreSQL; 0 = none).
    virtual void setClientDeadline(int ms);
    virtual int clientDeadline() const { return 0; }

    virtual QStringList tables();
    virtual QSqlRecord record(const QString& table);

    // Rolls back what the session holds, never throws (failures are logged).
    void rollbackOnClose() noexcept;
    // Ends the session for good: rolls back, drops its statements and closes its Qt connection.
    // Runs once: from the destructor of the engine's session, or earlier when the application
    // object ends (closeSessionsAtExit). Statements are refused afterwards.
    void shutDown() noexcept;
    bool isShutDown() const noexcept { return shutDown_; }

protected:
    // Drops the engine's statements and closes the Qt connection (closeQtConnection()).
    virtual void release() noexcept = 0;
    virtual int executeStatement(const QString& sql, const QVariantList& values, StatementKind kind) = 0;
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }
    // Closes and removes the Qt connection of the session.
    void closeQtConnection() noexcept;

private:
    Engine engine_;
    QString name_;
    bool shutDown_ = false;
};

// Notes an open session. Every session still open when the application object ends is shut
// down then (a post routine of QCoreApplication): a Connection that outlives `main` (the
// program's global connections) would otherwise close its session after Qt's connection
// registry is gone, and crash the program at its end.
void closeSessionsAtExit(const std::shared_ptr<Session>& session);

}  // namespace db
