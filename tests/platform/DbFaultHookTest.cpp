// The database layer's fault-injection point: a failure before a statement or a COMMIT fails that
// step as the database would; a failure after a COMMIT leaves the work committed. The named-phase
// actions do the same at a counted step: an unknown outcome that landed keeps the work, one lost
// before the server keeps nothing, and the connection serves the next transaction either way.

#include "platform/db/Dialect.h"
#include "platform/db/FaultPoint.h"
#include "support/TestSupport.h"

namespace {

class DbFaultHook : public EngineTest {
protected:
    void TearDown() override
    {
        db::setFaultHook({});
        db::fault::disarm();
    }
};

int items(db::Connection& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Item")).toInt(); }

TEST_P(DbFaultHook, EachStepFailsAsTheDatabaseWould)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE Item (ItemNo %1 NOT NULL, PRIMARY KEY (ItemNo))")
                  .arg(db::columnTypeSql(c.engine(), db::ColumnType::Int)));
    const QString insert = QStringLiteral("INSERT INTO Item (ItemNo) VALUES (?)");
    const struct {
        db::FaultStep step;
        db::DbError::Kind kind;
        int rowsAfter;  // what the database holds afterwards
    } cases[] = {
        {db::FaultStep::Statement, db::DbError::Kind::Plain, 0},
        {db::FaultStep::Commit, db::DbError::Kind::Plain, 0},
        {db::FaultStep::Commit, db::DbError::Kind::UnknownOutcome, 0},
        {db::FaultStep::Committed, db::DbError::Kind::UnknownOutcome, 1},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.step));
        c.execute(QStringLiteral("DELETE FROM Item"));
        db::setFaultHook([&k](const db::Connection&, db::FaultStep step, const QString& sql) {
            if (step == k.step && (step != db::FaultStep::Statement || sql.startsWith(QStringLiteral("INSERT"))))
                throw db::DbError(QStringLiteral("injected"), {}, k.kind);
        });
        try {
            db::Transaction t(c);
            c.execute(insert, {++n});
            t.commit();
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.isUnknownOutcome(), k.kind == db::DbError::Kind::UnknownOutcome);
        }
        db::setFaultHook({});
        EXPECT_EQ(c.transDepth(), 0);
        EXPECT_EQ(items(c), k.rowsAfter);
    }
}

TEST_P(DbFaultHook, EachArmedActionAtACommitLeavesWhatItSays)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    c.execute(QStringLiteral("CREATE TABLE Item (ItemNo %1 NOT NULL, PRIMARY KEY (ItemNo))")
                  .arg(db::columnTypeSql(c.engine(), db::ColumnType::Int)));
    const struct {
        db::fault::Action action;
        bool unknown;
        int rowsAfter;
    } cases[] = {
        {db::fault::Action::Fail, false, 0},
        {db::fault::Action::UnknownOutcome, true, 1},
        {db::fault::Action::UnknownLost, true, 0},
    };
    int n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.action));
        c.execute(QStringLiteral("DELETE FROM Item"));
        db::fault::arm(QStringLiteral("write"), 2, k.action);  // step 1 the INSERT, step 2 the COMMIT
        try {
            db::fault::Phase phase(QStringLiteral("write"));
            db::Transaction t(c);
            c.execute(QStringLiteral("INSERT INTO Item (ItemNo) VALUES (?)"), {++n});
            t.commit();
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.isUnknownOutcome(), k.unknown);
        }
        db::fault::disarm();
        EXPECT_EQ(c.transDepth(), 0);
        EXPECT_EQ(items(c), k.rowsAfter);
        db::Transaction next(c);  // the connection is usable again
        c.execute(QStringLiteral("INSERT INTO Item (ItemNo) VALUES (?)"), {++n});
        next.commit();
        EXPECT_EQ(items(c), k.rowsAfter + 1);
    }
}

KORVANE_INSTANTIATE_ENGINES(DbFaultHook);

}  // namespace
