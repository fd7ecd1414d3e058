// A sale is returned once across the shop: two counters on one main database, each with its own
// POS database. Counter 2 sells; counter 3 returns the sale by its receipt's identification
// number (F12, the search panel's return mode); counter 2 then tries the same, and is refused
// without the payment dialog opening. Offline, a counter returns its own sales only, and a
// return it made offline refuses the sale elsewhere once it is sent. A receipt names its sale by
// the check number of its total, also when two counters printed one number; a counter knows
// offline what the shop knew of its sales at its last contact, and a sale refunded twice all the
// same is told when the second refund reaches the shop.

#include "backoffice/untCstPadd.h"
#include "backoffice/untDlvSelt.h"
#include "backoffice/untMnyHelp.h"
#include "backoffice/untPanHelp.h"
#include "backoffice/untTerminate.h"
#include "counter/CounterSwitch.h"
#include "counter/PrinterCapture.h"
#include "counter/SdiRunFixture.h"
#include "counter/untPayRun.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "counter/untSlipRestore.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untStrings.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanJobRecord.h"
#include "platform/CaughtError.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "platform/ui/Keys.h"
#include "records/untCdeType_Customer.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleLines.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace salewrite;
using namespace sdirun;

namespace {

const QString kReturnedAlready = QStringLiteral("? 판매전표 검색오류 - 이미 반품된 전표");
const QString kNeedsMain = QStringLiteral("? 판매전표 검색오류 - 다른계산대 전표는 메인DB 연결 후 반품 가능");
const QString kNotFound = QStringLiteral("? 판매전표 검색오류");

class ReturnOnce : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        gSeekPanelActions = SeekPanelActions{};
        posOf2_ = dbs_->posText();
        third_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        {
            db::Connection c = third_->connect();
            CheckDbTables(c);
        }
        // The payment dialog: "기록" with the whole amount, as the cashier presses it.
        cashDialog = [this] {
            CashOpen();
            if (gCash.mode == 0)
                PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            try {
                written.push_back(CashWriteExecute(false, true) == CashWriteResult::Written);
            } catch (const std::exception&) {
                written.push_back(false);
                failures.push_back(platform::cashierErrorText());
            }
        };
    }
    void TearDown() override
    {
        gSeekPanelActions = SeekPanelActions{};
        db::setFaultHook({});
        SdiRunTest::TearDown();
        third_.reset();
    }

    // The counter at work: its POS database, its number; online unless said.
    void counter(int no, const QString& time, bool online = true)
    {
        setWorkClock(time);
        const QString pos = no == 2 ? posOf2_ : third_->connectionText();
        if (online) {
            twocounters::ActAsCounter(no, pos, dbs_->mainText());
        } else {
            twocounters::ActAsCounterOffline(no, pos);
            TwoDatabases::goOffline();
        }
    }
    // A sale of counter 2 paid from the screen; its receipt's 14-digit identification number.
    QString sellOn2(const QString& time, int lines)
    {
        counter(2, time);
        putSale(lines);
        StartPayment();
        EXPECT_EQ(written.back(), true);
        return receiptId();
    }
    // The 14-digit identification number the receipt of the counter's last sale printed: date,
    // number and the check number of its total.
    static QString receiptId()
    {
        const Currency total = db::fieldMoney(goPosConn.scalar(
            QStringLiteral("SELECT PctHab FROM PanChitCs WHERE PctChtNo = ? AND PctYear <> 0"), {giLastChtNo}));
        return QStringLiteral("261212%1%2")
            .arg(giLastChtNo, 6, 10, QChar(u'0'))
            .arg(SlipCheckNo(total), 2, 10, QChar(u'0'));
    }
    // F12 and the number on the search panel: what the panel shows ("" when the slip was taken).
    QString returnBy(const QString& id)
    {
        const int shown = cashShown;
        const SeekOutcome out = RunSeekPanel(5, id, SeekSlipKind::None);
        EXPECT_EQ(cashShown, shown + (out.message.isEmpty() ? 1 : 0));
        return out.message;
    }
    // The data exchange of the counter's start (the send, and what comes with it).
    static QString startExchange()
    {
        giCodeRecvOnly = 0;
        DataRecSendSteps steps = DefaultDataRecSendSteps();
        steps.checkTables = [] { return QString(); };
        steps.receive = [] {};
        steps.hangulTables = [] {};
        return RunDataRecSend(steps);
    }
    // Counter 3 sells offline as 100030 while counter 2 sells 100030 online; the send gives counter
    // 3's sale another number on the main database. The two receipts' 14-digit numbers.
    void twoCountersPrintOneNumber(QString& sold3, QString& sold2)
    {
        counter(3, QStringLiteral("100000"), false);
        putSale(2);  // 2,003 won
        StartPayment();
        ASSERT_EQ(written.back(), true);
        sold3 = receiptId();
        counter(2, QStringLiteral("100005"));
        // Counter 2's busy minute: its journal holds the minute's first ten numbers already.
        for (int no = 100020; no < 100030; ++no)
            testsupport::addRow(goPosConn, QStringLiteral("PanChitCs"),
                                {{QStringLiteral("PctYear"), 2026},
                                 {QStringLiteral("PctMon"), 12},
                                 {QStringLiteral("PctDay"), 12},
                                 {QStringLiteral("PctDate"), kToday},
                                 {QStringLiteral("PctChtNo"), no},
                                 {QStringLiteral("PctPosNo"), 2}});
        putSale(3);  // 3,006 won
        StartPayment();
        ASSERT_EQ(written.back(), true);
        sold2 = receiptId();
        ASSERT_EQ(sold3.left(12), sold2.left(12));
        ASSERT_NE(sold3, sold2);
        counter(3, QStringLiteral("100100"));
        PanDataSend();
        ASSERT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctPosNo = 3 AND PctChtNo <> 100030")), 1);
    }
    // The cash-receipt terminal as its window runs a job: the job recorded, the request (issue or
    // cancel) approved under `approval`.
    static void approveReceipt(const QString& approval)
    {
        giSetVanMoneyExecute = giSetVanMoneyHab > Currency() ? 0 : 1;
        RecordVanJob(VanJob::Money, VanRoute::ApprovalWindow);
        giSetVanMoneyNo = QStringLiteral("01012345678");
        giSetVanMoneyCmitNo = approval;
        giSetVanMoneyCmitDate = gsWorkDate;
        VanJobAnswered(1);
        giMoneyOk = 1;
    }
    static int mainReturns() { return mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")); }

    QString posOf2_;
    std::unique_ptr<testsupport::TempDatabase> third_;
    std::vector<bool> written;
    std::vector<QString> failures;  // what the payment window tells of a failed write
};

}  // namespace

TEST_P(ReturnOnce, ASaleReturnedOnAnotherCounterIsRefusedOnItsOwn)
{
    const QString id = sellOn2(QStringLiteral("100000"), 2);

    counter(3, QStringLiteral("101000"));
    ASSERT_EQ(returnBy(id), QString());
    EXPECT_EQ(written.back(), true);
    EXPECT_EQ(mainReturns(), 1);

    counter(2, QStringLiteral("102000"));
    EXPECT_EQ(returnBy(id), kReturnedAlready);
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0")), 0);
    // Counter 2's closing counts the sale and no return.
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemPlsCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GiTemMnsCnt, 0);
    EXPECT_EQ(TemDataCsBuf2.GcTemMnsHab, Currency());

    // Returned on counter 3 again: told as on counter 2.
    counter(3, QStringLiteral("103000"));
    EXPECT_EQ(returnBy(id), kReturnedAlready);

    // A return already under way on counter 2 when counter 3 wrote its own (the check passed
    // before): the main database refuses the second row of the sale and the write fails whole.
    counter(2, QStringLiteral("104000"));
    ASSERT_EQ(ReadPanSlip(kToday, StrToLng(id.mid(6, 6)), PanSlipJournal, PanChitCsFilter::Returnable), 1);
    PayReturnSlip();
    EXPECT_EQ(written.back(), false);
    EXPECT_EQ(failures.back(), QStringLiteral("* 이미 반품된 전표입니다 : 반품을 취소하세요 !"));
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 0);
}

// A card return killed after its cancel was approved, its resume at the next start failing once.
// While that attempt waits, the search panel refuses the same sale for a return (no window, no
// second cancel), online and offline. Another counter returns the sale meanwhile: the resumed
// return, refused by the shop's journal of returns, is settled as returned already: told in
// Korean, its approval kept in the event log, the window free to be left, nothing left to resume.
TEST_P(ReturnOnce, ACountersOwnWaitingReturnRefusesTheSaleAndEndsAsReturnedAlready)
{
    int approvals = 0;
    gPaymentHooks.showCardFrm = [&approvals] {
        ++approvals;
        giSetVanCardNo = QStringLiteral("5409901234561234");
        giSetVanCardCmitNo = QStringLiteral("3001") + QString::number(approvals);
        giCardOk = 1;
    };
    QStringList shown;
    gfnShowMessage = [&shown](const QString& text) { shown << text; };
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    const auto defaultDialog = cashDialog;
    cashDialog = [this] {
        CashOpen();
        gCash.gcCashCard1 = gCash.gcCashHab;
        gCash.gcCashRGum = Currency();
        PaymentSplit(gCash).calc();
        gCash.gcCashCardHab1 = gCash.gcCashHab;
        ASSERT_TRUE(CashCardExecute(0));
        written.push_back(CashWriteExecute(false, true) == CashWriteResult::Written);
    };
    const QString id = sellOn2(QStringLiteral("090000"), 2);
    ASSERT_EQ(approvals, 1);

    // Counter 2 returns it: the cancel is approved, the process dies at the return's header on main.
    bool dead = false;
    cashDialog = [&dead] {
        CashOpen();
        db::setFaultHook([&dead](const db::Connection& c, db::FaultStep, const QString& sql) {
            if (c.databaseName() == goMainConn.databaseName() && sql.startsWith(QStringLiteral("INSERT INTO PanChit")))
                dead = true;
            if (dead)
                throw db::DbError(QStringLiteral("the process died"));
        });
        try {
            CashWriteExecute(false, true);
        } catch (const std::exception&) {}
        throw std::runtime_error("the process died");
    };
    counter(2, QStringLiteral("100000"));
    EXPECT_ANY_THROW(RunSeekPanel(5, id, SeekSlipKind::None));
    dead = false;
    db::setFaultHook({});
    ASSERT_EQ(approvals, 2);
    ASSERT_EQ(mainReturns(), 0);

    // The next start: the return is resumed, its write fails once, the window is closed.
    counter(2, QStringLiteral("100500"));
    cashDialog = [this] {
        CashOpen();
        db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
        try {
            written.push_back(CashWriteExecute(false, true) == CashWriteResult::Written);
        } catch (const std::exception&) {
            written.push_back(false);
        }
        db::fault::disarm();
    };
    EXPECT_TRUE(ResumeSaleAtStart());
    ASSERT_EQ(written.back(), false);

    // The same sale taken back again on this counter, online and offline: refused.
    cashDialog = defaultDialog;
    EXPECT_EQ(returnBy(id), ReturnWaitingText);
    counter(2, QStringLiteral("100600"), false);
    EXPECT_EQ(returnBy(id), ReturnWaitingText);
    EXPECT_EQ(approvals, 2);

    // Counter 3 returns it meanwhile (the main database knows no return of it yet).
    counter(3, QStringLiteral("101000"));
    ASSERT_EQ(returnBy(id), QString());
    ASSERT_EQ(mainReturns(), 1);
    ASSERT_EQ(approvals, 3);

    // Counter 2's next start: the resumed return is refused by the journal of returns.
    counter(2, QStringLiteral("102000"));
    shown.clear();
    std::vector<int> noClose;
    std::vector<CashWriteResult> results;
    cashDialog = [&] {
        CashOpen();
        try {
            results.push_back(CashWriteExecute(false, true));
        } catch (const std::exception&) {
            failures.push_back(platform::cashierErrorText());
        }
        noClose.push_back(gCash.giCashNoClose);
    };
    EXPECT_TRUE(ResumeSaleAtStart());
    EXPECT_EQ(results, std::vector<CashWriteResult>{CashWriteResult::Stopped});
    EXPECT_EQ(noClose, std::vector<int>{0});
    EXPECT_TRUE(shown.contains(TakenReturnSettledText));
    EXPECT_EQ(approvals, 3);
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")), 0);
    const std::vector<LogRow> trace = logRows(kVanLogCode);
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0].title, TakenReturnApprovalTitle);
    EXPECT_TRUE(trace[0].detail.contains(QStringLiteral("30012"))) << trace[0].detail.toStdString();
    EXPECT_FALSE(ResumeSaleAtStart());
    gfnShowMessage = {};
}

// Counter 3 returns counter 2's sale and the answer of the main commit is lost (the commit landed,
// or never reached the server); the counter is switched off and on, and the start resumes the
// return: online, or offline and queued until the send. Either way the shop's journal of returns
// names the sale once, for the return main holds, and counter 2 is refused the same receipt. A
// receipt counter 2 refunded while the resumed return waited in the queue is told at the send.
TEST_P(ReturnOnce, AReturnResumedAfterARestartKeepsItsRowInTheJournalOfReturns)
{
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    // A first return, to learn the writer's main commit.
    const QString warm = sellOn2(QStringLiteral("090000"), 2);
    counter(3, QStringLiteral("090500"));
    ASSERT_EQ(returnBy(warm), QString());
    const int mainCommit = db::fault::lastCommittedRunOf(QStringLiteral("sale-write")).commits.value(1);
    ASSERT_GT(mainCommit, 0);

    using A = db::fault::Action;
    const struct {
        A action;
        bool offline;            // the counter starts again without the main database
        bool refundedMeanwhile;  // counter 2 refunds the receipt before the queued return is sent
    } cases[] = {{A::UnknownLost, false, false},
                 {A::UnknownOutcome, false, false},
                 {A::UnknownLost, true, false},
                 {A::UnknownOutcome, true, false},
                 {A::UnknownLost, true, true}};
    int hourNo = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2%3")
                         .arg(c.action == A::UnknownLost ? QStringLiteral("lost") : QStringLiteral("landed"),
                              c.offline ? QStringLiteral("offline") : QStringLiteral("online"),
                              c.refundedMeanwhile ? QStringLiteral(", refunded meanwhile") : QString())
                         .toStdString());
        const QString hour = QString::number(++hourNo);
        const QString id = sellOn2(hour + QStringLiteral("0000"), 2);
        const int returns = mainReturns() + 1;
        const int links = mainRows(QStringLiteral("PanBack"));
        counter(3, hour + QStringLiteral("1000"));
        db::fault::arm(QStringLiteral("sale-write"), mainCommit, c.action);
        ASSERT_EQ(returnBy(id), QString());
        db::fault::disarm();
        ASSERT_EQ(written.back(), false);

        // The counter is switched off and on: nothing of memory is left.
        ForgetReturnedSales();
        gCash = CashContext{};
        counter(3, hour + QStringLiteral("2000"), !c.offline);
        EXPECT_TRUE(ResumeSaleAtStart());
        EXPECT_EQ(written.back(), true);
        if (c.offline) {
            if (c.refundedMeanwhile) {
                // The main database knows no return of the sale yet.
                counter(2, hour + QStringLiteral("2500"));
                ASSERT_EQ(returnBy(id), QString());
            }
            counter(3, hour + QStringLiteral("3000"));
            const int doubles = mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 109"));
            const QString told = startExchange();
            EXPECT_EQ(told.startsWith(QStringLiteral("* 다른 계산대에서 반품된 판매를 다시 반품했습니다")),
                      c.refundedMeanwhile)
                << told.toStdString();
            EXPECT_EQ(mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 109")),
                      doubles + (c.refundedMeanwhile ? 1 : 0));
        }
        EXPECT_EQ(mainReturns(), returns + (c.refundedMeanwhile ? 1 : 0));
        // Every return on main has its row, naming the sale it returned and itself.
        EXPECT_EQ(
            mainRows(QStringLiteral("PanBack B"),
                     QStringLiteral(
                         "EXISTS (SELECT 1 FROM PanChit S WHERE S.PctPosNo = B.PbkPosNo AND S.PctWrtDate = "
                         "B.PbkWrtDate AND S.PctWrtTime = B.PbkWrtTime AND S.PctDate = B.PbkDate AND S.PctChtNo = "
                         "B.PbkChtNo AND S.PctHab > 0) AND EXISTS (SELECT 1 FROM PanChit R WHERE R.PctPosNo = "
                         "B.PbkRtnPosNo AND R.PctWrtDate = B.PbkRtnWrtDate AND R.PctWrtTime = B.PbkRtnWrtTime "
                         "AND R.PctDate = B.PbkRtnDate AND R.PctHab < 0) AND B.PbkDate = ? AND B.PbkChtNo = ?"),
                     {kToday, id.mid(6, 6).toInt()}),
            1);
        EXPECT_EQ(mainRows(QStringLiteral("PanBack")), links + 1);
        EXPECT_EQ(posRows(QStringLiteral("PanBack")), 0);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")), 0);

        // The same receipt at counter 2: refused, nothing refunded.
        counter(2, hour + QStringLiteral("4000"));
        EXPECT_EQ(returnBy(id), kReturnedAlready);
        EXPECT_EQ(mainReturns(), returns + (c.refundedMeanwhile ? 1 : 0));
    }
}

TEST_P(ReturnOnce, OfflineACounterReturnsItsOwnSalesOnlyAndItsReturnsReachTheShop)
{
    const QString first = sellOn2(QStringLiteral("100000"), 2);
    const QString second = sellOn2(QStringLiteral("100500"), 3);

    // Counter 3 without the main database: another counter's sale cannot be checked.
    counter(3, QStringLiteral("101000"), false);
    EXPECT_EQ(returnBy(first), kNeedsMain);

    // Counter 2 without it returns its own sale, checked against its journal; the return and
    // its row in the journal of returns wait in the queue.
    counter(2, QStringLiteral("102000"), false);
    ASSERT_EQ(returnBy(second), QString());
    EXPECT_EQ(written.back(), true);
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(returnBy(second), kReturnedAlready);  // its own journal knows it
    // Offline, "another counter's slip" only for a number the journal has no slip of.
    EXPECT_EQ(returnBy(QStringLiteral("100520")), kReturnedAlready);
    EXPECT_EQ(returnBy(QStringLiteral("100021")), kNeedsMain);

    // Back online: the send takes the return with its row; counter 3 is refused the sale.
    counter(2, QStringLiteral("103000"));
    PanDataSend();
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 0);
    counter(3, QStringLiteral("104000"));
    EXPECT_EQ(returnBy(second), kReturnedAlready);
    // The first sale is returnable there.
    ASSERT_EQ(returnBy(first), QString());
    EXPECT_EQ(mainReturns(), 2);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 2);
}

// Counter 3 sells offline as 100030 while counter 4 (here 2) sells 100030 online; the send gives
// counter 3's sale another number on the main database. Its receipt names it by the check number
// of its total wherever it is brought: returned at counter 2 it refunds counter 3's sale, never
// counter 2's own 100030, whose customer returns his own receipt afterwards.
TEST_P(ReturnOnce, AReceiptNamesItsSaleWhenTwoCountersPrintedItsNumber)
{
    QString sold3, sold2;
    twoCountersPrintOneNumber(sold3, sold2);
    if (HasFatalFailure())
        return;

    // Points for counter 3's receipt at counter 2: counter 3's sale, not the later one.
    counter(2, QStringLiteral("100200"));
    EXPECT_EQ(RunSeekPanel(8, sold3, SeekSlipKind::None).message, QString());
    EXPECT_EQ(PanChitCsBuf.GiPctPosNo, 3);
    EXPECT_EQ(PanChitCsBuf.GcPctHab, Currency(2003));
    // A later cash receipt reads the journal only: counter 2's 100030 is not that receipt's sale.
    EXPECT_EQ(RunSeekPanel(6, sold3, SeekSlipKind::None).message, kNotFound);

    ASSERT_EQ(returnBy(sold3), QString());
    EXPECT_EQ(written.back(), true);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack"), QStringLiteral("PbkPosNo = 3")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab = -2003")), 1);
    EXPECT_EQ(returnBy(sold3), kReturnedAlready);
    // Counter 2's own customer returns his own sale.
    ASSERT_EQ(returnBy(sold2), QString());
    EXPECT_EQ(mainRows(QStringLiteral("PanBack"), QStringLiteral("PbkPosNo = 2")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab = -3006")), 1);
    // A number whose check names none of them.
    EXPECT_EQ(returnBy(sold3.left(12) + QStringLiteral("99")), kNotFound);

    // Counter 3, offline after its next contact: its sale was returned elsewhere; the receipt of
    // counter 2's 100030 names no sale of its journal.
    counter(3, QStringLiteral("100300"));
    startExchange();
    counter(3, QStringLiteral("100400"), false);
    EXPECT_EQ(returnBy(sold3), kReturnedAlready);
    EXPECT_EQ(returnBy(sold2), kNeedsMain);
}

// The same two receipts at counter 2, loaded onto the screen (End) and handed to the delivery
// window: each names its own sale. Counter 3's sale loads from the main database; counter 2 has
// no delivery to make of it (the delivery window reads its own journal's sale).
TEST_P(ReturnOnce, AReceiptLoadsAndDeliversItsOwnSaleWhenTwoCountersPrintedItsNumber)
{
    QString sold3, sold2;
    twoCountersPrintOneNumber(sold3, sold2);
    if (HasFatalFailure())
        return;
    QStringList deliveries;
    gSeekPanelActions.showDlvSeltFrm = [&deliveries] {
        deliveries << QStringLiteral("%1 %2-%3 %4")
                          .arg(giDlvSeltKind)
                          .arg(gsDlvSeltChit)
                          .arg(giDlvSeltChtNo)
                          .arg(gcDlvSeltHab.toString());
    };
    const struct {
        const QString& id;
        int lines;
        Currency total;
        const char* restored;  // the journal row's title
        QString delivered;     // what the delivery window was handed ("" none)
        QString deliveryMessage;
    } cases[] = {
        {sold3, 2, Currency(2003), "판매복원M", QString(), kNotFound},
        {sold2, 3, Currency(3006), "판매복원", QStringLiteral("1 %1-100030 3006").arg(kToday), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        counter(2, QStringLiteral("100200"));
        GdsLineClear(0);
        EXPECT_EQ(RunSeekPanel(4, c.id, SeekSlipKind::Sale).message, QString());
        EXPECT_EQ(CountSaleLines(), c.lines);
        Currency total;
        for (int n = 1; n <= CountSaleLines(); ++n)
            total += gSaleLines[n].gcLineHab;
        EXPECT_EQ(total, c.total);
        ASSERT_FALSE(logRows(110).empty());
        EXPECT_EQ(logRows(110).back().title, QString::fromUtf8(c.restored));

        GdsLineClear(0);
        deliveries.clear();
        EXPECT_EQ(RunSeekPanel(9, c.id, SeekSlipKind::None).message, c.deliveryMessage);
        EXPECT_EQ(deliveries, c.delivered.isEmpty() ? QStringList() : QStringList{c.delivered});
    }
}

// Counter 3 returns two of counter 2's sales online: the first before counter 2's last contact
// with the main database, the second after it. Offline, counter 2 refuses the first; the second
// it cannot know of, and refunds it again: the send takes that refund to the shop (it happened),
// journals it with both returns, and the cashier is told at the end of the exchange.
TEST_P(ReturnOnce, OfflineACounterKnowsTheReturnsOfItsLastContactAndADoubleRefundIsTold)
{
    const QString first = sellOn2(QStringLiteral("100000"), 2);
    const QString second = sellOn2(QStringLiteral("100500"), 3);
    counter(3, QStringLiteral("101000"));
    ASSERT_EQ(returnBy(first), QString());
    counter(2, QStringLiteral("101500"));
    startExchange();
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 1);
    counter(3, QStringLiteral("102000"));
    ASSERT_EQ(returnBy(second), QString());

    counter(2, QStringLiteral("102500"), false);
    EXPECT_EQ(returnBy(first), kReturnedAlready);
    ASSERT_EQ(returnBy(second), QString());
    EXPECT_EQ(written.back(), true);

    counter(2, QStringLiteral("103000"));
    const QString told = startExchange();
    EXPECT_EQ(told, QStringLiteral(
                        "* 다른 계산대에서 반품된 판매를 다시 반품했습니다 (전표 2026-12-12 %1, 반품금액 3,006원) : "
                        "관리자에게 확인하세요 !")
                        .arg(second.mid(6, 6).toInt()))
        << told.toStdString();
    EXPECT_EQ(mainReturns(), 3);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 2);
    EXPECT_EQ(posRows(QStringLiteral("PanBack"), QStringLiteral("PbkRtnPosNo = 2")), 0);
    ASSERT_EQ(mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 109")), 1);
    const QString detail =
        db::fieldText(goMainConn.scalar(QStringLiteral("SELECT PlgText1 FROM PosLogs WHERE PlgSel = 109"))).trimmed();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("판매:2번 20261212 100500,반품1:3번 20261212 102000,반품2:2번 "
                                                 "20261212 102500")))
        << detail.toStdString();
    // Told once.
    EXPECT_EQ(startExchange(), QString());
}

// The start's data exchange runs before the sales screen sets the work date. A sale refunded twice
// that it finds is journalled all the same once the screen has the date, with that date, and once.
TEST_P(ReturnOnce, ADoubleRefundFoundByTheStartsExchangeIsJournalledWithTheWorkDate)
{
    const QString sold = sellOn2(QStringLiteral("100000"), 2);
    counter(3, QStringLiteral("101000"));
    ASSERT_EQ(returnBy(sold), QString());
    counter(2, QStringLiteral("102000"), false);
    ASSERT_EQ(returnBy(sold), QString());

    // The start, in its order: the exchange, then the work date and the start's journal rows.
    counter(2, QStringLiteral("103000"));
    ClearWorkDate();
    EXPECT_TRUE(startExchange().startsWith(QStringLiteral("* 다른 계산대에서 반품된 판매를 다시 반품했습니다")));
    StartWorkDate(2026, 12, 12, 10, 30, 5);
    WriteStartLog();
    const QString doubles = QStringLiteral("PlgSel = 109");
    ASSERT_EQ(mainRows(QStringLiteral("PosLogs"), doubles), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PosLogs"),
                       QStringLiteral("PlgSel = 109 AND PlgDate = ? AND PlgTime = ? AND PlgChtNo = ? AND PlgPosNo = 2"),
                       {kToday, QStringLiteral("103005"), sold.mid(6, 6).toInt()}),
              1);
    WriteHeldPosLogs();
    EXPECT_EQ(startExchange(), QString());
    EXPECT_EQ(mainRows(QStringLiteral("PosLogs"), doubles), 1);
}

// A main database made before the journal of returns, reached by a login that may not create
// tables: the send takes everything else (the return itself too) and keeps the return's row of
// the journal; a return online is refused as what it is. Once the table is made with the schema
// (the shop tool), the next send takes the row.
TEST_P(ReturnOnce, AMainDatabaseWithoutTheJournalOfReturnsStopsNoSend)
{
    const QString first = sellOn2(QStringLiteral("100000"), 2);
    const QString second = sellOn2(QStringLiteral("100500"), 3);
    counter(2, QStringLiteral("101000"), false);
    ASSERT_EQ(returnBy(second), QString());

    const QString mainText = dbs_->mainText();
    db::Connection owner;
    owner.open(mainText);
    owner.execute(QStringLiteral("DROP TABLE PanBack"));
    QString counterLogin = mainText;
    const QString role = QStringLiteral("counter_%1").arg(QCoreApplication::applicationPid());
    if (GetParam() == db::Engine::PostgreSQL) {
        owner.execute(QStringLiteral("DROP ROLE IF EXISTS ") + role);
        owner.execute(QStringLiteral("CREATE ROLE ") + role + QStringLiteral(" LOGIN"));
        owner.execute(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO ") + role);
        db::ConnectionText t = db::ConnectionText::parse(mainText);
        t.uid = role;
        counterLogin = t.toString();
    } else {
        // The embedded engine has no rights: its creation of the table is refused instead.
        db::setFaultHook([](const db::Connection&, db::FaultStep, const QString& sql) {
            if (sql.startsWith(QStringLiteral("CREATE TABLE PanBack"), Qt::CaseInsensitive))
                throw db::DbError(QStringLiteral("permission denied for schema public"));
        });
    }
    counter(2, QStringLiteral("102000"));
    goMainConn.open(counterLogin);
    EXPECT_NO_THROW(PanDataSend());
    EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);
    EXPECT_EQ(mainReturns(), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(returnBy(first), QStringLiteral("* 메인DB 반품 기록을 확인할 수 없습니다 !"));

    // The shop tool makes the table with the schema; the next send takes the row.
    db::setFaultHook({});
    (void)CreateMainDatabase(owner);
    if (GetParam() == db::Engine::PostgreSQL)
        owner.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON PanBack TO ") + role);
    PanDataSend();
    EXPECT_EQ(posRows(QStringLiteral("PanBack")), 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanBack")), 1);
    EXPECT_EQ(returnBy(first), QString());
    EXPECT_EQ(returnBy(second), kReturnedAlready);
    goMainConn.open(mainText);
    if (GetParam() == db::Engine::PostgreSQL) {
        owner.execute(QStringLiteral("DROP OWNED BY ") + role);
        owner.execute(QStringLiteral("DROP ROLE ") + role);
    }
}

// Counter 2 sells and counter 3 returns the sale by its receipt: the return undoes the sale as the
// main database holds it at that moment, and from then on the sale is returned at counter 2 too.
// One row per way the sale came to be what it is when it is returned: its tenders (cash, a cash
// receipt in the window, a card, a card and cash with a receipt, a receipt in the window whose
// "기록" failed before the customer paid by card instead), what counter 2 did to it afterwards (a
// receipt by F7 or its withdrawal, a receipt F7 got approved whose write failed or whose main
// commit was lost, points by F5), and how its payment ended (the window, the payment resumed at a
// start, or the one finish of a sale whose main commit's answer was lost: the timer or the next key
// on the frozen screen finishing its attempt, a start settling it parked, the timer settling the
// payment a start could not resume). A row may return the sale at counter 2 itself instead. After
// the return counter 2 starts, presses F7, F5 and F12 on the sale. The oracle reads the main
// database and the terminal's requests: no receipt left standing for the sale, the customer's
// totals as before the sale, the terminal asked for exactly the cancels owed (the receipt standing
// and the card slots, each once, each for the amount it was approved for) and nothing at counter 2,
// each refusal told once.
TEST_P(ReturnOnce, ASaleReturnedAtAnotherCounterIsUndoneAsMainHoldsItAndIsReturnedEverywhere)
{
    enum class Tender { Cash, Receipt, Card, CardAndReceipt, ReceiptThenCard };
    enum class Before { Nothing, F7, F7Unwritten, F7Lost, F5 };
    // How the payment ended. Every route but the window's loses the answer of the main commit.
    enum class Finish {
        Window,       // the payment window
        Timer,        // the timer finishes the screen's attempt
        Key,          // the next key on the frozen screen (F9) finishes it
        Parked,       // that key's settle failed, the sale left parked: the next start settles it
        Start,        // switched off and on: the payment window resumed at the start
        LeftPayment,  // the start's resume fails at its first step: the timer settles the left payment
    };
    const struct {
        const char* what;
        Tender tender;
        Before before;
        Finish finish;
        int returnAt = 3;  // the counter that returns it
    } rows[] = {
        {"a cash receipt in the window", Tender::Receipt, Before::Nothing, Finish::Window},
        {"F7 before the return", Tender::Cash, Before::F7, Finish::Window},
        {"F7 approved, its write failed", Tender::Cash, Before::F7Unwritten, Finish::Window},
        {"F7 approved, its main commit lost (F7 again before a start)", Tender::Cash, Before::F7Lost, Finish::Window},
        {"F5 before the return", Tender::Cash, Before::F5, Finish::Window},
        {"nothing before the return (F7 and F5 after it)", Tender::Cash, Before::Nothing, Finish::Window},
        {"a card", Tender::Card, Before::Nothing, Finish::Window},
        {"a card and cash with a receipt, F5 before", Tender::CardAndReceipt, Before::F5, Finish::Window},
        {"finished by the timer, F7 before", Tender::Cash, Before::F7, Finish::Timer},
        {"finished by the timer, F5 before", Tender::Cash, Before::F5, Finish::Timer},
        {"paid in the window resumed at a start, a receipt in it", Tender::Receipt, Before::Nothing, Finish::Start},
        {"paid in the window resumed at a start, F7 and F5 before", Tender::Cash, Before::F7, Finish::Start},
        {"a receipt in the window, its write failed, then a card", Tender::ReceiptThenCard, Before::Nothing,
         Finish::Window},
        {"a receipt in the window, its write failed, then a card; returned at its own counter",
         Tender::ReceiptThenCard, Before::Nothing, Finish::Window, 2},
        {"a receipt in the window, its write failed, then a card; F7 withdraws it", Tender::ReceiptThenCard,
         Before::F7, Finish::Window},
        {"finished by the next key, a receipt in the window", Tender::Receipt, Before::Nothing, Finish::Key},
        {"finished by the next key, F5 before", Tender::Cash, Before::F5, Finish::Key},
        {"settled parked at a start, F7 before", Tender::Cash, Before::F7, Finish::Parked},
        {"settled parked at a start, a card and cash with a receipt, F5 before", Tender::CardAndReceipt, Before::F5,
         Finish::Parked},
        {"a left payment settled by the timer, a receipt in the window", Tender::Receipt, Before::Nothing,
         Finish::LeftPayment},
        {"a left payment settled by the timer, F7 and F5 before", Tender::Cash, Before::F7, Finish::LeftPayment},
    };
    const Currency customer(77);
    for (const int no : {2, 3}) {
        counter(no, QStringLiteral("080000"));
        testsupport::addRow(goPosConn, QStringLiteral("CstCode"),
                            {{QStringLiteral("CcdKey"), 77},
                             {QStringLiteral("CcdNo"), 77},
                             {QStringLiteral("CcdName"), QStringLiteral("단골")},
                             {QStringLiteral("CcdDegree"), 1}});
    }
    testsupport::addRow(goMainConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 77},
                         {QStringLiteral("CcdNo"), 77},
                         {QStringLiteral("CcdName"), QStringLiteral("단골")},
                         {QStringLiteral("CcdDegree"), 1},
                         {QStringLiteral("CcdPanme"), 5000},
                         {QStringLiteral("CcdJumsu"), 200}});

    // The terminal: every request as it was sent, approved.
    struct Request {
        bool card = false;
        Currency amount;
        QString original;  // the approval a cancel names
        QString approval;
    };
    std::vector<Request> terminal;
    gPaymentHooks.showMoneyFrm = [&terminal] {
        approveReceipt(QStringLiteral("R%1").arg(terminal.size() + 1));
        terminal.push_back({false, giSetVanMoneyHab, giSetVanMoneyOrgCmitNo, giSetVanMoneyCmitNo});
    };
    gPaymentHooks.showCardFrm = [&terminal] {
        giSetVanCardNo = QStringLiteral("5409901234561234");
        giSetVanCardCmitNo = QStringLiteral("C%1").arg(terminal.size() + 1);
        giSetVanCardCmitDate = kToday;
        terminal.push_back({true, giSetVanCardHab, giSetVanCardOrgCmitNo, giSetVanCardCmitNo});
        giCardOk = 1;
    };
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    // The points window: the member customer chosen, "저장".
    int pointsWindows = 0;
    std::optional<CstPaddResult> points;
    gSeekPanelActions.showCstPaddFrm = [&] {
        ++pointsWindows;
        ASSERT_TRUE(ReadCstCode(customer, Currency()));
        points = CstPaddSave();
    };
    // The payment window: the row's tenders on a sale's first opening, then "기록" with the receipt
    // box as the window shows it.
    Tender tender = Tender::Cash;
    cashDialog = [&] {
        CashOpen();
        if (gCash.mode == 0 && !gCash.frozen && giCashResume != 1) {
            PaymentSplit split(gCash);
            if (tender == Tender::ReceiptThenCard) {
                // The receipt approved for the cash and "기록" failing; the customer then pays by
                // card in the same window.
                split.leaveReceived(gCash.gcCashInMoney);
                gCash.gcCashMnyHab = gCash.gcCashMoney;
                ASSERT_TRUE(CashMoneyExecute());
                db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
                EXPECT_THROW(CashWriteExecute(false, true), std::exception);
                db::fault::disarm();
                ASSERT_FALSE(gCash.frozen);
                split.leaveReceived(Currency());
            }
            if (tender == Tender::Card || tender == Tender::ReceiptThenCard || tender == Tender::CardAndReceipt) {
                split.enterCard(0);
                split.leaveCard(0, tender == Tender::CardAndReceipt ? Currency(1000) : gCash.gcCashHab);
                gCash.gcCashCardHab1 = gCash.gcCashCard1;
                ASSERT_TRUE(CashCardExecute(0));
            }
            split.leaveReceived(gCash.gcCashInMoney);
            if (tender == Tender::Receipt || tender == Tender::CardAndReceipt) {
                gCash.gcCashMnyHab = gCash.gcCashMoney;
                ASSERT_TRUE(CashMoneyExecute());
            }
        }
        try {
            written.push_back(CashWriteExecute(gCash.mode == -1 && gCash.moneyChkChecked, true) ==
                              CashWriteResult::Written);
        } catch (const std::exception&) {
            written.push_back(false);
            failures.push_back(platform::cashierErrorText());
        }
    };
    const auto mainTotals = [&customer] {
        const db::Recordset rs = goMainConn.query(
            QStringLiteral("SELECT CcdTPanme, CcdTJumsu, CcdPanme, CcdJumsu FROM CstCode WHERE CcdKey = ?"),
            {db::toDb(customer)});
        QStringList t;
        for (int i = 0; i < 4; ++i)
            t << db::fieldMoney(rs.rows().front().value(i)).toString();
        return t.join(u' ');
    };
    const auto told = [this](const QString& text) {
        return static_cast<int>(std::count(sale->errors.begin(), sale->errors.end(), text));
    };

    // F7 on the sale picked from the list (issuing, or withdrawing the receipt its journal holds).
    const auto f7FromList = [](const QString& id) {
        gsPanHelpChit = kToday;
        giPanHelpChtNo = id.mid(6, 6).toInt();
        ASSERT_EQ(ReadPanSlip(gsPanHelpChit, giPanHelpChtNo, PanSlipJournal, PanChitCsFilter::All), 1);
        CashReceiptForSlip();
    };

    int hour = 8;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString hh = QString::number(++hour);
        tender = row.tender;
        const QString totalsBefore = mainTotals();

        // Counter 2 sells.
        counter(2, hh + QStringLiteral("0000"));
        putSale(2);
        if (row.finish != Finish::Window)
            loseTheHeadersAnswer();
        StartPayment();
        db::setFaultHook({});
        // Switched off and on: nothing of memory is left.
        const auto restart = [&] {
            GdsLineClear(0);
            ClearCstCode();
            gsSaleWrtDate.clear();
            gsSaleWrtTime.clear();
            gCash = CashContext{};
            ResetSettleTimer();
            counter(2, hh + QStringLiteral("0100"));
        };
        if (row.finish != Finish::Window) {
            ASSERT_FALSE(written.back());
        }
        switch (row.finish) {
        case Finish::Window:
            break;
        case Finish::Timer:
            SettleOnTimer();
            break;
        case Finish::Key:
            PressEntryKey(platform::ui::vk::F1 + 8);  // F9
            break;
        case Finish::Parked:
            // Every write of the key's settle fails: the sale stays frozen, parked.
            db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
            PressEntryKey(platform::ui::vk::F1 + 8);
            db::fault::disarm();
            ASSERT_EQ(CountSaleLines(), 2);
            ASSERT_EQ(ParkedSales().size(), 1U);
            restart();
            EXPECT_FALSE(ResumeSaleAtStart());
            break;
        case Finish::Start:
            restart();
            EXPECT_TRUE(ResumeSaleAtStart());
            ASSERT_TRUE(written.back());
            break;
        case Finish::LeftPayment:
            restart();
            db::fault::arm(QStringLiteral("left-resume"), 1, db::fault::Action::Fail);
            EXPECT_FALSE(ResumeSaleAtStart());
            ASSERT_TRUE(LeftPaymentWaits());
            for (int tick = 0; tick < 30; ++tick)
                SettleOnTimer();
            db::fault::disarm();
            SettleOnTimer();
            ASSERT_FALSE(LeftPaymentWaits());
            break;
        }
        ASSERT_EQ(CountSaleLines(), 0);
        ASSERT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")), 0);
        const QString id = receiptId();

        // What counter 2 does to it afterwards.
        counter(2, hh + QStringLiteral("0500"));
        if (row.before == Before::F7 || row.before == Before::F7Unwritten || row.before == Before::F7Lost) {
            if (row.before == Before::F7Unwritten)
                db::fault::arm(QStringLiteral("cash-receipt-write"), 1, db::fault::Action::Fail);
            if (row.before == Before::F7Lost) {
                // The receipt write's main commit (the one before the counter's own) never lands
                // and its answer is lost: the receipt's outcome is unknown to this counter.
                const QList<int> commits = db::fault::lastCommittedRunOf(QStringLiteral("cash-receipt-write")).commits;
                ASSERT_GE(commits.size(), 2);
                db::fault::arm(QStringLiteral("cash-receipt-write"), commits.at(commits.size() - 2),
                               db::fault::Action::UnknownLost);
            }
            if (row.tender == Tender::ReceiptThenCard)
                f7FromList(id);  // no cash part: F7's own filter keeps it out, the list of sales has it
            else
                EXPECT_EQ(RunSeekPanel(6, id, SeekSlipKind::None).message, QString());
            db::fault::disarm();
        }
        if (row.before == Before::F5 ||
            ((row.finish == Finish::Start || row.finish == Finish::LeftPayment) && row.before == Before::F7)) {
            points.reset();
            EXPECT_EQ(RunSeekPanel(8, id, SeekSlipKind::None).message, QString());
            ASSERT_EQ(points, CstPaddResult::Added);
            EXPECT_NE(mainTotals(), totalsBefore);
        }
        // The approvals standing for the sale when it is returned, as the row made them.
        QStringList receiptsStanding, cards;
        for (const Request& r : terminal) {
            if (r.card)
                cards << r.approval;
            else if (r.amount > Currency())
                receiptsStanding << r.approval;
        }
        const std::size_t requests = terminal.size();
        // F7 issues a receipt for a sale without one, and withdraws the one it holds.
        const bool receiptInWindow = row.tender == Tender::Receipt || row.tender == Tender::CardAndReceipt ||
                                     row.tender == Tender::ReceiptThenCard;
        const bool receiptStands = receiptInWindow != (row.before == Before::F7);
        const bool cardStands = row.tender == Tender::Card || row.tender == Tender::CardAndReceipt ||
                                row.tender == Tender::ReceiptThenCard;
        const QString unwrittenReceipt =
            row.before == Before::F7Unwritten || row.before == Before::F7Lost ? terminal.back().approval : QString();

        // Counter 3 (or the row's) returns it.
        counter(row.returnAt, hh + QStringLiteral("1000"));
        ASSERT_EQ(returnBy(id), QString());
        ASSERT_TRUE(written.back());
        std::vector<Request> cancels(terminal.begin() + static_cast<std::ptrdiff_t>(requests), terminal.end());
        EXPECT_EQ(cancels.size(), (receiptStands ? 1U : 0U) + (cardStands ? 1U : 0U));
        for (const Request& c : cancels) {
            EXPECT_LT(c.amount, Currency());
            EXPECT_EQ(c.original,
                      c.card ? cards.value(cards.size() - 1) : receiptsStanding.value(receiptsStanding.size() - 1));
            const auto named = std::find_if(terminal.begin(), terminal.end(),
                                            [&c](const Request& r) { return r.approval == c.original; });
            ASSERT_NE(named, terminal.end());
            EXPECT_EQ(c.amount, -named->amount);
        }

        // Counter 2, from its next start on: nothing asked of the terminal, nothing booked.
        counter(2, hh + QStringLiteral("2000"));
        const std::size_t afterReturn = terminal.size();
        sale->errors.clear();
        const int trace = static_cast<int>(logRows(kVanLogCode).size());
        // F7 on the sale picked from the list, after the next start (or before it).
        if (row.before == Before::F7Lost)
            f7FromList(id);
        ResumeSaleAtStart();
        if (row.before != Before::F7Lost)
            f7FromList(id);
        const int windows = pointsWindows;
        // Refused (a sale this counter returned itself is told not found, as before).
        const QString pointsRefused = RunSeekPanel(8, id, SeekSlipKind::None).message;
        if (row.returnAt == 2)
            EXPECT_FALSE(pointsRefused.isEmpty());
        else
            EXPECT_EQ(pointsRefused, kReturnedAlready);
        EXPECT_EQ(pointsWindows, windows);
        EXPECT_EQ(returnBy(id), kReturnedAlready);
        EXPECT_EQ(terminal.size(), afterReturn);
        if (unwrittenReceipt.isEmpty()) {
            EXPECT_EQ(told(ReturnedSlipNoReceiptText), 1);
            EXPECT_EQ(told(ReturnedSlipReceiptText), 0);
            EXPECT_EQ(static_cast<int>(logRows(kVanLogCode).size()), trace);
        } else {
            // The receipt approved for it that waited: journalled for the shop to check, told once.
            EXPECT_EQ(told(ReturnedSlipReceiptText), 1);
            EXPECT_EQ(static_cast<int>(logRows(kVanLogCode).size()), trace + 1);
            EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0 AND PmoNo > 0")), 0);
        }

        // The main database: the sale returned once, no receipt of it standing, the customer as before.
        EXPECT_EQ(mainRows(QStringLiteral("PanBack"), QStringLiteral("PbkPosNo = 2 AND PbkChtNo = ?"),
                           {id.mid(6, 6).toInt()}),
                  1);
        Currency standing;
        for (const Request& r : terminal) {
            if (r.card)
                continue;
            const db::Recordset rs =
                goMainConn.query(QStringLiteral("SELECT PmoHab FROM PanMoney WHERE PmoCmitNo = ?"), {r.approval});
            for (const QVariantList& v : rs.rows())
                standing += db::fieldMoney(v.value(0));
        }
        EXPECT_EQ(standing, Currency());
        if (!unwrittenReceipt.isEmpty()) {
            EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"), {unwrittenReceipt}), 0);
        }
        EXPECT_EQ(mainTotals(), totalsBefore);
        if (HasFailure())
            return;
    }
}

// The receipt another counter's return cancels is its sale's own. Counter 2 sells at 10:00 on the
// 12th and at 10:00 on the 13th (one number, two days), issues a receipt for the first sale by F7
// on the 13th and one for the second in its window; counter 3 returns each sale: each return asks
// the terminal to cancel that sale's receipt, and nothing of either stands on main.
TEST_P(ReturnOnce, AnotherCountersReturnCancelsTheReceiptOfItsOwnSaleWhenTwoDaysShareItsNumber)
{
    QStringList asked;  // "amount original approval"
    gPaymentHooks.showMoneyFrm = [&asked] {
        approveReceipt(QStringLiteral("R%1").arg(asked.size() + 1));
        asked << giSetVanMoneyHab.toString() + u' ' + giSetVanMoneyOrgCmitNo + u' ' + giSetVanMoneyCmitNo;
    };
    bool receiptInWindow = false;
    cashDialog = [&] {
        CashOpen();
        if (gCash.mode == 0) {
            PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            if (receiptInWindow) {
                gCash.gcCashMnyHab = gCash.gcCashMoney;
                ASSERT_TRUE(CashMoneyExecute());
            }
        }
        written.push_back(CashWriteExecute(gCash.mode == -1 && gCash.moneyChkChecked, true) ==
                          CashWriteResult::Written);
    };
    const auto nextDay = [] {
        gsWorkDate = QStringLiteral("20261213");
        giWorkDay = 13;
    };
    const QString first = sellOn2(QStringLiteral("100000"), 2);
    counter(2, QStringLiteral("090000"));
    nextDay();
    EXPECT_EQ(RunSeekPanel(6, first, SeekSlipKind::None).message, QString());
    ASSERT_EQ(asked, QStringList{QStringLiteral("2003  R1")});
    counter(2, QStringLiteral("100000"));
    nextDay();
    receiptInWindow = true;
    putSale(2);
    StartPayment();
    ASSERT_TRUE(written.back());
    const QString second = QStringLiteral("261213") + first.mid(6);
    ASSERT_EQ(giLastChtNo, first.mid(6, 6).toInt());
    ASSERT_EQ(asked.size(), 2);

    counter(3, QStringLiteral("110000"));
    nextDay();
    ASSERT_EQ(returnBy(first), QString());
    ASSERT_EQ(returnBy(second), QString());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("2003  R1"), QStringLiteral("2003  R2"), QStringLiteral("-2003 R1 R3"),
                                  QStringLiteral("-2003 R2 R4")}));
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoHab > 0")),
              mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoHab < 0")));
}

// While counter 2's own return of a sale waits to be confirmed (its main commit's answer lost),
// F7 and points refuse the sale as F12 does: the terminal is asked nothing, the points window does
// not open, and the cashier is told once each.
TEST_P(ReturnOnce, F7AndPointsRefuseASaleWhoseOwnReturnWaitsToBeConfirmed)
{
    int asked = 0;
    gPaymentHooks.showMoneyFrm = [&asked] { approveReceipt(QStringLiteral("R%1").arg(++asked)); };
    int pointsWindows = 0;
    gSeekPanelActions.showCstPaddFrm = [&pointsWindows] { ++pointsWindows; };
    const QString id = sellOn2(QStringLiteral("100000"), 2);
    counter(2, QStringLiteral("101000"));
    loseTheHeadersAnswer();
    ASSERT_EQ(returnBy(id), QString());
    db::setFaultHook({});
    ASSERT_FALSE(written.back());

    sale->errors.clear();
    gsPanHelpChit = kToday;
    giPanHelpChtNo = id.mid(6, 6).toInt();
    ASSERT_EQ(ReadPanSlip(gsPanHelpChit, giPanHelpChtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    CashReceiptForSlip();
    EXPECT_EQ(sale->errors, std::vector<QString>{ReturnWaitingText});
    EXPECT_EQ(RunSeekPanel(8, id, SeekSlipKind::None).message, ReturnWaitingText);
    EXPECT_EQ(returnBy(id), ReturnWaitingText);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(pointsWindows, 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney")), 0);
}

// A reprint of a sale never passes for the receipt of money kept once the sale was returned at any
// counter. Counter 2 sells two sales with a cash receipt; counter 3 returns the first. Reprinted at
// counter 2 by PgUp (online, and offline after its next contact), and at counter 3 by the slip
// panel's reprint from the main database, the first names its return; the second, and the return's
// own slip, print as they always did. A sale counter 2 returned itself names its return also when
// it is reprinted under an issue date, which leaves the slip's other references out.
TEST_P(ReturnOnce, AReprintOfASaleReturnedAtAnyCounterNamesItsReturn)
{
    gPaymentHooks.showMoneyFrm = [] { approveReceipt(QStringLiteral("R1")); };
    cashDialog = [this] {
        CashOpen();
        if (gCash.mode == 0) {
            PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            gCash.gcCashMnyHab = gCash.gcCashMoney;
            ASSERT_TRUE(CashMoneyExecute());
        }
        written.push_back(CashWriteExecute(gCash.mode == -1 && gCash.moneyChkChecked, true) ==
                          CashWriteResult::Written);
    };
    const QString returned = sellOn2(QStringLiteral("100000"), 2);
    const QString kept = sellOn2(QStringLiteral("100500"), 3);
    const QString own = sellOn2(QStringLiteral("101000"), 2);
    counter(3, QStringLiteral("102000"));
    ASSERT_EQ(returnBy(returned), QString());
    const int returnNo = db::fieldInt(goMainConn.scalar(
        QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = 3 AND PctHab < 0 AND PctWrtTime = ?"),
        {QStringLiteral("102000")}));
    ASSERT_GT(returnNo, 0);
    counter(2, QStringLiteral("102500"));
    ASSERT_EQ(returnBy(own), QString());
    const int ownReturnNo = giLastChtNo;

    const PrinterCapture printer;
    QString issueDate;
    int chosen = 0;
    gSdiLaunchers.showPanHelp = [&] {
        gsPanHelpChit = kToday;
        giPanHelpChtNo = chosen;
        gsPanHelpPrtDate = issueDate;
    };
    // The reprint's lines that name a linked slip or a receipt, and its title and issue date.
    const auto printed = [&printer] {
        QStringList out;
        for (const QString& line : escpos::lines(printer.take()))
            if (line.contains(QStringLiteral("전 표 :")) || line.contains(QStringLiteral("반 품")) ||
                line.contains(QStringLiteral("재 발 행")))
                out << line.trimmed();
        return out;
    };
    const auto pgUp = [&](const QString& id) {
        chosen = id.mid(6, 6).toInt();
        PressEntryKey(platform::ui::vk::Prior);
        return printed();
    };
    const QString reissue = QStringLiteral("[재 발 행 영 수 증]");
    const QString elsewhere = QStringLiteral("반 품 전 표 : %1 [3번 계산대]").arg(returnNo);

    // Counter 2 online: the sale returned at counter 3 names that return.
    counter(2, QStringLiteral("103000"));
    EXPECT_EQ(pgUp(returned), (QStringList{reissue, elsewhere}));
    EXPECT_EQ(pgUp(kept), QStringList{reissue});
    // The cash receipt's own slip, reprinted from the panel of F7 (F2 and the receipt picked).
    const auto receiptOf = [](const QString& id) {
        const db::Recordset rs = goPosConn.query(
            QStringLiteral(
                "SELECT PmoDate, PmoNo FROM PanMoneyCs WHERE PmoChtNo = ? AND PmoMoney > 0 AND PmoYear <> 0"),
            {id.mid(6, 6).toInt()});
        return rs.rows().empty() ? std::pair<QString, int>{}
                                 : std::pair{db::fieldText(rs.rows().front().value(0)).trimmed(),
                                             db::fieldInt(rs.rows().front().value(1))};
    };
    const auto receiptSlip = [&](const QString& id) {
        const std::pair<QString, int> receipt = receiptOf(id);
        EXPECT_NE(receipt.second, 0);
        gSeekPanelActions.showMnyHelp = [&receipt] {
            gsMnyHelpChit = receipt.first;
            giMnyHelpChtNo = receipt.second;
        };
        EXPECT_TRUE(RunSeekPanelPicker(6, 2));
        return printed();
    };
    const auto saleRef = [](const QString& id) { return QStringLiteral("판 매 전 표 : %1").arg(id.mid(6, 6).toInt()); };
    EXPECT_EQ(receiptSlip(returned), (QStringList{saleRef(returned), elsewhere}));
    EXPECT_EQ(receiptSlip(kept), QStringList{saleRef(kept)});
    // The main database's journal of returns cannot be read: the reissue says so.
    db::setFaultHook([](const db::Connection& c, db::FaultStep, const QString& sql) {
        if (c.databaseName() != goPosConn.databaseName() && sql.contains(QStringLiteral("FROM PanBack")))
            throw db::DbError(QStringLiteral("injected: the journal of returns cannot be read"));
    });
    EXPECT_EQ(pgUp(kept), (QStringList{reissue, ReissueReturnUnknownLine}));
    db::setFaultHook({});
    // Offline after its next contact: the return's date and counter, from the counter's copy.
    startExchange();
    counter(2, QStringLiteral("103500"), false);
    EXPECT_EQ(pgUp(returned), (QStringList{reissue, QStringLiteral("반 품 전 표 : 261212 [3번 계산대]")}));
    EXPECT_EQ(pgUp(kept), QStringList{reissue});
    // Its own return, under an issue date: named all the same.
    issueDate = QStringLiteral("20261211");
    EXPECT_EQ(pgUp(own), (QStringList{reissue, QStringLiteral("반 품 전 표 : %1").arg(ownReturnNo)}));
    issueDate.clear();

    // Counter 3: counter 2's sale from the main database's copy by the panel's reprint, then its own
    // return's slip.
    counter(3, QStringLiteral("104000"));
    EXPECT_EQ(PanHelpReprint(QString(), returned.mid(6, 6)), PanReprint::PrintedMain);
    EXPECT_EQ(printed(), (QStringList{reissue, elsewhere}));
    EXPECT_EQ(PanHelpReprint(QString(), kept.mid(6, 6)), PanReprint::PrintedMain);
    EXPECT_EQ(printed(), QStringList{reissue});
    const QStringList returnSlip = pgUp(QStringLiteral("261212%1").arg(returnNo, 6, 10, QChar(u'0')));
    EXPECT_EQ(returnSlip.value(0), reissue);
    EXPECT_EQ(returnSlip.filter(QStringLiteral("반 품")), QStringList());
    EXPECT_EQ(returnSlip.filter(QStringLiteral("판 매 전 표 :")).size(), 1) << returnSlip.join(u'|').toStdString();
}

KORVANE_INSTANTIATE_ENGINES(ReturnOnce);
