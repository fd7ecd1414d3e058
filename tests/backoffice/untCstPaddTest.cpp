// Crediting a past sale to a customer: the figures shown, the crediting once (also when a second
// attempt comes after the first), the event line and the points slip, and the refusals that
// write nothing. The POS database and a main database of each engine, online.

#include "backoffice/untCstPadd.h"

#include "foundation/untDbConnect.h"
#include "foundation/untRegistry.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untAttempt.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "platform/db/FaultPoint.h"
#include "printing/untPrinter.h"
#include "printing/untPrinter_Blocks.h"
#include "records/untCdeType.h"
#include "sale/untEventLog.h"
#include "sale/untSlipPoints.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::addRow;

namespace {

const QString kDate = u"20260310"_s;

std::map<QString, QVariant> slip(int chtNo)
{
    return {{u"PctYear"_s, 2026},           {u"PctMon"_s, 3},    {u"PctDay"_s, 10},  {u"PctDate"_s, kDate},
            {u"PctChtNo"_s, chtNo},         {u"PctCstKey"_s, 0}, {u"PctPosNo"_s, 2}, {u"PctWrtDate"_s, kDate},
            {u"PctWrtTime"_s, u"093000"_s}, {u"PctHab"_s, 15000}};
}

class CstPadd : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        posDb_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goPosConn = posDb_->connect();
        CheckDbTables(goPosConn);
        mainDb_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goMainConn = mainDb_->connect();
        for (const char* t : {"PanChit", "CstCode", "CstWnjg", "PosLogs", "PanAttempt", "PanBack"})
            CreateTable(goMainConn, *FindTableDef(QString::fromLatin1(t)));
        giDbOnLine = 1;
        giKibMultiTable = 0;
        giSetPosNo = 2;
        giWorkYear = 2026;
        giWorkMon = 3;
        giWorkDay = 12;
        gsWorkDate = u"20260312"_s;
        gsWorkTime = u"101500"_s;

        addRow(goMainConn, u"PanChit"_s, slip(7));
        addRow(goPosConn, u"PanChitCs"_s, slip(7));
        addRow(goMainConn, u"CstCode"_s,
               {{u"CcdKey"_s, 55},
                {u"CcdNo"_s, 31},
                {u"CcdName"_s, u"홍길동"_s},
                {u"CcdPanme"_s, 100000},
                {u"CcdTPanme"_s, 100000},
                {u"CcdJumsu"_s, 200},
                {u"CcdTJumsu"_s, 200}});
        ReadCstCode(Currency(55), Currency());

        db::clearRecord(PanChitCsBuf);
        PanChitCsBuf.GsPctDate = kDate;
        PanChitCsBuf.GoPctChtNo = 7;
        PanChitCsBuf.GcPctHab = Currency(15000);
        PanChitCsBuf.GiPctPosNo = 2;
        PanChitCsBuf.GsPctWrtDate = kDate;
        PanChitCsBuf.GsPctWrtTime = u"093000"_s;
        PanChitCsBuf.GcPctMoney = Currency(5000);
        PanChitCsBuf.GcPctCard = Currency(10000);
        PanChitCsBuf.GoPctMoneyBillNo = 3;
        PanChitCsBuf.GiPctCstUp = 15000;
        PanChitCsBuf.GiPctChk = 150;

        ASSERT_TRUE(dir_.isValid());
        const QString capture = dir_.filePath(u"points.prn"_s);
        QFile f(capture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        SaveSetting(KibPanme, u"Devices"_s, u"LPT1"_s, capture);
        gsSetPrnPort = u"LPT1"_s;
        giSetPrint = 4;
        PrnCodesInit();
        gsPrnText.clear();
    }
    void TearDown() override
    {
        goMainConn.close();
        goPosConn.close();
        giDbOnLine = 0;
        giSetPrint = 0;
        gsSetPrnPort.clear();
        gsWorkDate.clear();
        ClearCstCode();
        db::clearRecord(PanChitCsBuf);
    }
    static int count(const QString& sql) { return db::fieldInt(goMainConn.scalar(sql)); }
    // The customer's points, the ledger rows, the slip's customer on both databases, event lines.
    static QString state()
    {
        return QStringList{db::fieldMoney(goMainConn.scalar(u"SELECT CcdJumsu FROM CstCode"_s)).toString(),
                           QString::number(count(u"SELECT COUNT(*) FROM CstWnjg"_s)),
                           QString::number(count(u"SELECT PctCstKey FROM PanChit"_s)),
                           QString::number(db::fieldInt(goPosConn.scalar(u"SELECT PctCstKey FROM PanChitCs"_s))),
                           QString::number(count(u"SELECT COUNT(*) FROM PosLogs"_s))}
            .join(u' ');
    }
    static QString printedFigure(const QString& label)
    {
        const QRegularExpression re(QRegularExpression::escape(label) + u"\\s*([0-9,]+)"_s);
        return re.match(gsPrnText).captured(1);
    }

    std::unique_ptr<testsupport::TempDatabase> posDb_;
    std::unique_ptr<testsupport::TempDatabase> mainDb_;
    QTemporaryDir dir_;
};

}  // namespace

TEST_P(CstPadd, CreditsTheSlipOnceAndPrintsTheFigures)
{
    const TCstPaddView v = CstPaddView();
    EXPECT_EQ(QStringList({v.date, v.chtNo, v.hab, v.money, v.moneyBill, v.card}),
              QStringList({u"2026-03-10"_s, u"7"_s, u"15,000"_s, u"5,000"_s, u"현금영수"_s, u"10,000"_s}));
    EXPECT_EQ(QStringList({v.yGum, v.upGum, v.nGum, v.yPoint, v.upPoint, v.nPoint}),
              QStringList({u"100,000"_s, u"15,000"_s, u"115,000"_s, u"200"_s, u"150"_s, u"350"_s}));

    ASSERT_TRUE(CstPaddSlipFree());
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Added);
    EXPECT_EQ(state(), u"350 1 55 55 1"_s);
    EXPECT_EQ(printedFigure(u"이 전 점 수 : "_s), u"200"_s);
    EXPECT_EQ(printedFigure(u"추 가 점 수 : "_s), u"150"_s);
    EXPECT_EQ(printedFigure(u"현 재 점 수 : "_s), u"350"_s);
    const db::Recordset log =
        goMainConn.query(u"SELECT PlgSel, PlgText2, PlgText1, PlgChtNo, PlgSetDate FROM PosLogs"_s);
    EXPECT_EQ(db::fieldInt(log.value(0)), 102);
    EXPECT_EQ(db::fieldText(log.value(1)).trimmed(), u"점수추가"_s);
    EXPECT_EQ(db::fieldText(log.value(2)).trimmed(), u"고객:31:홍길동 (15000/150)"_s);
    EXPECT_EQ(db::fieldInt(log.value(3)), 7);
    EXPECT_EQ(db::fieldText(log.value(4)).trimmed(), kDate);

    // The window shown again for the same slip refuses it; a save that slips past (two counters)
    // is refused by the writer and credits nothing twice.
    EXPECT_FALSE(CstPaddSlipFree());
    gsPrnText.clear();
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Refused);
    EXPECT_EQ(state(), u"350 1 55 55 1"_s);
    EXPECT_TRUE(gsPrnText.isEmpty());
}

TEST_P(CstPadd, RefusalsWriteNothing)
{
    const struct {
        int online, up, chk;
        CstPaddResult result;
        const char* message;
    } cases[] = {
        {2, 15000, 150, CstPaddResult::Offline, "* 고객점수 추가시 오류발생 [오프라인] !"},
        {1, 0, 0, CstPaddResult::NothingToAdd, "* 고객점수 추가취소 (추가할 점수 없음) !"},
    };
    for (const auto& c : cases) {
        giDbOnLine = c.online;
        PanChitCsBuf.GiPctCstUp = c.up;
        PanChitCsBuf.GiPctChk = c.chk;
        EXPECT_EQ(CstPaddSave(), c.result);
        EXPECT_EQ(CstPaddMessage(c.result), QString::fromUtf8(c.message));
        EXPECT_EQ(state(), u"200 0 0 0 0"_s);
    }
    EXPECT_EQ(CstPaddMessage(CstPaddResult::Refused), u"* 네트워크 오류발생으로 작업취소 !"_s);

    // An amount without points is still credited.
    giDbOnLine = 1;
    PanChitCsBuf.GiPctCstUp = 3000;
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Added);
    EXPECT_EQ(state(), u"200 1 55 55 1"_s);
}

// The slip number shows plain; a slip is free for crediting when its customer key is 0 or NULL
// (as the crediting takes it), not when it has a customer.
TEST_P(CstPadd, SlipNumberPlainAndFreeWithoutACustomerKey)
{
    PanChitCsBuf.GoPctChtNo = 12345;
    EXPECT_EQ(CstPaddView().chtNo, u"12345"_s);
    PanChitCsBuf.GoPctChtNo = 7;

    const struct {
        const char* cstKey;
        bool free;
    } cases[] = {{"0", true}, {"NULL", true}, {"9", false}};
    for (const auto& c : cases) {
        goMainConn.execute(u"UPDATE PanChit SET PctCstKey = "_s + QLatin1StringView(c.cstKey));
        EXPECT_EQ(CstPaddSlipFree(), c.free) << c.cstKey;
    }
    // The NULL slip is credited.
    goMainConn.execute(u"UPDATE PanChit SET PctCstKey = NULL"_s);
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Added);
    EXPECT_EQ(count(u"SELECT PctCstKey FROM PanChit"_s), 55);
    EXPECT_FALSE(CstPaddSlipFree());
}

// A save whose write fails at a step, then what the cashier or the program does next: the points
// are on both databases once (the customer, the ledger line, the attempt's row on main, the event
// line, the journal's customer) or on neither, and nothing is left waiting. The cashier is told
// "unconfirmed" exactly when the main database alone can tell.
TEST_P(CstPadd, PointsWhoseWriteFailedAreOnBothDatabasesOnceOrOnNeither)
{
    using A = db::fault::Action;
    const QString phase = u"slip-points-write"_s;
    ASSERT_EQ(CstPaddSave(), CstPaddResult::Added);
    const db::fault::PhaseRun run = db::fault::lastCommittedRunOf(phase);
    ASSERT_EQ(run.commits.size(), 2);  // main, then the counter's
    const int mainCommit = run.commits.front();
    const int posCommit = run.commits.back();
    const QString credited = u"350 1 55 55 1"_s;
    const QString untouched = u"200 0 0 0 0"_s;

    enum class Next { SaveAgain, Settle, OpenWindow };
    const struct {
        const char* name;
        int step;
        A action;
        CstPaddResult told;
        bool landed;
    } faults[] = {
        {"first statement fails", 1, A::Fail, CstPaddResult::Refused, false},
        {"main commit fails", mainCommit, A::Fail, CstPaddResult::Unconfirmed, false},
        {"main commit's answer lost, landed", mainCommit, A::UnknownOutcome, CstPaddResult::Unconfirmed, true},
        {"main commit's answer lost, not landed", mainCommit, A::UnknownLost, CstPaddResult::Unconfirmed, false},
        {"counter's commit fails after main's", posCommit, A::Fail, CstPaddResult::Unconfirmed, true},
    };
    for (const auto& f : faults) {
        for (const Next next : {Next::SaveAgain, Next::Settle, Next::OpenWindow}) {
            const std::string label = std::string(f.name) + " / next " + std::to_string(static_cast<int>(next));
            SCOPED_TRACE(label);
            TearDown();
            SetUp();
            db::fault::arm(phase, f.step, f.action);
            EXPECT_EQ(CstPaddSave(), f.told);
            db::fault::disarm();
            EXPECT_EQ(goMainConn.transDepth() + goPosConn.transDepth(), 0);
            const int onMain = count(u"SELECT COUNT(*) FROM CstWnjg"_s);
            ASSERT_EQ(onMain, f.landed ? 1 : 0);

            switch (next) {
            case Next::SaveAgain:
                // The cashier saves again: credited, once.
                EXPECT_EQ(CstPaddSave(), CstPaddResult::Added);
                EXPECT_EQ(state(), credited);
                break;
            case Next::Settle:
                // The next start (or the timer) settles it: as it landed.
                SettleSlipPoints();
                EXPECT_EQ(state(), f.landed ? credited : untouched);
                break;
            case Next::OpenWindow:
                // The window opened again for the slip: taken when it landed, free otherwise.
                EXPECT_EQ(CstPaddSlipFree(), !f.landed);
                EXPECT_EQ(state(), f.landed ? credited : untouched);
                break;
            }
            EXPECT_EQ(db::fieldInt(goPosConn.scalar(u"SELECT COUNT(*) FROM PntAddCs"_s)), 0);
            EXPECT_EQ(count(u"SELECT COUNT(*) FROM PanAttempt WHERE PatKind = 6"_s),
                      count(u"SELECT COUNT(*) FROM CstWnjg"_s));
        }
    }
}

// Points credited on both databases whose event line the database refuses right after: the
// cashier is told they were credited and their slip is printed; the line waits and the next
// write of the event log (the timer's) writes it, once.
TEST_P(CstPadd, PointsWhoseEventLineFailsAreToldAsCreditedAndTheLineFollows)
{
    int refused = 0;
    db::setFaultHook([&refused](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (step == db::FaultStep::Statement && sql.contains(u"PosLogs"_s)) {
            ++refused;
            throw db::DbError(u"injected: the event log refuses the row"_s);
        }
    });
    const CstPaddResult told = CstPaddSave();
    db::setFaultHook({});
    ASSERT_GT(refused, 0);
    EXPECT_EQ(told, CstPaddResult::Added);
    EXPECT_EQ(state(), u"350 1 55 55 0"_s);
    EXPECT_EQ(printedFigure(u"추 가 점 수 : "_s), u"150"_s);
    EXPECT_EQ(printedFigure(u"현 재 점 수 : "_s), u"350"_s);

    WriteHeldPosLogs();
    WriteHeldPosLogs();
    EXPECT_EQ(HeldPosLogCount(), 0);
    EXPECT_EQ(state(), u"350 1 55 55 1"_s);
    const db::Recordset log = goMainConn.query(u"SELECT PlgSel, PlgText1, PlgChtNo, PlgDate FROM PosLogs"_s);
    EXPECT_EQ(db::fieldInt(log.value(0)), 102);
    EXPECT_EQ(db::fieldText(log.value(1)).trimmed(), u"고객:31:홍길동 (15000/150)"_s);
    EXPECT_EQ(db::fieldInt(log.value(2)), 7);
    EXPECT_EQ(db::fieldText(log.value(3)).trimmed(), u"20260312"_s);
}

// A main database made before the table of attempts, whose login may not create it, is credited
// nothing: no points reach it without their attempt's row. The counter goes offline, the save is
// refused and nothing waits.
TEST_P(CstPadd, NoPointsReachAMainDatabaseWithoutTheTableOfAttempts)
{
    goMainConn.execute(u"DROP TABLE PanAttempt"_s);
    db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
        if (!c.isAliasOf(goPosConn) && step == db::FaultStep::Statement && sql.contains(u"CREATE TABLE"_s))
            throw db::DbError(u"injected: permission denied for schema public"_s);
    });
    EXPECT_EQ(MakeAttemptTableOnMain(), AttemptTable::Absent);
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Refused);
    db::setFaultHook({});
    EXPECT_NE(giDbOnLine, 1);
    db::Connection shop;
    shop.open(mainDb_->connectionText());
    EXPECT_EQ(db::fieldInt(shop.scalar(u"SELECT COUNT(*) FROM CstWnjg"_s)), 0);
    EXPECT_EQ(db::fieldInt(shop.scalar(u"SELECT CcdJumsu FROM CstCode WHERE CcdKey = 55"_s)), 200);
    EXPECT_EQ(db::fieldInt(goPosConn.scalar(u"SELECT COUNT(*) FROM PntAddCs"_s)), 0);
}

// An attempt whose outcome the main database cannot tell (it went away) keeps the slip from being
// credited again, at this counter, until it answers; a process that died before its main commit
// leaves an attempt the next start drops.
TEST_P(CstPadd, AnUnconfirmedAttemptHoldsItsSlipUntilTheMainDatabaseAnswers)
{
    const QString phase = u"slip-points-write"_s;
    ASSERT_EQ(CstPaddSave(), CstPaddResult::Added);
    const int mainCommit = db::fault::lastCommittedRunOf(phase).commits.front();
    TearDown();
    SetUp();
    db::fault::arm(phase, mainCommit, db::fault::Action::UnknownOutcome);
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Unconfirmed);
    db::fault::disarm();
    EXPECT_EQ(CstPaddMessage(CstPaddResult::Unconfirmed), u"* 고객점수 추가 확인불가 : 온라인 연결 후 처리됩니다 !"_s);
    // The main database does not answer: the attempt waits, and another save is refused as
    // unconfirmed, crediting nothing.
    db::setFaultHook([](const db::Connection& c, db::FaultStep, const QString&) {
        if (!c.isAliasOf(goPosConn))
            throw db::DbError(u"injected: server closed the connection"_s);
    });
    EXPECT_EQ(SettleSlipPoints(), 1);
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Unconfirmed);
    db::setFaultHook({});
    EXPECT_EQ(state(), u"350 1 55 0 0"_s);
    EXPECT_EQ(SettleSlipPoints(), 0);
    EXPECT_EQ(state(), u"350 1 55 55 1"_s);

    // A process killed between the intent's commit and the main commit leaves the intent marked
    // as it was committed (nothing took the mark back): the next start finds nothing on main and
    // drops it, and the slip is free.
    TearDown();
    SetUp();
    db::fault::arm(phase, 2, db::fault::Action::Fail);
    EXPECT_EQ(CstPaddSave(), CstPaddResult::Refused);
    db::fault::disarm();
    goPosConn.execute(
        u"INSERT INTO PntAddCs (PadAttNo, PadCommit, PadYear, PadMon, PadDay, PadDate, PadChtNo, "
        u"PadPosNo, PadSlpDate, PadSlpTime, PadHab, PadCstKey, PadAmount, PadPoints) VALUES (5000000009, 200, "
        u"2026, 3, 10, '20260310', 7, 2, '20260310', '093000', 15000, 55, 15000, 150)"_s);
    EXPECT_EQ(SettleSlipPoints(), 0);
    EXPECT_EQ(db::fieldInt(goPosConn.scalar(u"SELECT COUNT(*) FROM PntAddCs"_s)), 0);
    EXPECT_TRUE(CstPaddSlipFree());
    EXPECT_EQ(state(), u"200 0 0 0 0"_s);
}

KORVANE_INSTANTIATE_ENGINES(CstPadd);
