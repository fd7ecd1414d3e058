// The closing over the databases: the preview of a cashier's day, the commit in both databases
// with faults injected, deposits and the closing-wait list.

#include "backoffice/closingFixture.h"
#include "backoffice/untCoinCalc.h"
#include "backoffice/untDeposit.h"
#include "backoffice/untTemWait.h"
#include "backoffice/untTerminate.h"
#include "counter/untSdiMain.h"
#include "foundation/untRegistry.h"
#include "journal/untDataRecSend.h"
#include "platform/CaughtError.h"
#include "printing/untPrinter_Closing.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <functional>
#include <stdexcept>

using closingtest::ClosingDb;
using namespace Qt::StringLiterals;

namespace {

class ClosingStore : public ClosingDb {
protected:
    // Cashier 7's day: a plus slip of three cards with a returned line, a voucher slip with
    // points, a credit slip of an earlier day on another counter, a cash return with a cash
    // receipt; cashier 8 has a slip of his own. Seven deposits of 1,000 .. 7,000 won, held
    // slips of both states, and of cashier 8.
    void day()
    {
        addSlip(7, 12, 1, 30000,
                {{QStringLiteral("PctCard1"), 20000},
                 {QStringLiteral("PctCdComNo1"), 26},
                 {QStringLiteral("PctCdComName1"), QStringLiteral("비씨카드")},
                 {QStringLiteral("PctCard2"), 5000},
                 {QStringLiteral("PctCdComNo2"), 1},
                 {QStringLiteral("PctCdComName2"), QStringLiteral("국민카드")},
                 {QStringLiteral("PctCard3"), 5000},
                 {QStringLiteral("PctCdComNo3"), 26},
                 {QStringLiteral("PctCdComName3"), QStringLiteral("비씨카드")}});
        addLine(12, 1, 1, 11, QStringLiteral("우유"), QStringLiteral("1L"), 2, 32000);
        addLine(12, 1, 2, 12, QStringLiteral("과자"), {}, -1, -2000);
        addSlip(7, 12, 2, 20000,
                {{QStringLiteral("PctMoney"), 10000},
                 {QStringLiteral("PctJaSangpum"), 5000},
                 {QStringLiteral("PctTaSangpum"), 3000},
                 {QStringLiteral("PctCstPntToMoney"), 2000}});
        addSlip(
            7, 11, 9, 15000,
            {{QStringLiteral("PctPosNo"), 2}, {QStringLiteral("PctOisang"), 15000}, {QStringLiteral("PctTrsKey"), 41}});
        addSlip(7, 12, 3, -8000, {{QStringLiteral("PctMoney"), -8000}, {QStringLiteral("PctMoneyBillNo"), 4}});
        addLine(12, 3, 1, 12, QStringLiteral("과자"), {}, -4, -8000);
        addSlip(8, 12, 4, 9000, {{QStringLiteral("PctMoney"), 9000}});
        for (int i = 1; i <= 7; ++i)
            SaveDeposit(Currency(1000 * i));
        addHeld(7, 1, 0);
        addHeld(7, 2, 2);
        addHeld(8, 3, 0);
    }
    int openSlips(int psnKey)
    {
        return count(goPosConn, QStringLiteral("PanChitCs"),
                     QStringLiteral("PctSss3 = 0 AND PctPsnKey = %1").arg(psnKey));
    }
    // Nothing of a closing stored anywhere: no closing rows, no slip, deposit or held slip marked
    // closed, nothing journalled (an unfinished closing's intent may have taken them).
    void expectNotClosed()
    {
        EXPECT_EQ(closings(goPosConn, QStringLiteral("TemDataCs")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctPsnKey = 7 AND PctSss3 <> 1")), 4);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 <> 1")), 7);
        EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 <> 1")), 3);
        EXPECT_TRUE(journal(7).isEmpty());
        EXPECT_TRUE(journal(8).isEmpty());
    }
    // Cashier 7's day closed once, as computed: one closing on each database, every slip,
    // deposit and held slip of the day closed, each held slip and the closing journalled once.
    void expectDayClosedOnce()
    {
        EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
        EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT TemHab FROM TemData"))), Currency(57000));
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);  // no unfinished closing left
        EXPECT_EQ(db::fieldMoney(goPosConn.scalar(QStringLiteral("SELECT TemHab FROM TemDataCs"))), Currency(57000));
        EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctPsnKey = 7 AND PctSss3 = 1")), 4);
        EXPECT_EQ(openSlips(8), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 1")), 7);
        EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 1")), 2);
        EXPECT_EQ(journal(7),
                  (QStringList{QStringLiteral("대기삭제(정산),,,,;1,501,1,1500,1500;2,502,2,1500,3000;"),
                               QStringLiteral("대기삭제(정산-오류),,,,;1,501,1,1500,1500;2,502,2,1500,3000;")}));
        EXPECT_EQ(journal(8), QStringList{QStringLiteral("정산금액:57000")});
    }
    // Cashier 7 sells two slips and holds one, under chit numbers from `base`.
    void sellAndHold(int base)
    {
        addSlip(7, 12, base, 1000 * base, {{QStringLiteral("PctMoney"), 1000 * base}});
        addSlip(7, 12, base + 1, 500, {{QStringLiteral("PctMoney"), 500}});
        addHeld(7, base, 0);
    }
    // Runs the kill worker below as a counter of its own on this test's databases, killed at `at`.
    void runKilledCounter(const char* at)
    {
        QTemporaryDir pgDir;
        ASSERT_TRUE(pgDir.isValid());
        // The counter uses this run's cluster rather than starting one of its own.
        ASSERT_TRUE(testsupport::shareClusterWith(pgDir.path()));
        QProcess counter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVANE_TEST_PG_DIR"), pgDir.path());
        env.insert(QStringLiteral("KORVANE_CLOSING_POS"), posDb_->connectionText());
        env.insert(QStringLiteral("KORVANE_CLOSING_MAIN"), mainDb_->connectionText());
        env.insert(QStringLiteral("KORVANE_CLOSING_KILL_AT"), QString::fromLatin1(at));
        counter.setProcessEnvironment(env);
        counter.setProcessChannelMode(QProcess::MergedChannels);
        counter.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=ClosingKillWorker.DISABLED_CommitUntilKilled")});
        ASSERT_TRUE(counter.waitForFinished(60000));
        EXPECT_EQ(counter.exitStatus(), QProcess::CrashExit) << counter.readAll().toStdString();
    }
    // "확인" of a deposit whose commit at `at` answers as `fault` says (its answer lost): told
    // "확인불가".
    static void depositAnswerLost(int amount, closingtest::CommitOf at, db::fault::Action fault)
    {
        closingtest::armAtCommit(at, fault, QStringLiteral("deposit-write"));
        try {
            SaveDeposit(Currency(amount));
            ADD_FAILURE() << "the lost answer was not told";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), UnconfirmedDepositText);
        }
        db::setFaultHook({});
        db::fault::disarm();
    }
    // Rows of a table on the main database and in the POS database's queue together.
    static int onMainOrQueued(const QString& table, const QString& where)
    {
        return count(goMainConn, table, where) + count(goPosConn, table, where);
    }
};

}  // namespace

TEST_P(ClosingStore, PreviewOfTheDay)
{
    day();
    WriteInitGum(Currency(100000));
    CalcTemData();
    const TTemDataCs& t = TemDataCsBuf2;
    EXPECT_EQ(t.GsTemStDate, QStringLiteral("00000000"));
    EXPECT_EQ(t.GiTemCnt, 4);
    EXPECT_EQ(t.GcTemHab, Currency(57000));
    EXPECT_EQ(t.GiTemCardCnt, 3);
    EXPECT_EQ(t.GcTemCard0, Currency(25000));
    EXPECT_EQ(t.GiTemMnsMoneyBillCnt, 1);
    EXPECT_EQ(t.GcTemMnyInGum, Currency(-8000));  // 10,000 - 5,000 - 3,000 - 2,000 - 8,000
    EXPECT_EQ(t.GcTemMnyDpsGum, Currency(28000));
    EXPECT_EQ(t.GcTemMnyDps1Gum, Currency(1000));
    EXPECT_EQ(t.GcTemMnyDps5Gum, Currency(5000));
    EXPECT_EQ(t.GoTemMnyDps5ChtNo, 5);
    EXPECT_EQ(t.GcTemMnyDpsxGum, Currency(13000));
    EXPECT_EQ(t.GcTemMnyInitGum, Currency(100000));
    EXPECT_EQ(t.GcTemMnyNowGum, Currency(64000));
    EXPECT_EQ(t.GsTemText2, QStringLiteral("000012:한빛상사              ") + QStringLiteral("       15,000"));
    EXPECT_TRUE(t.GsTemText1.isEmpty());  // the card and returns texts come with the commit
    ASSERT_EQ(gTemCards.size(), 2u);
    EXPECT_EQ(gTemCards.begin()->first.first, 1);
    WriteInitGum(Currency());
}

TEST_P(ClosingStore, CommitClosesEverythingOnceInBothDatabases)
{
    goOnline();
    day();
    testsupport::addRow(goMainConn, QStringLiteral("TemChit"),
                        {{QStringLiteral("WctYear"), 2026},
                         {QStringLiteral("WctMon"), 12},
                         {QStringLiteral("WctDay"), 12},
                         {QStringLiteral("WctDate"), QStringLiteral("20261212")},
                         {QStringLiteral("WctChtNo"), 3},
                         {QStringLiteral("WctPosNo"), 1},
                         {QStringLiteral("WctPsnKey"), 8}});
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);

    const db::Recordset pos = goPosConn.query(QStringLiteral("SELECT TemChtNo, TemHab, TemText1, TemText3, TemDate "
                                                             "FROM TemDataCs"));
    ASSERT_EQ(pos.RecordCount(), 1);
    EXPECT_EQ(db::fieldInt(pos.rows()[0][0]), 1);
    EXPECT_EQ(db::fieldMoney(pos.rows()[0][1]), Currency(57000));
    EXPECT_TRUE(db::fieldText(pos.rows()[0][2]).contains(QStringLiteral("비 씨 카 드 :       2     25,000")));
    EXPECT_EQ(db::fieldText(pos.rows()[0][3]), QStringLiteral("과자                         -5    -10,000"));
    EXPECT_EQ(db::fieldText(pos.rows()[0][4]), QStringLiteral("20261212"));
    EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT TemHab FROM TemData"))), Currency(57000));
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);

    EXPECT_EQ(openSlips(7), 0);
    EXPECT_EQ(openSlips(8), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 0")), 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 1")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 0 AND WctPsnKey = 8")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemChit")), 0);  // every held copy of this counter
    EXPECT_EQ(journal(7),
              (QStringList{QStringLiteral("대기삭제(정산),,,,;1,501,1,1500,1500;2,502,2,1500,3000;"),
                           QStringLiteral("대기삭제(정산-오류),,,,;1,501,1,1500,1500;2,502,2,1500,3000;")}));
    EXPECT_EQ(journal(8), QStringList{QStringLiteral("정산금액:57000")});
    EXPECT_EQ(journal(905).size(), 7);
    EXPECT_TRUE(printedText().contains(QStringLiteral("[영업 마감 정산 내역]")));

    // Nothing is left to close: a second commit is refused and stores nothing.
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GsTemStDate, QStringLiteral("20261212"));
    EXPECT_EQ(CommitClosing(), ClosingResult::NothingToClose);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
}

// An error at any step of the store rolls both databases back; the closing then counts as not
// done, and the same preview can be committed afterwards, once.
TEST_P(ClosingStore, InjectedErrorRollsBackBoth)
{
    goOnline();
    day();
    CalcTemData();
    for (const char* at : {"TemDataCs", "TemData", "CloseChitCs", "DeleteWatChits", "DeleteTemChit"}) {
        SCOPED_TRACE(at);
        gClosingHooks.afterStep = [&](const QString& step) {
            if (step == QString::fromLatin1(at))
                throw std::runtime_error("injected");
        };
        EXPECT_THROW(CommitClosing(), std::runtime_error);
        EXPECT_EQ(goMainConn.transDepth(), 0);
        EXPECT_EQ(goPosConn.transDepth(), 0);
        expectNotClosed();
    }
    gClosingHooks = {};
    // A database error of the main database (its held-slip table gone) likewise.
    goMainConn.execute(QStringLiteral("DROP TABLE TemChit"));
    EXPECT_THROW(CommitClosing(), db::DbError);
    expectNotClosed();
    CreateTable(goMainConn, *FindTableDef(QStringLiteral("TemChit")));

    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(journal(7).size(), 2);
    EXPECT_EQ(journal(8).size(), 1);
    // The texts were appended once, not once per attempt.
    const QString cards = db::fieldText(goPosConn.scalar(QStringLiteral("SELECT TemText1 FROM TemDataCs")));
    EXPECT_EQ(cards.count(QStringLiteral("카 드 합 계")), 1);
}

// A commit that reached the main database and not the POS database (its commit failed after the
// main one), redone after more sales and a deposit: the redo stores the closing as it was counted
// (not written to the main database a second time, no journal row again) and closes only what
// it counted; the new sale and deposit stay open for the next closing.
TEST_P(ClosingStore, RedoAfterTheMainCommitOnlyClosesWhatItCounted)
{
    goOnline();
    day();
    CalcTemData();
    closingtest::armAtCommit(closingtest::CommitOf::PosAfterMain, db::fault::Action::Fail);
    EXPECT_THROW(CommitClosing(), db::DbError);
    db::setFaultHook({});
    db::fault::disarm();
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(closings(goPosConn, QStringLiteral("TemDataCs")), 0);

    addSlip(7, 12, 20, 4000, {{QStringLiteral("PctMoney"), 4000}});
    SaveDeposit(Currency(9000));
    gsWorkTime = QStringLiteral("184500");
    CalcTemData();  // shows the closing under way, as it will be stored
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, Currency(57000));
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 4);
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs"), QStringLiteral("TemWrtTime = '183000'")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctChtNo = 20 AND PctSss3 = 0")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 0")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 1")), 7);
    EXPECT_EQ(journal(8), QStringList{QStringLiteral("정산금액:57000")});
    EXPECT_EQ(journal(7).size(), 2);

    // The next closing takes the new sale and deposit.
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, Currency(4000));
    EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(9000));
    EXPECT_EQ(TemDataCsBuf2.GsTemStTime, QStringLiteral("183000"));
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 2);
    EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT SUM(TemHab) FROM TemData"))), Currency(61000));
    EXPECT_EQ(journal(8), (QStringList{QStringLiteral("정산금액:57000"), QStringLiteral("정산금액:4000")}));
}

// A store interrupted at any moment ends, whatever the cashier does next, in one closing with one
// journal row 8 and one row 7 per held slip. Offline, a closing whose main commit may have
// happened is finished under its own identity and queued; the send looks it (and its journal
// rows) up on the main database and sends only what is not there.
TEST_P(ClosingStore, InterruptedStoreEndsInOneClosing)
{
    using closingtest::armAtCommit;
    using closingtest::CommitOf;
    struct Case {
        const char* name;
        std::function<void()> interrupt;
        bool unknown = false;  // the error is a commit of unknown outcome
    };
    const Case cases[] = {
        {"main commit of unknown outcome", [] { armAtCommit(CommitOf::Main, db::fault::Action::UnknownOutcome); },
         true},
        {"main commit failed (nothing there: the redo writes both)",
         [] { armAtCommit(CommitOf::Main, db::fault::Action::Fail); }},
        {"POS commit failed after the main one", [] { armAtCommit(CommitOf::PosAfterMain, db::fault::Action::Fail); }},
        {"error before the main commit",
         [] {
             gClosingHooks.afterStep = [](const QString& step) {
                 if (step == QStringLiteral("CloseChitCs"))
                     throw std::runtime_error("disk full");
             };
         }},
    };
    goOnline();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int base = 10 * ++round;
        sellAndHold(base);
        gsWorkTime = QStringLiteral("19") + QString::number(round) + QStringLiteral("000");
        const QString identity = QStringLiteral("TemWrtTime = '%1'").arg(gsWorkTime);
        CalcTemData();
        const QString total = TemDataCsBuf2.GcTemHab.toString();
        ASSERT_EQ(TemDataCsBuf2.GiTemCnt, 2);

        c.interrupt();
        QString told;
        try {
            CommitClosing();
        } catch (...) {
            told = ClosingErrorMessage();
        }
        EXPECT_EQ(told, c.unknown ? QStringLiteral("* 본사 서버 응답 없음 ! 마감정산을 다시 하세요 !")
                                  : QStringLiteral("* 마감정산 중 오류발생 ! 다시 하세요 !"));
        gClosingHooks = {};
        db::setFaultHook({});
        db::fault::disarm();
        EXPECT_EQ(goMainConn.transDepth(), 0);
        EXPECT_EQ(goPosConn.transDepth(), 0);

        // The cashier presses "정산하기" again, offline: the closing is stored and queued.
        goOffline();
        EXPECT_EQ(CommitClosing(), ClosingResult::Stored);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemData"), identity), 1);
        EXPECT_FALSE(ClosingIntentOpen());
        goBackOnline();
        EXPECT_EQ(SettleOpenClosing(), 0);
        PanDataSend();

        // Once on the main database, and once in the journal.
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 0);
        EXPECT_EQ(onMainOrQueued(QStringLiteral("TemData"), identity + QStringLiteral(" AND TemHab = ") + total), 1);
        EXPECT_EQ(closings(goPosConn, QStringLiteral("TemDataCs")), round);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs"), identity), 1);
        EXPECT_EQ(onMainOrQueued(QStringLiteral("PosLogs"),
                                 QStringLiteral("PlgSel = 8 AND PlgText1 = '정산금액:%1'").arg(total)),
                  1);
        EXPECT_EQ(onMainOrQueued(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7 AND PlgChtNo = %1").arg(base)),
                  1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctSss3 <> 1")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 <> 1")), 0);
    }
}

// A closing finished offline the next work day; it took two held slips of one number from two
// days. Every attempt journals the closing's rows under its own work date, and the send knows
// them by the closing (and, for a held slip, by its own date and number): the main database holds
// one row 8 and one row 7 per held slip.
class ClosingNextDay : public ClosingStore {
protected:
    // `landed`: the first attempt, online the day before, committed on main but not on the counter.
    void closeNextMorning(bool landed)
    {
        day();
        // A held slip of cashier 7 from the day before, under the number of one of today's.
        add(QStringLiteral("WatChitCs"), {{QStringLiteral("WctYear"), 2026},
                                          {QStringLiteral("WctMon"), 12},
                                          {QStringLiteral("WctDay"), 11},
                                          {QStringLiteral("WctDate"), QStringLiteral("20261211")},
                                          {QStringLiteral("WctChtNo"), 1},
                                          {QStringLiteral("WctPsnKey"), 7},
                                          {QStringLiteral("WctSss9"), 0}});
        for (int seq = 1; seq <= 2; ++seq)  // the goods of today's number 1
            add(QStringLiteral("WatGodsCs"), {{QStringLiteral("WcgYear"), 2026},
                                              {QStringLiteral("WcgMon"), 12},
                                              {QStringLiteral("WcgDay"), 11},
                                              {QStringLiteral("WcgDate"), QStringLiteral("20261211")},
                                              {QStringLiteral("WcgChtNo"), 1},
                                              {QStringLiteral("WcgSeqNo"), seq},
                                              {QStringLiteral("WcgGdsKey"), 500 + seq},
                                              {QStringLiteral("WcgSu"), seq},
                                              {QStringLiteral("WcgDanga"), 1500},
                                              {QStringLiteral("WcgHab"), 1500 * seq}});
        goOnline();
        if (landed) {
            CalcTemData();
            closingtest::armAtCommit(closingtest::CommitOf::PosAfterMain, db::fault::Action::Fail);
            EXPECT_ANY_THROW(CommitClosing());
            db::setFaultHook({});
            db::fault::disarm();
            ASSERT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
            ASSERT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7")), 3);
        } else {
            goOffline();
        }
        // The next morning, offline.
        gsWorkDate = QStringLiteral("20261213");
        gsWorkTime = QStringLiteral("090000");
        giWorkDay = 13;
        goOffline();
        CalcTemData();
        EXPECT_EQ(CommitClosing(), ClosingResult::Stored);
        goBackOnline();
        PanDataSend();
        EXPECT_EQ(count(goPosConn, QStringLiteral("PosLogs")), 0);
        EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
        EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 8")), 1);
        EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7 AND PlgChtNo = 1")), 2);
        EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7")), 3);
    }
};

TEST_P(ClosingNextDay, MainCommitLandedTheDayBefore) { closeNextMorning(true); }

TEST_P(ClosingNextDay, OfflineFromTheStart) { closeNextMorning(false); }

KORVANE_INSTANTIATE_ENGINES(ClosingNextDay);

// Another cashier's closing left unfinished is finished first when the next cashier closes: its
// journal rows carry its own cashier, and the next cashier's closing follows in the same press.
TEST_P(ClosingStore, UnfinishedClosingOfAnotherCashierFinishedFirst)
{
    goOnline();
    day();
    CalcTemData();
    gClosingHooks.afterStep = [](const QString& step) {
        if (step == QStringLiteral("TemData"))
            throw std::runtime_error("disk full");
    };
    EXPECT_THROW(CommitClosing(), std::runtime_error);
    gClosingHooks = {};
    EXPECT_TRUE(ClosingIntentOpen());

    gcLogPsnKey = Currency(8);
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, Currency(9000));  // cashier 8's own day, not the closing under way
    clearCapture();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(gcLogPsnKey, Currency(8));
    EXPECT_FALSE(ClosingIntentOpen());
    // Both closings printed, and cashier 8 told of cashier 7's.
    const QString printed = printedText();
    EXPECT_TRUE(printed.contains(QStringLiteral("57,000")) && printed.contains(QStringLiteral("9,000")))
        << printed.toStdString();
    EXPECT_EQ(TakeSettledClosingNotice(),
              QStringLiteral("* 마치지 못한 마감정산(2026-12-12 18:30)을 마쳤습니다 ! 정산서를 확인하세요 !"));
    const db::Recordset rs =
        goMainConn.query(QStringLiteral("SELECT TemPsnKey, TemHab FROM TemData ORDER BY TemChtNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(db::fieldInt(rs.rows()[0][0]), 7);
    EXPECT_EQ(db::fieldMoney(rs.rows()[0][1]), Currency(57000));
    EXPECT_EQ(db::fieldInt(rs.rows()[1][0]), 8);
    EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 8 AND PlgPsnKey = 7")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7 AND PlgPsnKey = 7")), 2);
    EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 8 AND PlgPsnKey = 8")), 1);
    EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 7 AND PlgPsnKey = 8")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctSss3 <> 1")), 0);
}

// An error after the commit (the report's staff look-up on the main connection fails): the
// closing counts as done, and the same preview pressed again stores nothing more.
TEST_P(ClosingStore, ErrorAfterTheCommitStoresNothingMoreOnline)
{
    goOnline();
    day();
    CalcTemData();
    goMainConn.execute(QStringLiteral("DROP TABLE PsnCode"));
    ClosingResult r = ClosingResult::NothingToClose;
    EXPECT_NO_THROW(r = CommitClosing());
    EXPECT_EQ(r, ClosingResult::StoredNotPrinted);
    EXPECT_EQ(CommitClosing(), ClosingResult::NothingToClose);
    expectDayClosedOnce();
}

TEST_P(ClosingStore, ErrorAfterTheCommitStoresNothingMoreOffline)
{
    day();
    CalcTemData();
    goMainConn.execute(QStringLiteral("DROP TABLE PsnCode"));  // the POS database's copy
    ClosingResult r = ClosingResult::NothingToClose;
    EXPECT_NO_THROW(r = CommitClosing());
    EXPECT_EQ(r, ClosingResult::StoredNotPrinted);
    EXPECT_EQ(CommitClosing(), ClosingResult::NothingToClose);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 1);  // queued once
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDataCs")), 1);
    EXPECT_EQ(journal(8).size(), 1);
}

// One counter never gives two closings the same identity: closings in the same second take the
// next free second.
TEST_P(ClosingStore, ClosingsOfTheSameSecondGetTheirOwnIdentity)
{
    goOnline();
    for (int psnKey : {7, 8, 7}) {
        gcLogPsnKey = Currency(psnKey);
        addSlip(psnKey, 12, 30 + count(goPosConn, QStringLiteral("PanChitCs")), 1000);
        CalcTemData();
        ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    }
    const db::Recordset rs = goMainConn.query(QStringLiteral("SELECT TemWrtTime FROM TemData ORDER BY TemWrtTime"));
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(db::fieldText(rs.rows()[0][0]), QStringLiteral("183000"));
    EXPECT_EQ(db::fieldText(rs.rows()[1][0]), QStringLiteral("183001"));
    EXPECT_EQ(db::fieldText(rs.rows()[2][0]), QStringLiteral("183002"));
}

// Offline the main connection is the POS database: the closing lands there in both tables, and
// no held copies are deleted (the POS database has none). Numbers count over all cashiers.
TEST_P(ClosingStore, OfflineAndNumberedPerDay)
{
    day();
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    gcLogPsnKey = Currency(8);
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT TemPsnKey, TemChtNo FROM TemDataCs ORDER BY TemChtNo"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(db::fieldInt(rs.rows()[0][0]), 7);
    EXPECT_EQ(db::fieldInt(rs.rows()[1][1]), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 2);
    EXPECT_EQ(journal(8).size(), 2);
}

// A counter killed half way through the store (the process ends at once, both transactions
// open) leaves no closing anywhere and nothing closed; the closing redone afterwards lands in
// both databases once.
TEST_P(ClosingStore, KilledHalfWayThenRedone)
{
    goOnline();
    day();
    for (const char* at : {"TemData", "DeleteTemChit"}) {
        SCOPED_TRACE(at);
        runKilledCounter(at);
        expectNotClosed();
    }
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    expectDayClosedOnce();
}

// Killed between the main and the POS commit: offline the redo finishes the closing under its own
// identity and queues it; the send finds it (and its journal rows) on the main database and
// sends nothing twice.
TEST_P(ClosingStore, KilledBetweenTheCommitsThenRedoneOfflineOnce)
{
    goOnline();
    day();
    runKilledCounter("between the commits");
    EXPECT_EQ(count(goMainConn, QStringLiteral("TemData")), 1);
    EXPECT_EQ(closings(goPosConn, QStringLiteral("TemDataCs")), 0);

    goOffline();
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, Currency(57000));
    clearCapture();
    EXPECT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_TRUE(printedText().contains(QStringLiteral("57,000"))) << printedText().toStdString();
    EXPECT_EQ(TakeSettledClosingNotice(), QString());  // the cashier's own: printed as stored
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 1);
    goBackOnline();
    PanDataSend();
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemData")), 0);
    EXPECT_EQ(count(goPosConn, QStringLiteral("PosLogs")), 0);
    expectDayClosedOnce();
}

// The same closing settled by the next start while the main database answers: finished on the
// POS side only, printed, and the cashier told.
TEST_P(ClosingStore, KilledBetweenTheCommitsThenSettledAtTheStartPrintedAndTold)
{
    goOnline();
    day();
    runKilledCounter("between the commits");
    clearCapture();
    EXPECT_EQ(SettleOpenClosing(), 1);
    EXPECT_EQ(TakeSettledClosingNotice(),
              QStringLiteral("* 마치지 못한 마감정산(2026-12-12 18:30)을 마쳤습니다 ! 정산서를 확인하세요 !"));
    EXPECT_EQ(TakeSettledClosingNotice(), QString());
    EXPECT_TRUE(printedText().contains(QStringLiteral("57,000"))) << printedText().toStdString();
    expectDayClosedOnce();
}

// The counter of the kill tests: closes cashier 7's day on the two databases it is given and
// ends itself (SIGKILL) after the store step named, or between the main and the POS commit.
TEST(ClosingKillWorker, DISABLED_CommitUntilKilled)
{
    goPosConn.open(qEnvironmentVariable("KORVANE_CLOSING_POS"));
    goMainConn.open(qEnvironmentVariable("KORVANE_CLOSING_MAIN"));
    giDbOnLine = 1;
    giSetPosNo = 1;
    gcLogPsnKey = Currency(7);
    giSetVan = 1;
    gsWorkDate = QStringLiteral("20261212");
    gsWorkTime = QStringLiteral("183000");
    giWorkYear = 2026;
    giWorkMon = 12;
    giWorkDay = 12;
    const QString killAt = qEnvironmentVariable("KORVANE_CLOSING_KILL_AT");
    CalcTemData();

    if (killAt == QStringLiteral("between the commits"))
        closingtest::armAtCommit(closingtest::CommitOf::PosAfterMain, db::fault::Action::Kill);
    gClosingHooks.afterStep = [&](const QString& step) {
        if (step == killAt)
            std::raise(SIGKILL);
    };
    CommitClosing();
    FAIL() << "not killed";
}

TEST_P(ClosingStore, ReportOfTheStoredClosing)
{
    day();
    WriteInitGum(Currency(100000));
    CalcTemData();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    WriteInitGum(Currency());
    // The returns list and the note and coin table, as the closing window stores them.
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn5"), QStringLiteral("1"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn9"), QStringLiteral("1"));
    WriteCoinSets({Currency(1), {}, Currency(5), {}, Currency(12), Currency(3), {}, {}, Currency(7)});
    const escpos::Result r = escpos::decode(PrnTextToBytes(PrnCloseReportText(0)));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QString golden = testsupport::sourcePath(QStringLiteral("tests/backoffice/closing_report.golden.txt"));
    const QString text = escpos::render(r);
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn5"), QStringLiteral("0"));
    SaveSetting(KibPanme, KibPosSet, QStringLiteral("PosSalePrn9"), QStringLiteral("0"));
    WriteCoinSets({});
    if (qEnvironmentVariableIsSet("KORVANE_UPDATE_GOLDEN")) {
        QFile f(golden);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return;
    }
    QFile f(golden);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(text.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

TEST_P(ClosingStore, DepositsStoredAndJournalledTogether)
{
    SaveDeposit(Currency(-5000));
    const std::vector<DepositRow> rows = ReadDepositList();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].gum, Currency(-5000));
    EXPECT_EQ(rows[0].chtNo, 1);
    EXPECT_EQ(rows[0].psnName, QStringLiteral("김계산"));
    EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:-5000")});

    // An earlier day's open deposit is listed; a closed one is not.
    add(QStringLiteral("TemDepsCs"), {{QStringLiteral("TmdYear"), 2026},
                                      {QStringLiteral("TmdMon"), 11},
                                      {QStringLiteral("TmdDay"), 30},
                                      {QStringLiteral("TmdDate"), QStringLiteral("20261130")},
                                      {QStringLiteral("TmdChtNo"), 1},
                                      {QStringLiteral("TmdPsnKey"), 7},
                                      {QStringLiteral("TmdSss3"), 0},
                                      {QStringLiteral("TmdGum"), 3000}});
    add(QStringLiteral("TemDepsCs"), {{QStringLiteral("TmdYear"), 2026},
                                      {QStringLiteral("TmdMon"), 11},
                                      {QStringLiteral("TmdDay"), 30},
                                      {QStringLiteral("TmdDate"), QStringLiteral("20261130")},
                                      {QStringLiteral("TmdChtNo"), 2},
                                      {QStringLiteral("TmdPsnKey"), 7},
                                      {QStringLiteral("TmdSss3"), 1},
                                      {QStringLiteral("TmdGum"), 4000}});
    ASSERT_EQ(ReadDepositList().size(), 2u);
    EXPECT_EQ(ReadDepositList()[0].gum, Currency(3000));

    // Without a work date nothing is stored, and nothing journalled.
    giWorkDay = 0;
    EXPECT_THROW(SaveDeposit(Currency(1000)), db::DbError);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 3);
    EXPECT_EQ(journal(905).size(), 1);
}

// A deposit whose main commit's answer was lost (the commit landed, or it never reached the
// server; or the counter's commit failed after main's), then what comes next: the cashier's second "확인", a restart,
// or the counter offline (the second "확인" or a restart there) and the send once it is back, whose own answer may be
// lost too. Whatever the order, the main database ends with one journal row and one attempt row
// for it, the counter with one open deposit and nothing queued, and the closing counts it once.
TEST_P(ClosingStore, DepositWhoseAnswerWasLostIsBookedOnce)
{
    using closingtest::armAtCommit;
    using closingtest::CommitOf;
    using db::fault::Action;
    goOnline();
    enum class Next { SecondPress, Restart, OfflineSecondPress, OfflineRestart, TimerSecondPress };
    const struct {
        const char* name;
        Action fault;
        Next next;
        Action sendFault = Action::None;
        CommitOf at = CommitOf::Main;
    } cases[] = {
        {"landed, second press", Action::UnknownOutcome, Next::SecondPress},
        {"landed, restart", Action::UnknownOutcome, Next::Restart},
        {"landed, offline second press", Action::UnknownOutcome, Next::OfflineSecondPress},
        {"landed, offline restart", Action::UnknownOutcome, Next::OfflineRestart},
        {"landed, the timer, second press", Action::UnknownOutcome, Next::TimerSecondPress},
        {"lost, the timer, second press", Action::UnknownLost, Next::TimerSecondPress},
        {"lost, second press", Action::UnknownLost, Next::SecondPress},
        {"lost, restart", Action::UnknownLost, Next::Restart},
        {"lost, offline second press", Action::UnknownLost, Next::OfflineSecondPress},
        {"lost, offline restart", Action::UnknownLost, Next::OfflineRestart},
        {"lost, offline, the send's commit landed unseen", Action::UnknownLost, Next::OfflineRestart,
         Action::UnknownOutcome},
        {"lost, offline, the send's commit lost", Action::UnknownLost, Next::OfflineSecondPress, Action::UnknownLost},
        {"the counter's commit failed after main's, second press", Action::Fail, Next::SecondPress, Action::None,
         CommitOf::PosAfterMain},
        {"the counter's commit failed after main's, offline restart", Action::Fail, Next::OfflineRestart, Action::None,
         CommitOf::PosAfterMain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"TemDepsCs", "PosLogs", "PanAttempt", "DepAddCs", "AtqRowCs"})
            goPosConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const char* table : {"PosLogs", "PanAttempt"})
            goMainConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));

        depositAnswerLost(50000, c.at, c.fault);
        const bool offline = c.next == Next::OfflineSecondPress || c.next == Next::OfflineRestart;
        if (offline)
            goOffline();
        if (c.next == Next::TimerSecondPress) {
            EXPECT_EQ(SettleDeposits(), 0);  // booked while the cashier looks away
        }
        if (c.next == Next::SecondPress || c.next == Next::OfflineSecondPress || c.next == Next::TimerSecondPress)
            EXPECT_FALSE(SaveDeposit(Currency(50000)).isEmpty());  // told it was the earlier one
        else
            EXPECT_EQ(SettleDeposits(), 0);
        if (offline) {
            EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 1);  // the closing offline counts it
            goBackOnline();
        }
        if (c.sendFault != Action::None) {
            armAtCommit(CommitOf::Main, c.sendFault, QStringLiteral("send"));
            EXPECT_THROW(PanDataSend(), db::DbError);
            db::setFaultHook({});
            db::fault::disarm();
            // The deposit's own commit: on main or not, and still queued.
            EXPECT_EQ(journal(905).size(), c.sendFault == Action::UnknownOutcome ? 1 : 0);
            EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")), 1);
        }
        // The next start and the send.
        EXPECT_EQ(SettleDeposits(), 0);
        PanDataSend();

        EXPECT_EQ(journal(905), QStringList{QStringLiteral("입금금액:50000")});
        EXPECT_EQ(count(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatKind = 7")), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdGum = 50000")), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 1);
        EXPECT_EQ(count(goPosConn, QStringLiteral("PosLogs")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("PanAttempt")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("DepAddCs"), QStringLiteral("DadAttNo > 0")), 0);
        EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")), 0);
        CalcTemData();
        EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(50000));
    }
}

// Offline, a deposit's commit on the counter lands but its answer is lost: the deposit is booked,
// and neither the next start nor the send books it a second time.
TEST_P(ClosingStore, DepositOfflineWhoseCommitsAnswerWasLostIsBookedOnce)
{
    goOnline();
    goOffline();
    EXPECT_TRUE(SaveDeposit(Currency(10000)).isEmpty());
    const QList<int> commits = db::fault::lastCommittedRunOf(QStringLiteral("deposit-write")).commits;
    ASSERT_FALSE(commits.isEmpty());
    db::fault::arm(QStringLiteral("deposit-write"), commits.back(), db::fault::Action::UnknownOutcome);
    try {
        SaveDeposit(Currency(50000));
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), UnconfirmedDepositText);
    }
    db::fault::disarm();
    EXPECT_EQ(SettleDeposits(), 0);
    goBackOnline();
    EXPECT_EQ(SettleDeposits(), 0);
    PanDataSend();
    EXPECT_EQ(journal(905), (QStringList{QStringLiteral("입금금액:10000"), QStringLiteral("입금금액:50000")}));
    EXPECT_EQ(count(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatKind = 7")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 2);
    EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")) + count(goPosConn, QStringLiteral("DepAddCs")), 0);
}

// Deposits booked offline wait in the queue of attempts and go in the order made: two booked in
// the same second are two journal rows on main, each with its attempt row; one whose number main
// holds with other rows stays queued and is told, named as the day's deposit, without holding the
// others back.
TEST_P(ClosingStore, DepositsQueuedOfflineAreSentEachOnceAndAClashIsToldByName)
{
    goOnline();
    goOffline();
    for (const int amount : {30000, 40000, 50000})
        EXPECT_TRUE(SaveDeposit(Currency(amount)).isEmpty());
    EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")), 3);
    // Main holds the last one's number with other rows (another counter database's deposit).
    const qint64 clash =
        goPosConn.scalar(QStringLiteral("SELECT AtqAttNo FROM AtqRowCs ORDER BY AtqSeq DESC LIMIT 1")).toLongLong();
    goBackOnline();
    goMainConn.execute(QStringLiteral("INSERT INTO PanAttempt (PatPosNo, PatAttNo, PatKind, PatYear, PatMon, PatDay, "
                                      "PatChtNo, PatDigest, PatWrtDate, PatWrtTime) VALUES (?, ?, 7, 2026, 1, 1, 0, "
                                      "'other', '20260101', '090000')"),
                       {giSetPosNo, clash});
    (void)TakeSendNotices();
    PanDataSend();
    EXPECT_EQ(journal(905), (QStringList{QStringLiteral("입금금액:30000"), QStringLiteral("입금금액:40000")}));
    EXPECT_EQ(count(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatKind = 7")), 3);
    const QStringList told = TakeSendNotices();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains(QStringLiteral("중간입금"))) << told.front().toStdString();
    EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")), 1);
    EXPECT_EQ(count(goPosConn, QStringLiteral("PosLogs"), QStringLiteral("PlgText1 = '입금금액:50000'")), 1);
    // The counter's own side holds all three, once each.
    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), 3);
    PanDataSend();  // still left, told again, nothing doubled
    EXPECT_EQ(journal(905).size(), 2);
}

// Deposits told "확인불가" and what follows them in a shift: the cashier's presses of two amounts,
// another cashier's, the screen's timer, the closing (its window open while the timer books), the
// next day. Whatever books a deposit books it once and leaves a note for that deposit alone; a
// press of the same amount in the same shift is told it was booked, and in another shift (after a
// closing, on the next day) is a new deposit; each closing counts what was handed over before it,
// waiting deposits too, and closes exactly what it counted.
TEST_P(ClosingStore, DepositsToldUnconfirmedAreBookedOnceAndClosedWithTheirShift)
{
    using closingtest::armAtCommit;
    using closingtest::CommitOf;
    goOnline();
    const auto cashier = [](int key) { gcLogPsnKey = Currency(key); };
    // "확인" whose main commit's answer is lost: landed there or not.
    const auto lost = [](int amount, bool landed = true) {
        depositAnswerLost(amount, CommitOf::Main,
                          landed ? db::fault::Action::UnknownOutcome : db::fault::Action::UnknownLost);
    };
    const auto press = [](int amount) { return SaveDeposit(Currency(amount)); };
    const auto timer = [] { EXPECT_EQ(SettleDeposits(), 0); };
    int chtNo = 0;
    // The cashier's closing over a sale of the shift: it counts the deposits handed over so far.
    const auto closing = [&](int deposits) {
        addSlip(db::fieldInt(db::toDb(gcLogPsnKey)), giWorkDay, ++chtNo, 1000, {{QStringLiteral("PctMoney"), 1000}});
        CalcTemData();
        EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(deposits));
        ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
        EXPECT_EQ(TemDataCsBuf.GcTemMnyDpsGum, Currency(deposits));
    };
    const auto nextDay = [] {
        giWorkDay = 13;
        gsWorkDate = QStringLiteral("20261213");
    };
    const QString told = QStringLiteral("50,000원이 한 번 기록되었습니다");
    const QString beside = QStringLiteral("50,000원이 함께 기록되었습니다");
    const struct {
        const char* name;
        std::function<void()> play;
        int deposits;  // handed over: on main once each, and on the counter
    } cases[] = {
        {"the timer books it, another amount is pressed, then its own again",
         [&] {
             lost(50000);
             timer();
             EXPECT_TRUE(press(30000).isEmpty());
             EXPECT_TRUE(press(50000).contains(told));
         },
         2},
        {"another amount's press books it (and names it), then its own again",
         [&] {
             lost(50000, false);
             EXPECT_TRUE(press(30000).contains(beside));
             EXPECT_TRUE(press(50000).contains(told));
             EXPECT_TRUE(press(50000).isEmpty());  // told it was booked: now a new deposit
         },
         3},
        {"another cashier's press books it; its cashier presses it again",
         [&] {
             lost(50000);
             cashier(8);
             EXPECT_TRUE(press(50000).isEmpty());  // his own, and not told of the other's
             cashier(7);
             EXPECT_TRUE(press(50000).contains(told));
         },
         2},
        {"the timer books it; the next day, no closing between, its press is told and the next is new",
         [&] {
             lost(50000);
             timer();
             nextDay();
             EXPECT_TRUE(press(50000).contains(told));
             EXPECT_TRUE(press(50000).isEmpty());
         },
         2},
        {"the timer books it; after the closing the same amount is a new deposit",
         [&] {
             lost(50000);
             timer();
             closing(50000);
             EXPECT_TRUE(press(50000).isEmpty());
             closing(50000);
         },
         2},
        {"still waiting at the closing (its row on main): counted there, and by no later closing",
         [&] {
             EXPECT_TRUE(press(10000).isEmpty());
             lost(50000);
             closing(60000);
             timer();
             closing(0);
         },
         2},
        {"still waiting at the closing (not on main): counted there, and by no later closing",
         [&] {
             lost(50000, false);
             closing(50000);
             timer();
             closing(0);
         },
         1},
        {"booked by the timer while the closing window is open",
         [&] {
             lost(50000);
             addSlip(7, 12, ++chtNo, 1000, {{QStringLiteral("PctMoney"), 1000}});
             CalcTemData();  // the window opens
             EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(50000));
             timer();
             ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
             EXPECT_EQ(TemDataCsBuf.GcTemMnyDpsGum, Currency(50000));
         },
         1},
        {"a deposit booked after the preview is not closed uncounted",
         [&] {
             addSlip(7, 12, ++chtNo, 1000, {{QStringLiteral("PctMoney"), 1000}});
             CalcTemData();
             EXPECT_TRUE(press(20000).isEmpty());
             EXPECT_EQ(CommitClosing(), ClosingResult::DepositsChanged);
             EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 0")), 1);
             closing(20000);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table :
             {"TemDepsCs", "PosLogs", "PanAttempt", "DepAddCs", "AtqRowCs", "PanChitCs", "TemDataCs", "WatChitCs"})
            goPosConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        for (const char* table : {"PosLogs", "PanAttempt", "TemData"})
            goMainConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        cashier(7);
        giWorkDay = 12;
        gsWorkDate = QStringLiteral("20261212");
        chtNo = 0;
        c.play();
        cashier(7);
        timer();
        PanDataSend();
        EXPECT_EQ(journal(905).size(), c.deposits);
        EXPECT_EQ(count(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatKind = 7")), c.deposits);
        EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), c.deposits);
        EXPECT_EQ(count(goPosConn, QStringLiteral("DepAddCs"), QStringLiteral("DadAttNo > 0")), 0);
        // Each deposit is booked to the cashier who handed it over, on both sides.
        EXPECT_EQ(count(goMainConn, QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 905 AND PlgPsnKey = 8")),
                  count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdPsnKey = 8")));
        // The closings hold exactly the deposits they closed, on both databases.
        const Currency closed =
            db::fieldMoney(goPosConn.scalar(QStringLiteral("SELECT SUM(TmdGum) FROM TemDepsCs WHERE TmdSss3 = 1")));
        EXPECT_EQ(db::fieldMoney(goPosConn.scalar(QStringLiteral("SELECT SUM(TemMnyDpsGum) FROM TemDataCs"))), closed);
        EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT SUM(TemMnyDpsGum) FROM TemData"))), closed);
    }
    gcLogPsnKey = Currency(7);
}

// A deposit told "확인불가" at 23:59 (its row on main, or not) and pressed again, before midnight or
// after it, the screen's timer booking it before midnight, after it, or not at all, and a closing
// between or not; then the next day's deposit of the same amount and its closing. The clock moves
// the work date as the sales screen's timer does. Without a closing between, the press is the
// deposit told "확인불가": one deposit; after a closing the press is a new one. Main and the counter
// hold each hand-over once, and the closings together subtract exactly what was handed over.
TEST_P(ClosingStore, DepositPressedAgainAcrossMidnightIsBookedOnce)
{
    goOnline();
    const auto at = [](int day, int hour, int min, int sec) {
        platform::setFixedDateTime(QDateTime(QDate(2026, 12, day), QTime(hour, min, sec)));
        GetToday();
        GetNowTime();
        UpdateWorkDate(giTodayYear, giTodayMon, giTodayDay);
        UpdateWorkTime(giNowHour, giNowMin, giNowSec);
    };
    int chtNo = 0;
    const auto closing = [&](int deposits) {
        addSlip(7, giWorkDay, ++chtNo, 1000, {{QStringLiteral("PctMoney"), 1000}});
        CalcTemData();
        EXPECT_EQ(TemDataCsBuf2.GcTemMnyDpsGum, Currency(50000 * deposits));
        ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    };
    enum class When { Never, BeforeMidnight, AfterMidnight };
    const QString told = QStringLiteral("23:59 중간입금 50,000원이 한 번 기록되었습니다");
    for (const bool landed : {true, false})
        for (const When press : {When::BeforeMidnight, When::AfterMidnight})
            for (const When timer : {When::Never, When::BeforeMidnight, When::AfterMidnight})
                for (const bool closedBetween : {false, true}) {
                    if (press == When::BeforeMidnight && timer == When::AfterMidnight)
                        continue;  // the timer would come after the press
                    SCOPED_TRACE(QStringLiteral("%1, press %2 midnight, timer %3, %4")
                                     .arg(landed ? u"landed"_s : u"lost"_s,
                                          press == When::BeforeMidnight ? u"before"_s : u"after"_s,
                                          timer == When::Never            ? u"none"_s
                                          : timer == When::BeforeMidnight ? u"before midnight"_s
                                                                          : u"after midnight"_s,
                                          closedBetween ? u"a closing between"_s : u"no closing"_s)
                                     .toStdString());
                    for (const char* table :
                         {"TemDepsCs", "PosLogs", "PanAttempt", "DepAddCs", "AtqRowCs", "PanChitCs", "TemDataCs"})
                        goPosConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
                    for (const char* table : {"PosLogs", "PanAttempt", "TemData"})
                        goMainConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
                    chtNo = 0;
                    at(12, 23, 59, 0);
                    depositAnswerLost(50000, closingtest::CommitOf::Main,
                                      landed ? db::fault::Action::UnknownOutcome : db::fault::Action::UnknownLost);
                    if (timer == When::BeforeMidnight) {
                        at(12, 23, 59, 30);
                        EXPECT_EQ(SettleDeposits(), 0);
                    }
                    if (press == When::AfterMidnight)
                        at(13, 0, 0, 10);
                    if (timer == When::AfterMidnight) {
                        EXPECT_EQ(SettleDeposits(), 0);
                    }
                    if (closedBetween)
                        closing(1);
                    at(press == When::BeforeMidnight ? 12 : 13, press == When::BeforeMidnight ? 23 : 0,
                       press == When::BeforeMidnight ? 59 : 0, press == When::BeforeMidnight ? 50 : 20);
                    const QString answer = SaveDeposit(Currency(50000));
                    EXPECT_EQ(answer.contains(told), !closedBetween) << answer.toStdString();
                    // The next day's hand-over of the same amount is a new deposit, and its closing
                    // counts what no closing has counted yet.
                    at(13, 9, 0, 0);
                    EXPECT_FALSE(SaveDeposit(Currency(50000)).contains(u"한 번 기록되었습니다"_s));
                    at(13, 9, 10, 0);
                    closing(2);
                    PanDataSend();
                    const int deposits = closedBetween ? 3 : 2;
                    EXPECT_EQ(journal(905).size(), deposits);
                    EXPECT_EQ(count(goMainConn, QStringLiteral("PanAttempt"), QStringLiteral("PatKind = 7")), deposits);
                    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs"), QStringLiteral("TmdSss3 = 1")), deposits);
                    EXPECT_EQ(count(goPosConn, QStringLiteral("TemDepsCs")), deposits);
                    EXPECT_EQ(count(goPosConn, QStringLiteral("DepAddCs"), QStringLiteral("DadAttNo > 0")), 0);
                    EXPECT_EQ(count(goPosConn, QStringLiteral("AtqRowCs")), 0);
                    const Currency handedOver(50000 * deposits);
                    EXPECT_EQ(
                        db::fieldMoney(goPosConn.scalar(QStringLiteral("SELECT SUM(TemMnyDpsGum) FROM TemDataCs"))),
                        handedOver);
                    EXPECT_EQ(
                        db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT SUM(TemMnyDpsGum) FROM TemData"))),
                        handedOver);
                }
}

// A full disk or a damaged database at "정산하기" is told as what it is; nothing is closed.
TEST_P(ClosingStore, FullDiskOrDamagedDatabaseAtTheClosingIsToldAsSuch)
{
    const bool sqlite = GetParam() == db::Engine::SQLite;
    const struct {
        const char* name;
        QString code;
        QString told;
    } cases[] = {
        {"disk full", sqlite ? QStringLiteral("13") : QStringLiteral("53100"), platform::kDiskFullText},
        {"damaged", sqlite ? QStringLiteral("11") : QStringLiteral("XX001"), platform::kDatabaseDamagedText},
    };
    day();
    CalcTemData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gClosingHooks.afterStep = [&](const QString& step) {
            if (step == QStringLiteral("CloseChitCs"))
                throw db::DbError(QStringLiteral("driver text"), c.code);
        };
        QString shown;
        try {
            CommitClosing();
        } catch (...) {
            shown = ClosingErrorMessage();
        }
        gClosingHooks = {};
        EXPECT_EQ(shown, c.told);
        expectNotClosed();
    }
}

TEST(ClosingDeposit, PasswordAcceptedAsTypedOrAsThePromptHandsItOn)
{
    const struct {
        const char* typed;
        const char* stored;
        bool ok;
    } cases[] = {{"abc", "abc", true},   {"abc", "ABC", false}, {"it's", "it's", true}, {"it's", "it`s", true},
                 {"\"x\"", "`x`", true}, {"", "abc", false},    {"abc ", "abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(DepositPasswordMatches(QString::fromUtf8(c.typed), QString::fromUtf8(c.stored)), c.ok)
            << c.typed << " / " << c.stored;
    EXPECT_EQ(PassWordSafe(QStringLiteral("a'b\"c")), QStringLiteral("a`b`c"));
}

TEST_P(ClosingStore, DepositPasswordReadFromTheShopSettings)
{
    EXPECT_TRUE(ReadDepositPassword().isEmpty());
    SetRegChar(QStringLiteral("PosDepositPass"), QStringLiteral("1234"), 0);
    EXPECT_EQ(ReadDepositPassword(), QStringLiteral("1234"));
}

TEST_P(ClosingStore, WaitListPerCashier)
{
    EXPECT_TRUE(ReadTemWait().empty());
    day();
    addSlip(99, 12, 5, 700);                                    // a cashier without a staff row
    addSlip(7, 10, 6, 1000, {{QStringLiteral("PctSss3"), 1}});  // closed
    const std::vector<TemWaitRow> rows = ReadTemWait();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].psnNo, 0);
    EXPECT_TRUE(rows[0].psnName.isEmpty());
    EXPECT_EQ(rows[1].psnName, QStringLiteral("김계산"));
    EXPECT_EQ(rows[1].logIds, QStringLiteral("kim,kim2"));  // one row for two log-on IDs
    EXPECT_EQ(rows[1].count, 4);
    EXPECT_EQ(rows[1].sums[0], Currency(57000));
    EXPECT_EQ(rows[1].sums[5], Currency(-8000));  // returns
    EXPECT_EQ(rows[1].sums[6], Currency(-8000));  // cash with a receipt
    EXPECT_EQ(rows[2].logIds, QStringLiteral("lee"));
    const TemWaitRow total = TemWaitTotals(rows);
    EXPECT_EQ(total.count, 6);
    EXPECT_EQ(total.sums[0], Currency(57000 + 9000 + 700));
    EXPECT_EQ(total.sums[1], Currency(10000 - 8000 + 9000));
}

KORVANE_INSTANTIATE_ENGINES(ClosingStore);
