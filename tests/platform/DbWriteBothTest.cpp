// The write to both databases: the main database on the engine under test, the counter's own
// POS database on SQLite, as in a shop with a server.

#include "platform/db/Dialect.h"
#include "platform/db/WriteBoth.h"
#include "support/TestSupport.h"

#include <stdexcept>

using db::ColumnType;

namespace {

void createSaleTable(db::Connection& c)
{
    const QString i = db::columnTypeSql(c.engine(), ColumnType::Int);
    c.execute(QStringLiteral("CREATE TABLE Sale (SaleNo %1 NOT NULL, PRIMARY KEY (SaleNo))").arg(i));
    // A check that only COMMIT makes: a deferred reference to a parent row.
    c.execute(QStringLiteral("CREATE TABLE Parent (ParNo %1 NOT NULL, PRIMARY KEY (ParNo))").arg(i));
    c.execute(QStringLiteral("CREATE TABLE Child (ChdPar %1 NULL REFERENCES Parent (ParNo) "
                             "DEFERRABLE INITIALLY DEFERRED)")
                  .arg(i));
}

const QString kInsertSale = QStringLiteral("INSERT INTO Sale (SaleNo) VALUES (?)");
const QString kOrphan = QStringLiteral("INSERT INTO Child (ChdPar) VALUES (?)");

int sales(db::Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Sale")).toInt(); }

// Seen from a session of its own: committed rows only.
int committedSales(const testsupport::TempDatabase& d)
{
    db::Connection c = d.connect();
    return sales(c);
}

class DbWriteBoth : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        mainDb = std::make_unique<testsupport::TempDatabase>(GetParam());
        posDb = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        main = mainDb->connect();
        pos = posDb->connect();
        createSaleTable(main);
        createSaleTable(pos);
        // SQLite checks references only when asked, per session.
        for (db::Connection* c : {&main, &pos})
            if (c->engine() == db::Engine::SQLite)
                c->execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

    void expectNoTransactionLeft()
    {
        EXPECT_EQ(main.transDepth(), 0);
        EXPECT_EQ(pos.transDepth(), 0);
    }

    std::unique_ptr<testsupport::TempDatabase> mainDb;
    std::unique_ptr<testsupport::TempDatabase> posDb;
    db::Connection main;
    db::Connection pos;
    int online = 1;
    std::function<int()> flag = [this] { return online; };
};

}  // namespace

TEST_P(DbWriteBoth, CommitsBoth)
{
    db::WriteBoth(main, pos, flag, [&] {
        main.execute(kInsertSale, {1});
        pos.execute(kInsertSale, {1});
    });
    EXPECT_EQ(committedSales(*mainDb), 1);
    EXPECT_EQ(committedSales(*posDb), 1);
    expectNoTransactionLeft();
}

TEST_P(DbWriteBoth, AnErrorRollsBackBothAndPassesOn)
{
    main.execute(kInsertSale, {9});
    const struct {
        const char* what;
        std::function<void()> fail;
    } failures[] = {
        {"exception of the work", [] { throw std::runtime_error("work failed"); }},
        {"database error on main", [&] { main.execute(kInsertSale, {9}); }},
        {"database error on POS", [&] { pos.execute(QStringLiteral("INSERT INTO Nowhere (X) VALUES (1)")); }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        EXPECT_ANY_THROW(db::WriteBoth(main, pos, flag, [&] {
            main.execute(kInsertSale, {1});
            pos.execute(kInsertSale, {1});
            f.fail();
        }));
        EXPECT_EQ(sales(main), 1);
        EXPECT_EQ(sales(pos), 0);
        expectNoTransactionLeft();
    }
}

// Main commits first: when the POS commit then fails, the main database keeps the write and
// the error is reported; when the main commit fails, the POS write is rolled back.
TEST_P(DbWriteBoth, CommitsMainThenPos)
{
    EXPECT_THROW(db::WriteBoth(main, pos, flag,
                               [&] {
                                   main.execute(kInsertSale, {1});
                                   pos.execute(kInsertSale, {1});
                                   pos.execute(kOrphan, {99});  // refused at the POS commit
                               }),
                 db::DbError);
    EXPECT_EQ(sales(main), 1);
    EXPECT_EQ(sales(pos), 0);
    expectNoTransactionLeft();

    EXPECT_THROW(db::WriteBoth(main, pos, flag,
                               [&] {
                                   main.execute(kInsertSale, {2});
                                   main.execute(kOrphan, {99});  // refused at the main commit
                                   pos.execute(kInsertSale, {2});
                               }),
                 db::DbError);
    EXPECT_EQ(sales(main), 1);
    EXPECT_EQ(sales(pos), 0);
    expectNoTransactionLeft();
}

// A switch to offline while the work runs: the main connection becomes an alias of the POS
// connection. The first run is rolled back everywhere (also on the main session that
// something else still holds), and the work runs exactly once more, on the connections as
// they are now.
TEST_P(DbWriteBoth, RunsOnceMoreWhenTheModeChanges)
{
    db::Connection stillHeld;
    stillHeld.aliasOf(main);  // e.g. a global recordset's connection
    int runs = 0;
    db::WriteBoth(main, pos, flag, [&] {
        ++runs;
        main.execute(kInsertSale, {runs});
        if (runs == 1) {
            online = 2;
            main.aliasOf(pos);
        }
        pos.execute(kInsertSale, {100 + runs});
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(stillHeld.transDepth(), 0);
    EXPECT_EQ(sales(stillHeld), 0);
    expectNoTransactionLeft();
    const db::Recordset rs = pos.query(QStringLiteral("SELECT SaleNo FROM Sale ORDER BY SaleNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.rows()[0][0].toInt(), 2);
    EXPECT_EQ(rs.rows()[1][0].toInt(), 102);
    // Nothing of the first run holds the main database any more.
    db::ConnectOptions quick;
    quick.busyTimeoutMs = 200;
    db::Connection probe = mainDb->connect(quick);
    probe.beginTrans();
    probe.execute(kInsertSale, {1});
    EXPECT_EQ(probe.commitTrans(), 0);
}

TEST_P(DbWriteBoth, RunsAgainAtMostOnce)
{
    int runs = 0;
    db::WriteBoth(main, pos, flag, [&] {
        ++runs;
        ++online;  // changes on every run
        pos.execute(kInsertSale, {runs});
    });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(sales(pos), 1);
    expectNoTransactionLeft();
}

TEST_P(DbWriteBoth, ClosedConnectionFailsBeforeTheWork)
{
    pos.close();
    bool ran = false;
    EXPECT_THROW(db::WriteBoth(main, pos, flag, [&] { ran = true; }), db::DbError);
    EXPECT_FALSE(ran);
    EXPECT_EQ(main.transDepth(), 0);
    main.execute(kInsertSale, {1});  // and main was not left inside a transaction
    EXPECT_EQ(committedSales(*mainDb), 1);
}

KORVANE_INSTANTIATE_ENGINES(DbWriteBoth);
