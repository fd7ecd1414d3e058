// The attempt numbers of a counter and the attempts' rows on the main database: a number is drawn
// without any database and kept whole on both engines, the main database refuses a second copy
// of an attempt, the look-up tells absent, landed and unknown apart, and the start tells a table
// of attempts there from one that is not and from a question that failed.

#include "journal/untAttempt.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <set>

using namespace salewrite;

namespace {

class AttemptNumbers : public TwoDatabaseTest {
protected:
    void TearDown() override
    {
        db::setFaultHook({});
        TwoDatabaseTest::TearDown();
    }
    static PanAttemptRow rowOf(AttemptNo attNo, int chtNo)
    {
        PanAttemptRow r;
        r.posNo = kPosNo;
        r.attNo = attNo;
        r.kind = static_cast<int>(AttemptKind::Sale);
        r.year = 2026;
        r.mon = 12;
        r.day = 12;
        r.chtNo = chtNo;
        r.digest = AttemptDigest(QStringLiteral("rows"));
        r.wrtDate = kToday;
        r.wrtTime = QStringLiteral("100000");
        return r;
    }
    static void writeOnMain(const PanAttemptRow& r)
    {
        db::Transaction main(goMainConn);
        WritePanAttempt(r);
        main.commit();
    }
};

// Numbers are drawn with no database open, past every number an earlier version counted, and
// each one, up to the largest, is kept and found whole on the main database.
TEST_P(AttemptNumbers, NumbersAreDrawnWithoutADatabaseAndKeptWhole)
{
    setWorkClock(QStringLiteral("100000"));
    TwoDatabases::goOffline();
    goPosConn.close();
    std::set<AttemptNo> drawn;
    for (int k = 0; k < 10000; ++k) {
        const AttemptNo no = TakeAttemptNo();
        EXPECT_GE(no, kFirstDrawnAttemptNo);
        drawn.insert(no);
    }
    EXPECT_EQ(drawn.size(), 10000U);
    goPosConn.open(dbs_->posText());
    goMainConn.open(dbs_->mainText());
    giDbOnLine = 1;
    const AttemptNo largest = std::numeric_limits<AttemptNo>::max();
    writeOnMain(rowOf(largest, 5));
    writeOnMain(rowOf(*drawn.begin(), 6));
    const std::optional<PanAttemptRow> found = ReadPanAttempt(goMainConn, kPosNo, largest);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->attNo, largest);
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo, *drawn.begin()).chtNo, 6);
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo, largest - 1).outcome, AttemptOutcome::Absent);
}

// The table of attempts as a main database made before the attempt numbers were drawn holds it.
const QString kNarrowAttemptTable =
    QStringLiteral("CREATE TABLE PanAttempt (PatPosNo INTEGER NOT NULL, PatAttNo INTEGER NOT NULL, PatKind INTEGER, "
                   "PatYear INTEGER, PatMon INTEGER, PatDay INTEGER, PatChtNo INTEGER, PatDigest VARCHAR(64), "
                   "PatWrtDate VARCHAR(8), PatWrtTime VARCHAR(8), PRIMARY KEY (PatPosNo, PatAttNo))");

// The start's question for the table of attempts: there (made where missing, a 32-bit number
// column widened), absent where the login may not make it, unknown when the question fails; only
// "there" lets the counter write online.
TEST_P(AttemptNumbers, TheStartTellsTheTableThereAbsentAndUnknownApart)
{
    const auto refuseCreate = [] {
        db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
            if (!c.isAliasOf(goPosConn) && step == db::FaultStep::Statement &&
                (sql.contains(QStringLiteral("CREATE TABLE")) || sql.contains(QStringLiteral("ALTER TABLE"))))
                throw db::DbError(QStringLiteral("injected: permission denied for schema public"));
        });
    };
    const auto linkFails = [] {
        db::setFaultHook([](const db::Connection& c, db::FaultStep, const QString&) {
            if (!c.isAliasOf(goPosConn))
                throw db::DbError(QStringLiteral("injected: server closed the connection"));
        });
    };
    const QString narrow = kNarrowAttemptTable;
    const struct {
        const char* name;
        bool drop;
        bool narrowTable;
        std::function<void()> fault;
        AttemptTable answer;
    } cases[] = {
        {"there", false, false, {}, AttemptTable::OnMain},
        {"missing, made", true, false, {}, AttemptTable::OnMain},
        {"32-bit numbers, widened", true, true, {}, AttemptTable::OnMain},
        {"missing, the login may not make it", true, false, refuseCreate, AttemptTable::Absent},
        {"the link fails at the question", false, false, linkFails, AttemptTable::Unknown},
        {"the link fails, the table missing", true, false, linkFails, AttemptTable::Unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (goMainConn.isAliasOf(goPosConn))
            goMainConn.open(dbs_->mainText());
        giDbOnLine = 1;
        if (goMainConn.tableExists(QStringLiteral("PanAttempt")))
            goMainConn.execute(QStringLiteral("DROP TABLE PanAttempt"));
        if (c.narrowTable)
            goMainConn.execute(narrow);
        else if (!c.drop)
            CreateTableIfMissing(goMainConn, QStringLiteral("PanAttempt"));
        if (c.fault)
            c.fault();
        if (c.answer == AttemptTable::Unknown)
            EXPECT_THROW(MakeAttemptTableOnMain(), db::DbError);
        else
            EXPECT_EQ(MakeAttemptTableOnMain(), c.answer);
        EXPECT_EQ(RequireAttemptTableOnMain(), c.answer == AttemptTable::OnMain);
        db::setFaultHook({});
        EXPECT_EQ(giDbOnLine == 1, c.answer == AttemptTable::OnMain);
        if (c.answer == AttemptTable::OnMain) {
            writeOnMain(rowOf(std::numeric_limits<AttemptNo>::max(), 5));
            EXPECT_EQ(LookUpAttemptOnMain(kPosNo, std::numeric_limits<AttemptNo>::max()).chtNo, 5);
        }
    }
    if (goMainConn.isAliasOf(goPosConn))
        goMainConn.open(dbs_->mainText());
    CreateTableIfMissing(goMainConn, QStringLiteral("PanAttempt"));
}

// The shop tool run on a main database whose table of attempts came with 32-bit numbers widens
// it, so that counters whose login may not alter tables write their drawn numbers there.
TEST_P(AttemptNumbers, TheShopToolWidensAnOlderTableOfAttempts)
{
    if (goMainConn.tableExists(QStringLiteral("PanAttempt")))
        goMainConn.execute(QStringLiteral("DROP TABLE PanAttempt"));
    goMainConn.execute(kNarrowAttemptTable);
    ASSERT_EQ(AttemptNumbersFit(goMainConn), GetParam() != db::Engine::PostgreSQL);
    CreateMainDatabase(goMainConn);
    EXPECT_TRUE(AttemptNumbersFit(goMainConn));
    writeOnMain(rowOf(std::numeric_limits<AttemptNo>::max(), 7));
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo, std::numeric_limits<AttemptNo>::max()).chtNo, 7);
}

TEST_P(AttemptNumbers, TheMainDatabaseRefusesASecondCopyAndTellsWhatLanded)
{
    setWorkClock(QStringLiteral("100000"));
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo, 1).outcome, AttemptOutcome::Absent);
    writeOnMain(rowOf(1, 5));
    try {
        writeOnMain(rowOf(1, 6));
        ADD_FAILURE() << "a second copy of attempt 1 was taken";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
    }
    const AttemptOnMain found = LookUpAttemptOnMain(kPosNo, 1);
    EXPECT_EQ(found.outcome, AttemptOutcome::OnMain);
    EXPECT_EQ(found.chtNo, 5);
    EXPECT_EQ(found.digest, AttemptDigest(QStringLiteral("rows")));
    EXPECT_EQ(found.digest.size(), 64);
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo + 1, 1).outcome, AttemptOutcome::Absent);
    TwoDatabases::goOffline();
    EXPECT_EQ(LookUpAttemptOnMain(kPosNo, 1).outcome, AttemptOutcome::Unknown);
}

}  // namespace

KORVANE_INSTANTIATE_ENGINES(AttemptNumbers);
