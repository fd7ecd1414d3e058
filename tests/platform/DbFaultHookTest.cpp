// The database layer's fault-injection point: a failure before a statement or a COMMIT fails that
// step as the database would; a failure after a COMMIT leaves the work committed.

#include "platform/db/Dialect.h"
#include "support/TestSupport.h"

namespace {

class DbFaultHook : public EngineTest {
protected:
    void TearDown() override { db::setFaultHook({}); }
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

KORVANE_INSTANTIATE_ENGINES(DbFaultHook);

}  // namespace
