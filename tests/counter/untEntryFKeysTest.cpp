// The function keys' actions over two databases, with the pickers, questions and prints
// scripted: closing the gap of a deleted line, F10 and F2 dropping the customer, the refusals,
// the credit sale, holding and recalling, reprints and the screen and delivery slips.

#include "counter/untEntryFKeys.h"

#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "printing/untPrinter_Copies.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

using namespace salewrite;
using namespace sdirun;

namespace {

// Presses the function keys by calling the hooks that InstallEntryFKeys puts into
// gEntryKeyActions. What a key did is then read from the sale lines, from the recorder behind sale
// (log, errors, sounds), from the scripted prints, questions and seekModes, and from rows in the
// counter's and the main database. Pickers are replaced by lambdas that set the same globals a
// user's choice would set, so a test scripts the choice first and presses the key afterwards.
class FKeys : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        // The base set-up may skip the test, but that only leaves the base method, so it has to be
        // asked here before the keys are installed.
        if (IsSkipped())
            return;
        InstallEntryFKeys();
    }
    void TearDown() override
    {
        // These switches forbid the credit sale (5), the receipt points (8) and the credit key on
        // an empty sale (9). Left on, they would make the keys refuse in later tests.
        MarloMart5 = MarloMart8 = MarloMart9 = 0;
        giScreenBusy = 0;
        SdiRunTest::TearDown();
    }
    static std::vector<qint64> screenKeys()
    {
        std::vector<qint64> keys;
        for (int n = 1; n <= SaleLineMax; ++n)
            keys.push_back(gSaleLines[n].gcLineGdsKey.wholePart());
        while (!keys.empty() && keys.back() == 0)
            keys.pop_back();
        return keys;
    }
    // Fills the buffers directly, without a database search and without a journal row, so the rows
    // found later come from the key under test.
    static void attachParties()
    {
        CstCodeBuf.GcCcdKey = Currency(31);
        CstCodeBuf.GcCcdNo = Currency(31);
        CstCodeBuf.GsCcdName = QStringLiteral("김고객");
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        TrsCodeBuf.GsTcdName = QStringLiteral("거래처");
    }
    // Reads the recorder's own list, keeping its order, unlike logRows and logTexts.
    std::vector<LoggedLine> saleLog(int code) const
    {
        std::vector<LoggedLine> out;
        for (const LoggedLine& l : sale->log)
            if (l.code == code)
                out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_P(FKeys, DeletingALineClosesTheGap)
{
    struct Case {
        const char* name;
        std::vector<int> filled;  // lines in use (key = line number)
        // The line the cursor is on, which may be an empty one.
        int current;
        std::vector<qint64> after;
        // Closing a gap that held no goods writes no deletion, so this can be 0.
        int deleteLogs;
    };
    std::vector<qint64> full;
    for (int n = 2; n <= SaleLineMax; ++n)
        full.push_back(n);
    std::vector<int> all;
    for (int n = 1; n <= SaleLineMax; ++n)
        all.push_back(n);
    std::vector<qint64> only209(209, 0);
    only209.back() = 209;
    const Case cases[] = {
        {"line 5 of 7", {1, 2, 3, 4, 5, 6, 7}, 5, {1, 2, 3, 4, 6, 7}, 1},
        {"the last line", {209, 210}, 210, only209, 1},
        {"an empty line inside", {1, 2, 3, 5, 6}, 4, {1, 2, 3, 5, 6}, 0},
        {"the first of a full sale", all, 1, full, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one sale and one log, so both are emptied before each.
        GdsLineClear(0);
        sale->log.clear();
        for (int n : c.filled)
            SaleRecorder::putLine(n, n, QStringLiteral("88%1").arg(n, 11, 10, QChar(u'0')), 1, 100);
        ShowAllSaleLines();  // the rows as the grid shows them
        giCurLine = c.current;
        callHook(gEntryKeyActions.DeleteCurrentLine);
        EXPECT_EQ(screenKeys(), c.after);
        EXPECT_EQ(saleLog(3).size(), static_cast<std::size_t>(c.deleteLogs));
    }
}

TEST_P(FKeys, F10DeletesTheLineAboveOrDropsThePartiesOfAnEmptySale)
{
    putSale(3);
    giCurLine = 3;
    callHook(gEntryKeyActions.DeleteLineAbove);
    EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 103}));

    attachParties();
    // There is no line above the first, and the parties may only be dropped while the sale is
    // empty.
    giCurLine = 1;
    callHook(gEntryKeyActions.DeleteLineAbove);  // line 1 with lines: nothing
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_FALSE(CstCodeBuf.GcCcdNo.isZero());

    GdsLineClear(0);
    // Plants the marker of a recalled held slip, to see it removed along with the parties.
    gsWdpDate = kToday;
    giWdpChtNo = 4;
    callHook(gEntryKeyActions.DeleteLineAbove);
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    // One row under 101 covers customer and partner together, which is why no 103 row may appear
    // beside it.
    EXPECT_EQ(saleLog(101), (std::vector<LoggedLine>{{101, QStringLiteral("고객거래삭제"), QStringLiteral("F10"), 0}}));
    EXPECT_TRUE(saleLog(103).empty());
    EXPECT_EQ(sale->sounds.back(), 48);
    EXPECT_TRUE(gsWdpDate.isEmpty());  // the sale is empty: the marker goes

    // With only a partner attached, the drop is journalled under 103 with its own title.
    TrsCodeBuf.GcTcdKey = Currency(41);
    TrsCodeBuf.GoTcdNo = 41;
    callHook(gEntryKeyActions.DeleteLineAbove);
    EXPECT_EQ(saleLog(103), (std::vector<LoggedLine>{{103, QStringLiteral("거래삭제"), QStringLiteral("F10"), 0}}));
}

TEST_P(FKeys, F2AndF3DropWhatIsAttachedOrOpenTheSearchPanel)
{
    attachParties();
    callHook(gEntryKeyActions.SearchCustomer);
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);  // the partner goes with the customer
    EXPECT_EQ(saleLog(101), (std::vector<LoggedLine>{{101, QStringLiteral("고객거래삭제"), QStringLiteral("F02"), 0}}));

    // Both presses below open the search panel, but only the one with giSetVan at 10 also brings
    // up the signature button, so the count ends at 1.
    int signButtons = 0;
    gSdiLaunchers.showSeekSignButton = [&] { ++signButtons; };
    giSetVan = 10;
    SelectSignOnOff = 0;
    callHook(gEntryKeyActions.SearchCustomer);
    giSetVan = 3;
    callHook(gEntryKeyActions.SearchCustomer);
    EXPECT_EQ(signButtons, 1);

    TrsCodeBuf.GoTcdNo = 41;
    callHook(gEntryKeyActions.SearchPartner);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 0);
    EXPECT_EQ(saleLog(103), (std::vector<LoggedLine>{{103, QStringLiteral("거래삭제"), QStringLiteral("F03"), 0}}));
    callHook(gEntryKeyActions.SearchPartner);
    // Five presses open three panels: the press that drops a customer or partner opens none.
    EXPECT_EQ(seekModes, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(giSeekMode, 3);
}

TEST_P(FKeys, KeysOpenTheirSearchModesOnAnEmptySaleAndRefuseWithLines)
{
    using Action = std::function<void()> EntryKeyActions::*;
    struct Case {
        // A pointer to the member, so one loop can press any of the keys through gEntryKeyActions.
        Action key;
        // The search mode the key opens while the sale has no lines.
        int emptyMode;
        const char16_t* refusal;  // with lines; empty: the key works with lines too
    };
    const Case cases[] = {
        {&EntryKeyActions::SearchGoods, 1, u""},
        {&EntryKeyActions::SearchCashReceipt, 6, u""},
        {&EntryKeyActions::StartReturn, 5, u"* 계산중에는 반품 작업이 불가능합니다 !"},
        {&EntryKeyActions::LoadSlip, 4, u"* 계산중에는 전표불러오기 작업이 불가능합니다 !"},
        {&EntryKeyActions::CreditSale, 7, u"* 외상판매시 거래처 선택 필수 !"},
        {&EntryKeyActions::SaveDeliverySlip, 9, u""},
    };
    // Answers no to the delivery slip's question, so that key leaves the line on the screen and
    // gives no refusal either.
    yesNoAnswer = 0;
    for (const Case& c : cases) {
        GdsLineClear(0);
        seekModes.clear();
        sale->errors.clear();
        callHook(gEntryKeyActions.*c.key);
        // An empty sale turns each of these keys into a way to open the search panel.
        EXPECT_EQ(seekModes, std::vector<int>{c.emptyMode});
        putSale(1);
        seekModes.clear();
        callHook(gEntryKeyActions.*c.key);
        const QString refusal = QString::fromUtf16(c.refusal);
        EXPECT_EQ(sale->errors, refusal.isEmpty() ? std::vector<QString>{} : std::vector<QString>{refusal});
        // With a line present only the goods search (1) and the cash receipt (6) still open the
        // panel. The return, slip and credit keys refuse, and the delivery slip asks its question
        // instead.
        EXPECT_EQ(seekModes.empty(), c.emptyMode != 1 && c.emptyMode != 6);
        EXPECT_EQ(CountSaleLines(), 1);
    }
    GdsLineClear(0);
    // This switch is met on the empty sale, where the credit key would otherwise open mode 7.
    MarloMart9 = 1;
    sale->errors.clear();
    callHook(gEntryKeyActions.CreditSale);
    EXPECT_EQ(sale->errors, std::vector<QString>{QStringLiteral("* 외상판매[입금] 금지설정 중 !")});
}

TEST_P(FKeys, ReceiptPointsAreRefusedUntilOnlineWithACustomer)
{
    struct Case {
        // An online value of 1 lets the key work and 2 makes it refuse.
        int forbidden, online;
        bool customer;
        const char16_t* message;  // empty: the panel opens in mode 8
    };
    // Each refusal breaks one condition and meets the other two, so its message can only come from
    // that one.
    const Case cases[] = {
        {1, 1, true, u"* 영수증 고객점수 금지설정 중 !"},
        {0, 2, true, u"* 영수증 고객점수 추가는 온라인에서만 가능합니다 !"},
        {0, 1, false, u"* 영수증 고객점수 추가시 고객을 먼저 선택하세요 !"},
        {0, 1, true, u""},
    };
    for (const Case& c : cases) {
        sale->errors.clear();
        seekModes.clear();
        MarloMart8 = c.forbidden;
        giDbOnLine = c.online;
        // Only the key is set, so the refusal follows the customer's key and not the number.
        CstCodeBuf.GcCcdKey = c.customer ? Currency(31) : Currency();
        callHook(gEntryKeyActions.AddReceiptPoints);
        const QString m = QString::fromUtf16(c.message);
        EXPECT_EQ(sale->errors, m.isEmpty() ? std::vector<QString>{} : std::vector<QString>{m});
        EXPECT_EQ(seekModes, m.isEmpty() ? std::vector<int>{8} : std::vector<int>{});
    }
    giDbOnLine = 1;
}

TEST_P(FKeys, ACreditSaleIsWrittenOnceAndAnyOtherResultKeepsTheSale)
{
    // First the write succeeds, then it reports 0 as if the network had failed.
    for (const int result : {1, 0}) {
        SCOPED_TRACE(result);
        // Removes the first round's rows, so that an empty journal in the second round means
        // something.
        goMainConn.execute(QStringLiteral("DELETE FROM PosLogs"));
        prints.clear();
        sale->errors.clear();
        putSale(2);
        attachParties();
        // The partner already owes 500. The sale comes to 2003, so the new balance on the slip
        // must be 2503.
        gcTmsNow = Currency(500);
        int writes = 0;
        Currency credit, balance;
        // Stands between the key and the real write. The amounts are copied here, at the moment
        // the slip is handed over, and only the successful round goes on to store anything.
        gPaymentHooks.writePanSale = [&] {
            ++writes;
            credit = PanChitCsBuf.GcPctOisang;
            balance = PanChitCsBuf.GcPctTrsNMisu;
            EXPECT_EQ(giCashMode, 0);
            return result == 1 ? WritePanSale() : 0;
        };
        callHook(gEntryKeyActions.CreditSale);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(credit, Currency(2003));
        EXPECT_EQ(balance, Currency(2503));
        EXPECT_EQ(questions.last(), QStringLiteral("* 외상전표를 저장할까요 ?"));
        if (result == 1) {
            // The start row and the completion row are both there, with the customer and partner
            // in the first and the amount in the second.
            EXPECT_EQ(logTexts(9), (QStringList{QStringLiteral("9 계산시작|외상 고객:31:김고객 거래:41:거래처"),
                                                QStringLiteral("9 계산완결|외상판매:2003")}));
            ASSERT_EQ(prints.size(), 1);
            EXPECT_EQ(prints[0], QStringLiteral("receipt %1-%2 0").arg(gsLastChitDate).arg(giLastChtNo));
            EXPECT_EQ(CountSaleLines(), 0);
            EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctOisang = 2003")), 1);
        } else {
            // Not even the start row exists after a failure, so the pair must not be journalled
            // before the write has succeeded.
            EXPECT_TRUE(logRows(9).empty());
            EXPECT_TRUE(prints.isEmpty());
            // The lines stay, so the cashier can try again or choose another payment.
            EXPECT_EQ(CountSaleLines(), 2);
            EXPECT_EQ(sale->errors, std::vector<QString>{QStringLiteral("* 네트워크 오류발생으로 작업취소 !")});
        }
    }
    // The two lines of the failed round are still on the screen, so the key takes the credit
    // sale's path and meets this switch, not the one for the empty sale.
    MarloMart5 = 1;
    sale->errors.clear();
    callHook(gEntryKeyActions.CreditSale);
    EXPECT_EQ(sale->errors, std::vector<QString>{QStringLiteral("* 외상판매 금지설정 중 !")});
}

TEST_P(FKeys, HoldingParksTheSaleAndRecallingRestoresItWithItsMarker)
{
    putSale(2);
    attachParties();
    callHook(gEntryKeyActions.HoldOrRecallSale);
    EXPECT_EQ(CountSaleLines(), 0);
    // WctSss9 is 0 while a held slip is open. The slip is kept on the counter and copied to
    // TemChit in the main database, where other counters can find it.
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 0")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("TemChit")), 1);
    const std::vector<LogRow> held = logRows(4);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].title, QStringLiteral("대기저장(김고객,거래처)"));
    // The number is taken from the journal, because the pickers below must name exactly this slip.
    const int heldNo = held[0].chtNo;

    // The picker: print it first, then restore it.
    giWatPrintSu = 2;
    gSdiLaunchers.showWatHelp = [&] {
        gsWatHelpChit = kToday;
        giWatHelpChtNo = heldNo;
        // Asks for a print instead of a recall.
        giWatHelpPrint = 1;
    };
    callHook(gEntryKeyActions.HoldOrRecallSale);
    EXPECT_EQ(prints, QStringList(2, QStringLiteral("held %1-%2 1").arg(kToday).arg(heldNo)));
    EXPECT_EQ(logTexts(903), QStringList{QStringLiteral("903 대기출력|전표번호:%1-%2").arg(kToday).arg(heldNo)});
    // Printing must not bring the lines back.
    EXPECT_EQ(CountSaleLines(), 0);

    // This picker does not set giWatHelpPrint, so the recall below also shows that the earlier
    // print request did not last beyond its own key press.
    gSdiLaunchers.showWatHelp = [&] {
        gsWatHelpChit = kToday;
        giWatHelpChtNo = heldNo;
    };
    callHook(gEntryKeyActions.HoldOrRecallSale);
    EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 102}));
    EXPECT_EQ(logRows(5).at(0).title, QStringLiteral("대기복원"));
    // The date and number mark the sale as coming from a held slip. Holding it again needs them to
    // find and close the old one.
    EXPECT_EQ(gsWdpDate, kToday);
    EXPECT_EQ(wdpChtNo, QString::number(heldNo));

    // Parked again: a new held slip, the recalled one closed.
    callHook(gEntryKeyActions.HoldOrRecallSale);
    // Two rows now exist: the new slip is open with WctSss9 at 0, and the recalled one is kept but
    // closed with 1. Without the closing, the same goods could be recalled twice.
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 0")), 1);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 1 AND WctChtNo = ?"), {heldNo}), 1);
    EXPECT_EQ(logTexts(11), QStringList{QStringLiteral("11 대기삭제|대기삭제(자동)")});
    EXPECT_TRUE(gsWdpDate.isEmpty());
    EXPECT_EQ(giScreenBusy, 0);

    // Another counter's held slip from the main database: the counter shows in the marker.
    const int second = logRows(4).back().chtNo;
    gSdiLaunchers.showWatHelp = [&] {
        gsWatHelpChit = kToday;
        giWatHelpChtNo = second;
        // A counter number makes the key recall from the main database, even when it is this
        // counter's own. That shows in the title with (전체) and in the marker, which reads as the
        // slip number followed by the counter in brackets.
        giWatHelpPosNo = kPosNo;
    };
    callHook(gEntryKeyActions.HoldOrRecallSale);
    EXPECT_EQ(CountSaleLines(), 2);
    const LogRow all = logRows(5).back();
    EXPECT_EQ(all.title, QStringLiteral("대기복원(전체)"));
    EXPECT_EQ(all.number, kPosNo);
    EXPECT_EQ(wdpChtNo, QStringLiteral("%1[%2]").arg(second).arg(kPosNo));
}

// A held slip recalled online and paid while the main database is away: the main database's copy
// goes with the sale when the send takes it, never later, so that no counter recalls and sells it
// again once the sale is there. One gone meanwhile (taken on another counter) is told.
TEST_P(FKeys, AHeldSlipPaidOfflineLeavesTheMainDatabaseWithItsSale)
{
    struct Case {
        const char* name;
        // Equal to kPosNo when the slip is this counter's own.
        int heldBy;          // the counter that held it
        bool goneMeanwhile;  // its copy on the main database deleted before the send
    };
    const Case cases[] = {
        {"another counter's", 2, false},
        {"this counter's own", kPosNo, false},
        {"another counter's, taken there meanwhile", 2, true},
    };
    // Plays the cashier at the cash dialog: the full amount is received and the sale is written at
    // once. StartPayment below runs it.
    cashDialog = [] {
        CashOpen();
        PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
        EXPECT_EQ(CashWriteExecute(false, true), CashWriteResult::Written);
    };
    // Kept because the connection is given up and opened again in every case.
    const QString text = dbs_->mainText();
    // The main database is not emptied between the cases, so the expected number of sales grows
    // with them.
    int sales = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        goMainConn.open(text);
        giDbOnLine = 1;
        // The test acts as the holding counter while the sale is parked, then takes back its own
        // number before recalling.
        giSetPosNo = c.heldBy;
        putSale(2);
        callHook(gEntryKeyActions.HoldOrRecallSale);
        const int heldNo = logRows(4).back().chtNo;
        // Without the copy filed under the holder, the checks after the send would pass without
        // proving anything.
        ASSERT_EQ(mainRows(QStringLiteral("TemChit"), QStringLiteral("WctPosNo = ?"), {c.heldBy}), 1);
        giSetPosNo = kPosNo;
        gSdiLaunchers.showWatHelp = [&] {
            gsWatHelpChit = kToday;
            giWatHelpChtNo = heldNo;
            // 0 picks from this counter's own slips; another number picks that counter's slip from
            // the main database.
            giWatHelpPosNo = c.heldBy == kPosNo ? 0 : c.heldBy;
        };
        callHook(gEntryKeyActions.HoldOrRecallSale);
        ASSERT_EQ(CountSaleLines(), 2);

        // The connection must go after the recall and before the payment, so that the slip was
        // fetched online but the sale can only be stored on the counter.
        TwoDatabases::goOffline();
        setWorkClock(QStringLiteral("11%1000").arg(sales));
        StartPayment();
        EXPECT_EQ(CountSaleLines(), 0);
        ++sales;
        goMainConn.open(text);
        giDbOnLine = 1;
        // Plays another counter that took the slip while this one was offline.
        if (c.goneMeanwhile)
            goMainConn.execute(QStringLiteral("DELETE FROM TemChit"));
        // sales already includes the one just paid, so the main database must be one short until
        // the send.
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), sales - 1);
        // Taken only to discard older notices, so that told below holds those of this send.
        TakeSendNotices();
        PanDataSend();
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), sales);
        // The held slip's head and its goods must both be gone once the sale has arrived.
        EXPECT_EQ(mainRows(QStringLiteral("TemChit")) + mainRows(QStringLiteral("TemGods")), 0);
        EXPECT_EQ(posRows(QStringLiteral("WatCloseCs")), 0);
        const QStringList told = TakeSendNotices();
        // Only the case whose copy had vanished gives a notice; a normal removal is silent.
        EXPECT_EQ(told.size(), c.goneMeanwhile ? 1 : 0) << told.join(u'|').toStdString();
        // A second send changes nothing.
        PanDataSend();
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), sales);
    }
}

TEST_P(FKeys, AFailedHoldLeavesTheEntryLineAlive)
{
    putSale(1);
    // Makes the hold fail part of the way through, with an exception that must reach the caller.
    gSdiScreenHooks.markEditCell = [](int) { throw std::runtime_error("grid gone"); };
    EXPECT_THROW(callHook(gEntryKeyActions.HoldOrRecallSale), std::runtime_error);
    // The busy flag has to be released on the way out of the exception as well, or the screen
    // would stay marked as busy with the line still on it.
    EXPECT_EQ(giScreenBusy, 0);
    EXPECT_EQ(CountSaleLines(), 1);
}

TEST_P(FKeys, ReprintsScreenSlipsDeliverySlipsDrawerAndCheque)
{
    // PgUp: nothing chosen prints nothing; a chosen slip with an issue date.
    callHook(gEntryKeyActions.ReprintReceipt);
    EXPECT_TRUE(prints.isEmpty());
    // The picker sets a slip number and an issue date but no slip date, so the receipt is printed
    // for today.
    gSdiLaunchers.showPanHelp = [] {
        giPanHelpChtNo = 123;
        gsPanHelpPrtDate = QStringLiteral("20261201");
    };
    callHook(gEntryKeyActions.ReprintReceipt);
    EXPECT_EQ(prints, QStringList{QStringLiteral("receipt %1-123 1").arg(kToday)});
    EXPECT_EQ(logTexts(903), QStringList{QStringLiteral("903 영수증출력Dt|전표번호:%1-123").arg(kToday)});
    // An issue date left behind would also mark later reprints as dated ones.
    gsPanHelpPrtDate.clear();

    // Home: no copies chosen, nothing; two copies, one stored slip printed twice, the sale stays.
    putSale(2);
    prints.clear();
    // Checks that the selection was set before the dialog opened, and leaves the number of copies
    // alone.
    gSdiLaunchers.showPrintSu = [] { EXPECT_EQ(giPrintSuSel, 4); };
    callHook(gEntryKeyActions.PrintScreenSlip);
    EXPECT_EQ(posRows(QStringLiteral("PrtChitCs")), 0);
    gSdiLaunchers.showPrintSu = [] { giPrtPrintSu = 2; };
    callHook(gEntryKeyActions.PrintScreenSlip);
    // The copies share one stored slip: two prints, one row.
    EXPECT_EQ(posRows(QStringLiteral("PrtChitCs")), 1);
    EXPECT_EQ(prints.size(), 2);
    EXPECT_EQ(logRows(201).size(), 1u);
    EXPECT_EQ(CountSaleLines(), 2);

    // F4: declined, nothing; accepted, stored, printed and cleared.
    prints.clear();
    // A declined question must leave no slip behind. The two lines from the Home key are still
    // there for the second press.
    yesNoAnswer = 0;
    callHook(gEntryKeyActions.SaveDeliverySlip);
    EXPECT_EQ(posRows(QStringLiteral("BdlChitCs")), 0);
    yesNoAnswer = 1;
    callHook(gEntryKeyActions.SaveDeliverySlip);
    EXPECT_EQ(posRows(QStringLiteral("BdlChitCs")), 1);
    EXPECT_EQ(questions.last(), QStringLiteral("* 배달전표로 출력할까요 ?"));
    ASSERT_EQ(prints.size(), 1);
    EXPECT_TRUE(prints[0].startsWith(QStringLiteral("delivery ")));
    // The brackets hold the customer's and partner's names, both empty here because nobody is
    // attached.
    EXPECT_EQ(logRows(301).at(0).title, QStringLiteral("배달전표(,)"));
    EXPECT_EQ(CountSaleLines(), 0);

    // F8 and F11.
    prints.clear();
    // The cursor line is recorded with the drawer opening, hence the 4 at the end of the log
    // entry.
    giCurLine = 4;
    callHook(gEntryKeyActions.OpenDrawerKey);
    EXPECT_EQ(prints, QStringList{QStringLiteral("drawer 1")});
    EXPECT_EQ(saleLog(6), (std::vector<LoggedLine>{{6, QStringLiteral("돈통열기"), QString(), 4}}));
    int cheques = 0;
    // An answer left from an earlier cheque. The key must reset it before the form opens, or it
    // could pass for the new form's result.
    giSupyoOk = 1;
    gPaymentHooks.showSupyoFrm = [&] {
        ++cheques;
        EXPECT_EQ(giSupyoOk, 0);
    };
    callHook(gEntryKeyActions.VerifyCheque);
    EXPECT_EQ(cheques, 1);
}

TEST_P(FKeys, F6OpensThePriceOfTheLineOrOfTheLineAbove)
{
    int opened = 0;
    gSdiScreenHooks.openPriceField = [&] { ++opened; };
    // Set so that the goods' price type decides which lines may be changed by hand.
    PosGdsDanga = 1;
    SaleRecorder::putLine(1, 11, QStringLiteral("8801000000011"), 1, 900, 1000);   // A price, fixed
    SaleRecorder::putLine(2, 12, QStringLiteral("2800001001000"), 1, 1000, 1000);  // a scale code
    gsJulPrefix1 = QStringLiteral("28");
    giCurLine = 3;  // the empty line under the scale code
    callHook(gEntryKeyActions.EditLinePrice);
    EXPECT_EQ(opened, 1);
    // From an empty line the key steps to the line above and opens the price there, so the cursor
    // moves with it.
    EXPECT_EQ(giCurLine, 2);
    giCurLine = 1;
    callHook(gEntryKeyActions.EditLinePrice);
    EXPECT_EQ(opened, 1);  // its price is fixed
    EXPECT_EQ(giCurLine, 1);
}

// The tests written with TEST_P run only through this line, once for each database engine.
KORVANE_INSTANTIATE_ENGINES(FKeys);
