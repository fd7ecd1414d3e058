// The row-by-row read (Connection::forEachRow) on both engines: rows in chunks, values, a visitor
// that stops, throws or uses the connection itself, a statement that fails mid-way, the deadline.

#include "platform/db/Dialect.h"
#include "support/TestSupport.h"

#include <limits>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

using db::ColumnType;

namespace {

// Seq: rows numbered from 1, each with a text ("row N", Null for every fifth, '' for every
// seventh) and a number (N * 10).
void createSeq(db::Connection& c, int rows)
{
    const db::Engine e = c.engine();
    c.execute(QStringLiteral("CREATE TABLE Seq (SeqNo %1 NOT NULL, SeqText %2 NULL, SeqVal %3 NULL, "
                             "PRIMARY KEY (SeqNo))")
                  .arg(db::columnTypeSql(e, ColumnType::Int), db::columnTypeSql(e, ColumnType::Text),
                       db::columnTypeSql(e, ColumnType::BigInt)));
    db::Transaction t(c);
    for (int n = 1; n <= rows; ++n) {
        const QVariant text = n % 5 == 0   ? QVariant(QMetaType::fromType<QString>())
                              : n % 7 == 0 ? QVariant(QStringLiteral(""))
                                           : QVariant(QStringLiteral("행 %1").arg(n));
        c.execute(QStringLiteral("INSERT INTO Seq (SeqNo, SeqText, SeqVal) VALUES (?, ?, ?)"),
                  {n, text, static_cast<qlonglong>(n) * 10});
    }
    t.commit();
}

const QString kAll = QStringLiteral("SELECT SeqNo, SeqText, SeqVal FROM Seq ORDER BY SeqNo");

// Named cursors the PostgreSQL session still holds (0 on SQLite, which has none); the unnamed
// portal of this very query is not counted.
int openCursors(db::Connection& c)
{
    if (c.engine() != db::Engine::PostgreSQL)
        return 0;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors WHERE name <> ''")).toInt();
}

}  // namespace

class DbForEachRow : public EngineTest {};

TEST_P(DbForEachRow, HandsEveryRowInOrderNeverMoreThanAChunkAtOnce)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    const struct {
        int rows;
        int chunk;
    } cases[] = {{0, 3}, {3, 3}, {4, 3}, {6, 3}, {8, 3}, {5, 1}, {2, 1000}, {3, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << " rows, chunk " << k.chunk);
        c.execute(QStringLiteral("DROP TABLE IF EXISTS Seq"));
        createSeq(c, k.rows);
        std::vector<int> seen;
        const int handed = c.forEachRow(
            kAll, {},
            [&](const db::Recordset& row) {
                EXPECT_LE(row.RecordCount(), std::max(k.chunk, 1));
                const int n = row.value(u"SeqNo").toInt();
                seen.push_back(n);
                EXPECT_EQ(row.value(u"seqval").toLongLong(), n * 10LL);
                return true;
            },
            k.chunk);
        EXPECT_EQ(handed, k.rows);
        std::vector<int> expected;
        for (int n = 1; n <= k.rows; ++n)
            expected.push_back(n);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(c.transDepth(), 0);
        EXPECT_EQ(openCursors(c), 0);
    }
}

TEST_P(DbForEachRow, NullStaysDistinctFromEmptyTextAndValuesAreBound)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createSeq(c, 15);
    QStringList texts;
    const int handed = c.forEachRow(
        QStringLiteral("SELECT SeqNo, SeqText FROM Seq WHERE SeqNo > ? AND SeqNo <= ? ORDER BY SeqNo"), {3, 14},
        [&](const db::Recordset& row) {
            const QVariant v = row.value(u"SeqText");
            texts.push_back(v.isNull() ? QStringLiteral("<null>") : v.toString());
            return true;
        },
        4);
    EXPECT_EQ(handed, 11);
    EXPECT_EQ(texts, QStringList({u"행 4"_s, u"<null>"_s, u"행 6"_s, u""_s, u"행 8"_s, u"행 9"_s, u"<null>"_s,
                                  u"행 11"_s, u"행 12"_s, u"행 13"_s, u""_s}));

    // A value the layer refuses is refused here too, before any row.
    int calls = 0;
    EXPECT_THROW(c.forEachRow(QStringLiteral("SELECT SeqNo FROM Seq WHERE SeqText = ?"),
                              {QStringLiteral("a") + QChar(u'\0')},
                              [&](const db::Recordset&) {
                                  ++calls;
                                  return true;
                              }),
                 db::DbError);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(c.transDepth(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Seq")).toInt(), 15);
}

TEST_P(DbForEachRow, TheVisitorMayStopAndMayUseTheConnectionItself)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createSeq(c, 10);
    c.execute(QStringLiteral("CREATE TABLE Copy (CopyNo INTEGER NOT NULL, PRIMARY KEY (CopyNo))"));
    // The same text read again inside the visitor (a kept statement of the session) and a write
    // on the same connection, inside the caller's transaction.
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in the caller's transaction" : "at depth 0");
        c.execute(QStringLiteral("DELETE FROM Copy"));
        if (inTransaction)
            c.beginTrans();
        const int handed = c.forEachRow(
            kAll, {},
            [&](const db::Recordset& row) {
                const int n = row.value(0).toInt();
                // PostgreSQL reads through a cursor of the session while the rows come.
                EXPECT_EQ(openCursors(c), c.engine() == db::Engine::PostgreSQL ? 1 : 0);
                EXPECT_EQ(c.query(kAll).RecordCount(), 10);
                c.execute(QStringLiteral("INSERT INTO Copy (CopyNo) VALUES (?)"), {n});
                return n < 4;
            },
            3);
        EXPECT_EQ(handed, 4);
        EXPECT_EQ(c.transDepth(), inTransaction ? 1 : 0);
        EXPECT_EQ(openCursors(c), 0);
        if (inTransaction)
            c.commitTrans();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Copy")).toInt(), 4);
    }
}

TEST_P(DbForEachRow, AnErrorMidwayEndsTheReadAndLeavesTheSessionSound)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createSeq(c, 40);
    // Row 25 makes the statement fail on both engines when it is reached: abs() of the smallest
    // 64-bit integer is out of range.
    c.execute(QStringLiteral("UPDATE Seq SET SeqVal = ? WHERE SeqNo = 25"), {std::numeric_limits<qlonglong>::min()});
    const QString failing = QStringLiteral("SELECT SeqNo, abs(SeqVal) FROM Seq ORDER BY SeqNo");
    c.execute(QStringLiteral("CREATE TABLE Mark (MarkNo INTEGER NOT NULL)"));

    enum class Fault { VisitorThrows, StatementFails };
    for (const Fault fault : {Fault::VisitorThrows, Fault::StatementFails}) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(testing::Message() << (fault == Fault::VisitorThrows ? "visitor throws" : "statement fails")
                                            << (inTransaction ? ", in the caller's transaction" : ", at depth 0"));
            c.execute(QStringLiteral("DELETE FROM Mark"));
            if (inTransaction) {
                c.beginTrans();
                c.execute(QStringLiteral("INSERT INTO Mark (MarkNo) VALUES (1)"));
            }
            int seen = 0;
            const auto visit = [&](const db::Recordset& row) {
                ++seen;
                if (fault == Fault::VisitorThrows && row.value(0).toInt() == 13)
                    throw std::runtime_error("visitor gives up");
                return true;
            };
            if (fault == Fault::VisitorThrows) {
                EXPECT_THROW(c.forEachRow(kAll, {}, visit, 10), std::runtime_error);
                EXPECT_EQ(seen, 13);
            } else {
                EXPECT_THROW(c.forEachRow(failing, {}, visit, 10), db::DbError);
                EXPECT_EQ(seen, 20);  // the two chunks before the failing row
            }
            if (inTransaction && fault == Fault::VisitorThrows) {
                // The caller's transaction goes on without the read's cursor and commits.
                EXPECT_EQ(c.transDepth(), 1);
                EXPECT_EQ(openCursors(c), 0);
                c.execute(QStringLiteral("INSERT INTO Mark (MarkNo) VALUES (2)"));
                c.commitTrans();
                EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Mark")).toInt(), 2);
            } else {
                c.rollbackTrans();
            }
            EXPECT_EQ(c.transDepth(), 0);
            EXPECT_EQ(openCursors(c), 0);
            // The session reads and writes as before, the same read included.
            EXPECT_EQ(c.forEachRow(
                          kAll, {}, [](const db::Recordset&) { return true; }, 10),
                      40);
            c.beginTrans();
            c.execute(QStringLiteral("INSERT INTO Mark (MarkNo) VALUES (3)"));
            c.commitTrans();
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Mark WHERE MarkNo = 3")).toInt(), 1);
        }
    }
}

KORVANE_INSTANTIATE_ENGINES(DbForEachRow);

// Each fetch of the cursor is a statement of its own under the client deadline: a read longer
// than the deadline goes through when its fetches are short, and a fetch longer than it is cut.
TEST(DbForEachRowDeadline, EveryFetchIsHeldToTheClientDeadline)
{
    testsupport::requireEngine(db::Engine::PostgreSQL);
    if (::testing::Test::IsSkipped())
        return;
    testsupport::TempDatabase tdb(db::Engine::PostgreSQL);
    const QString slow = QStringLiteral("SELECT g, pg_sleep(0.05) FROM generate_series(1, 40) AS g");
    db::ConnectOptions options;
    options.statementDeadlineMs = 1000;
    {
        db::Connection c = tdb.connect(options);
        // Forty rows of 50 ms: 2 s in all, 250 ms per fetch of five.
        EXPECT_EQ(c.forEachRow(
                      slow, {}, [](const db::Recordset&) { return true; }, 5),
                  40);
        EXPECT_EQ(c.transDepth(), 0);
    }
    {
        db::Connection c = tdb.connect(options);
        int seen = 0;
        EXPECT_THROW(c.forEachRow(
                         slow, {},
                         [&](const db::Recordset&) {
                             ++seen;
                             return true;
                         },
                         40),
                     db::DbError);
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(c.transDepth(), 0);
    }
}
