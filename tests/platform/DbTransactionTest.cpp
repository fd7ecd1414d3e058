// Transactions through the database layer: affected rows, depth, failed transactions, the
// statement cache around errors and schema changes, the same-database alias, and two
// sessions on one SQLite file.

#include "platform/db/Dialect.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>

#include <functional>
#include <future>
#include <optional>
#include <thread>

using db::ColumnType;

namespace {

void createItemTable(db::Connection& c)
{
    const QString i = db::columnTypeSql(c.engine(), ColumnType::Int);
    c.execute(QStringLiteral("CREATE TABLE Item (ItemNo %1 NOT NULL, ItemQty %1 NULL, PRIMARY KEY (ItemNo))").arg(i));
}

const QString kInsert = QStringLiteral("INSERT INTO Item (ItemNo, ItemQty) VALUES (?, ?)");

int items(db::Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Item")).toInt(); }

}  // namespace

class DbTransaction : public EngineTest {};

TEST_P(DbTransaction, AffectedRowCounts)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createItemTable(c);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(c.execute(kInsert, {n, 10}), 1);
    const QString update = QStringLiteral("UPDATE Item SET ItemQty = ? WHERE ItemNo > ?");
    EXPECT_EQ(c.execute(update, {20, 2}), 3);
    EXPECT_EQ(c.execute(update, {20, 2}), 3);  // matched rows count, changed or not
    EXPECT_EQ(c.execute(update, {20, 100}), 0);
    EXPECT_EQ(c.execute(QStringLiteral("DELETE FROM Item WHERE ItemNo <= ?"), {2}), 2);
    EXPECT_EQ(c.execute(QStringLiteral("DELETE FROM Item")), 3);
    // A statement that changes no rows reports 0, not the count of the one before.
    EXPECT_EQ(c.execute(QStringLiteral("CREATE TABLE Other (OthNo %1 NOT NULL)")
                            .arg(db::columnTypeSql(c.engine(), ColumnType::Int))),
              0);
    EXPECT_EQ(c.execute(QStringLiteral("DELETE FROM Item")), 0);
}

TEST_P(DbTransaction, DepthCountsNestedBeginsAndAnyRollbackEndsAll)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    db::Connection other = tdb.connect();
    createItemTable(c);
    EXPECT_EQ(c.beginTrans(), 1);
    EXPECT_EQ(c.beginTrans(), 2);
    c.execute(kInsert, {1, 1});
    EXPECT_EQ(c.commitTrans(), 1);
    EXPECT_EQ(items(other), 0);  // the inner commit commits nothing yet
    EXPECT_EQ(c.commitTrans(), 0);
    EXPECT_EQ(items(other), 1);

    EXPECT_EQ(c.beginTrans(), 1);
    EXPECT_EQ(c.beginTrans(), 2);
    c.execute(kInsert, {2, 2});
    EXPECT_EQ(c.rollbackTrans(), 0);  // from the inner level: the whole transaction
    EXPECT_EQ(c.transDepth(), 0);
    EXPECT_EQ(c.commitTrans(), 0);  // nothing left to commit
    EXPECT_EQ(c.rollbackTrans(), 0);
    EXPECT_EQ(items(c), 1);
}

TEST_P(DbTransaction, SavepointOutsideTransactionIsRefused)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createItemTable(c);
    EXPECT_THROW(db::Savepoint sp(c), db::DbError);
    EXPECT_EQ(c.transDepth(), 0);
    // No transaction was opened behind the depth count: a write stands on its own.
    c.execute(kInsert, {1, 1});
    db::Connection other = tdb.connect();
    EXPECT_EQ(items(other), 1);
}

// PostgreSQL aborts a transaction at any error and takes a later COMMIT as a ROLLBACK without
// an error: the layer must report that, never a commit. SQLite undoes only the statement.
TEST_P(DbTransaction, FailedTransactionIsNeverReportedAsCommitted)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createItemTable(c);
    c.beginTrans();
    c.execute(kInsert, {1, 1});
    EXPECT_THROW(c.execute(kInsert, {1, 1}), db::DbError);  // key collision, swallowed by the caller
    if (GetParam() == db::Engine::PostgreSQL) {
        EXPECT_THROW(c.execute(kInsert, {2, 2}), db::DbError);  // aborted: refused by the server
        EXPECT_THROW(c.commitTrans(), db::DbError);
        EXPECT_EQ(items(c), 0);
    } else {
        c.execute(kInsert, {2, 2});
        EXPECT_EQ(c.commitTrans(), 0);
        EXPECT_EQ(items(c), 2);
    }
    EXPECT_EQ(c.transDepth(), 0);
    // A savepoint taken before the error brings the transaction back on both engines.
    c.beginTrans();
    c.execute(kInsert, {10, 1});
    {
        db::Savepoint sp(c);
        EXPECT_THROW(c.execute(kInsert, {10, 1}), db::DbError);
    }
    c.execute(kInsert, {11, 1});
    EXPECT_EQ(c.commitTrans(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Item WHERE ItemNo >= 10")).toInt(), 2);
}

TEST_P(DbTransaction, RollbackAfterErrorLeavesCachedStatementsUsable)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createItemTable(c);
    const QString select = QStringLiteral("SELECT ItemQty FROM Item WHERE ItemNo = ?");
    const QString fresh = QStringLiteral("SELECT COUNT(*) FROM Item WHERE ItemQty = ?");
    c.beginTrans();
    c.execute(kInsert, {1, 5});
    EXPECT_EQ(c.scalar(select, {1}).toInt(), 5);  // first prepared inside this transaction
    EXPECT_THROW(c.execute(kInsert, {1, 5}), db::DbError);
    if (GetParam() == db::Engine::PostgreSQL) {  // first prepared while the transaction is aborted
        EXPECT_THROW(c.scalar(fresh, {5}), db::DbError);
    }
    EXPECT_EQ(c.rollbackTrans(), 0);
    // Every statement text runs again, outside and inside a transaction.
    for (int round = 0; round < 2; ++round) {
        db::Transaction t(c);
        EXPECT_EQ(c.execute(kInsert, {10 + round, 7}), 1);
        EXPECT_EQ(c.scalar(select, {10 + round}).toInt(), 7);
        EXPECT_EQ(c.scalar(fresh, {7}).toInt(), round + 1);
        t.commit();
    }
    EXPECT_EQ(c.execute(kInsert, {20, 7}), 1);
    EXPECT_EQ(items(c), 3);
}

TEST_P(DbTransaction, SchemaChangeRefreshesCachedStatements)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const QString i = db::columnTypeSql(c.engine(), ColumnType::Int);
    const QString all = QStringLiteral("SELECT * FROM Shape");
    c.execute(QStringLiteral("CREATE TABLE Shape (A %1 NULL)").arg(i));
    c.execute(QStringLiteral("INSERT INTO Shape (A) VALUES (?)"), {1});
    EXPECT_EQ(c.query(all).fieldCount(), 1);
    c.execute(QStringLiteral("ALTER TABLE Shape ADD COLUMN B %1 NULL").arg(i));
    db::Recordset rs = c.query(all);
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_TRUE(rs.hasField(u"b"));
    c.execute(QStringLiteral("DROP TABLE Shape"));
    c.execute(QStringLiteral("CREATE TABLE Shape (X %1 NULL, Y %1 NULL, Z %1 NULL)").arg(i));
    c.execute(QStringLiteral("INSERT INTO Shape (X, Y, Z) VALUES (?, ?, ?)"), {1, 2, 3});
    rs = c.query(all);
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.value(u"z").toInt(), 3);
}

// Offline, the main connection is an alias of the POS connection: a transaction begun "on
// both" is one transaction that commits and rolls back as one, and cannot lock itself out.
TEST_P(DbTransaction, AliasOnTheSameDatabaseIsOneTransaction)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection pos = tdb.connect();
    createItemTable(pos);
    db::Connection main;
    main.aliasOf(pos);
    ASSERT_TRUE(main.isAliasOf(pos));
    db::ConnectOptions quick;
    quick.busyTimeoutMs = 200;
    db::Connection reader = tdb.connect(quick);

    EXPECT_EQ(main.beginTrans(), 1);
    EXPECT_EQ(pos.beginTrans(), 2);
    EXPECT_EQ(main.transDepth(), 2);
    main.execute(kInsert, {1, 1});
    pos.execute(kInsert, {2, 2});
    EXPECT_EQ(main.commitTrans(), 1);
    EXPECT_EQ(items(reader), 0);
    EXPECT_EQ(pos.commitTrans(), 0);
    EXPECT_EQ(items(reader), 2);

    main.beginTrans();
    pos.beginTrans();
    main.execute(kInsert, {3, 3});
    pos.execute(kInsert, {4, 4});
    EXPECT_EQ(main.rollbackTrans(), 0);
    EXPECT_EQ(pos.transDepth(), 0);
    EXPECT_EQ(pos.commitTrans(), 0);
    EXPECT_EQ(items(reader), 2);

    // Letting go of the alias leaves the POS session open.
    main.close();
    EXPECT_EQ(items(pos), 2);
}

// Statements queued under a Pipeline guard answer with the next statement that needs an answer
// (a read, a statement outside the guard, a savepoint, the commit): one the database refused
// throws there with its own kind and text, and fails the transaction as any error does. SQLite
// runs each at once, so its error comes at the statement itself. Either way nothing of the
// transaction is written, and the session goes on with the same statements.
TEST_P(DbTransaction, AQueuedStatementsErrorSurfacesByTheNextAnswerWithItsKind)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    db::Connection other = tdb.connect();
    createItemTable(c);
    c.execute(kInsert, {1, 1});
    const QString update = QStringLiteral("UPDATE Item SET ItemQty = ? WHERE ItemNo = ?");
    const struct {
        const char* asker;
        std::function<void()> ask;
    } askers[] = {
        {"a read", [&] { (void)items(c); }},
        {"a statement outside the guard",
         [&] {
             c.execute(update, {5, 1});
         }},
        {"a savepoint", [&] { db::Savepoint sp(c); }},
        {"the commit", [&] { c.commitTrans(); }},
    };
    for (const auto& a : askers) {
        SCOPED_TRACE(a.asker);
        c.beginTrans();
        std::optional<db::DbError> caught;
        try {
            {
                const db::Pipeline queued(c);
                EXPECT_EQ(c.execute(kInsert, {2, 2}), -1);  // no count: not waited for
                c.execute(kInsert, {1, 9});                 // the key is taken
                c.execute(update, {3, 2});
            }
            a.ask();
        } catch (const db::DbError& e) {
            caught = e;
        }
        ASSERT_TRUE(caught.has_value());
        EXPECT_TRUE(caught->isUniqueViolation()) << caught->message().toStdString();
        EXPECT_TRUE(caught->message().contains(QStringLiteral("INSERT INTO Item"))) << caught->message().toStdString();
        if (c.transDepth() > 0) {
            if (GetParam() == db::Engine::PostgreSQL)
                EXPECT_THROW(c.commitTrans(), db::DbError);  // failed: never reported as committed
            else
                c.rollbackTrans();
        }
        EXPECT_EQ(c.transDepth(), 0);
        EXPECT_EQ(items(other), 1);
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT ItemQty FROM Item WHERE ItemNo = 1")).toInt(), 1);

        // The same statements, queued again, are written by the commit.
        db::Transaction t(c);
        {
            const db::Pipeline queued(c);
            c.execute(kInsert, {2, 2});
            c.execute(update, {3, 2});
        }
        t.commit();
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT ItemQty FROM Item WHERE ItemNo = 2")).toInt(), 3);
        c.execute(QStringLiteral("DELETE FROM Item WHERE ItemNo = ?"), {2});
    }
}

// A rollback drops what was queued, a refused statement among it included (its error only
// logged): back to a savepoint the transaction goes on, a whole rollback leaves the session
// ready. A guard outside a transaction is refused (nothing would send its statements).
TEST_P(DbTransaction, ARollbackDropsWhatWasQueued)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createItemTable(c);
    EXPECT_THROW({ const db::Pipeline queued(c); }, db::DbError);

    c.beginTrans();
    c.execute(kInsert, {1, 1});
    {
        db::Savepoint sp(c);
        const db::Pipeline queued(c);
        c.execute(kInsert, {2, 2});
        c.execute(kInsert, {3, 3});
    }
    c.execute(kInsert, {4, 4});
    EXPECT_EQ(c.commitTrans(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(ItemNo) FROM Item")).toInt(), 1 + 4);

    c.beginTrans();
    {
        const db::Pipeline queued(c);
        c.execute(kInsert, {5, 5});
        try {
            c.execute(kInsert, {1, 1});  // refused: at once on SQLite, unanswered on a server
            EXPECT_EQ(GetParam(), db::Engine::PostgreSQL);
        } catch (const db::DbError& e) {
            EXPECT_EQ(GetParam(), db::Engine::SQLite);
            EXPECT_TRUE(e.isUniqueViolation());
        }
    }
    EXPECT_EQ(c.rollbackTrans(), 0);
    EXPECT_EQ(items(c), 2);
    db::Transaction t(c);
    c.execute(kInsert, {5, 5});
    t.commit();
    EXPECT_EQ(items(c), 3);
}

KORVANE_INSTANTIATE_ENGINES(DbTransaction);

// Two separate sessions on one SQLite file: the second writer waits up to its busy time-out.
TEST(DbSqliteLocking, SecondWriterFailsOnlyAfterItsBusyTimeout)
{
    testsupport::TempDatabase tdb(db::Engine::SQLite);
    db::Connection first = tdb.connect();
    createItemTable(first);
    db::ConnectOptions shortWait;
    shortWait.busyTimeoutMs = 300;
    db::Connection second = tdb.connect(shortWait);
    first.beginTrans();
    QElapsedTimer timer;
    timer.start();
    try {
        second.beginTrans();
        ADD_FAILURE() << "the second writer got in while the first held the database";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(u"locked")) << e.message().toStdString();
    }
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(second.transDepth(), 0);
    first.rollbackTrans();
    EXPECT_EQ(second.beginTrans(), 1);
    second.execute(kInsert, {1, 1});
    EXPECT_EQ(second.commitTrans(), 0);
}

TEST(DbSqliteLocking, SecondWriterWaitsForTheFirstToCommit)
{
    testsupport::TempDatabase tdb(db::Engine::SQLite);
    db::Connection second = tdb.connect();  // default busy time-out: 5 s
    createItemTable(second);
    std::promise<void> holding;
    std::thread firstWriter([&tdb, &holding] {
        // A session of its own, opened, used and closed on this thread.
        db::Connection first = tdb.connect();
        first.beginTrans();
        first.execute(kInsert, {1, 1});
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.commitTrans();
    });
    holding.get_future().wait();
    QElapsedTimer timer;
    timer.start();
    EXPECT_NO_THROW(second.beginTrans());
    EXPECT_GE(timer.elapsed(), 150);
    firstWriter.join();
    second.execute(kInsert, {2, 2});
    EXPECT_EQ(second.commitTrans(), 0);
    EXPECT_EQ(items(second), 2);
}

// After a few errors SQLite rolls back the whole transaction by itself (a trigger's
// RAISE(ROLLBACK) does so on purpose). Statements after it must not run on their own, one by
// one committed, and the commit must report the loss.
TEST(DbSqliteTransaction, TransactionRolledBackByTheDatabaseIsNeverCommittedPiecemeal)
{
    testsupport::TempDatabase tdb(db::Engine::SQLite);
    db::Connection c = tdb.connect();
    createItemTable(c);
    c.execute(QStringLiteral("CREATE TRIGGER ItemGuard BEFORE INSERT ON Item WHEN NEW.ItemQty < 0 "
                             "BEGIN SELECT RAISE(ROLLBACK, 'negative quantity'); END"));
    c.beginTrans();
    c.execute(kInsert, {1, 1});
    EXPECT_THROW(c.execute(kInsert, {2, -1}), db::DbError);
    EXPECT_THROW(c.execute(kInsert, {3, 3}), db::DbError);  // refused, not committed on its own
    EXPECT_EQ(c.transDepth(), 1);
    EXPECT_THROW(c.commitTrans(), db::DbError);
    EXPECT_EQ(c.transDepth(), 0);
    EXPECT_EQ(items(c), 0);
    c.execute(kInsert, {4, 4});  // the session works again
    EXPECT_EQ(items(c), 1);
}

// Another session changes the table under a kept statement: SQLite re-prepares it by itself,
// and the rows read must line up with the new columns.
TEST(DbSqliteTransaction, SchemaChangedByAnotherSessionReadsTheNewColumns)
{
    testsupport::TempDatabase tdb(db::Engine::SQLite);
    db::Connection c = tdb.connect();
    db::Connection other = tdb.connect();
    const QString all = QStringLiteral("SELECT * FROM Shape ORDER BY A");
    c.execute(QStringLiteral("CREATE TABLE Shape (A INTEGER NULL)"));
    c.execute(QStringLiteral("INSERT INTO Shape (A) VALUES (?)"), {1});
    EXPECT_EQ(c.query(all).fieldCount(), 1);
    other.execute(QStringLiteral("ALTER TABLE Shape ADD COLUMN B TEXT NULL"));
    other.execute(QStringLiteral("INSERT INTO Shape (A, B) VALUES (?, ?)"), {2, QStringLiteral("two")});
    db::Recordset rs = c.query(all);
    ASSERT_EQ(rs.fieldCount(), 2);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_TRUE(rs.isNull(u"B"));
    rs.MoveNext();
    EXPECT_EQ(rs.value(u"A").toInt(), 2);
    EXPECT_EQ(rs.value(u"B").toString(), QStringLiteral("two"));
}
