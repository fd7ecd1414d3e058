// A written sale has one finish, whatever found it written: the screen's next key or timer, the
// settle of a parked sale at a start, the timer's settle of a payment left unfinished, a start
// that resumes it. It counts as done once its write returned (its event line waits with the event
// log's rows when it cannot be written), its goods leave the screen, older prompts close, the
// cashier is told once, and it ends by kind: a credit sale prints its slip unasked and opens no
// drawer, a sale or a return opens the drawer and asks for the receipt. Goods the program puts
// back on the screen are that sale, under its identity.

#include "counter/PrinterCapture.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "counter/untEntryFKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "payment/untCash.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "printing/untPrinter_Copies.h"
#include "records/untCdeType_Partner.h"
#include "sale/untEventLog.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace salewrite;
using namespace sdirun;
namespace vk = platform::ui::vk;

namespace {

class SaleFinish : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        giSdiStartStep = 2;
        giSetPrintMenu = 0;
        gPaymentHooks.askPrintOnOff = [this] {
            ++asked;
            giPrintOnOffResult = 1;
        };
        gSaleHooks.closePrompts = [this] { ++promptsClosed; };
        printer = std::make_unique<PrinterCapture>();
        gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
        cashDialog = [] { payAndWrite(); };
        MakeAttemptTableOnMain();
    }
    void TearDown() override
    {
        db::fault::disarm();
        db::setFaultHook({});
        gSdiStartHooks = {};
        giSdiStartStep = 0;
        printer.reset();
        SdiRunTest::TearDown();
    }

    // The open dialog pays in cash (a return: paid back at "기록") and "기록" is pressed once.
    static bool payAndWrite()
    {
        CashOpen();
        if (gCash.mode != -1)
            PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
        try {
            return CashWriteExecute(false, false) == CashWriteResult::Written;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Every statement of the event log fails while this lives.
    struct EventLogFails {
        EventLogFails()
        {
            db::setFaultHook([](const db::Connection&, db::FaultStep step, const QString& sql) {
                if (step == db::FaultStep::Statement && sql.contains(QStringLiteral("PosLogs")))
                    throw db::DbError(QStringLiteral("injected: the event log cannot be written"));
            });
        }
        ~EventLogFails() { db::setFaultHook({}); }
        EventLogFails(const EventLogFails&) = delete;
        EventLogFails& operator=(const EventLogFails&) = delete;
    };

    // Two lines on the screen at `time`, paid in cash (Space) or booked on credit to partner 41
    // (Ins), the main commit's answer lost: the sale stays on the screen, frozen.
    void frozenSale(const QString& time, bool credit = false)
    {
        setWorkClock(time);
        putSale(2);
        loseTheHeadersAnswer();
        if (credit) {
            TrsCodeBuf.GcTcdKey = Currency(41);
            TrsCodeBuf.GoTcdNo = 41;
            yesNoAnswer = 1;
            PressEntryKey(vk::Insert);
        } else {
            StartPayment();
        }
        db::setFaultHook({});
        ASSERT_EQ(CountSaleLines(), 2);
        ASSERT_EQ(mainSales(time), 1);
        ASSERT_GE(SaleIntentCommit({kToday, time}), kSaleOutcomeUnknown);
        sale->errors.clear();
        printer->take();
        asked = promptsClosed = 0;
    }
    static int mainSales(const QString& time)
    {
        return mainRows(QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time});
    }
    static int journalSales(const QString& time)
    {
        return posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"), {time});
    }
    static int intents() { return posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")); }
    static int finishedLines() { return static_cast<int>(logTexts(9).filter(QStringLiteral("계산완결")).size()); }
    // The run ends: nothing of the screen's memory is left.
    static void newRun()
    {
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        ClearTrsCode();
        giPayBusy = 0;
        ResetSettleTimer();
    }
    // What the printer did since the last look: "drawer" for a pulse, "receipt" for a slip (its
    // barcode), in order.
    QStringList drawerAndPrints() const
    {
        QStringList out;
        for (const QString& item : PrinterCapture::outline(printer->take()))
            out << (item.startsWith(QStringLiteral("barcode")) ? QStringLiteral("receipt") : item);
        return out;
    }

    int asked = 0;
    int promptsClosed = 0;
    std::unique_ptr<PrinterCapture> printer;
};

}  // namespace

// A sale written by a settle whose event line cannot be written is finished all the same: counted
// written, off the screen, told once, the drawer and the receipt; the line waits and is written
// once later. The next Space finds nothing to pay. By each route that settles: the timer (the
// screen's own attempt), the start (a parked sale), and the timer's settle of a payment left
// unfinished.
TEST_P(SaleFinish, ASettleWhoseEventLineFailsCountsTheSaleWritten)
{
    const struct {
        const char* what;
        const char* time;
        FinishRoute route;
        std::function<void()> settle;
    } cases[] = {
        {"the timer, the screen's sale", "100000", FinishRoute::ScreenAttempt, [] { SettleOnTimer(); }},
        {"the start, a parked sale", "110000", FinishRoute::Parked,
         [] {
             db::Transaction pos(goPosConn);
             ParkSaleIntent({gsSaleWrtDate, gsSaleWrtTime});
             pos.commit();
             newRun();
             SettleOpenSales();
         }},
        {"the timer, a payment left unfinished", "120000", FinishRoute::LeftPayment,
         [] {
             newRun();
             for (int tick = 0; tick < 30; ++tick)
                 SettleOnTimer();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QString::fromLatin1(c.time);
        frozenSale(time);
        const int linesBefore = finishedLines();
        {
            const EventLogFails fails;
            c.settle();
        }
        EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(WrittenKind::Sale, c.route)});
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_TRUE(gsSaleWrtTime.isEmpty());
        EXPECT_EQ(drawerAndPrints(), (QStringList{QStringLiteral("drawer"), QStringLiteral("receipt")}));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(intents(), 0);
        EXPECT_GE(HeldPosLogCount(), 1);

        // Space again, and once more on a sale rung up again: nothing of it is paid a second time.
        const int windows = cashShown;
        StartPayment();
        EXPECT_EQ(cashShown, windows);
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);

        WriteHeldPosLogs();
        EXPECT_EQ(HeldPosLogCount(), 0);
        EXPECT_EQ(finishedLines(), linesBefore + 1);
    }
}

// A credit sale the timer finishes ends as Ins ends one: no drawer, its slip printed unasked, told
// as a credit sale; the prompt that told the cashier to press Ins again is closed.
TEST_P(SaleFinish, ACreditSaleFinishedByTheTimerPrintsItsSlipAndOpensNoDrawer)
{
    frozenSale(QStringLiteral("100000"), true);
    SettleOnTimer();
    EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(WrittenKind::Credit, FinishRoute::ScreenAttempt)});
    EXPECT_EQ(promptsClosed, 1);
    EXPECT_EQ(drawerAndPrints(), QStringList{QStringLiteral("receipt")});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(logTexts(9).filter(QStringLiteral("외상판매:")).size(), 1);
    // Ins on the empty screen is the credit slips' panel, nothing booked.
    PressEntryKey(vk::Insert);
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
}

// The one finish ends every key working on its sale. A frozen sale's key whose window is open (Ins
// on a credit sale: its question, or the write reading its answer; Home: the print count) while the
// timer finishes the sale books, stores, prints and tells nothing more when it returns: the only
// slip is the sale's, printed once, and the finish's message is the last the cashier reads.
TEST_P(SaleFinish, AKeyWhoseWindowWasOpenWhileTheTimerFinishedTheSaleBooksNothing)
{
    const struct {
        const char* what;
        bool credit;
        std::function<void()> key;  // the key, the timer running while its window is open
    } cases[] = {
        {"Ins, its question answered 확인 after the finish", true,
         [this] {
             gSdiLaunchers.askYesNo = [this](const QString& q) {
                 questions << q;
                 SettleOnTimer();
                 return 1;
             };
             PressEntryKey(vk::Insert);
         }},
        {"Ins, the timer's finish while its write reads the answer", true,
         [] {
             gPaymentHooks.writePanSale = [] {
                 SettleOnTimer();
                 return 0;  // its own answer lost
             };
             PressEntryKey(vk::Insert);
         }},
        {"the finish's receipt question, the timer and Space while it is open", false,
         [this] {
             gPaymentHooks.askPrintOnOff = [this] {
                 ++asked;
                 SettleOnTimer();
                 StartPayment();
                 giPrintOnOffResult = 1;
             };
             SettleOnTimer();
         }},
        {"Home, the print count given after the finish", false,
         [] {
             gSdiLaunchers.showPrintSu = [] {
                 SettleOnTimer();
                 giPrtPrintSu = 1;
             };
             PressEntryKey(vk::Home);
         }},
    };
    const auto ask = gSdiLaunchers.askYesNo;
    const auto printCount = gSdiLaunchers.showPrintSu;
    const auto writer = gPaymentHooks.writePanSale;
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QStringLiteral("10%1").arg(minute++, 2, 10, QChar(u'0')) + QStringLiteral("00");
        frozenSale(time, c.credit);
        const int mainBefore = mainRows(QStringLiteral("PanChit"));
        const int linesBefore = finishedLines();
        c.key();
        gPaymentHooks.askPrintOnOff = [this] {
            ++asked;
            giPrintOnOffResult = 1;
        };
        gPaymentHooks.writePanSale = writer;
        gSdiLaunchers.askYesNo = ask;
        gSdiLaunchers.showPrintSu = printCount;
        const WrittenKind kind = c.credit ? WrittenKind::Credit : WrittenKind::Sale;
        EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(kind, FinishRoute::ScreenAttempt)});
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainBefore);
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0 AND PctHab = 0")), 0);
        EXPECT_EQ(posRows(QStringLiteral("PrtChitCs")), 0);
        EXPECT_EQ(finishedLines(), linesBefore + 1);
        EXPECT_EQ(drawerAndPrints(), c.credit ? QStringList{QStringLiteral("receipt")}
                                              : (QStringList{QStringLiteral("drawer"), QStringLiteral("receipt")}));
        EXPECT_EQ(intents(), 0);
    }
}

// A credit sale booked by Ins while the event log cannot be written keeps its "계산완결" line with
// the log's waiting rows: written once the log takes rows again.
TEST_P(SaleFinish, ACreditSaleKeepsItsFinishedLineWhenTheEventLogCannotBeWritten)
{
    setWorkClock(QStringLiteral("100000"));
    putSale(2);
    TrsCodeBuf.GcTcdKey = Currency(41);
    TrsCodeBuf.GoTcdNo = 41;
    yesNoAnswer = 1;
    const int linesBefore = finishedLines();
    {
        const EventLogFails fails;
        PressEntryKey(vk::Insert);
    }
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_GE(HeldPosLogCount(), 1);
    WriteHeldPosLogs();
    EXPECT_EQ(HeldPosLogCount(), 0);
    EXPECT_EQ(finishedLines(), linesBefore + 1);
    EXPECT_EQ(logTexts(9).filter(QStringLiteral("외상판매:2003")).size(), 1);
}

// A return whose main commit's answer was lost, its window closed: the timer's settle books it as
// a return: told as one, the drawer opened and its slip asked for.
TEST_P(SaleFinish, AReturnTheTimerBooksIsToldAsAReturnWithTheDrawerAndItsSlip)
{
    setWorkClock(QStringLiteral("090000"));
    putSale(2);
    StartPayment();
    ASSERT_EQ(CountSaleLines(), 0);
    const QString date = gsLastChitDate;
    const int chtNo = giLastChtNo;

    setWorkClock(QStringLiteral("100000"));
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    loseTheHeadersAnswer();
    PayReturnSlip();
    db::setFaultHook({});
    ASSERT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")), 1);
    ASSERT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 0);
    sale->errors.clear();
    printer->take();
    asked = 0;

    for (int tick = 0; tick < 30; ++tick)
        SettleOnTimer();
    EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(WrittenKind::Return, FinishRoute::LeftPayment)});
    EXPECT_EQ(drawerAndPrints(), (QStringList{QStringLiteral("drawer"), QStringLiteral("receipt")}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 1);
    EXPECT_EQ(intents(), 0);
}

// A return left with its window closed, its main commit's answer lost. Resumed at the next start,
// its window shows the goods it pays back, and the grid is empty again once it closes. Finished
// by the timer instead while no payment window is open, the receipt question is asked over the
// screen: answered "영수증 출력 안함", its slip is not printed, as the window would not print it.
TEST_P(SaleFinish, ALeftReturnShowsItsGoodsWhenResumedAndAsksForItsSlipWhenTheTimerFinishesIt)
{
    const auto leaveReturn = [this](const QString& time) {
        setWorkClock(QStringLiteral("09") + time.mid(2));
        putSale(2);
        StartPayment();
        ASSERT_EQ(CountSaleLines(), 0);
        const QString date = gsLastChitDate;
        const int chtNo = giLastChtNo;
        setWorkClock(time);
        ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
        loseTheHeadersAnswer();
        cashDialog = [] { payAndWrite(); };
        PayReturnSlip();
        db::setFaultHook({});
        sale->errors.clear();
        printer->take();
        asked = 0;
    };

    leaveReturn(QStringLiteral("100000"));
    newRun();
    int shownLines = -1;
    cashDialog = [&] {
        shownLines = CountSaleLines();
        payAndWrite();
    };
    ResumeSaleAtStart();
    EXPECT_EQ(shownLines, 2);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 1);

    leaveReturn(QStringLiteral("110000"));
    newRun();
    gPaymentHooks.askPrintOnOff = nullptr;  // no payment window is open
    gSdiLaunchers.askPrintOnOff = [this] {
        ++asked;
        giPrintOnOffResult = 0;
    };
    for (int tick = 0; tick < 30; ++tick)
        SettleOnTimer();
    EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(WrittenKind::Return, FinishRoute::LeftPayment)});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(drawerAndPrints(), QStringList{QStringLiteral("drawer")});
    EXPECT_FALSE(gPaymentHooks.askPrintOnOff);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 2);
    EXPECT_EQ(intents(), 0);
    gSdiLaunchers.askPrintOnOff = {};
}

// A resume at the start that fails before it shows the goods leaves the screen waiting for that
// payment: it says what waits (told, and in the total labels), and the timer tries the resume again
// at its ticks while no window is open; once it runs, the sale is paid once and nothing waits.
TEST_P(SaleFinish, AResumeThatFailsBeforeItShowsTheGoodsIsTriedAgainByTheTimer)
{
    const QString time = QStringLiteral("100000");
    frozenSale(time);
    newRun();
    bool refused = true;
    db::setFaultHook([&refused](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (refused && step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("SELECT")) &&
            sql.contains(QStringLiteral("FROM PanGodsCs")) && !sql.contains(QStringLiteral("COUNT(")))
            throw db::DbError(QStringLiteral("injected: the read of the goods failed"));
    });
    const int windows = cashShown;
    EXPECT_FALSE(ResumeSaleAtStart());
    EXPECT_TRUE(LeftPaymentWaits());
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(sale->errors, std::vector<QString>{LeftPaymentWaitsText()});
    EXPECT_TRUE(LeftPaymentWaitsText().contains(QStringLiteral("[합계 2,003원, 상품 2개]")))
        << LeftPaymentWaitsText().toStdString();
    ASSERT_FALSE(totals.isEmpty());
    EXPECT_TRUE(totals.back().startsWith(QStringLiteral("2,003|2|"))) << totals.back().toStdString();

    // Still refused, and later with a window open: the tick leaves it waiting.
    SettleOnTimer();
    EXPECT_TRUE(LeftPaymentWaits());
    refused = false;
    bool windowOpen = true;
    gSdiScreenHooks.windowOpen = [&windowOpen] { return windowOpen; };
    SettleOnTimer();
    EXPECT_TRUE(LeftPaymentWaits());
    EXPECT_EQ(cashShown, windows);

    windowOpen = false;
    SettleOnTimer();
    gSdiScreenHooks.windowOpen = {};
    db::setFaultHook({});
    EXPECT_FALSE(LeftPaymentWaits());
    EXPECT_EQ(cashShown, windows + 1);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(mainSales(time), 1);
    EXPECT_EQ(journalSales(time), 1);
    EXPECT_EQ(intents(), 0);
}

// A resume at the start that fails with nothing left to resume leaves nothing waiting: nothing told,
// the keys free. Only when the payment's own reads fail too is it unknown, and the screen waits
// until a try can read; with nothing there, that try frees it without a payment.
TEST_P(SaleFinish, AResumeThatFailsWithNothingLeftLeavesNothingWaiting)
{
    newRun();
    db::fault::arm(QStringLiteral("left-resume"), 1, db::fault::Action::Fail);
    EXPECT_FALSE(ResumeSaleAtStart());
    db::fault::disarm();
    EXPECT_FALSE(LeftPaymentWaits());
    EXPECT_TRUE(sale->errors.empty());

    bool readsFail = true;
    db::setFaultHook([&readsFail](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (readsFail && step == db::FaultStep::Statement &&
            (sql.contains(QStringLiteral("SELECT PctHab FROM PanChitCs")) ||
             sql.contains(QStringLiteral("SELECT COUNT(*) FROM PanGodsCs"))))
            throw db::DbError(QStringLiteral("injected: the counter's database does not answer"));
    });
    const int windows = cashShown;
    db::fault::arm(QStringLiteral("left-resume"), 1, db::fault::Action::Fail);
    EXPECT_FALSE(ResumeSaleAtStart());
    db::fault::disarm();
    EXPECT_TRUE(LeftPaymentWaits());
    EXPECT_FALSE(LeftPaymentWaitsText().contains(u'['));
    readsFail = false;
    SettleOnTimer();
    db::setFaultHook({});
    EXPECT_FALSE(LeftPaymentWaits());
    EXPECT_EQ(cashShown, windows);
    EXPECT_EQ(intents(), 0);
}

// The payment resumed at a start shows the goods it pays behind its window, under the sale's
// identity; closed unpaid, they stay the screen's sale, and Space pays that sale, once.
TEST_P(SaleFinish, TheResumedPaymentShowsItsGoodsAndTheyAreThatSale)
{
    const QString time = QStringLiteral("100000");
    frozenSale(time);
    newRun();
    int shownLines = -1;
    QString shownIdentity;
    cashDialog = [&] {
        shownLines = CountSaleLines();
        shownIdentity = gsSaleWrtTime;
        CashOpen();  // closed unpaid
    };
    EXPECT_TRUE(ResumeSaleAtStart());
    EXPECT_EQ(shownLines, 2);
    EXPECT_EQ(shownIdentity, time);
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(gsSaleWrtTime, time);

    cashDialog = [] { payAndWrite(); };
    StartPayment();
    StartPayment();  // again, after whatever was told
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(mainSales(time), 1);
    EXPECT_EQ(journalSales(time), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
              posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
    EXPECT_EQ(intents(), 0);
}

// A payment copy left by a counter that died in the payment window, before the sale's write
// began, names the sale's identity; recalled, its goods are that sale under the same identity,
// and its write takes every copy of it: a later start finds nothing to resume and nothing to
// recall.
TEST_P(SaleFinish, ARecalledPaymentCopyKeepsItsSalesIdentityAndGoesWithItsWrite)
{
    const QString time = QStringLiteral("100000");
    setWorkClock(time);
    putSale(2);
    cashDialog = [] {
        db::setFaultHook([](const db::Connection&, db::FaultStep, const QString&) {
            throw db::DbError(QStringLiteral("injected: the counter is gone"));
        });
        throw std::runtime_error("the counter died in the payment window");
    };
    EXPECT_THROW(StartPayment(), std::runtime_error);
    db::setFaultHook({});
    ASSERT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2 AND WctSss6 = 100000")), 1);
    newRun();
    EXPECT_FALSE(ResumeSaleAtStart());

    gSdiLaunchers.showWatHelp = PickFirstPaymentCopy;
    setWorkClock(QStringLiteral("100500"));
    PressEntryKey(vk::Next);  // PgDn: the copy recalled
    ASSERT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(gsSaleWrtTime, time);
    cashDialog = [] { payAndWrite(); };
    StartPayment();
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(journalSales(time), 1);
    EXPECT_EQ(mainSales(time), 1);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 0);

    newRun();
    EXPECT_FALSE(ResumeSaleAtStart());
    PressEntryKey(vk::Next);  // PgDn: nothing to recall
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 1);
}

// A cash sale whose counter dies early in its write (before the main database is touched); at the
// next start its payment is resumed and paid (a cash receipt asked), and the counter dies right
// after that write, before the payment's end. The next start finds nothing of the sale to resume
// or recall: every copy of it went with the write, which kept the sale's first write time. The
// customer's sale and its receipt are on both databases once.
TEST_P(SaleFinish, ASaleResumedAndWrittenAfterADeathLeavesNoCopyBehind)
{
    gPaymentHooks.showMoneyFrm = [] {
        giSetVanMoneyNo = QStringLiteral("01012345678");
        giSetVanMoneyCmitNo = QStringLiteral("R1");
        giSetVanMoneyCmitDate = gsWorkDate;
        giMoneyOk = 1;
    };
    const QString time = QStringLiteral("100000");
    bool dead = false;
    const auto dies = [&dead] {
        dead = true;
        db::setFaultHook([](const db::Connection&, db::FaultStep, const QString&) {
            throw db::DbError(QStringLiteral("injected: the counter is gone"));
        });
    };
    // "기록": its intent is stored; the counter dies at the write's first statement on main.
    cashDialog = [&] {
        CashOpen();
        PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
        db::setFaultHook([&dead](const db::Connection& c, db::FaultStep step, const QString&) {
            if (step == db::FaultStep::Statement && c.databaseName() != goPosConn.databaseName() &&
                db::fault::stepsOf(QStringLiteral("sale-write")) >= 1)
                dead = true;
            if (dead)
                throw db::DbError(QStringLiteral("injected: the counter is gone"));
        });
        try {
            CashWriteExecute(false, false);
        } catch (const std::exception&) {}
        throw std::runtime_error("the counter died");
    };
    setWorkClock(time);
    putSale(2);
    EXPECT_THROW(StartPayment(), std::runtime_error);
    db::setFaultHook({});
    ASSERT_TRUE(dead);
    ASSERT_EQ(mainRows(QStringLiteral("PanChit")), 0);
    ASSERT_EQ(intents(), 1);

    // The next start resumes it; paid with a cash receipt, the counter dies after the write.
    newRun();
    dead = false;
    setWorkClock(QStringLiteral("100500"));
    int resumedWindows = 0;
    bool receipt = false;
    cashDialog = [&] {
        ++resumedWindows;
        CashOpen();
        PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
        gCash.gcCashMnyHab = gCash.gcCashMoney;
        receipt = CashMoneyExecute();  // refused while the window is read-only on its attempt
        ASSERT_EQ(CashWriteExecute(false, true), CashWriteResult::Written);
        dies();
        throw std::runtime_error("the counter died after the write");
    };
    try {
        ResumeSaleAtStart();
    } catch (const std::runtime_error&) {}
    db::setFaultHook({});
    ASSERT_EQ(resumedWindows, 1);
    EXPECT_EQ(journalSales(time), 1);

    // A later start: nothing to resume, nothing to recall.
    newRun();
    resumedWindows = 0;
    EXPECT_FALSE(ResumeSaleAtStart());
    EXPECT_EQ(resumedWindows, 0);
    gSdiLaunchers.showWatHelp = PickFirstPaymentCopy;
    PressEntryKey(vk::Next);  // PgDn
    EXPECT_EQ(CountSaleLines(), 0);
    StartPayment();
    EXPECT_EQ(resumedWindows, 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 1);
    EXPECT_EQ(mainSales(time), 1);
    EXPECT_EQ(journalSales(time), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney")), receipt ? 1 : 0);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear <> 0")), receipt ? 1 : 0);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 0);
    EXPECT_EQ(intents(), 0);
}

// A sale whose write committed on both databases just before the counter died (its finish never
// ran: no "계산완결" line, nothing told, no receipt) is finished at the next start, once: told as a
// sale left unfinished, its "계산완결" line written, the drawer and the receipt by kind; nothing of
// it is written again, and a later start tells nothing. By kind: a cash sale, a card sale, a credit
// sale (Ins), a return (F12's window) and a payment onto a credit slip. The control: the same paid
// with no death, and a start after it tells nothing.
TEST_P(SaleFinish, ASaleWrittenJustBeforeTheCounterDiedIsFinishedOnceAtTheNextStart)
{
    enum class Kind { Cash, Card, Credit, Return, CreditPayment };
    const struct {
        const char* what;
        Kind kind;
        WrittenKind written;
    } kinds[] = {
        {"a cash sale", Kind::Cash, WrittenKind::Sale},
        {"a card sale", Kind::Card, WrittenKind::Sale},
        {"a credit sale (Ins)", Kind::Credit, WrittenKind::Credit},
        {"a return", Kind::Return, WrittenKind::Return},
        {"a payment onto a credit slip", Kind::CreditPayment, WrittenKind::CreditPayment},
    };
    const auto creditByIns = [] {
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        PressEntryKey(vk::Insert);
    };
    // The sale the kind pays, `arm` run before its key (a return and a credit payment: first their
    // slip, paid before).
    const auto pay = [&](Kind kind, const std::function<void()>& arm) {
        cashDialog = [] { payAndWrite(); };
        switch (kind) {
        case Kind::Cash:
            putSale(2);
            arm();
            StartPayment();
            return;
        case Kind::Card:
            putSale(2);
            arm();
            cashDialog = [] {
                CashOpen();
                PaymentSplit split(gCash);
                split.enterCard(0);
                split.leaveCard(0, gCash.gcCashHab);
                gCash.gcCashCardHab1 = gCash.gcCashCard1;
                CashCardExecute(0);
                CashWriteExecute(false, false);
            };
            StartPayment();
            return;
        case Kind::Credit:
            putSale(2);
            arm();
            creditByIns();
            return;
        case Kind::Return:
        case Kind::CreditPayment: {
            setWorkClock(QStringLiteral("090000"));
            putSale(2);
            if (kind == Kind::Return)
                StartPayment();
            else
                creditByIns();
            const QString date = gsLastChitDate;
            const int chtNo = giLastChtNo;
            ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
            sale->errors.clear();
            printer->take();
            asked = 0;
            setWorkClock(QStringLiteral("100000"));
            arm();
            if (kind == Kind::Return) {
                PayReturnSlip();
            } else {
                gsPanHelpChit = date;
                giPanHelpChtNo = chtNo;
                PayCreditDeposit();
            }
            return;
        }
        }
    };
    for (const bool dies : {true, false}) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.what) + (dies ? ", the counter dies right after its write" : ", no death"));
            freshDatabases();
            MakeAttemptTableOnMain();
            printer.reset();
            printer = std::make_unique<PrinterCapture>();
            gPaymentHooks.showCardFrm = [] {
                giSetVanCardNo = QStringLiteral("5409901234561234");
                giSetVanCardCmitNo = QStringLiteral("C1");
                giSetVanCardCmitDate = gsWorkDate;
                giCardOk = 1;
            };
            gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
            gPaymentHooks.askPrintOnOff = [this] {
                ++asked;
                giPrintOnOffResult = 1;
            };
            gSaleHooks.closePrompts = [this] { ++promptsClosed; };
            yesNoAnswer = 1;
            setWorkClock(QStringLiteral("100000"));
            // The counter dies at the write's journal commit, right after it: nothing of it runs
            // any more (every statement refused) until it starts again.
            bool writing = false, dead = false;
            int linesBefore = 0;
            const auto arm = [&] {
                linesBefore = finishedLines();
                if (!dies)
                    return;
                gSaleWriteHooks.beforeCommit = [&writing] { writing = true; };
                db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString&) {
                    if (!dead && writing && step == db::FaultStep::Committed &&
                        c.databaseName() == goPosConn.databaseName())
                        dead = true;
                    if (dead)
                        throw db::DbError(QStringLiteral("injected: the counter is gone"));
                });
            };
            try {
                pay(k.kind, arm);
            } catch (const std::exception&) {
                ASSERT_TRUE(dead);  // the dead counter's key ends wherever it is
            }
            db::setFaultHook({});
            gSaleWriteHooks.beforeCommit = {};
            ASSERT_EQ(dead, dies);
            const int attempts = mainRows(QStringLiteral("PanAttempt"));
            const int mainSlips = mainRows(QStringLiteral("PanChit"));
            const int journalSlips = posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0"));
            ASSERT_EQ(attempts, k.kind == Kind::Return || k.kind == Kind::CreditPayment ? 2 : 1);
            EXPECT_EQ(finishedLines(), linesBefore + (dies ? 0 : 1));
            // What the dead counter showed went with it.
            sale->errors.clear();
            printer->take();
            asked = promptsClosed = 0;

            newRun();
            ResumeSaleAtStart();
            const bool credit = k.written == WrittenKind::Credit;
            if (dies) {
                EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(k.written, FinishRoute::Resumed)});
                EXPECT_EQ(finishedLines(), linesBefore + 1);
                EXPECT_EQ(drawerAndPrints(), credit
                                                 ? QStringList{QStringLiteral("receipt")}
                                                 : (QStringList{QStringLiteral("drawer"), QStringLiteral("receipt")}));
                EXPECT_EQ(asked, credit ? 0 : 1);
            } else {
                EXPECT_TRUE(sale->errors.empty());
                EXPECT_TRUE(drawerAndPrints().isEmpty());
                EXPECT_EQ(asked, 0);
            }
            EXPECT_EQ(CountSaleLines(), 0);

            // Another start, and the payment key on the empty screen: nothing more.
            sale->errors.clear();
            asked = 0;
            newRun();
            ResumeSaleAtStart();
            StartPayment();
            EXPECT_TRUE(sale->errors.empty());
            EXPECT_TRUE(drawerAndPrints().isEmpty());
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(finishedLines(), linesBefore + 1);
            EXPECT_EQ(mainRows(QStringLiteral("PanAttempt")), attempts);
            EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainSlips);
            EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")), journalSlips);
            EXPECT_EQ(intents(), 0);
        }
    }
}

KORVANE_INSTANTIATE_ENGINES(SaleFinish);
