/*
 * Checks record mapping, Null handling, transactions, savepoints and paired writes against a real
 * database of the engine under test. One column list yields both the record type and the CREATE
 * TABLE statement, so the rows written and read back share a single definition. Each test opens
 * its own temporary database and must create the table before using it.
 */
#include "platform/db/Record.h"
#include "platform/db/WriteBoth.h"
#include "support/TestSupport.h"

using db::Engine;

namespace {
// The last two arguments of a column are its length and its not-null flag: RowName holds 30
// characters and may be Null, as may RowAmt.
#define KORVANE_COLUMNS_TestRow(X)                                                                                     \
    X(i, GiRowNo, RowNo, Int, 0, 1)                                                                                    \
    X(c, GcRowKey, RowKey, BigInt, 0, 1)                                                                               \
    X(s, GsRowName, RowName, Char, 30, 0)                                                                              \
    X(c, GcRowAmt, RowAmt, Money, 0, 0)
KORVANE_RECORD(TTestRow, KORVANE_COLUMNS_TestRow)
KORVANE_RECORD_FIELDS(TTestRow, KORVANE_COLUMNS_TestRow)

void createTestTable(db::Connection& c)
{
    QString ddl = QStringLiteral("CREATE TABLE TestRow (");
    bool first = true;
    // Taking the columns from the record keeps the table in step with it; only the type names
    // depend on the engine.
    for (const auto& col : db::columnsOf<TTestRow>()) {
        if (!first)
            ddl += QStringLiteral(", ");
        first = false;
        ddl += col.qname() + u' ' + db::columnTypeSql(c.engine(), col.type, col.length) +
               (col.notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL"));
    }
    ddl += QStringLiteral(", PRIMARY KEY (RowNo))");
    c.execute(ddl);
}
}  // namespace

class DbConnection : public EngineTest {};

TEST_P(DbConnection, RecordRoundTripWithHostileValues)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createTestTable(c);
    // Texts that break SQL assembled by hand or a careless conversion: a closing quote, a
    // backslash, LIKE wildcards, Korean text and a character outside the 16-bit range.
    const QString hostile[] = {
        QStringLiteral("'; DROP TABLE TestRow; --"),
        QStringLiteral("『quoted』"),
        QStringLiteral("back\\slash"),
        QStringLiteral("100% _x_"),
        QStringLiteral("한글 상품명"),
        QString::fromUtf8("emoji \xF0\x9F\x98\x80"),
    };
    int no = 0;
    for (const QString& h : hostile) {
        TTestRow r;
        r.GiRowNo = ++no;
        // Larger than 32 bits can hold, so a key narrowed to int on the way would show.
        r.GcRowKey = Currency::fromWhole(9999999999LL);
        r.GsRowName = h;
        r.GcRowAmt = *Currency::parse(u"-1234.5678");
        EXPECT_EQ(db::insertRecord(c, QStringLiteral("TestRow"), r), 1);
    }
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM TestRow ORDER BY RowNo"));
    // Stops the test on a wrong count, since the loop below indexes hostile by row and an extra
    // row would read past its end.
    ASSERT_EQ(rs.RecordCount(), no);
    db::Recordset walk = rs;
    // The column map is made once and serves every row of the walk.
    const auto map = db::mapColumns<TTestRow>(walk);
    int i = 0;
    // RowNo starts at 1 and the rows come in its order, so row i + 1 carries hostile[i].
    for (; !walk.Eof(); walk.MoveNext(), ++i) {
        TTestRow r;
        db::fillRecord(r, walk, map);
        EXPECT_EQ(r.GsRowName, hostile[i]);
        EXPECT_EQ(r.GcRowKey, Currency::fromWhole(9999999999LL));
        EXPECT_EQ(r.GcRowAmt.toString(), QStringLiteral("-1234.5678"));
    }
}

TEST_P(DbConnection, NullIsDistinctFromEmptyAndReadsAsZero)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createTestTable(c);
    c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey, RowName, RowAmt) VALUES (?, ?, ?, ?)"),
              {1, 5, QVariant(), QVariant()});
    // RowAmt is left out here, while the first row binds its Nulls explicitly.
    c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey, RowName) VALUES (?, ?, ?)"),
              {2, 6, QStringLiteral("")});
    db::Recordset rs = c.query(QStringLiteral("SELECT rowname, RowAmt FROM TestRow ORDER BY RowNo"));
    // The query says rowname and the lookup ROWNAME: column names match in any letter case.
    EXPECT_TRUE(rs.isNull(u"ROWNAME"));
    EXPECT_EQ(db::fieldMoney(rs.value(u"rowamt")), Currency());
    rs.MoveNext();
    EXPECT_FALSE(rs.isNull(u"RowName"));
    // A null QString also equals an empty one, so only the isNull check above tells the two rows
    // apart.
    EXPECT_EQ(rs.value(u"RowName").toString(), QString());
}

TEST_P(DbConnection, TransactionDepthAndRollback)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createTestTable(c);
    EXPECT_EQ(c.beginTrans(), 1);
    // The second begin only deepens the nesting. Its commit brings the depth from 2 to 1 and makes
    // nothing permanent, so the outer rollback still discards row 1 and the count is 0.
    EXPECT_EQ(c.beginTrans(), 2);
    c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (1, 1)"));
    EXPECT_EQ(c.commitTrans(), 1);
    EXPECT_EQ(c.rollbackTrans(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TestRow")).toInt(), 0);
    {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (2, 2)"));
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TestRow")).toInt(), 1);
}

TEST_P(DbConnection, UniqueViolationIsRecognisedAndSavepointKeepsTransaction)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection c = tdb.connect();
    createTestTable(c);
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (1, 1)"));
    bool sawUnique = false;
    {
        // The duplicate key fails inside this scope, and leaving it must undo just that statement.
        // PostgreSQL refuses further statements in a transaction after an error until it is rolled
        // back to a savepoint, so without this the insert of row 2 would fail.
        db::Savepoint sp(c);
        try {
            c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (1, 1)"));
        } catch (const db::DbError& e) {
            sawUnique = e.isUniqueViolation();
        }
    }
    EXPECT_TRUE(sawUnique);
    c.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (2, 2)"));
    t.commit();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TestRow")).toInt(), 2);
}

TEST_P(DbConnection, WriteBothOnAliasIsOneTransaction)
{
    testsupport::TempDatabase tdb(GetParam());
    db::Connection pos = tdb.connect();
    createTestTable(pos);
    db::Connection main;
    // From here both names lead to the same database session, so a write through either belongs to
    // the same transaction.
    main.aliasOf(pos);
    const auto online = [] { return 2; };
    db::WriteBoth(main, pos, online, [&] {
        main.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (1, 1)"));
        pos.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (2, 2)"));
    });
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM TestRow")).toInt(), 2);
    // Row 3 goes in through main, then the repeated key 1 fails through pos. The error must reach
    // the caller and take row 3 with it, leaving the two earlier rows.
    EXPECT_THROW(db::WriteBoth(main, pos, online,
                               [&] {
                                   main.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (3, 3)"));
                                   pos.execute(QStringLiteral("INSERT INTO TestRow (RowNo, RowKey) VALUES (1, 1)"));
                               }),
                 db::DbError);
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM TestRow")).toInt(), 2);
    // A depth above 0 would mean the failed call left its transaction open.
    EXPECT_EQ(pos.transDepth(), 0);
}

KORVANE_INSTANTIATE_ENGINES(DbConnection);
