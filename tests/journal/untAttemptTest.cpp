// The attempt numbers of a counter and the attempts' rows on the main database: a number is never
// given twice (not even by a counter database made again), the main database refuses a second
// copy of an attempt, and the look-up tells absent, landed and unknown apart.

#include "journal/untAttempt.h"

#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "platform/db/Connection.h"

#include <gtest/gtest.h>

using namespace salewrite;

namespace {

class AttemptNumbers : public TwoDatabaseTest {
protected:
    int take()
    {
        db::Transaction pos(goPosConn);
        const int no = TakeAttemptNo();
        pos.commit();
        return no;
    }
    static PanAttemptRow rowOf(int attNo, int chtNo)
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

TEST_P(AttemptNumbers, ACounterDatabaseMadeAgainGoesOnPastTheMainDatabasesNumbers)
{
    setWorkClock(QStringLiteral("100000"));
    EXPECT_EQ(take(), 1);
    EXPECT_EQ(take(), 2);
    writeOnMain(rowOf(2, 5));
    // The counter's database made again: its sequence and queue are empty.
    goPosConn.execute(QStringLiteral("DELETE FROM AttSeqCs"));
    EXPECT_EQ(take(), 3);

    // A sequence that an older copy of the database brought back lower is raised at the contact.
    goPosConn.execute(QStringLiteral("UPDATE AttSeqCs SET AsqLastNo = 1"));
    writeOnMain(rowOf(3, 6));
    RaiseAttemptNoPastMain();
    EXPECT_EQ(LastAttemptNo(), 3);
    EXPECT_EQ(take(), 4);

    // Offline a new sequence starts past the counter's own queued attempts.
    TwoDatabases::goOffline();
    goPosConn.execute(QStringLiteral("DELETE FROM AttSeqCs"));
    writeOnMain(rowOf(9, 7));  // the POS database's queue
    EXPECT_EQ(take(), 10);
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
