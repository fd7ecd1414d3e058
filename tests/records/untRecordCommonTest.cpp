#include "records/untRecordCommon.h"

#include "platform/db/Record.h"
#include "support/TestSupport.h"

namespace {

class RecordCommon : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        tdb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        c_ = tdb_->connect();
        c_.execute(QStringLiteral("CREATE TABLE Numbered (No INTEGER NOT NULL, Tag VARCHAR(20), PRIMARY KEY (No))"));
    }

    void add(int no, const QString& tag)
    {
        c_.execute(QStringLiteral("INSERT INTO Numbered (No, Tag) VALUES (?, ?)"), {no, tag});
    }
    int count() { return db::fieldInt(c_.scalar(QStringLiteral("SELECT COUNT(*) FROM Numbered"))); }

    std::unique_ptr<testsupport::TempDatabase> tdb_;
    db::Connection c_;
};

TEST_P(RecordCommon, ATakenNumberMovesOnAndTheTransactionKeepsItsWork)
{
    add(2, QStringLiteral("other"));
    add(3, QStringLiteral("other"));
    db::Transaction t(c_);
    add(1, QStringLiteral("before"));
    QList<int> tried;
    const int landed = InsertWithFreeNumber<int>(
        c_, 2, [](int taken) { return taken; },  // a candidate not above the taken one still moves on
        [&](int n) {
            tried << n;
            add(n, QStringLiteral("mine"));
        });
    // 2 taken, 3 taken; from the second retry on one more number is stepped over per try.
    EXPECT_EQ(tried, (QList<int>{2, 3, 5}));
    EXPECT_EQ(landed, 5);
    add(6, QStringLiteral("after"));
    t.commit();
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(c_.scalar(QStringLiteral("SELECT Tag FROM Numbered WHERE No = 5")).toString(), QStringLiteral("mine"));
}

TEST_P(RecordCommon, OtherErrorsAreNotRetriedAndTheBoundHolds)
{
    add(1, QStringLiteral("taken"));
    int tries = 0;
    try {
        RetryOnUniqueViolation(c_, [&](int) {
            ++tries;
            c_.execute(QStringLiteral("INSERT INTO Missing (No) VALUES (1)"));
        });
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_FALSE(e.isUniqueViolation());
    }
    EXPECT_EQ(tries, 1);

    // Always taken: given up after the bound, with the violation itself; the transaction
    // stays usable for the caller, who decides.
    db::Transaction t(c_);
    tries = 0;
    try {
        RetryOnUniqueViolation(
            c_,
            [&](int attempt) {
                EXPECT_EQ(attempt, tries);
                ++tries;
                add(1, QStringLiteral("again"));
            },
            5);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(tries, 5);
    add(2, QStringLiteral("still fine"));

    // The quiet form (the insert reports a taken number without an error) keeps its bound too.
    const QString ifFree = InsertIfFreeSql(QStringLiteral("Numbered"), {QStringLiteral("No"), QStringLiteral("Tag")});
    QList<int> tried;
    try {
        InsertWithFreeNumberIfFree<int>(
            1, [](int) { return 1; },
            [&](int n) {
                tried << n;
                return n > 100 && c_.execute(ifFree, {n, QStringLiteral("never")}) > 0;
            },
            QStringLiteral("test row"), 4);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(tried, (QList<int>{1, 2, 4, 7}));
    EXPECT_EQ(InsertWithFreeNumberIfFree<int>(
                  1, [](int taken) { return taken + 1; },
                  [&](int n) {
                      return c_.execute(ifFree, {n, QStringLiteral("quiet")}) > 0;
                  },
                  QStringLiteral("test row")),
              4);  // 1 and 2 taken; the second retry steps one past the proposal 3
    t.commit();
    EXPECT_EQ(count(), 3);
}

TEST_P(RecordCommon, WorksOutsideATransaction)
{
    add(1, QStringLiteral("taken"));
    const int landed = InsertWithFreeNumber<int>(
        c_, 1, [](int taken) { return taken + 1; }, [&](int n) { add(n, QStringLiteral("mine")); });
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(count(), 2);
}

// The highest number of a key reads as MAX does (a Null for no row or only Nulls, the same value
// type), from the end of the key's index, on a table without statistics too (where PostgreSQL
// turns a MAX into a walk through every row of the key).
TEST_P(RecordCommon, HighestNumberReadsAsMaxFromTheIndexEnd)
{
    c_.execute(QStringLiteral("CREATE TABLE Daily (Y INTEGER NOT NULL, M INTEGER NOT NULL, D INTEGER NOT NULL, "
                              "Seq INTEGER NOT NULL, No INTEGER, PRIMARY KEY (Y, M, D, Seq))"));
    c_.execute(QStringLiteral("CREATE INDEX IX_Daily_No ON Daily (Y, M, D, No)"));
    {
        db::Transaction t(c_);
        const QList<std::pair<int, QVariant>> rows{{1, 5}, {1, 9}, {1, 7}, {2, QVariant()}, {3, 4}, {3, QVariant()}};
        const QString insert = QStringLiteral("INSERT INTO Daily (Y, M, D, Seq, No) VALUES (2025, 3, ?, ?, ?)");
        int seq = 0;
        for (const auto& [day, no] : rows)
            c_.execute(insert, {day, ++seq, no});
        for (int i = 0; i < 20000; ++i)  // a busy day, so that a walk through it shows in the plan
            c_.execute(insert, {5, ++seq, i});
        t.commit();
    }
    const QString where = QStringLiteral(" WHERE Y = ? AND M = ? AND D = ?");
    const QString highest = HighestNumberSql(QStringLiteral("Daily"), QStringLiteral("No"), where);
    for (int day : {1, 2, 3, 4, 5}) {
        const QVariantList key{2025, 3, day};
        const QVariant want = c_.scalar(QStringLiteral("SELECT MAX(No) FROM Daily") + where, key);
        const QVariant got = c_.scalar(highest, key);
        EXPECT_EQ(got.isNull(), want.isNull()) << "day " << day;
        EXPECT_EQ(got.metaType(), want.metaType()) << "day " << day;
        EXPECT_EQ(db::fieldInt(got), db::fieldInt(want)) << "day " << day;
    }
    EXPECT_EQ(db::fieldInt(c_.scalar(highest, {2025, 3, 5})), 19999);
    QString plan;
    if (c_.engine() == db::Engine::PostgreSQL) {
        c_.execute(QStringLiteral("PREPARE plan_probe AS ") +
                   QString(highest).replace(QStringLiteral("Y = ? AND M = ? AND D = ?"),
                                            QStringLiteral("Y = $1 AND M = $2 AND D = $3")));
        for (db::Recordset rs = c_.query(QStringLiteral("EXPLAIN EXECUTE plan_probe(2025, 3, 5)")); !rs.Eof();
             rs.MoveNext())
            plan += rs.value(0).toString() + u'\n';
        EXPECT_TRUE(plan.contains(QStringLiteral("Scan Backward using ix_daily_no"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("Aggregate"))) << plan.toStdString();
    } else {
        for (db::Recordset rs = c_.query(QStringLiteral("EXPLAIN QUERY PLAN ") + highest, {2025, 3, 5}); !rs.Eof();
             rs.MoveNext())
            plan += rs.value(u"detail").toString() + u'\n';
        EXPECT_TRUE(plan.contains(QStringLiteral("IX_Daily_No"))) << plan.toStdString();
        EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    }
}

}  // namespace

KORVANE_INSTANTIATE_ENGINES(RecordCommon);
