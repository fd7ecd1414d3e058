// The payment runs over two databases, with the payment dialog scripted: the access-code limit,
// the journal of each outcome, the payment's held copy, the restored held slip, the resumed sale
// and the offline credit payment.

#include "counter/untPayRun.h"

#include "backoffice/untPanHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untDisplayCst.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "foundation/untValues.h"
#include "journal/untDbPanme.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace salewrite;
using namespace sdirun;

namespace {

// Each test puts a sale on the screen or in the slip buffers, sets `cashDialog` to a lambda that
// plays the cashier, and runs one of the payment entry points. The lambda runs in the middle of
// the payment, so checks inside it see state that is gone when the call returns. A dialog that
// leaves `giCashMode` alone ends as a cancelled payment. Afterwards the tests compare journal
// rows, `WatChitCs` copies and globals. Those globals and databases outlive a loop pass, so
// looping tests reset what the previous case left behind.
class PayRun : public SdiRunTest {
protected:
    // The dialog pays the slip in cash and writes it, as "기록" does.
    void payInDialog(bool noReceipt = false)
    {
        // `noReceipt` is captured by value because the lambda runs after this method has returned.
        // The ASSERT leaves just the lambda, so after a failed write `giCashMode` is not set to 1
        // here.
        cashDialog = [noReceipt] {
            // The copy is taken before `payCash` and the write, so it holds the slip as it stood
            // when the dialog opened.
            PanChitCsBuf3 = PanChitCsBuf;
            payCash();
            ASSERT_EQ(WritePanSale(), 1);
            giCashMode = 1;
            giCashPrintNot = noReceipt ? 1 : 0;
        };
    }
};

}  // namespace

TEST_P(PayRun, TheAccessCodeIsAskedOnlyBeyondFiveMillionEitherWay)
{
    // `paid` means here that the dialog opened. No dialog is scripted in this test, so an admitted
    // payment still ends as cancelled, with two journal rows.
    struct Case {
        int total, limitLifted;
        const char16_t* answer;
        bool asked, paid;
    };
    // The limit itself is still free: 5,000,000 passes unasked in both directions and 5,000,001
    // asks. A wrong or empty answer stops the payment before the dialog, and a lifted limit lets
    // 9,000,000 through without a question.
    const Case cases[] = {
        {5'000'000, 0, u"", false, true},       {-5'000'000, 0, u"", false, true},
        {5'000'001, 0, u"5218850", true, true}, {5'000'001, 0, u"5218851", true, false},
        {-5'000'001, 0, u"", true, false},      {9'000'000, 1, u"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The journal and the dialog counter are cleared for each case because the checks below
        // compare exact counts.
        goMainConn.execute(QStringLiteral("DELETE FROM PosLogs"));
        cashShown = 0;
        int asked = 0;
        gSdiLaunchers.askCode = [&](const QString& title, const QString& prompt) {
            ++asked;
            EXPECT_EQ(title, QStringLiteral("* 비밀번호를 입력하세요 ?"));
            EXPECT_EQ(prompt, QStringLiteral("계산금액확인 [5백만초과]"));
            return QString::fromUtf16(c.answer);
        };
        GdsLineClear(0);
        // A negative total is built from quantity -1 and a positive price: -5,000,001 becomes one
        // line of -1 at 5,000,001.
        SaleRecorder::putLine(1, 101, QStringLiteral("8801000000011"), c.total < 0 ? -1 : 1,
                              c.total < 0 ? -c.total : c.total);
        gcTotHab = Currency(c.total);
        giSetPanmeLimit = c.limitLifted;
        giCurLine = 5;
        StartPayment();
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(cashShown, c.paid ? 1 : 0);
        EXPECT_EQ(logRows(9).size(), c.paid ? 2u : 0u);  // started and cancelled, or nothing at all
        EXPECT_EQ(giCurLine, 2);                         // back on the first free line
        EXPECT_EQ(CountSaleLines(), 1);
    }
    // The last case leaves the limit lifted, and the global would carry that into later tests.
    giSetPanmeLimit = 0;
}

TEST_P(PayRun, ACancelledSaleKeepsItsLinesAndLosesThePaymentCopy)
{
    putSale(2);
    // Counted inside the dialog, because the copy exists only while the payment is open: 1 during,
    // 0 after the cancel.
    int copiesDuring = 0;
    cashDialog = [&] {
        copiesDuring = posRows(QStringLiteral("WatChitCs"));
        EXPECT_EQ(giCashMode, 0);
    };
    StartPayment();
    EXPECT_EQ(copiesDuring, 1);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs")), 0);
    EXPECT_EQ(logTexts(9), (QStringList{QStringLiteral("9 계산시작|판매"), QStringLiteral("9 계산취소|")}));
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(giPayBusy, 0);
}

TEST_P(PayRun, APaidSaleIsJournalledWithItsSnapshotAndClearsTheScreen)
{
    SaleRecorder::putLine(1, 101, QStringLiteral("8801000000011"), 1, 12000);
    gcTotHab = Currency(12000);
    // Starts at 0 so that the 1 checked below can only come from this payment.
    giCdpClearOnce = 0;
    payInDialog(true);
    StartPayment();
    const std::vector<LogRow> rows = logRows(9);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].title, QStringLiteral("계산완결"));
    EXPECT_EQ(rows[1].detail, QStringLiteral("판매금액:12000 영수증X"));
    EXPECT_TRUE(rows[1].snapshot);
    EXPECT_EQ(rows[1].chtNo, giLastChtNo);
    EXPECT_EQ(rows[1].slipDate, kToday);
    EXPECT_EQ(gsLastChitDate, kToday);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 1);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs")), 0);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(giCdpClearOnce, 1);
    // Guards `last()`, which must not be called on an empty list.
    ASSERT_FALSE(totals.isEmpty());
    EXPECT_EQ(totals.last(), QStringLiteral("12,000||12,000|0"));
    // The vectors are compared whole, so a missing, extra or reordered setting fails as well as a
    // wrong value.
    const std::vector<std::pair<QString, QString>> wav = {{QStringLiteral("giSetWavCard"), QStringLiteral("1")},
                                                          {QStringLiteral("giSetWavAmt"), QStringLiteral("12000")},
                                                          {QStringLiteral("giSetWavEnd"), QStringLiteral("1")}};
    EXPECT_EQ(sale->wav, wav);
}

TEST_P(PayRun, ARestoredHeldSlipGoesWithThePaidSale)
{
    // `posNo` 0 stands for a slip held at this counter, which the queue check below looks up under
    // `kPosNo`. Another number names the counter that held it and appears in the journal title, as
    // in "대기삭제[5]".
    struct Case {
        int posNo;
        bool offline;
        const char16_t* title;  // journal 11, empty: none
    };
    const Case cases[] = {
        {0, false, u"대기삭제"}, {5, false, u"대기삭제[5]"}, {5, true, u"대기삭제[5]"}, {0, true, u"대기삭제"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posNo * 10 + (c.offline ? 1 : 0));
        // The recorder goes before the databases and comes back after them. The old pair is
        // released first because `make_unique` would otherwise build the new one while the old
        // still exists.
        sale.reset();
        dbs_.reset();
        dbs_ = std::make_unique<TwoDatabases>(GetParam());
        sale = std::make_unique<SaleRecorder>();
        if (c.offline)
            TwoDatabases::goOffline();
        putSale(1);
        SaveWatSlip(0);
        const int held = WatChitCsBuf.GoWctChtNo;
        // These three globals are set by hand to put the run in the state of a sale restored from
        // the held slip just saved.
        gsWdpDate = kToday;
        giWdpChtNo = held;
        giWdpPosNo = c.posNo;
        payInDialog();
        StartPayment();
        const std::vector<LogRow> rows = logRows(11);
        const QString title = QString::fromUtf16(c.title);
        ASSERT_EQ(rows.size(), title.isEmpty() ? 0u : 1u);
        if (!title.isEmpty()) {
            EXPECT_EQ(rows[0].title, title);
            EXPECT_EQ(rows[0].detail, QStringLiteral("대기삭제(자동)"));
            EXPECT_EQ(rows[0].chtNo, held);
        }
        // With `posNo` 5 the slip saved here has the same number but belongs to this counter, so
        // it must stay open. Matching on the number alone would close the wrong slip.
        const bool ownClosed = c.posNo == 0;
        EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 1")), ownClosed ? 1 : 0);
        // Offline the main database's copy waits in the queue with the sale.
        EXPECT_EQ(posRows(QStringLiteral("WatCloseCs"), QStringLiteral("WclWatPosNo = ? AND WclChtNo = ?"),
                          {c.posNo == 0 ? kPosNo : c.posNo, held}),
                  c.offline ? 1 : 0);
        // The link to the held slip ends with the payment, so the next sale does not take the same
        // slip along.
        EXPECT_TRUE(gsWdpDate.isEmpty());
        EXPECT_EQ(giWdpChtNo, 0);
        EXPECT_TRUE(wdpChtNo.isEmpty());
    }
}

TEST_P(PayRun, AResumedSaleOpensWithItsApprovedCardSlotsAndEndsTheResume)
{
    const struct {
        int card1, card2;
    } cases[] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card1 * 10 + c.card2);
        goMainConn.execute(QStringLiteral("DELETE FROM PosLogs"));
        buildSale(QStringLiteral("101010"), 2);
        payCards(c.card2 == 1);
        SavePendingSale(1, c.card1, c.card2);
        const int chtNo = PanChitCsBuf.GoPctChtNo;
        // The buffers are emptied after the number is noted, so what the dialog sees must have
        // come from the stored pending sale.
        ClearPanChitCs();
        ClearPanGodsCs();
        // 7 is neither of the expected values. A match with 0 or 1 therefore proves that the
        // resume set both flags, also where a slot is not approved.
        giCashCard1Done = giCashCard2Done = 7;
        int seen1 = -1, seen2 = -1, seenResume = -1, seenChtNo = -1;
        cashDialog = [&] {
            seen1 = giCashCard1Done;
            seen2 = giCashCard2Done;
            seenResume = giCashResume;
            seenChtNo = PanChitCsBuf.GoPctChtNo;
            EXPECT_EQ(giCashMode, 0);
            EXPECT_EQ(PanChitCsBuf.GiPctCommit, 0);
        };
        gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };  // as the sales screen wires it
        ASSERT_TRUE(ResumeSaleAtStart());
        gSdiStartHooks = SdiStartHooks{};
        EXPECT_EQ(seen1, c.card1);
        EXPECT_EQ(seen2, c.card2);
        EXPECT_EQ(seenResume, 1);
        EXPECT_EQ(seenChtNo, chtNo);
        EXPECT_EQ(giCashResume, 0);
        EXPECT_EQ(giPayBusy, 0);
        EXPECT_EQ(logTexts(9), (QStringList{QStringLiteral("9 계산시작|미결"), QStringLiteral("9 계산취소|")}));
    }
}

// The sale's copy goes with its "계산완결" row, as the payment window writes it: another counter
// finds the receipt of a sale paid in a resumed window by it.
TEST_P(PayRun, APaidResumedSaleIsJournalledWithItsCopyAndClearsTheScreen)
{
    buildSale(QStringLiteral("101010"), 1);
    SavePendingSale(1, 0, 0);
    putSale(1);  // the screen of the new run shows something already
    payInDialog();
    ResumeOpenSale();
    const std::vector<LogRow> rows = logRows(9);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].title, QStringLiteral("계산완결"));
    EXPECT_TRUE(rows[1].snapshot);
    EXPECT_EQ(giLastChtNo, rows[1].chtNo);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(PendingSaleCommit(), -1);
}

TEST_P(PayRun, AResumedSaleKeepsTheIdentityOfItsFirstAttempt)
{
    // The write's look-up on the main database finds the sale by its write time, whatever the
    // clock says at the resume and whether or not a write of it had begun.
    for (const int commit : {10, kSaleWriteBegun + 10, kSaleOutcomeUnknown + 10}) {
        SCOPED_TRACE(commit);
        buildSale(QStringLiteral("101010"), 1);
        const QString first = PanChitCsBuf.GsPctWrtTime;
        SavePendingSale(1, 1, 0);
        // The commit state is written straight into the pending row, which gives all three states
        // without having to break off a real write.
        goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctCommit = ? WHERE PctYear = 0"), {commit});
        // The sale was built with 101010. If the resume stamped it anew, the dialog would see
        // 142536 instead.
        setWorkClock(QStringLiteral("142536"));
        QString seen;
        cashDialog = [&] { seen = PanChitCsBuf.GsPctWrtTime; };
        ResumeOpenSale();
        EXPECT_EQ(seen, first);
        EXPECT_NE(seen, QStringLiteral("142536"));
    }
}

TEST_P(PayRun, ACreditPaymentOfflineNeedsTheSlipStillWaitingInThePosDatabase)
{
    TwoDatabases::goOffline();
    buildSale(QStringLiteral("101010"), 1);
    // The whole total is put on credit, so the zero seen later in the dialog shows that
    // `PayCreditDeposit` cleared the amount before opening it.
    PanChitCsBuf.GcPctOisang = PanChitCsBuf.GcPctHab;
    ASSERT_EQ(WritePanSale(), 1);
    const QString date = PanChitCsBuf.GsPctDate;
    const int chtNo = PanChitCsBuf.GoPctChtNo;

    gsPanHelpChit = date;
    giPanHelpChtNo = chtNo + 1;  // no such slip waits
    PayCreditDeposit();
    EXPECT_EQ(cashShown, 0);
    EXPECT_EQ(sale->errors, (std::vector<QString>{QStringLiteral("* 판매전표 미전송분 없음 [오프라인] !")}));

    giPanHelpChtNo = chtNo;
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    int mode = 0;
    Currency credit(-1);
    cashDialog = [&] {
        mode = giCashMode;
        credit = PanChitCsBuf.GcPctOisang;
    };
    PayCreditDeposit();
    EXPECT_EQ(cashShown, 1);
    EXPECT_EQ(mode, -2);
    EXPECT_TRUE(credit.isZero());
    EXPECT_EQ(logTexts(9), (QStringList{QStringLiteral("9 계산시작|외입"), QStringLiteral("9 계산취소|")}));
}

TEST_P(PayRun, AReturnIsPaidNegatedWithoutTouchingTheScreen)
{
    buildSale(QStringLiteral("101010"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    const QString date = PanChitCsBuf.GsPctDate;
    const int chtNo = PanChitCsBuf.GoPctChtNo;
    const Currency total = PanChitCsBuf.GcPctHab;
    GdsLineClear(0);
    // An unrelated sale on the screen, recognised by key 555. The return works from the slip
    // buffers and must leave this line in place.
    SaleRecorder::putLine(1, 555, QStringLiteral("8801000000555"), 1, 500);
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    Currency seen;
    cashDialog = [&] {
        EXPECT_EQ(giCashMode, -1);
        seen = PanChitCsBuf.GcPctHab;
        PanChitCsBuf3 = PanChitCsBuf;
    };
    PayReturnSlip();
    EXPECT_EQ(seen, -total);
    EXPECT_EQ(logTexts(9), (QStringList{QStringLiteral("9 계산시작|반품"), QStringLiteral("9 계산취소|")}));
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs")), 0);
    EXPECT_EQ(gSaleLines[1].gcLineGdsKey, Currency(555));
    EXPECT_TRUE(sale->wav.empty());
}

TEST_P(PayRun, AFailingDialogNeitherBlocksPaymentsNorLeavesTheCopy)
{
    putSale(1);
    cashDialog = [] { throw std::runtime_error("dialog failed"); };
    // The exception must reach the caller, yet the busy flag and the payment copy are still
    // cleaned up on the way out.
    EXPECT_THROW(StartPayment(), std::runtime_error);
    EXPECT_EQ(giPayBusy, 0);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs")), 0);
    // The second start runs without a script and just cancels. `cashShown` reaches 2 only if the
    // failed payment released the busy flag.
    cashDialog = nullptr;
    StartPayment();
    EXPECT_EQ(cashShown, 2);
}

// The customer display's payment panel: off when the dialog opens and off again however it ends,
// so the next customer never sees the last one's amounts.
TEST_P(PayRun, TheDisplaysPaymentPanelIsOffBeforeAndAfterTheDialog)
{
    enum class End { Paid, Cancelled, Failed };
    for (const End end : {End::Paid, End::Cancelled, End::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        GdsLineClear(0);
        putSale(1);
        if (end == End::Paid)
            payInDialog();
        // The paying script is copied before `cashDialog` is replaced, since the new lambda would
        // otherwise call itself. It is empty for the cancelled and failed endings, because the
        // previous pass resets `cashDialog`.
        const std::function<void()> pay = cashDialog;
        int onAtOpen = -1;
        cashDialog = [&] {
            onAtOpen = giDspCashOn;
            giDspCashOn = 1;  // the cashier entered an amount
            if (end == End::Failed)
                throw std::runtime_error("dialog failed");
            if (pay)
                pay();
        };
        giDspCashOn = 1;  // left on by an earlier dialog
        if (end == End::Failed)
            EXPECT_THROW(StartPayment(), std::runtime_error);
        else
            StartPayment();
        EXPECT_EQ(onAtOpen, 0);
        EXPECT_EQ(giDspCashOn, 0);
        EXPECT_EQ(CountSaleLines(), end == End::Paid ? 0 : 1);
        cashDialog = nullptr;
    }
}

TEST_P(PayRun, AStartWhileThePaymentIsOpenIsIgnored)
{
    putSale(1);
    int nested = -1;
    cashDialog = [&] {
        // The open dialog is already counted here, so the difference covers the nested start
        // alone: 0 if it was ignored, 1 or more if it opened another dialog.
        const int before = cashShown;
        StartPayment();  // a second Enter while the dialog closes
        nested = cashShown - before;
    };
    StartPayment();
    EXPECT_EQ(nested, 0);
    // One start and one cancel row: the ignored start leaves no trace in the journal.
    EXPECT_EQ(logRows(9).size(), 2u);
}

KORVANE_INSTANTIATE_ENGINES(PayRun);
