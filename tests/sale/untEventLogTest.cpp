// The event log's rows of the sale lines that wait until the screen shows the line: what waits,
// with which moment and flag, in which order the rows land, and that a failure at any statement
// or commit of a waiting row's write still leaves the row written exactly once (both engines).

#include "sale/untEventLog.h"

#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untDbCreate.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "sale/untPanme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Row {
    int sel;
    QString detail, time;
    int seq, sss1;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rows()
{
    std::vector<Row> out;
    db::Recordset rs = goMainConn.query(
        u"SELECT PlgSel, PlgText1, PlgTime, PlgSeq, PlgSss1 FROM PosLogs ORDER BY PlgTime, PlgSeq, PlgSel"_s);
    while (!rs.Eof()) {
        out.push_back({db::fieldInt(rs.value(u"PlgSel"_s)), rs.value(u"PlgText1"_s).toString(),
                       rs.value(u"PlgTime"_s).toString().trimmed(), db::fieldInt(rs.value(u"PlgSeq"_s)),
                       db::fieldInt(rs.value(u"PlgSss1"_s))});
        rs.MoveNext();
    }
    return out;
}

class EventLog : public MainDbTest {
protected:
    void SetUp() override
    {
        if (!openMain({u"PosLogs"_s}))
            return;
        giDbOnLine = 1;
        giKibMultiTable = 0;
        giSetPosNo = 3;
        gcLogPsnKey = Currency(77);
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 15;
        gsWorkTime = u"101500"_s;
    }
    void TearDown() override
    {
        db::fault::disarm();
        // No row may wait into the next test.
        while (HeldPosLogCount() > 0 && goMainConn.isOpen())
            WriteHeldPosLogs();
        giDbOnLine = 0;
        giSetPosNo = 0;
        gcLogPsnKey = Currency();
        giWorkYear = giWorkMon = giWorkDay = 0;
        gsWorkTime.clear();
        MainDbTest::TearDown();
    }
};

}  // namespace

TEST_P(EventLog, LineRowsWaitWithTheirMomentAndLandBeforeTheNextRow)
{
    {
        const PosLogHold hold;
        WritePosLog(1, u"판매"_s, u"line 1"_s, {}, 0, 1);
        gsWorkTime = u"101501"_s;
        WritePosLog(3, u"삭제"_s, u"line 1 gone"_s, {}, 0, 1);
        EXPECT_EQ(HeldPosLogCount(), 2);
        EXPECT_TRUE(rows().empty());
        // Inside a transaction a line row belongs to it and is written at once.
        {
            db::Transaction t(goMainConn);
            WritePosLog(2, u"변경"_s, u"in a transaction"_s, {}, 0, 2);
            t.commit();
        }
        EXPECT_EQ(rows().size(), 1u);
    }
    giDbOnLine = 2;  // the rows waited across the switch to offline: flagged to be sent
    gsWorkTime = u"101502"_s;
    WritePosLog(9, u"계산시작"_s, u"other"_s);
    EXPECT_EQ(HeldPosLogCount(), 0);
    const std::vector<Row> expected{{1, u"line 1"_s, u"101500"_s, 1, 0},
                                    {2, u"in a transaction"_s, u"101501"_s, 1, 1},
                                    {3, u"line 1 gone"_s, u"101501"_s, 1, 0},
                                    {9, u"other"_s, u"101502"_s, 1, 0}};
    EXPECT_EQ(rows(), expected);
}

TEST_P(EventLog, AFailureAtAnyStepOfAWaitingRowsWriteStillWritesItOnce)
{
    // One clean run to learn the steps of one row's write.
    {
        const PosLogHold hold;
        WritePosLog(1, u"판매"_s, u"probe"_s, {}, 0, 1);
    }
    WriteHeldPosLogs();
    const int steps = db::fault::stepsOf(u"event-log"_s);
    ASSERT_GE(steps, 2);  // at least the insert and the commit
    goMainConn.execute(u"DELETE FROM PosLogs"_s);

    int n = 0;
    for (int step = 1; step <= steps; ++step)
        for (const db::fault::Action action : {db::fault::Action::Fail, db::fault::Action::UnknownOutcome}) {
            SCOPED_TRACE(testing::Message()
                         << "step " << step << (action == db::fault::Action::Fail ? " fail" : " unknown"));
            const QString detail = u"row %1"_s.arg(++n);
            {
                const PosLogHold hold;
                WritePosLog(1, u"판매"_s, detail, {}, 0, n);
            }
            db::fault::arm(u"event-log"_s, step, action);
            EXPECT_THROW(WriteHeldPosLogs(), db::DbError);
            db::fault::disarm();
            EXPECT_EQ(goMainConn.transDepth(), 0);
            WriteHeldPosLogs();  // the later write: the next scan, or the next tick
            EXPECT_EQ(HeldPosLogCount(), 0);
            EXPECT_EQ(db::fieldInt(goMainConn.scalar(u"SELECT COUNT(*) FROM PosLogs WHERE PlgText1 = ?"_s, {detail})),
                      1);
        }
}

TEST_P(EventLog, ARowRefusedAtEveryTryIsGivenUpAndNeverKeepsTheOthersOut)
{
    {
        const PosLogHold hold;
        WritePosLog(1, u"판매"_s, u"refused"_s, {}, 0, 1);
    }
    db::fault::arm(u"event-log"_s, 1, db::fault::Action::Fail);  // every try of the waiting row fails
    WritePosLog(9, u"계산시작"_s, u"other"_s);                   // the first try; this row is written
    for (int tries = 2; tries < kHeldPosLogTries; ++tries) {
        EXPECT_EQ(HeldPosLogCount(), 1);
        EXPECT_THROW(WriteHeldPosLogs(), db::DbError);
    }
    EXPECT_EQ(HeldPosLogCount(), 1);
    EXPECT_THROW(WriteHeldPosLogs(), db::DbError);  // the last try: given up
    EXPECT_EQ(HeldPosLogCount(), 0);
    db::fault::disarm();
    const std::vector<Row> expected{{9, u"other"_s, u"101500"_s, 1, 1}};
    EXPECT_EQ(rows(), expected);
}

KORVANE_INSTANTIATE_ENGINES(EventLog);
