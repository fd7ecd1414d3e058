// The money paths judged by the column oracle (support/ColumnOracle.h): first the oracle itself,
// which must agree with sales written as they should be and name every column a main row holds
// differently; then a table of paths x faults x next actions on both engines.
//
// Each case runs on a fresh counter and shop: the path once without a fault, then again with the
// fault armed at one step of its first "기록" (the steps and commits of the path's write are
// learnt from a run of it without a fault), then what the cashier does next, then the next start
// and the send as any day ends. Its verdict
// is the oracle's alone, with the ledger of what the cashier was told and what the fake terminals
// approved. Cases that fail on the code of today carry knownOpen: they are skipped with the reason
// (the case runs and its findings are printed), and a knownOpen case that passes fails the test
// so that its flag is removed.

#include "backoffice/untPanHelp.h"
#include "backoffice/untWatHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "counter/untEntryFKeys.h"
#include "counter/untEntryKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "counter/untSlipRestore.h"
#include "foundation/untDbConnect.h"
#include "foundation/untGetSetup5.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/untCardTender.h"
#include "payment/untCash.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "platform/SystemTestSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "records/untCdeType_Goods.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untReturnLink.h"
#include "sale/untSaleTotals.h"
#include "support/ColumnOracle.h"
#include "support/EventWait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

using namespace salewrite;
using namespace sdirun;

namespace {

class MoneyOracle : public SdiRunTest {};

QString joined(const QStringList& lines) { return lines.join(QStringLiteral("\n")); }

// Lines 1..n on the screen with goods keys base + n (price 1000 + n): the sale is known by them.
void ringUp(qint64 base, int lines)
{
    Currency total;
    for (int n = 1; n <= lines; ++n) {
        SaleRecorder::putLine(n, base + n, QStringLiteral("88020000%1").arg(base + n, 5, 10, QChar(u'0')), 1, 1000 + n);
        total += Currency(1000 + n);
    }
    gcTotHab = total;
}

// salewrite::buildSale with goods of its own.
void buildKeyedSale(const QString& hhmmss, qint64 base, int lines)
{
    buildSale(hhmmss, lines);
    ringUp(base, lines);
    ScreenToPanChit();
    PanChitCsBuf3 = PanChitCsBuf;
}

}  // namespace

// Three sales written by the writer (cash with a cash receipt, one card, two cards) agree with the
// oracle; each main column changed afterwards is named, each row missing or doubled is counted.
TEST_P(MoneyOracle, AgreesWithWrittenSalesAndNamesEveryColumnThatDiffers)
{
    buildKeyedSale(QStringLiteral("090000"), 100, 2);
    payCash(Currency(2003));
    PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("R1");
    ASSERT_EQ(WritePanSale(), 1);
    buildKeyedSale(QStringLiteral("091000"), 200, 3);
    payCards(false);
    PanChitCsBuf.GsPctCmitNo1 = QStringLiteral("30011111");
    ASSERT_EQ(WritePanSale(), 1);
    buildKeyedSale(QStringLiteral("092000"), 300, 2);
    payCards(true);
    ASSERT_EQ(WritePanSale(), 1);
    oracle::Ledger ledger;
    ledger.cardApprovals = {QStringLiteral("30011111"), QStringLiteral("30012345"), QStringLiteral("30067890")};
    ledger.receiptApprovals = {QStringLiteral("R1")};
    ledger.sales = {{101, false, oracle::Ledger::Told::Paid, {}}};
    ASSERT_EQ(joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger)).toStdString(), "");

    const struct {
        const char* change;  // on main
        const char* named;   // in a mismatch
    } cases[] = {
        {"UPDATE PanChit SET PctRGum = PctRGum + 1 WHERE PctWrtTime = '090000'", "PanChit of slip"},
        {"UPDATE PanChit SET PctMoney = PctMoney + 1 WHERE PctWrtTime = '090000'", ".PctMoney: expected"},
        {"UPDATE PanChit SET PctPsnKey = 8", ".PctPsnKey: expected [7]"},
        {"UPDATE PanChit SET PctTrsKey = 0", ".PctTrsKey: expected [8800000000]"},
        {"UPDATE PanChit SET pctSss5 = 0 WHERE PctWrtTime = '090000'", ".PctSss5: expected [1]"},
        {"UPDATE PanChit SET PctGamyNo = '0034+0012' WHERE PctWrtTime = '092000'", ".PctGamyNo: expected [0012+0034]"},
        {"UPDATE PanChit SET PctCmitNo = 'X' WHERE PctWrtTime = '091000'", ".PctCmitNo: expected [30011111]"},
        {"UPDATE PanList SET PclGum05 = 100", ".PclGum05: expected [0]"},
        {"UPDATE PanCard SET PcdCardGum = PcdCardGum + 1 WHERE PcdSeqNo = 2", "PanCard 2 of slip"},
        {"DELETE FROM PanCard WHERE PcdSeqNo = 2", "PanCard of slip"},
        {"UPDATE PanGods SET PcgGum = PcgGum + 1 WHERE PcgSeqNo = 2", "PanGods 2 of slip"},
        {"DELETE FROM PanGods WHERE PcgSeqNo = 3", "lines on main, 3 in the journal"},
        {"UPDATE PanMoney SET PmoTax = PmoTax - 1", "PanMoney R1 of slip"},
        {"DELETE FROM PanMoney", "cash receipt R1: in the journal 1 times, on main 0 times"},
        {"DELETE FROM PanChit WHERE PctWrtTime = '090000'", "on main 0 times"},
        {"UPDATE PanChit SET PctWrtTime = '093000' WHERE PctWrtTime = '091000'", "on main 0 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        db::Transaction t(goMainConn);
        goMainConn.execute(QString::fromLatin1(c.change));
        const QString found = joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger));
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.named))) << found.toStdString();
    }
    // Nothing changed stays: the changes were rolled back.
    EXPECT_EQ(joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger)).toStdString(), "");

    // The ledger: a sale told paid must be on both, one told not paid on neither, an approval
    // the agent gave with its sale or told.
    ledger.sales = {{101, false, oracle::Ledger::Told::NotPaid, QStringLiteral("the cash sale")},
                    {999, false, oracle::Ledger::Told::Paid, QStringLiteral("a sale never written")}};
    ledger.cardApprovals << QStringLiteral("C9");
    const QString found = joined(oracle::checkExactlyOnce(goPosConn, goMainConn, kPosNo, ledger));
    for (const char* named :
         {"the cash sale (told not paid): on main 1 times", "a sale never written (told paid): on main 0",
          "card approval C9: in the journal 0 times"})
        EXPECT_TRUE(found.contains(QString::fromUtf8(named))) << named << "\n" << found.toStdString();
    ledger.toldUnbooked << QStringLiteral("C9");
    EXPECT_FALSE(
        joined(oracle::checkExactlyOnce(goPosConn, goMainConn, kPosNo, ledger)).contains(QStringLiteral("C9")));
}

KORVANE_INSTANTIATE_ENGINES(MoneyOracle);

// ---------------------------------------------------------------- the table of money paths

namespace {

enum class Path {
    Cash,            // a sale paid in cash
    Card,            // a sale paid by one card
    Mixed,           // two cards, cash, internal use, vouchers of the shop and of others, points, coins kept
    CashReceipt,     // a cash sale with a cash receipt (F11)
    Return,          // the return of a sale paid by card and cash with a receipt: both cancelled
    Credit,          // a sale booked on credit (Ins)
    DepositCash,     // a credit slip paid in cash (Ins on an empty sale)
    DepositCard,     // ... by card
    DepositReceipt,  // ... in cash with a cash receipt
    SlipReceipt,     // a cash receipt issued for a stored slip (F7)
    SlipWithdraw,    // the receipt of a stored slip withdrawn (F7 again)
    HeldOwn,         // a sale held on this counter, recalled and paid
    Copy,            // after the failure the sale is paid again and the counter dies in the window; the
                     // next start's resume is closed unpaid and the payment copy recalled and paid
};

// Where the fault strikes in the first "기록": relative to the commits of the path's write.
enum class Fault {
    FailFirst,            // the write's first statement fails
    FailMain,             // the statement before the main commit fails
    FailMainCommit,       // the main commit fails
    LandedMainCommit,     // the main commit happens, its answer is lost
    LostMainCommit,       // the main commit's answer is lost before it reaches the server
    FailJournal,          // the first statement after the main commit fails
    FailJournalCommit,    // the journal's commit fails after main's
    LandedJournalCommit,  // the journal's commit happens, its answer is lost
    KillMainCommit,       // the counter dies before the main commit
    KillAfterMainCommit,  // ... right after the main commit
    KillJournalCommit,    // ... before the journal's commit
    EveryStep,            // every statement fails, every commit is lost either way (one case each)
    // The second card goes to the IC program (tests/peers/ic_program), the first being approved
    // and kept with the sale; the counter ends while the program works, and the program answers
    // while the counter is down:
    IcApprovedWhileDown,  // ... with an approval (the customer is charged)
    IcRefusedWhileDown,   // ... with a refusal (nothing is charged)
    IcPendingAtStart,     // ... only after the next start, with an approval
    // The card goes to the IC program and its window is left while the program works; the sale
    // is held (PgDn), recalled (PgDn again, from the held list) and paid:
    IcHeldApproved,  // the program approves while the sale is held
    IcHeldRefused,   // ... refuses while the sale is held (the card is tried again, then cash)
    IcHeldLate,      // ... approves only after the recall, while the recalled sale's card waits
};

enum class Next {
    Retry,         // "기록" again in the same window, nothing changed
    Tender,        // 500 won moved to internal use in the same window, then "기록"
    Screen,        // the window closed, the payment started again (Space, Ins, F7)
    RestartSame,   // the program ends and starts again under the same cashier
    RestartOther,  // ... under another cashier
    Timer,         // the window closed; the screen's timer runs; then the sale is paid if still there
    Offline,       // the counter goes offline, "기록" again there; back online, the send
    Receipt,       // a cash receipt asked (F11) in the same window, then "기록"
    SignFlip,      // the window closed, every line's sign flipped ("+-") on the screen, then Space
    // The counter is started again and the resume of the left payment fails ("기록" refused by the
    // database, the window closed); then the cashier, who still holds the customer's goods:
    LeftSpace,    // rings them up again and pays them (Space)
    LeftIns,      // ... books them on credit (Ins)
    LeftPgDn,     // ... holds them and recalls them (PgDn twice), then pays them
    LeftSign,     // flips the signs of what the screen shows ("+-"), then pays
    LeftRestart,  // starts the counter again (its resume works now), then pays what the screen shows
    LeftReturn,   // F12 (refused while goods are on the screen), then pays
    LeftEsc,      // Esc (the grid), then pays
    // After F7 (its write failed or not) the customer brings the sale back: F12 on the stored slip,
    // its window cancels the receipt that stands; F12 again after whatever was told.
    ThenReturn,
    // The counter is started again and its resume of the left payment fails at its first step (the
    // read of its goods refused by the database): the screen shows no goods. The cashier scans the
    // customer's goods again while that read still fails; the database then answers again, and
    // the cashier:
    FirstSpace,    // pays (Space)
    FirstIns,      // books them on credit (Ins)
    FirstSign,     // flips the signs ("+-"), then pays
    FirstPgDn,     // holds and recalls (PgDn twice), then pays
    FirstReturn,   // F12, then pays
    FirstRestart,  // starts the counter again, then pays what the screen shows
};

struct PathCase {
    Path path;
    Fault fault;
    Next next;
    const char* knownOpen = nullptr;  // why this case fails on the code of today
};

const char* nameOf(Path p)
{
    static const char* const names[] = {
        "cash",          "card",         "mixed",        "cash+receipt",    "return",
        "credit",        "deposit-cash", "deposit-card", "deposit-receipt", "slip-receipt",
        "slip-withdraw", "held-own",     "copy"};
    return names[static_cast<int>(p)];
}
const char* nameOf(Fault f)
{
    static const char* const names[] = {"fail-first",
                                        "fail-main",
                                        "fail-main-commit",
                                        "landed-main-commit",
                                        "lost-main-commit",
                                        "fail-journal",
                                        "fail-journal-commit",
                                        "landed-journal-commit",
                                        "kill-main-commit",
                                        "kill-after-main-commit",
                                        "kill-journal-commit",
                                        "every-step",
                                        "ic-approved-while-down",
                                        "ic-refused-while-down",
                                        "ic-pending-at-start",
                                        "ic-held-approved",
                                        "ic-held-refused",
                                        "ic-held-late"};
    return names[static_cast<int>(f)];
}
const char* nameOf(Next n)
{
    static const char* const names[] = {"retry",      "tender",      "screen",       "restart-same", "restart-other",
                                        "timer",      "offline",     "receipt",      "sign-flip",    "left-space",
                                        "left-ins",   "left-pgdn",   "left-sign",    "left-restart", "left-f12",
                                        "left-esc",   "then-return", "first-space",  "first-ins",    "first-sign",
                                        "first-pgdn", "first-f12",   "first-restart"};
    return names[static_cast<int>(n)];
}

bool isDeposit(Path p) { return p == Path::DepositCash || p == Path::DepositCard || p == Path::DepositReceipt; }
bool isSlipReceipt(Path p) { return p == Path::SlipReceipt || p == Path::SlipWithdraw; }

// The day the credit slips are paid and the stored slips get their receipts: the next day.
const QString kNextDay = QStringLiteral("20261213");
constexpr int kOtherCashier = 8;
constexpr int kCustomer = 5501;

class MoneyPaths : public SdiRunTest {
protected:
    void TearDown() override
    {
        stopIc();
        db::fault::disarm();
        db::setFaultHook({});
        gfnShowMessage = {};
        gSdiStartHooks = {};
        PosBnsMnySel = PosBnsJumsu = PosBnsMoney = 0;
        PosBnsMoneyPoint = Currency();
        SdiRunTest::TearDown();
    }

    // A fresh counter and shop, the fake terminals and windows wired. The databases made for the
    // test are emptied back to what they held when made (much cheaper than making them again);
    // when a table that came with rows changed, they are made again.
    void fresh()
    {
        stopIc();
        db::fault::disarm();
        db::setFaultHook({});
        gfnShowMessage = {};
        gSdiStartHooks = {};
        if (made_.empty()) {
            made_ = {rowsOfTables(goMainConn), rowsOfTables(goPosConn)};
        } else {
            if (goMainConn.isAliasOf(goPosConn))
                goMainConn.open(dbs_->mainText());
            if (!emptied(goMainConn, made_[0]) || !emptied(goPosConn, made_[1])) {
                SdiRunTest::TearDown();
                SdiRunTest::SetUp();
                made_ = {rowsOfTables(goMainConn), rowsOfTables(goPosConn)};
            }
            giDbOnLine = 1;
            giKibMultiTable = 0;
            giCashMode = 0;
            gSaleWriteHooks = {};
            ResetJournal();
            wire();
        }
        ledger = {};
        seen.clear();
        caseFaults_.clear();
        jobs = 0;
        gfnShowMessage = [this](const QString& text) { seen << text; };
        gPaymentHooks.showCardFrm = [this] {
            giSetVanCardNo = QStringLiteral("5409901234561234");
            giSetVanCardCmitNo = QStringLiteral("C%1").arg(++jobs);
            giSetVanCardCmitDate = gsWorkDate;
            ledger.cardApprovals << giSetVanCardCmitNo;
            giCardOk = 1;
        };
        gPaymentHooks.showMoneyFrm = [this] {
            giSetVanMoneyExecute = giSetVanMoneyHab > Currency() ? 0 : 1;
            RecordVanJob(VanJob::Money, VanRoute::ApprovalWindow);
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = QStringLiteral("R%1").arg(++jobs);
            giSetVanMoneyCmitDate = gsWorkDate;
            ledger.receiptApprovals << giSetVanMoneyCmitNo;
            VanJobAnswered(1);
            giMoneyOk = 1;
        };
        gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
        gSdiLaunchers.showWatHelp = [this] {
            const db::Recordset rs =
                goPosConn.query(QStringLiteral("SELECT WctDate, WctChtNo FROM WatChitCs WHERE WctYear <> 0 AND WctSss9 "
                                               "= ? ORDER BY WctChtNo DESC"),
                                {recallCopy_ ? 2 : 0});
            if (rs.Eof())
                return;
            gsWatHelpChit = db::fieldText(rs.rows().front().value(0));
            giWatHelpChtNo = db::fieldInt(rs.rows().front().value(1));
        };
        yesNoAnswer = 1;
        cashDialog = [this] { dialog(); };
        // A customer whose points pay 1 won each and who keeps the change below 100 won.
        for (db::Connection* c : {&goPosConn, &goMainConn})
            testsupport::addRow(*c, QStringLiteral("CstCode"),
                                {{QStringLiteral("CcdKey"), kCustomer},
                                 {QStringLiteral("CcdNo"), kCustomer},
                                 {QStringLiteral("CcdName"), QStringLiteral("단골")},
                                 {QStringLiteral("CcdDegree"), 1},
                                 {QStringLiteral("CcdJumsu"), 50000}});
        PosBnsMnySel = 1;
        PosBnsJumsu = 1;
        PosBnsMoney = 1;
        PosBnsMoneyPoint = Currency(1);
    }

    static std::map<QString, int> rowsOfTables(db::Connection& c)
    {
        std::map<QString, int> rows;
        for (const QString& t : c.tables())
            rows[t] = countRows(c, t);
        return rows;
    }
    // Every table that was made empty emptied again; false when one made with rows changed.
    static bool emptied(db::Connection& c, const std::map<QString, int>& made)
    {
        db::Transaction t(c);
        for (const auto& [table, rows] : made) {
            if (rows == 0)
                c.execute(QStringLiteral("DELETE FROM ") + table);
            else if (countRows(c, table) != rows)
                return false;
        }
        t.commit();
        return true;
    }

    // ------------------------------------------------------------ the payment window

    // "기록"; a write that throws is the error the window shows.
    bool press()
    {
        // The return after F7 keeps the receipt box as the window checks it: the receipt that
        // stands is cancelled.
        const bool returnAfterF7 = next_ == Next::ThenReturn && gCash.mode == -1;
        try {
            if (CashWriteExecute(returnAfterF7 && gCash.moneyChkChecked, true) == CashWriteResult::Written) {
                told(Told::Paid);
                if (returnAfterF7)
                    returnTold_ = Told::Paid;
                return true;
            }
        } catch (const std::exception& e) {
            seen << QString::fromUtf8(e.what());
            if (returnAfterF7 && returnTold_ != Told::Paid)
                returnTold_ = Told::Unknown;
        }
        return false;
    }
    // The path's tenders in the open window.
    void tender()
    {
        PaymentSplit split(gCash);
        switch (path_) {
        case Path::Card:
        case Path::DepositCard:
            card(0, gCash.gcCashHab);
            if (icRefused_ && gCash.giCashCard1Ok != 1) {
                // The card refused: the customer pays in cash.
                split.leaveCard(0, Currency());
                split.leaveReceived(gCash.gcCashInMoney);
            }
            return;
        case Path::Mixed:
            card(0, Currency(1000));
            card(1, Currency(1000));
            split.leaveCSobi(Currency(300));
            split.leaveVoucher(true, Currency(200));
            split.leaveVoucher(false, Currency(100));
            split.leavePoint(Currency(200));
            split.leaveReceived(Currency((gCash.gcCashInMoney.wholePart() / 1000 + 1) * 1000));
            split.coinToggle(0);  // the change below 100 won kept as points
            return;
        case Path::Return:
            return;  // the cancels run at "기록"
        case Path::CashReceipt:
        case Path::DepositReceipt:
            split.leaveReceived(gCash.gcCashInMoney);
            gCash.gcCashMnyHab = gCash.gcCashMoney;
            CashMoneyExecute();
            return;
        default:
            split.leaveReceived(gCash.gcCashInMoney);
            return;
        }
    }
    static void card(int slot, Currency amount)
    {
        if ((slot == 0 ? gCash.giCashCard1Ok : gCash.giCashCard2Ok) == 1)
            return;  // approved before the window was closed: it stands
        PaymentSplit split(gCash);
        split.enterCard(slot);
        split.leaveCard(slot, amount);
        (slot == 0 ? gCash.gcCashCardHab1 : gCash.gcCashCardHab2) = slot == 0 ? gCash.gcCashCard1 : gCash.gcCashCard2;
        CashCardExecute(slot);
    }
    // The payment window as the case plays it: its first opening takes the tenders, the fault
    // strikes at "기록", and what follows in the window is the case's next action; any later
    // opening (the screen, a resume) is paid with the tenders it shows.
    void dialog()
    {
        if (dieInWindow_) {
            dead_ = true;
            throw std::runtime_error("the counter died in the payment window");
        }
        CashOpen();
        if (closeResume_ && giCashNoClose == 0)
            return;  // Esc
        if (failResume_ && giCashResume == 1) {
            // The resume's "기록" fails on a database error; the window is closed.
            failResume_ = false;
            db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
            press();
            db::fault::disarm();
            if (giCashNoClose == 0)
                return;
        }
        if (!armed_) {
            if (!gCash.frozen && giCashResume == 0) {
                tender();
            } else if (!gCash.frozen) {
                if (icCase_)
                    resumedSecondCard();
                if (gCash.gcCashInMoney > Currency())
                    PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
            }
            for (int n = 0; n < 3 && !press(); ++n) {}
            return;
        }
        tender();
        const bool paid = pressArmed();
        if (paid || dead_)
            return;
        switch (next_) {
        case Next::Retry:
            for (int n = 0; n < 3 && !press(); ++n) {}
            return;
        case Next::Tender:
            if (gCash.mode != -1)
                PaymentSplit(gCash).leaveCSobi(Currency(500));
            for (int n = 0; n < 3 && !press(); ++n) {}
            return;
        case Next::Offline:
            TwoDatabases::goOffline();
            for (int n = 0; n < 3 && !press(); ++n) {}
            return;
        case Next::Receipt:
            if (gCash.mode != -1 && gCash.gcCashMoney > Currency()) {
                gCash.gcCashMnyHab = gCash.gcCashMoney;
                CashMoneyExecute();
            }
            for (int n = 0; n < 3 && !press(); ++n) {}
            return;
        case Next::Screen:
        case Next::Timer:
        case Next::SignFlip:
            // A window that holds an approval is left only through "기록".
            for (int n = 0; n < 3 && gCash.giCashNoClose == 1 && !press(); ++n) {}
            return;
        default:
            return;  // the program ends with the window open
        }
    }
    // The first "기록" with the fault armed.
    bool pressArmed()
    {
        arm();
        const bool paid = press();
        db::fault::disarm();
        armed_ = false;
        return paid;
    }
    void arm()
    {
        if (action_ != db::fault::Action::Kill) {
            db::fault::arm(phase(), step_, action_);
            return;
        }
        // The counter dies at the step (before it, or right after its commit): from then on
        // nothing of it reaches a database, until it starts again. The step is counted in the
        // phase's run that starts after the arming.
        started_ = false;
        db::setFaultHook([this](const db::Connection&, db::FaultStep at, const QString&) {
            const int k = db::fault::stepsOf(phase());
            if (!started_ && at == db::FaultStep::Statement && k == 1)
                started_ = true;
            if (started_ && !dead_) {
                if (killAfterCommit_)
                    dead_ = at == db::FaultStep::Committed && k == step_;
                else
                    dead_ = (at == db::FaultStep::Statement && k == step_) ||
                            (at == db::FaultStep::Commit && k + 1 == step_);
            }
            if (dead_)
                throw db::DbError(QStringLiteral("the counter died"));
        });
    }
    // A path without a window (Ins, F7): the fault armed around the whole of it.
    void armedAround(const std::function<void()>& work)
    {
        const bool armed = armed_;
        if (armed)
            arm();
        work();
        if (armed) {
            db::fault::disarm();
            armed_ = false;
        }
    }
    QString phase() const
    {
        return isSlipReceipt(path_) ? QStringLiteral("cash-receipt-write") : QStringLiteral("sale-write");
    }

    // ------------------------------------------------------------ the paths

    enum class Told { Paid, Unknown, NotPaid };
    void told(Told t)
    {
        if (t == Told::Paid || told_ == Told::Unknown)
            told_ = t;
        if (t == Told::Paid)  // what was paid: a sale, or its goods given back (signs flipped)
            paidBack_ = PanChitCsBuf.GcPctHab < Currency();
    }

    // Goods base + 1 .. base + 3 on the screen at `time`.
    void ring(qint64 base, const QString& time)
    {
        setWorkClock(time);
        ringUp(base, path_ == Path::Mixed ? 3 : 2);
        if (path_ == Path::Mixed)
            CstCodeBuf.GcCcdKey = Currency(kCustomer);  // who pays with points and keeps coins
    }
    void payScreen() { StartPayment(); }
    void creditFromScreen()
    {
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        const std::size_t errors = sale->errors.size();
        CreditSale();
        const bool refused = std::find(sale->errors.begin() + static_cast<std::ptrdiff_t>(errors), sale->errors.end(),
                                       CreditWriteFailedText) != sale->errors.end();
        if (refused)
            told(Told::NotPaid);
        else if (CountSaleLines() == 0)
            told(Told::Paid);
    }
    // A stored sale of goods `base` paid in cash at `time` (card and receipt for a return),
    // whose date and number are kept for the path.
    void storedSale(qint64 base, const QString& time, bool forReturn)
    {
        ring(base, time);
        const Path was = path_;
        path_ = forReturn ? Path::Mixed : Path::Cash;
        if (forReturn)
            cashDialog = [this] {
                CashOpen();
                card(0, Currency(1000));
                PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
                gCash.gcCashMnyHab = gCash.gcCashMoney;
                CashMoneyExecute();
                press();
            };
        const Told before = told_;
        payScreen();
        told_ = before;
        cashDialog = [this] { dialog(); };
        path_ = was;
        stored_ = {gsLastChitDate, giLastChtNo};
        ledger.sales.push_back(
            {base + 1, false, oracle::Ledger::Told::Paid, QStringLiteral("stored sale %1").arg(base)});
    }
    // A credit slip of goods `base` booked at `time` on the day before.
    void storedCredit(qint64 base, const QString& time)
    {
        ring(base, time);
        const Told before = told_;
        creditFromScreen();
        told_ = before;
        stored_ = {gsLastChitDate, giLastChtNo};
        ledger.sales.push_back(
            {base + 1, false, oracle::Ledger::Told::Paid, QStringLiteral("credit slip %1").arg(base)});
    }
    void nextDay(const QString& time)
    {
        gsWorkDate = kNextDay;
        giWorkDay = 13;
        gsWorkTime = time;
    }
    void depositOnStored(const QString& time)
    {
        nextDay(time);
        gsPanHelpChit = stored_.first;
        giPanHelpChtNo = stored_.second;
        if (ReadPanSlip(stored_.first, stored_.second, PanSlipJournal, PanChitCsFilter::All) != 1) {
            seen << QStringLiteral("the credit slip is not in the journal");
            return;
        }
        PayCreditDeposit();
    }
    void f7OnStored(const QString& time)
    {
        nextDay(time);
        gsPanHelpChit = stored_.first;
        giPanHelpChtNo = stored_.second;
        if (ReadPanSlip(stored_.first, stored_.second, PanSlipJournal, PanChitCsFilter::All) != 1) {
            seen << QStringLiteral("the slip is not in the journal");
            return;
        }
        const int printed = static_cast<int>(prints.size());
        const std::size_t errors = sale->errors.size();
        try {
            CashReceiptForSlip();
        } catch (const std::exception& e) {
            seen << QString::fromUtf8(e.what());
        }
        if (static_cast<int>(prints.size()) > printed && sale->errors.size() == errors)
            told(Told::Paid);
    }
    void returnStored(const QString& time)
    {
        nextDay(time);
        const QString entry = stored_.first.mid(2) + u'-' + QString::number(stored_.second);
        const SeekOutcome out = RunSeekPanel(5, entry, SeekSlipKind::None);
        if (!out.message.isEmpty())
            seen << out.message;
    }

    // What the path needs before its payment (a stored slip), with goods of base `base`.
    void prepare(qint64 base, const QString& time)
    {
        switch (path_) {
        case Path::Return:
        case Path::SlipReceipt:
        case Path::SlipWithdraw:
            storedSale(base, time, path_ == Path::Return);
            if (path_ == Path::SlipWithdraw) {
                const Told before = told_;
                f7OnStored(time);
                told_ = before;
                setWorkClock(time);
            }
            return;
        case Path::DepositCash:
        case Path::DepositCard:
        case Path::DepositReceipt:
            storedCredit(base, time);
            return;
        default:
            return;
        }
    }
    // The payment of the path (its first "기록" armed when armed_), of goods base `base`.
    void act(qint64 base, const QString& time)
    {
        told_ = Told::Unknown;
        switch (path_) {
        case Path::Return:
            again(time);
            return;
        case Path::Credit:
            ring(base, time);
            armedAround([this] { creditFromScreen(); });
            return;
        case Path::DepositCash:
        case Path::DepositCard:
        case Path::DepositReceipt:
            again(time);  // the fault waits for the window's "기록"
            return;
        case Path::SlipReceipt:
        case Path::SlipWithdraw:
            armedAround([this, &time] { f7OnStored(time); });
            return;
        case Path::HeldOwn:
            ring(base, time);
            HoldOrRecallSale();  // held
            HoldOrRecallSale();  // recalled from the list
            payScreen();
            return;
        case Path::Copy:
            ring(base, time);
            payScreen();
            if (told_ == Told::Paid || CountSaleLines() == 0)
                return;
            // Dead, the counter writes nothing more: nothing of the payment run is cleaned up.
            dieInWindow_ = true;
            db::setFaultHook([this](const db::Connection&, db::FaultStep, const QString&) {
                if (dead_)
                    throw db::DbError(QStringLiteral("the counter is gone"));
            });
            try {
                payScreen();
            } catch (const std::runtime_error&) {}
            dead_ = false;
            db::setFaultHook({});
            dieInWindow_ = false;
            // The next start: the resumed payment is closed, the copy recalled from the held list.
            closeResume_ = true;
            restartWith(7);
            closeResume_ = false;
            recallCopy_ = true;
            HoldOrRecallSale();
            recallCopy_ = false;
            if (CountSaleLines() > 0)
                payScreen();
            return;
        default:
            ring(base, time);
            payScreen();
            return;
        }
    }
    // The path again after the failure (Space, Ins, F7, the deposit picked again).
    void again(const QString& time)
    {
        switch (path_) {
        case Path::Return:
            returnStored(time);
            return;
        case Path::Credit:
            if (CountSaleLines() > 0)
                creditFromScreen();
            return;
        case Path::DepositCash:
        case Path::DepositCard:
        case Path::DepositReceipt:
            depositOnStored(time);
            return;
        case Path::SlipReceipt:
        case Path::SlipWithdraw:
            f7OnStored(time);
            return;
        default:
            setWorkClock(time);
            if (CountSaleLines() > 0)
                payScreen();
            return;
        }
    }
    // The program ends and starts again: nothing of memory is left; the start resumes what it
    // finds. A sale still not told paid is rung up again by the cashier and paid.
    void restartWith(int cashier)
    {
        dead_ = false;
        db::setFaultHook({});
        if (failLinesRead_)
            refuseLinesRead();
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        ForgetReturnedSales();
        ResetVanJobRun();
        gCash = CashContext{};
        giPayBusy = 0;
        giCashResume = 0;
        ClearPanChitCs();
        ClearPanMoneyCs();
        gcLogPsnKey = Currency(cashier);
        ResumeSaleAtStart();
    }
    void restart(int cashier, qint64 base, const QString& time)
    {
        const std::size_t errors = sale->errors.size();
        const qsizetype seenBefore = seen.size();
        restartWith(cashier);
        if (icCase_ && icApproves_) {
            // The start tells of the card job whose approval waits (or will come) for its sale.
            QStringList atStart = seen.mid(seenBefore);
            for (std::size_t i = errors; i < sale->errors.size(); ++i)
                atStart << sale->errors[i];
            icStartUntold_ = atStart.filter(QStringLiteral("승인")).isEmpty();
        }
        heardFinished(errors);
        if (told_ == Told::Paid || isSlipReceipt(path_) || path_ == Path::Return || isDeposit(path_))
            return;
        // Goods the start put back on the screen are that sale's: not rung up again.
        if (CountSaleLines() == 0)
            ring(base, time);
        if (path_ == Path::Credit)
            creditFromScreen();
        else
            payScreen();
    }
    // A sale finished by the program itself (a start, the timer) is told so: the customer's
    // payment is told paid.
    void heardFinished(std::size_t errorsBefore)
    {
        for (std::size_t i = errorsBefore; i < sale->errors.size(); ++i)
            for (const WrittenKind k :
                 {WrittenKind::Sale, WrittenKind::Credit, WrittenKind::Return, WrittenKind::CreditPayment})
                for (const FinishRoute r :
                     {FinishRoute::ScreenAttempt, FinishRoute::Parked, FinishRoute::LeftPayment, FinishRoute::Resumed})
                    if (sale->errors[i] == FinishedSaleText(k, r))
                        told(Told::Paid);
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            SettleOnTimer();
    }
    void backOnline()
    {
        goMainConn.open(dbs_->mainText());
        giDbOnLine = 1;
    }

    // One case on a fresh counter; returns the oracle's findings (empty: sound).
    QStringList play(Path path, int step, db::fault::Action action, bool afterCommit, Next next,
                     std::optional<Fault> ic = std::nullopt)
    {
        path_ = path;
        next_ = next;
        told_ = Told::Unknown;
        stayed_ = false;
        icStartUntold_ = false;
        armed_ = false;
        const qint64 warm = 100, base = 500;
        prepare(warm, QStringLiteral("090000"));
        act(warm, QStringLiteral("090500"));
        record(warm, QStringLiteral("the path without a fault"));
        if (told_ != Told::Paid)
            return {QStringLiteral("the path without a fault was not told paid: ") + seen.join(u'|')};
        const qsizetype firstApproval = ledger.receiptApprovals.size();
        prepare(base, QStringLiteral("100000"));
        step_ = step;
        action_ = action;
        killAfterCommit_ = afterCommit;
        armed_ = !ic;
        if (ic && !startIc(*ic))
            return {QStringLiteral("the IC program did not start")};
        try {
            act(base, QStringLiteral("100500"));
        } catch (const std::exception&) {
            if (!dead_)
                throw;  // a dead counter ends wherever it is; anything else is the test's fault
        }
        armed_ = false;
        if (icCase_ && icHeld_) {
            if (dead_ || CountSaleLines() == 0)
                return {QStringLiteral("the card window was not left while the IC program worked: ") + seen.join(u'|')};
            holdAndRecall();
        } else if (icCase_) {
            if (!dead_)
                return {QStringLiteral("the counter did not end while the IC program worked: ") + seen.join(u'|')};
            if (icFault_ == Fault::IcPendingAtStart) {
                if (ReadVanJobFlag(VanJob::Card) != 0)
                    return {QStringLiteral("the IC program answered before the start")};
            } else if (!icAnswered()) {
                return {QStringLiteral("the IC program never answered the card")};
            }
        }
        if (told_ != Told::Paid) {
            switch (next) {
            case Next::Retry:
            case Next::Tender:
            case Next::Receipt:
                if (path_ == Path::Credit || isSlipReceipt(path_))
                    again(QStringLiteral("100600"));
                break;
            case Next::SignFlip:
                if (CountSaleLines() > 0) {
                    ProcessBarcodeEntry(QStringLiteral("+-"));
                    RunQueuedEntries();
                }
                again(QStringLiteral("100600"));
                break;
            case Next::Screen:
                again(QStringLiteral("100600"));
                if (icCase_)
                    again(QStringLiteral("100700"));  // the payment key once more, after whatever was told
                break;
            case Next::RestartSame:
                restart(7, base, QStringLiteral("100600"));
                if (icCase_)
                    again(QStringLiteral("100700"));  // the payment key once more, after whatever was told
                break;
            case Next::RestartOther:
                restart(kOtherCashier, base, QStringLiteral("100600"));
                if (icCase_)
                    again(QStringLiteral("100700"));
                break;
            case Next::Timer:
                ticks(30);
                if (told_ != Told::Paid)
                    again(QStringLiteral("100600"));
                break;
            case Next::Offline:
                if (giDbOnLine == 1) {
                    TwoDatabases::goOffline();
                    again(QStringLiteral("100600"));
                }
                break;
            case Next::ThenReturn:
                break;  // the return follows, whatever F7 was told
            case Next::FirstSpace:
            case Next::FirstIns:
            case Next::FirstSign:
            case Next::FirstPgDn:
            case Next::FirstReturn:
            case Next::FirstRestart:
                afterFirstStepFails(base, QStringLiteral("100600"));
                break;
            default:
                afterFailedResume(base, QStringLiteral("100600"));
                break;
            }
        }
        if (next == Next::ThenReturn)
            returnAfterF7(base);
        // The day ends: back online, the next start, the timer, the send.
        if (giDbOnLine != 1)
            backOnline();
        restartQuietly();
        ticks(30);
        PanDataSend();
        const QStringList icJobsSent = icCase_ ? icJobs() : QStringList();
        if (icCase_ && icApproves_)
            for (const QString& job : icJobsSent)
                ledger.cardApprovals << QStringLiteral("IC") + job.mid(4);  // the program's approval number
        record(base, QStringLiteral("the case's payment"));
        QStringList found = oracle::judge(goPosConn, goMainConn, kPosNo, ledger);
        if (next == Next::ThenReturn)
            found << receiptsLeftStanding(ledger.receiptApprovals.mid(firstApproval));
        if (icCase_)
            found << icCharges(icJobsSent);
        if (stayed_)
            found << QStringLiteral("the goods stayed on the screen after the sale was told paid");
        found << caseFaults_;
        if (!found.isEmpty()) {
            QStringList shown = seen;
            for (const QString& e : sale->errors)
                shown << e;
            found << QStringLiteral("(the cashier read: %1)").arg(shown.join(QStringLiteral(" | ")));
        }
        return found;
    }
    // The start after the failure, whose resume of the left payment fails once (the window closed),
    // then the case's key. The cashier presses it again while the customer is not told paid, or
    // while the last thing read says that a payment is still left to finish; and once more after
    // whatever was told last. A sale told paid has left the screen.
    void afterFailedResume(qint64 base, const QString& time)
    {
        std::size_t errors = sale->errors.size();
        failResume_ = true;
        restartWith(7);
        failResume_ = false;
        heardFinished(errors);
        bool leftTold = false;
        if (next_ == Next::LeftRestart) {
            errors = sale->errors.size();
            restartWith(7);
            heardFinished(errors);
        }
        errors = sale->errors.size();
        if (next_ == Next::LeftSign && CountSaleLines() > 0) {
            ProcessBarcodeEntry(QStringLiteral("+-"));
            RunQueuedEntries();
        }
        if (next_ == Next::LeftReturn)
            PressEntryKey(platform::ui::vk::F1 + 11);  // F12
        if (next_ == Next::LeftEsc)
            PressEntryKey(platform::ui::vk::Escape);
        heardFinished(errors);
        const auto key = [&] {
            errors = sale->errors.size();
            if (CountSaleLines() == 0 && told_ != Told::Paid)
                ring(base, time);
            if (next_ == Next::LeftPgDn) {
                PressEntryKey(platform::ui::vk::Next);  // PgDn: held
                PressEntryKey(platform::ui::vk::Next);  // PgDn: recalled from the list
            }
            if (next_ == Next::LeftIns)
                creditFromScreen();
            else
                again(time);
            heardFinished(errors);
            if (told_ == Told::Paid && CountSaleLines() > 0)
                stayed_ = true;
        };
        for (int n = 0; n < 3 && (told_ != Told::Paid || leftTold); ++n) {
            key();
            leftTold = sale->errors.size() > errors && sale->errors.back() == UnfinishedSaleFirstText;
        }
        key();  // the payment key once more, after whatever was told
    }
    // The start whose resume of the left payment fails at its first step, the customer's goods scanned
    // again, then the case's key; each key goes through the screen's own guard. The cashier stops
    // scanning at the first thing told or a scan that shows no line, presses the payment key again while the customer
    // is not told paid or the last thing read says that a payment waits, and once more after whatever was told.
    void afterFirstStepFails(qint64 base, const QString& time)
    {
        const auto startOnce = [this] {
            const std::size_t errors = sale->errors.size();
            restartShown(7);
            heardFinished(errors);
        };
        failLinesRead_ = true;
        linesReadRefused_ = 0;
        startOnce();
        if (linesReadRefused_ == 0 || CountSaleLines() != 0)
            caseFaults_ << QStringLiteral("the start's resume did not fail before it showed the goods");
        // While the cashier scans, the resume tried again fails at its very first statement.
        db::fault::arm(QStringLiteral("left-resume"), 1, db::fault::Action::Fail);
        scanUp(base, time);
        db::fault::disarm();
        failLinesRead_ = false;  // the database answers again
        const auto pay = [this, &time] {
            setWorkClock(time);
            if (next_ == Next::FirstIns) {
                TrsCodeBuf.GcTcdKey = Currency(41);
                TrsCodeBuf.GoTcdNo = 41;
                const std::size_t errors = sale->errors.size();
                PressEntryKey(platform::ui::vk::Insert);
                if (std::find(sale->errors.begin() + static_cast<std::ptrdiff_t>(errors), sale->errors.end(),
                              CreditWriteFailedText) != sale->errors.end())
                    told(Told::NotPaid);
                else if (CountSaleLines() == 0 && sale->errors.size() == errors)
                    told(Told::Paid);
                return;
            }
            if (ScreenKeyMayRun(ScreenKey::Space))
                payScreen();
        };
        std::size_t errors = sale->errors.size();
        switch (next_) {
        case Next::FirstSign:
            ProcessBarcodeEntry(QStringLiteral("+-"));
            RunQueuedEntries();
            break;
        case Next::FirstPgDn:
            PressEntryKey(platform::ui::vk::Next);  // PgDn: held
            PressEntryKey(platform::ui::vk::Next);  // PgDn: recalled from the list
            break;
        case Next::FirstReturn:
            PressEntryKey(platform::ui::vk::F1 + 11);
            break;
        case Next::FirstRestart:
            startOnce();
            break;
        default:
            break;
        }
        heardFinished(errors);
        const auto key = [&] {
            errors = sale->errors.size();
            if (CountSaleLines() == 0 && told_ != Told::Paid)
                scanUp(base, time);
            pay();
            heardFinished(errors);
            if (told_ == Told::Paid && CountSaleLines() > 0)
                stayed_ = true;
        };
        bool waitTold = false;
        for (int n = 0; n < 3 && (told_ != Told::Paid || waitTold); ++n) {
            key();
            waitTold = sale->errors.size() > errors &&
                       (sale->errors.back() == UnfinishedSaleFirstText ||
                        sale->errors.back().startsWith(QStringLiteral("* 마무리되지 않은 결제")));
        }
        key();  // the payment key once more, after whatever was told
    }
    // The program started again as the screen's activation runs it: what the start throws is shown.
    void restartShown(int cashier)
    {
        try {
            restartWith(cashier);
        } catch (const std::exception& e) {
            seen << QString::fromUtf8(e.what());
        }
    }
    // The read of a slip's goods fails while the database refuses it (failLinesRead_).
    void refuseLinesRead()
    {
        db::setFaultHook([this](const db::Connection&, db::FaultStep at, const QString& sql) {
            if (failLinesRead_ && at == db::FaultStep::Statement && sql.startsWith(QStringLiteral("SELECT")) &&
                sql.contains(QStringLiteral("FROM PanGodsCs")) && !sql.contains(QStringLiteral("COUNT("))) {
                ++linesReadRefused_;
                throw db::DbError(QStringLiteral("injected: the read of the goods failed"));
            }
        });
    }
    // The customer's goods (base + 1 ..) scanned one by one as the cashier does; the cashier stops
    // at the first thing the program tells or the first scan that does not show its line.
    void scanUp(qint64 base, const QString& time)
    {
        setWorkClock(time);
        const int lines = path_ == Path::Mixed ? 3 : 2;
        for (int n = 1; n <= lines; ++n) {
            const QString code = QStringLiteral("88020000%1").arg(base + n, 5, 10, QChar(u'0'));
            // The shop's goods (online their barcodes are searched in their own table).
            if (mainRows(QStringLiteral("GdsCode"), QStringLiteral("GcdKey = ?"), {base + n}) == 0) {
                TGdsCode g;
                g.GcGcdKey = Currency::fromWhole(base + n);
                g.GcGcdNo = Currency::fromWhole(base + n);
                g.GsGcdBarcode = code;
                g.GsGcdName = QStringLiteral("상품%1").arg(base + n);
                g.GcGcdMech = Currency(1000 + n);
                db::insertRecord(goMainConn, QStringLiteral("GdsCode"), g);
                goMainConn.execute(
                    QStringLiteral("INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, 0, ?)"),
                    {code, base + n});
            }
            const std::size_t errors = sale->errors.size();
            const int before = CountSaleLines();
            ProcessBarcodeEntry(code);
            RunQueuedEntries();
            if (sale->errors.size() > errors || CountSaleLines() != before + 1)
                return;
        }
    }
    // F12 on the slip F7 was pressed on, again while the return is not written and once more after
    // whatever was told; the return joins the ledger as the cashier was told it.
    void returnAfterF7(qint64 base)
    {
        returnTold_ = Told::NotPaid;
        for (int n = 0; n < 3 && returnTold_ != Told::Paid; ++n)
            returnStored(QStringLiteral("100700"));
        returnStored(QStringLiteral("100700"));
        const oracle::Ledger::Told t = returnTold_ == Told::Paid      ? oracle::Ledger::Told::Paid
                                       : returnTold_ == Told::NotPaid ? oracle::Ledger::Told::NotPaid
                                                                      : oracle::Ledger::Told::Unknown;
        ledger.sales.push_back({base + 1, true, t, QStringLiteral("the return after F7")});
    }
    // The receipts the terminal gave for the slip and its return, as main holds them: a returned
    // sale keeps no receipt standing for the money paid back (they sum to 0), and main holds each
    // approval once.
    static QStringList receiptsLeftStanding(const QStringList& approvals)
    {
        QStringList found;
        Currency standing;
        for (const QString& a : approvals) {
            const db::Recordset rs =
                goMainConn.query(QStringLiteral("SELECT PmoHab FROM PanMoney WHERE PmoCmitNo = ?"), {a});
            if (rs.rows().size() != 1)
                found << QStringLiteral("the receipt approval %1 is on main %2 times").arg(a).arg(rs.rows().size());
            for (const QVariantList& r : rs.rows())
                standing += db::fieldMoney(r.value(0));
        }
        if (!standing.isZero())
            found << QStringLiteral("the returned sale keeps %1 won of cash receipts standing (approvals %2)")
                         .arg(standing.toString(), approvals.join(u','));
        return found;
    }
    // ------------------------------------------------------------ the IC program

    // The IC program started for the case's payment as the case has it answer (approving, refusing,
    // or approving only some seconds later); the card window of its slot (the second card of the
    // mixed payment, the one card of a card sale) then goes through its mailbox.
    bool startIc(Fault f)
    {
        icCase_ = true;
        icFault_ = f;
        icApproves_ = f != Fault::IcRefusedWhileDown && f != Fault::IcHeldRefused;
        icHeld_ = f == Fault::IcHeldApproved || f == Fault::IcHeldRefused || f == Fault::IcHeldLate;
        icSlot_ = path_ == Path::Mixed ? 2 : 1;
        icEnded_ = false;
        icRefused_ = false;
        icLines_.clear();
        const bool late = f == Fault::IcPendingAtStart || f == Fault::IcHeldLate;
        ic_ = std::make_unique<QProcess>();
        ic_->start(platformtest::peerPath(QStringLiteral("ic_program")),
                   late          ? QStringList{QStringLiteral("late"), QStringLiteral("2500")}
                   : icApproves_ ? QStringList{QStringLiteral("approve")}
                                 : QStringList{QStringLiteral("refuse")});
        if (!ic_->waitForReadyRead(testsupport::kEventWaitMs))
            return false;
        giTicStarted = 1;
        WriteVanJobFlag(VanJob::Card, -1);
        ResetVanJobRun();
        gPaymentHooks.showCardFrm = [this, fake = gPaymentHooks.showCardFrm] { icCardWindow(fake); };
        // Ended, the counter writes nothing more until it starts again.
        db::setFaultHook([this](const db::Connection&, db::FaultStep, const QString&) {
            if (dead_)
                throw db::DbError(QStringLiteral("the counter is gone"));
        });
        return true;
    }
    void stopIc()
    {
        giTicStarted = 0;
        icCase_ = false;
        icHeld_ = false;
        if (!ic_)
            return;
        ic_->closeWriteChannel();
        if (!ic_->waitForFinished(3000))
            ic_->kill();
        ic_.reset();
    }
    // The card window over the IC program's mailbox, as the cashier works it. Another slot's card is
    // approved at once by the fake terminal. The window's opening takes a late answer that is not
    // this sale's; an approval of a job left for this sale is offered and taken, nothing sent; a
    // request first waits for the answer of a job left in the mailbox (another sale's approval then
    // stops it: nothing is sent until the cashier asks again). In the case's first run the request
    // is written and the counter ends while the program works, or (a held case) the window is left.
    void icCardWindow(const std::function<void()>& fake)
    {
        if (giVanJobSlot != icSlot_) {
            fake();
            return;
        }
        const auto told = [this](const QString& text) {
            if (!text.isEmpty())
                seen << text;
            return !text.isEmpty();
        };
        told(OpenVanJob(VanJob::Card));
        const auto takeLeft = [&] { return !told(DecideLateVanApproval(VanJob::Card, true)); };
        if (LateVanApprovalWaits(VanJob::Card)) {
            if (!takeLeft())
                return;
        } else if (const std::optional<VanJob> busy = BusyVanMailbox(VanJob::Card)) {
            if (!icAnswered()) {
                seen << QStringLiteral("the left job's answer never came");
                return;
            }
            if (*busy == VanJob::Card && LateVanApprovalWaits(VanJob::Card)) {
                if (!takeLeft())
                    return;
            } else {
                const bool approval = LateVanApproval(*busy);
                told(EndBusyVanJob(*busy, true));
                if (approval)
                    return;
                if (!sendIcCard())
                    return;
            }
        } else if (!sendIcCard()) {
            return;
        }
        if (!icAnswered())
            return;
        const int result = PollVanJob(VanJob::Card);
        VanJobAnswered(result);
        if (result == 1)
            CardTenderAccept();
        icRefused_ = result == 2;
    }
    // The request of the card written to the mailbox. False when the window goes on no further: not
    // sent, or the case's first request, its window left (held cases) or its counter ended.
    bool sendIcCard()
    {
        if (const QString unknown = ReportUnknownVanJobs(VanRoute::Mailbox); !unknown.isEmpty()) {
            seen << unknown;
            return false;
        }
        RecordVanJob(VanJob::Card, VanRoute::Mailbox);
        if (!WriteVanCardJob())
            return false;
        if (icEnded_)
            return true;
        icEnded_ = true;
        if (icHeld_) {
            AbandonVanJob(VanJob::Card);  // "결과를 기다리지 않고 닫을까요 ?" answered yes
            return false;
        }
        dead_ = true;
        throw std::runtime_error("the counter ended while the IC program worked on the card");
    }
    // The held cases: the sale held (PgDn), the program answering meanwhile (unless late), the sale
    // recalled from the held list (PgDn on the empty screen).
    void holdAndRecall()
    {
        PressEntryKey(platform::ui::vk::Next);
        if (CountSaleLines() != 0)
            seen << QStringLiteral("the sale was not held");
        if (icFault_ != Fault::IcHeldLate)
            icAnswered();
        PressEntryKey(platform::ui::vk::Next);
    }
    // The resumed window of the case: the customer hands the second card again (its approval is
    // waiting), or, refused, pays its part in cash.
    void resumedSecondCard()
    {
        if (icApproves_) {
            card(1, Currency(1000));
        } else if (gCash.giCashCard2Ok != 1) {
            PaymentSplit(gCash).leaveCard(1, Currency());
        }
    }
    // The program's answer in the mailbox, waited for at most the bound of a thing that must come.
    static bool icAnswered()
    {
        const QDeadlineTimer deadline(testsupport::kEventWaitMs);
        for (int f = ReadVanJobFlag(VanJob::Card); f != 1 && f != 2; f = ReadVanJobFlag(VanJob::Card)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    // The jobs the program answered, as it reported them ("job <amount>").
    QStringList icJobs()
    {
        ic_->waitForReadyRead(100);
        while (ic_->canReadLine())
            icLines_ << QString::fromUtf8(ic_->readLine()).trimmed();
        return icLines_.filter(QStringLiteral("job "));
    }
    // The customer's second card went to the program once; its approval is the sale's on both
    // databases once (none when refused), counted on the tables themselves; the program answered,
    // so the cashier is never told its outcome is unknown.
    QStringList icCharges(const QStringList& jobsSent) const
    {
        QStringList out;
        if (!seen.filter(QStringLiteral("결과를 알 수 없습니다")).isEmpty())
            out << QStringLiteral("the cashier was told the outcome of the answered card is unknown");
        // A card sale's card refused while its sale was held or the counter down is tried once more.
        const qsizetype expectedJobs = path_ == Path::Card && !icApproves_ ? 2 : 1;
        if (jobsSent.size() != expectedJobs)
            out << QStringLiteral("the IC program was asked %1 times for the card (%2)")
                       .arg(jobsSent.size())
                       .arg(jobsSent.join(u','));
        if (icStartUntold_)
            out << QStringLiteral("the start told nothing of the card job the IC program approves");
        const int expected = icApproves_ ? 1 : 0;
        const auto [journal, onMain] = icApprovalsBooked();
        if (journal != expected || onMain != expected)
            out << QStringLiteral("the IC program's %1 is on %2 journal slips and %3 main rows, not %4")
                       .arg(icApproves_ ? QStringLiteral("approval") : QStringLiteral("refusal"))
                       .arg(journal)
                       .arg(onMain)
                       .arg(expected);
        return out;
    }

    // The IC program's approvals booked with a sale: on the journal's slips, on main's rows.
    static std::pair<int, int> icApprovalsBooked()
    {
        const int journal = db::fieldInt(goPosConn.scalar(
            QStringLiteral("SELECT COUNT(*) FROM PanChitCs WHERE PctYear <> 0 AND ((PctCmitNo1 LIKE 'IC%' AND PctCard1 "
                           "<> 0) OR (PctCmitNo2 LIKE 'IC%' AND PctCard2 <> 0))")));
        const int onMain =
            db::fieldInt(goMainConn.scalar(
                QStringLiteral("SELECT COUNT(*) FROM PanChit WHERE PctCmitNo LIKE 'IC%' AND PctCard <> 0"))) +
            db::fieldInt(goMainConn.scalar(
                QStringLiteral("SELECT COUNT(*) FROM PanCard WHERE PcdCmitNo LIKE 'IC%' AND PcdCardGum <> 0")));
        return {journal, onMain};
    }
    // The journal's rows of a late approval (main's event log) whose detail holds `decision`.
    static int lateApprovalsJournalled(const QString& decision)
    {
        return mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ? AND PlgText2 = ? AND PlgText1 LIKE ?"),
                        {kVanLogCode, QStringLiteral("늦은승인"), u'%' + decision + u'%'});
    }
    // What the cashier read that names the IC program's approval of 2,003 won.
    QStringList toldOfIcApproval() const { return seen.filter(QStringLiteral("IC2003")); }

    // On a fresh counter a card sale of goods 500 whose card window the cashier left while the IC
    // program (answering as `f` has it) works on its card; false when the goods did not stay.
    bool cardLeftWhileIcWorks(Fault f)
    {
        fresh();
        path_ = Path::Card;
        next_ = Next::Screen;
        told_ = Told::Unknown;
        if (!startIc(f))
            return false;
        ring(500, QStringLiteral("100500"));
        payScreen();
        return CountSaleLines() == 2;
    }
    // The day ends (the next start, the send) and the payment of goods 500, as the cashier was
    // told it, is judged on both databases: empty when sound.
    QString dayEndsJudged(const QString& what)
    {
        restartQuietly();
        PanDataSend();
        record(500, what);
        return joined(oracle::judge(goPosConn, goMainConn, kPosNo, ledger));
    }
    // The next start (by the cashier of the day's end): what it resumes is paid as it shows.
    void restartQuietly()
    {
        restartWith(static_cast<int>(gcLogPsnKey.wholePart()));
        FinishResumedCashReceipt();
        SettleOpenSales();
    }
    // The ledger entry of the payment of goods `base` as the cashier was told it.
    void record(qint64 base, const QString& what)
    {
        const oracle::Ledger::Told t = told_ == Told::Paid      ? oracle::Ledger::Told::Paid
                                       : told_ == Told::NotPaid ? oracle::Ledger::Told::NotPaid
                                                                : oracle::Ledger::Told::Unknown;
        if (isDeposit(path_))
            ledger.deposits.push_back({base + 1, t, what});
        else if (path_ == Path::Return || (told_ == Told::Paid && paidBack_))
            ledger.sales.push_back({base + 1, true, t, what});
        else if (!isSlipReceipt(path_))
            ledger.sales.push_back({base + 1, false, t, what});
        // An approval named in a message the cashier saw was told.
        const QString all = seen.join(u'|') + u'|' + QStringList(sale->errors.begin(), sale->errors.end()).join(u'|');
        for (const QStringList* list : {&ledger.cardApprovals, &ledger.receiptApprovals})
            for (const QString& a : *list)
                if (all.contains(a) && !ledger.toldUnbooked.contains(a))
                    ledger.toldUnbooked << a;
    }

    oracle::Ledger ledger;
    QStringList seen;  // what the cashier read, and the errors the windows showed
    int jobs = 0;
    Path path_ = Path::Cash;
    Next next_ = Next::Retry;
    Told told_ = Told::Unknown;
    Told returnTold_ = Told::NotPaid;  // the return after F7
    bool armed_ = false;
    bool dieInWindow_ = false, dead_ = false, closeResume_ = false, recallCopy_ = false, failResume_ = false;
    bool failLinesRead_ = false;  // the database refuses the read of a slip's goods
    int linesReadRefused_ = 0;
    QStringList caseFaults_;  // the case did not play what it names
    bool started_ = false, killAfterCommit_ = false, paidBack_ = false;
    bool stayed_ = false;  // goods stayed on the screen after their sale was told paid
    int step_ = 1;
    db::fault::Action action_ = db::fault::Action::Fail;
    std::pair<QString, int> stored_;
    std::vector<std::map<QString, int>> made_;  // rows of each table of main and the journal, as made
    bool icCase_ = false, icApproves_ = false, icEnded_ = false, icHeld_ = false, icStartUntold_ = false;
    bool icRefused_ = false;  // the program refused the card the window last asked it for
    Fault icFault_ = Fault::IcApprovedWhileDown;
    int icSlot_ = 2;                // giVanJobSlot of the card that goes to the IC program
    std::unique_ptr<QProcess> ic_;  // the IC program of the case
    QStringList icLines_;           // what it reported
};

QString caseName(const PathCase& c)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromLatin1(nameOf(c.path)), QString::fromLatin1(nameOf(c.fault)),
             QString::fromLatin1(nameOf(c.next)));
}

// The table: every path with every next action after a main commit whose answer was lost (landed
// or not), and with two next actions after each other fault (a fixed draw, so that every path
// meets every fault and every next action over the table); every step of the cash sale's and the
// stored slip receipt's writes.
std::vector<PathCase> pathCases()
{
    std::vector<PathCase> cases;
    const Fault faults[] = {Fault::FailFirst,         Fault::FailMain,           Fault::FailMainCommit,
                            Fault::LandedMainCommit,  Fault::LostMainCommit,     Fault::FailJournal,
                            Fault::FailJournalCommit, Fault::LandedJournalCommit};
    const Next nexts[] = {Next::Retry, Next::Tender,  Next::Screen,  Next::RestartSame, Next::RestartOther,
                          Next::Timer, Next::Offline, Next::Receipt, Next::SignFlip};
    constexpr int kPaths = 12, kFaults = 8, kNexts = 9;
    for (int p = 0; p < kPaths; ++p)
        for (int f = 0; f < kFaults; ++f) {
            const bool lostAnswer = faults[f] == Fault::LandedMainCommit || faults[f] == Fault::LostMainCommit;
            for (int n = 0; n < kNexts; ++n)
                if (lostAnswer || n == (p + 3 * f) % kNexts || n == (p + 3 * f + 3) % kNexts)
                    cases.push_back({static_cast<Path>(p), faults[f], nexts[n]});
        }
    for (int p = 0; p < kPaths; ++p)  // a dead counter is only started again
        for (const Fault f : {Fault::KillMainCommit, Fault::KillAfterMainCommit, Fault::KillJournalCommit})
            for (const Next n : {Next::RestartSame, Next::RestartOther})
                cases.push_back({static_cast<Path>(p), f, n});
    for (const Fault f : faults)  // the payment copy plays its own next action
        cases.push_back({Path::Copy, f, Next::Screen});
    // The start's resume of the left payment fails; then the goods are paid or booked again. (The
    // same with the return taken again, the copy recalled or another start held already: a payment
    // holding an approval cannot be left in its window, and the others resume the left one.)
    for (const Path p : {Path::Cash, Path::Credit, Path::HeldOwn})
        for (const Fault f : {Fault::KillMainCommit, Fault::KillAfterMainCommit, Fault::KillJournalCommit})
            for (const Next n : {Next::LeftSpace, Next::LeftIns, Next::LeftPgDn, Next::LeftSign, Next::LeftRestart,
                                 Next::LeftReturn, Next::LeftEsc})
                cases.push_back({p, f, n});
    // The start's resume of the left payment fails at its first step, before it shows the goods; the
    // cashier rings them up again and goes on with every key.
    for (const Path p : {Path::Cash, Path::Card, Path::Credit, Path::HeldOwn})
        for (const Fault f : {Fault::KillMainCommit, Fault::KillAfterMainCommit, Fault::KillJournalCommit})
            for (const Next n : {Next::FirstSpace, Next::FirstIns, Next::FirstSign, Next::FirstPgDn, Next::FirstReturn,
                                 Next::FirstRestart})
                cases.push_back({p, f, n});
    cases.push_back({Path::Cash, Fault::EveryStep, Next::Retry});
    cases.push_back({Path::SlipReceipt, Fault::EveryStep, Next::RestartSame});
    // F7 issuing or withdrawing, its write failing anywhere, and the sale returned.
    for (const Path p : {Path::SlipReceipt, Path::SlipWithdraw})
        for (const Fault f : faults)
            cases.push_back({p, f, Next::ThenReturn});
    // The second card's answer comes from the IC program while the counter is down; the start
    // resumes the sale, under the same cashier or another.
    // The same for the one card of a card sale, whose only copy is the payment's held copy; and
    // the program answering only after the next start.
    for (const Fault f : {Fault::IcApprovedWhileDown, Fault::IcRefusedWhileDown, Fault::IcPendingAtStart})
        for (const Path p : {Path::Mixed, Path::Card})
            for (const Next n : {Next::RestartSame, Next::RestartOther})
                cases.push_back({p, f, n});
    // The card window left while the program works, the sale held and recalled (PgDn), then paid.
    for (const Fault f : {Fault::IcHeldApproved, Fault::IcHeldRefused, Fault::IcHeldLate})
        cases.push_back({Path::Card, f, Next::Screen});
    // The cases that fail on the code of today ("path fault next" and why).
    const std::pair<const char*, const char*> open[] = {{"", ""}};
    for (PathCase& c : cases)
        for (const auto& [name, why] : open)
            if (caseName(c) == QString::fromLatin1(name))
                c.knownOpen = why;
    return cases;
}

}  // namespace

TEST_P(MoneyPaths, EveryPathEndsOnBothDatabasesOnceOrOnNeitherWhateverFailsAndWhateverTheCashierDoesNext)
{
    // The table's cases whose name holds that text ("cash landed-main-commit tender", "first-"), else
    // those of the whole product, for a look at them.
    const char* only = std::getenv("KORVANE_MONEY_CASE");
    QStringList failed, stillOpen, nowPassing;
    std::map<Path, db::fault::PhaseRun> learnt;
    int played = 0;
    std::vector<PathCase> cases = pathCases();
    const bool inTable = only && std::any_of(cases.begin(), cases.end(), [only](const PathCase& c) {
                             return caseName(c).contains(QString::fromUtf8(only));
                         });
    if (only && !inTable) {  // any case of the whole product may be named
        cases.clear();
        for (int p = 0; p <= static_cast<int>(Path::Copy); ++p)
            for (int f = 0; f <= static_cast<int>(Fault::IcHeldLate); ++f)
                for (int n = 0; n <= static_cast<int>(Next::FirstRestart); ++n)
                    cases.push_back({static_cast<Path>(p), static_cast<Fault>(f), static_cast<Next>(n)});
    }
    for (const PathCase& c : cases) {
        const QString name = caseName(c);
        if (only && !name.contains(QString::fromUtf8(only)))
            continue;
        // The steps and commits of the path's write, learnt from a run without a fault.
        if (!learnt.contains(c.path)) {
            fresh();
            path_ = c.path;
            prepare(900, QStringLiteral("080000"));
            act(900, QStringLiteral("080500"));
            learnt[c.path] = db::fault::lastCommittedRunOf(phase());
        }
        const db::fault::PhaseRun run = learnt[c.path];
        if (run.commits.size() < 2) {
            failed << QStringLiteral("%1: the write ran %2 commits").arg(name).arg(run.commits.size());
            continue;
        }
        const int mainCommit = run.commits.at(run.commits.size() - 2), journalCommit = run.commits.back();
        struct Point {
            int step;
            db::fault::Action action;
            bool afterCommit = false;
        };
        std::vector<Point> points;
        using A = db::fault::Action;
        switch (c.fault) {
        case Fault::FailFirst:
            points = {{1, A::Fail}};
            break;
        case Fault::FailMain:
            points = {{mainCommit - 1, A::Fail}};
            break;
        case Fault::FailMainCommit:
            points = {{mainCommit, A::Fail}};
            break;
        case Fault::LandedMainCommit:
            points = {{mainCommit, A::UnknownOutcome}};
            break;
        case Fault::LostMainCommit:
            points = {{mainCommit, A::UnknownLost}};
            break;
        case Fault::FailJournal:
            points = {{mainCommit + 1, A::Fail}};
            break;
        case Fault::FailJournalCommit:
            points = {{journalCommit, A::Fail}};
            break;
        case Fault::LandedJournalCommit:
            points = {{journalCommit, A::UnknownOutcome}};
            break;
        case Fault::KillMainCommit:
            points = {{mainCommit, A::Kill}};
            break;
        case Fault::KillAfterMainCommit:
            points = {{mainCommit, A::Kill, true}};
            break;
        case Fault::KillJournalCommit:
            points = {{journalCommit, A::Kill}};
            break;
        case Fault::IcApprovedWhileDown:
        case Fault::IcRefusedWhileDown:
        case Fault::IcPendingAtStart:
        case Fault::IcHeldApproved:
        case Fault::IcHeldRefused:
        case Fault::IcHeldLate:
            points = {{0, A::Fail}};  // no database fault: the counter ends in the card window, or it is left
            break;
        case Fault::EveryStep:
            for (int s = 1; s <= run.steps; ++s)
                points.push_back({s, A::Fail});
            for (const int commit : run.commits) {
                points.push_back({commit, A::UnknownOutcome});
                points.push_back({commit, A::UnknownLost});
            }
            break;
        }
        for (const auto& [step, action, afterCommit] : points) {
            const bool ic = c.fault >= Fault::IcApprovedWhileDown;
            const QString at = ic ? name
                                  : QStringLiteral("%1 (step %2 of %3, %4)")
                                        .arg(name)
                                        .arg(step)
                                        .arg(run.steps)
                                        .arg(action == A::Fail             ? QStringLiteral("fail")
                                             : action == A::UnknownOutcome ? QStringLiteral("landed")
                                             : action == A::UnknownLost    ? QStringLiteral("lost")
                                             : afterCommit                 ? QStringLiteral("killed after it")
                                                                           : QStringLiteral("killed"));
            fresh();
            ++played;
            const QStringList found =
                play(c.path, step, action, afterCommit, c.next, ic ? std::optional<Fault>(c.fault) : std::nullopt);
            if (only) {  // a look at it: what the cashier read
                QStringList read = seen;
                for (const QString& e : sale->errors)
                    read << e;
                std::printf("%s: %s\n", qPrintable(at), qPrintable(read.join(QStringLiteral(" | "))));
            }
            if (c.knownOpen) {
                if (found.isEmpty())
                    nowPassing << at;
                else
                    stillOpen << QStringLiteral("%1 [%2]: %3").arg(at, QString::fromUtf8(c.knownOpen), found.first());
            } else if (!found.isEmpty()) {
                failed << at + QStringLiteral(":\n    ") + found.join(QStringLiteral("\n    "));
            }
        }
    }
    std::printf("money paths: %d cases played, %lld failed, %lld known open\n", played,
                static_cast<long long>(failed.size()), static_cast<long long>(stillOpen.size()));
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
    EXPECT_TRUE(nowPassing.isEmpty()) << "these known-open cases pass now; remove their flag:\n"
                                      << nowPassing.join(u'\n').toStdString();
    if (!HasFailure() && !stillOpen.isEmpty())
        GTEST_SKIP() << "known open:\n" << stillOpen.join(u'\n').toStdString();
}

// A sale held (PgDn) while the IC program works on its card keeps its identity, and another sale
// paid in the same second while it is held takes one of its own: the held sale's approval is
// never taken for that other customer's card (it is told to be cancelled, the mailbox being
// needed), and the held sale, recalled, is that sale again.
TEST_P(MoneyPaths, AnotherSaleInTheSameSecondIsNeverOfferedTheApprovalOfASaleHeldMeanwhile)
{
    ASSERT_TRUE(cardLeftWhileIcWorks(Fault::IcHeldApproved));
    const SaleIdentity held{gsSaleWrtDate, gsSaleWrtTime};
    ASSERT_FALSE(held.empty());
    PressEntryKey(platform::ui::vk::Next);  // PgDn: held
    ASSERT_EQ(CountSaleLines(), 0);
    ASSERT_TRUE(icAnswered());  // approved while held

    ring(600, QStringLiteral("100500"));  // another customer, the same second (her goods of the same total)
    payScreen();
    EXPECT_NE(SaleIdentity(IdentityOf(PanChitCsBuf3)), held);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0 AND PctCmitNo1 LIKE 'IC2003%'")), 0);
    EXPECT_FALSE(seen.filter(QStringLiteral("이 판매의 승인이 아닙니다")).isEmpty()) << seen.join(u'|').toStdString();
    payScreen();  // the payment key again: her own card, approved
    EXPECT_EQ(CountSaleLines(), 0) << seen.join(u'|').toStdString();
    // Her own request (the program numbers an approval by its amount: both sales are of 2,003).
    EXPECT_EQ(icJobs(), (QStringList{QStringLiteral("job 2003"), QStringLiteral("job 2003")}));
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0 AND PctCmitNo1 LIKE 'IC2003%'")), 1);

    PressEntryKey(platform::ui::vk::Next);  // PgDn: the held sale recalled
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(SaleIdentity({gsSaleWrtDate, gsSaleWrtTime}), held);
}

// A card job left in the IC program whose sale is then gone for good (the cashier paid it in cash,
// or dropped its held slip from the held list) goes with that sale. Its approval, come before the
// next start, is not taken: the start journals it so and tells the cashier to cancel it at the
// terminal; the start after that tells nothing more of it.
TEST_P(MoneyPaths, TheApprovalOfAJobWhoseSaleIsGoneForGoodIsToldOnceToBeCancelledAtTheTerminal)
{
    for (const bool paidInCash : {true, false}) {
        SCOPED_TRACE(paidInCash ? "the sale paid in cash" : "its held slip dropped");
        ASSERT_TRUE(cardLeftWhileIcWorks(Fault::IcHeldLate));  // the program answers seconds after the request
        if (paidInCash) {
            path_ = Path::Cash;
            payScreen();
            ASSERT_EQ(told_, Told::Paid) << seen.join(u'|').toStdString();
        } else {
            PressEntryKey(platform::ui::vk::Next);  // PgDn: held
            gSdiLaunchers.showWatHelp();            // the held list, its newest slip picked ...
            CloseWatHelpSlip(gsWatHelpChit, giWatHelpChtNo);  // ... and deleted
            told(Told::NotPaid);
        }
        ASSERT_EQ(CountSaleLines(), 0);
        ASSERT_EQ(ReadVanJobFlag(VanJob::Card), 0) << "the program answered before the sale was gone";
        ASSERT_TRUE(icAnswered());  // approved: the customer is charged at the terminal

        const QString cancel = QStringLiteral("단말기에서 취소하세요");
        restartWith(7);
        EXPECT_EQ(toldOfIcApproval().filter(cancel).size(), 1) << seen.join(u'|').toStdString();
        EXPECT_EQ(lateApprovalsJournalled(QStringLiteral("승인번호:IC2003")), 1);
        EXPECT_EQ(lateApprovalsJournalled(QStringLiteral("결정:판매 없음으로 받지 않음")), 1);
        restartWith(7);
        EXPECT_EQ(toldOfIcApproval().size(), 1) << seen.join(u'|').toStdString();
        EXPECT_EQ(lateApprovalsJournalled(QStringLiteral("승인번호:IC2003")), 1);
        EXPECT_EQ(CountSaleLines(), 0);
        PressEntryKey(platform::ui::vk::Next);  // the held list has nothing of that sale
        EXPECT_EQ(CountSaleLines(), 0);

        EXPECT_EQ(icJobs(), QStringList{QStringLiteral("job 2003")});
        EXPECT_EQ(icApprovalsBooked(), std::make_pair(0, 0));
        EXPECT_EQ(dayEndsJudged(QStringLiteral("the sale")).toStdString(), "");
    }
}

// A sale held while the IC program works on its card stays that job's sale across a start: the
// approval that came meanwhile is told at the start, and the held slip recalled from the held list
// on the same counter takes it; nothing is asked of the program again.
TEST_P(MoneyPaths, AHeldSaleRecalledAfterAStartTakesTheApprovalOfItsLeftJob)
{
    ASSERT_TRUE(cardLeftWhileIcWorks(Fault::IcHeldApproved));
    const SaleIdentity held{gsSaleWrtDate, gsSaleWrtTime};
    PressEntryKey(platform::ui::vk::Next);  // PgDn: held
    ASSERT_EQ(CountSaleLines(), 0);
    ASSERT_TRUE(icAnswered());

    restartWith(7);
    EXPECT_EQ(toldOfIcApproval().size(), 1) << seen.join(u'|').toStdString();
    EXPECT_TRUE(toldOfIcApproval().filter(QStringLiteral("단말기에서 취소")).isEmpty());
    EXPECT_EQ(CountSaleLines(), 0);         // a held sale stays in the held list
    PressEntryKey(platform::ui::vk::Next);  // PgDn on the empty screen: recalled from the held list
    ASSERT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(SaleIdentity({gsSaleWrtDate, gsSaleWrtTime}), held);
    payScreen();
    EXPECT_EQ(told_, Told::Paid) << seen.join(u'|').toStdString();
    EXPECT_EQ(CountSaleLines(), 0);

    EXPECT_EQ(icCharges(icJobs()), QStringList{});
    EXPECT_EQ(lateApprovalsJournalled(QStringLiteral("판매 없음")), 0);
    EXPECT_EQ(dayEndsJudged(QStringLiteral("the held sale")).toStdString(), "");
}

// A payment's held copy goes with the write that finishes its sale, in the same transaction. The
// sale's main commit lands and its answer is lost; paid again from the screen, the counter dies in
// the window (its copy stays in the held list); the start's resume is closed unpaid; the screen's
// timer settles the left payment from its attempt and the counter dies right after that write's
// journal commit. At the next start nothing is left, and the copy recalled (PgDn) brings nothing
// back to be paid a second time.
TEST_P(MoneyPaths, APaymentCopyGoesWithTheWriteThatFinishesItsSale)
{
    fresh();
    path_ = Path::Cash;
    act(900, QStringLiteral("080500"));
    const db::fault::PhaseRun run = db::fault::lastCommittedRunOf(phase());
    ASSERT_GE(run.commits.size(), 2);
    fresh();
    next_ = Next::Screen;
    told_ = Told::Unknown;
    step_ = run.commits.at(run.commits.size() - 2);
    action_ = db::fault::Action::UnknownOutcome;
    armed_ = true;
    ring(500, QStringLiteral("100500"));
    payScreen();
    ASSERT_EQ(mainRows(QStringLiteral("PanChit")), 1);
    dieInWindow_ = true;
    db::setFaultHook([this](const db::Connection&, db::FaultStep, const QString&) {
        if (dead_)
            throw db::DbError(QStringLiteral("the counter is gone"));
    });
    EXPECT_THROW(payScreen(), std::runtime_error);
    dieInWindow_ = false;
    closeResume_ = true;
    restartWith(7);
    closeResume_ = false;
    ASSERT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 1);

    // The settle's write: its intent's commit, then main's and the journal's; dead after the last.
    int posCommits = 0;
    db::setFaultHook([this, &posCommits](const db::Connection& c, db::FaultStep at, const QString&) {
        if (!dead_ && at == db::FaultStep::Committed && c.databaseName() == goPosConn.databaseName() &&
            db::fault::stepsOf(phase()) > 0 && ++posCommits == 2)
            dead_ = true;
        if (dead_)
            throw db::DbError(QStringLiteral("the counter died"));
    });
    ticks(30);
    ASSERT_TRUE(dead_);
    restartWith(7);
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 0);
    recallCopy_ = true;
    HoldOrRecallSale();
    recallCopy_ = false;
    if (CountSaleLines() > 0)
        payScreen();

    EXPECT_EQ(dayEndsJudged(QStringLiteral("the sale")).toStdString(), "");
}

// A payment copy an earlier version kept beside the sale whose write it outlived is removed when
// recalled (PgDn), and the sale is not paid a second time.
TEST_P(MoneyPaths, ARecalledCopyOfASaleInTheJournalIsRemovedAndNeverPaidAgain)
{
    fresh();
    next_ = Next::Retry;
    told_ = Told::Unknown;
    ring(500, QStringLiteral("100500"));
    payScreen();
    ASSERT_EQ(told_, Told::Paid);
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT PctWrtDate, PctWrtTime FROM PanChitCs WHERE PctYear <> 0"));
    ASSERT_EQ(rs.rows().size(), 1U);
    // The copy as the payment window kept it for that sale.
    ring(500, QStringLiteral("100500"));
    gsSaleWrtDate = db::fieldText(rs.rows().front().value(0)).trimmed();
    gsSaleWrtTime = db::fieldText(rs.rows().front().value(1)).trimmed();
    SaveWatSlip(1);
    restartWith(7);

    const std::size_t errors = sale->errors.size();
    recallCopy_ = true;
    HoldOrRecallSale();
    recallCopy_ = false;
    if (CountSaleLines() > 0)
        payScreen();
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(std::vector<QString>(sale->errors.begin() + static_cast<std::ptrdiff_t>(errors), sale->errors.end()),
              std::vector<QString>{WrittenSaleCopyText});
    EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 0);
    EXPECT_EQ(dayEndsJudged(QStringLiteral("the sale")).toStdString(), "");
}

// What a main database whose table of attempts the counter did not see, and a counter database
// made again or brought back from a copy, do to the money: each sale the cashier was told paid
// on both databases once, every slip of the journal as main holds it, nothing left queued.
TEST_P(MoneyPaths, NoMoneyIsBookedTwiceOrLostWhenTheTableOfAttemptsOrTheCounterDatabaseWentAway)
{
    enum class Case { NoTableRestart, NoTableSendThenTimer, LinkFailsAtTheCheck, MadeAgain, Restored };
    const struct {
        Case what;
        const char* name;
    } cases[] = {
        {Case::NoTableRestart, "no table of attempts at the start, made later; the next start"},
        {Case::NoTableSendThenTimer, "no table of attempts at the start, made later; the send, the timer"},
        {Case::LinkFailsAtTheCheck, "the link fails at the start's check; the next start"},
        {Case::MadeAgain, "the counter database made again, used offline before its first online start"},
        {Case::Restored, "the counter database brought back from a copy, used offline before its first online start"},
    };
    const auto cashSale = [this](qint64 base, const QString& time, const QString& what) {
        told_ = Told::Unknown;
        ring(base, time);
        payScreen();
        record(base, what);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        path_ = Path::Cash;
        const QString posFile = goPosConn.databaseName();
        const QString copyFile = posFile + QStringLiteral(".copy");
        QFile::remove(copyFile);
        const auto copyCounter = [&] {
            goPosConn.close();
            ASSERT_TRUE(QFile::copy(posFile, copyFile));
            goPosConn.open(dbs_->posText());
            CheckDbTables(goPosConn);  // the connection's own tables, as every start makes them
        };
        QStringList found;
        if (c.what == Case::MadeAgain || c.what == Case::Restored) {
            // Two sales online; the counter's database then comes back as it was before them (made
            // again and filled by the data exchange) or after the first; the counter starts offline.
            if (c.what == Case::MadeAgain)
                copyCounter();
            cashSale(100, QStringLiteral("090000"), QStringLiteral("online before the copy"));
            if (c.what == Case::Restored)
                copyCounter();
            cashSale(200, QStringLiteral("090500"), QStringLiteral("online after the copy"));
            goPosConn.close();
            ASSERT_TRUE(QFile::remove(posFile));
            ASSERT_TRUE(QFile::copy(copyFile, posFile));
            goPosConn.open(dbs_->posText());
            CheckDbTables(goPosConn);
            TwoDatabases::goOffline();
            restartWith(7);
            const std::size_t before = ledger.sales.size();
            cashSale(300, QStringLiteral("100000"), QStringLiteral("offline"));
            cashSale(400, QStringLiteral("100500"), QStringLiteral("offline"));
            backOnline();
            restartQuietly();
            PanDataSend();
            for (std::size_t k = before; k < ledger.sales.size(); ++k) {
                const int onMain =
                    mainRows(QStringLiteral("PanGods"), QStringLiteral("PcgGdsKey = ?"), {ledger.sales[k].goodsKey});
                if (ledger.sales[k].told != oracle::Ledger::Told::Paid || onMain != 1)
                    found << QStringLiteral("goods %1: told %2, on main %3 times")
                                 .arg(ledger.sales[k].goodsKey)
                                 .arg(static_cast<int>(ledger.sales[k].told))
                                 .arg(onMain);
            }
            for (const char* queue : {"PanChit", "PanGods", "PanAttempt"})
                if (const int left = posRows(QString::fromLatin1(queue)); left != 0)
                    found << QStringLiteral("%1 rows left queued in %2").arg(left).arg(QString::fromLatin1(queue));
            found += oracle::compareColumns(goPosConn, goMainConn, kPosNo);
        } else {
            // The start: main without the table and a login that may not make it, or a link that
            // fails while the start asks for it (and comes back for a counter still online).
            if (c.what == Case::LinkFailsAtTheCheck) {
                goMainConn.close();
            } else {
                goMainConn.execute(QStringLiteral("DROP TABLE PanAttempt"));
                db::setFaultHook([](const db::Connection& conn, db::FaultStep step, const QString& sql) {
                    if (!conn.isAliasOf(goPosConn) && step == db::FaultStep::Statement &&
                        sql.contains(QStringLiteral("CREATE TABLE")))
                        throw db::DbError(QStringLiteral("injected: permission denied for schema public"));
                });
            }
            ResumeSaleAtStart();
            if (giDbOnLine == 1 && !goMainConn.isOpen())
                goMainConn.open(dbs_->mainText());
            // A sale paid, then one whose main commit lands and whose answer is lost, where the
            // write has a main commit: the program ends with its window open.
            cashSale(100, QStringLiteral("090000"), QStringLiteral("the sale before"));
            const db::fault::PhaseRun run = db::fault::lastCommittedRunOf(QStringLiteral("sale-write"));
            next_ = Next::RestartSame;
            step_ = run.commits.size() >= 2 ? run.commits.at(run.commits.size() - 2) : 0;
            action_ = db::fault::Action::UnknownOutcome;
            armed_ = step_ > 0;
            told_ = Told::Unknown;
            ring(500, QStringLiteral("100000"));
            payScreen();
            armed_ = false;
            db::setFaultHook({});
            // The shop tool makes the table (another program, on the main database itself).
            if (c.what != Case::LinkFailsAtTheCheck) {
                db::Connection shop;
                shop.open(dbs_->mainText());
                CreateMainDatabase(shop);
            }
            if (c.what == Case::NoTableSendThenTimer && giDbOnLine == 1) {
                PanDataSend();
                ticks(30);
                again(QStringLiteral("100600"));
            } else {
                restart(7, 500, QStringLiteral("100600"));
            }
            if (giDbOnLine != 1)
                backOnline();
            restartQuietly();
            ticks(30);
            PanDataSend();
            record(500, QStringLiteral("the sale whose answer was lost"));
            found = oracle::judge(goPosConn, goMainConn, kPosNo, ledger);
        }
        QFile::remove(copyFile);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString()
                                     << "\n(the cashier read: " << seen.join(QStringLiteral(" | ")).toStdString()
                                     << ")";
    }
}

KORVANE_INSTANTIATE_ENGINES(MoneyPaths);
