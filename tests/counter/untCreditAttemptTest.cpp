// Credit sales (Ins) and payments onto a credit slip whose main commit's answer was lost: the
// attempt may be on the main database (landed) or not (lost on its way there). Whatever the
// cashier does next (another tender, a cash receipt, closing the window, Ins again, offline or
// online) and whichever settle comes, the sale or payment is on both databases once or on
// neither, and the partner's credit is booked and cleared once. The payment runs go through the
// counter's own entry points with the payment dialog scripted over the payment's own logic.

#include "backoffice/untTerminate.h"
#include "counter/SdiRunFixture.h"
#include "counter/untEntryFKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiMain.h"
#include "foundation/untDbConnect.h"
#include "journal/untAttempt.h"
#include "journal/untAttemptQueue.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "payment/untCash.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "records/untCdeType_Partner.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleLines.h"
#include "support/ColumnOracle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

using namespace salewrite;
using namespace sdirun;

namespace {

// What the payment dialog told the cashier after "기록".
enum class Told { Paid, Failed, Stopped };

// The day the credit slips are paid: the day after they were sold.
const QString kPayDay = QStringLiteral("20261213");

class CreditAttempt : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        installDialogs();
    }
    // What the cashier answers in the card and cash-receipt windows, and the messages told.
    void installDialogs()
    {
        gfnShowMessage = [this](const QString& text) { messages << text; };
        gPaymentHooks.showCardFrm = [this] {
            ++cardsAsked;
            giSetVanCardNo = QStringLiteral("5409901234561234");
            giSetVanCardCmitNo = QStringLiteral("30012345");
            giCardOk = 1;
        };
        gPaymentHooks.showMoneyFrm = [this] {
            ++receiptsAsked;
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = QStringLiteral("M123");
            giMoneyOk = 1;
        };
    }
    void TearDown() override
    {
        db::setFaultHook({});
        gfnShowMessage = {};
        gSdiStartHooks = {};
        SdiRunTest::TearDown();
    }

    // The next main commit after a statement on the main database that starts with `after`
    // answers with an unknown outcome: landed there, or lost on its way.
    static void loseMainAnswer(bool landed, const QString& after)
    {
        db::setFaultHook(
            [landed, after, seen = false](const db::Connection& c, db::FaultStep step, const QString& sql) mutable {
                if (c.databaseName() == goPosConn.databaseName())
                    return;
                if (step == db::FaultStep::Statement && sql.startsWith(after))
                    seen = true;
                if (seen && step == (landed ? db::FaultStep::Committed : db::FaultStep::Commit)) {
                    seen = false;
                    throw db::DbError(QStringLiteral("injected: the main commit's answer is lost"), {},
                                      db::DbError::Kind::UnknownOutcome);
                }
            });
    }
    static void loseDepositAnswer(bool landed) { loseMainAnswer(landed, QStringLiteral("UPDATE PanChit ")); }
    static void loseSaleAnswer(bool landed) { loseMainAnswer(landed, QStringLiteral("INSERT INTO PanChit")); }

    // The dialog as opened, the cash part received in full.
    static void openCash()
    {
        CashOpen();
        PaymentSplit(gCash).leaveReceived(gCash.gcCashInMoney);
    }
    static Told pressWrite()
    {
        try {
            return CashWriteExecute(false, true) == CashWriteResult::Written ? Told::Paid : Told::Stopped;
        } catch (const std::exception&) {
            return Told::Failed;
        }
    }
    // The whole total asked of card slot 1 in the open dialog.
    static bool approveCard()
    {
        gCash.gcCashCard1 = gCash.gcCashHab;
        gCash.gcCashRGum = Currency();
        PaymentSplit(gCash).calc();
        gCash.gcCashCardHab1 = gCash.gcCashHab;
        return CashCardExecute(0);
    }
    // F11: a cash receipt for the cash part of the open dialog.
    static bool issueReceipt()
    {
        gCash.gcCashMnyHab = gCash.gcCashHab;
        return CashMoneyExecute();
    }

    // A two-line sale of the day before kPayDay, at `time`, booked on credit to partner 41.
    static TPanChitCs creditSlip(const QString& time = QStringLiteral("090000"))
    {
        buildSale(time, 2);
        PanChitCsBuf.GcPctTrsKey = Currency(41);
        PanChitCsBuf.GcPctOisang = PanChitCsBuf.GcPctHab;
        EXPECT_EQ(WritePanSale(), 1);
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        return PanChitCsBuf;
    }
    // The credit slip paid on kPayDay at `time` (Ins on an empty sale, the slip chosen), the
    // dialog scripted by `dialog`.
    void payDeposit(const TPanChitCs& slip, const QString& time, std::function<void()> dialog)
    {
        gsWorkDate = kPayDay;
        giWorkDay = 13;
        gsWorkTime = time;
        ASSERT_EQ(ReadPanSlip(slip.GsPctDate, slip.GoPctChtNo, PanSlipJournal, PanChitCsFilter::All), 1);
        gsPanHelpChit = slip.GsPctDate;
        giPanHelpChtNo = slip.GoPctChtNo;
        cashDialog = std::move(dialog);
        PayCreditDeposit();
    }
    // A two-line sale on the screen for partner 41, booked on credit (Ins) at `time`.
    void creditFromScreen(const QString& time)
    {
        setWorkClock(time);
        if (CountSaleLines() == 0)
            putSale(2);
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        yesNoAnswer = 1;
        PressEntryKey(platform::ui::vk::Insert);
    }
    // The process killed with a payment waiting; the next start resumes it and the cashier closes
    // its window unpaid. Every payment window opened after it is paid at once ("기록").
    void killedAndLeftAtStart()
    {
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        giPayBusy = 0;
        cashDialog = [] { openCash(); };
        EXPECT_TRUE(ResumeSaleAtStart());
        cashDialog = [this] {
            openCash();
            told.push_back(pressWrite());
        };
    }
    void backOnline()
    {
        goMainConn.open(dbs_->mainText());
        giDbOnLine = 1;
    }

    // The slip's header on the main database and in the journal (by its day and number: one
    // counter, no send, so both hold it under the same number): credit, card, write time.
    struct Header {
        Currency credit, card;
        QString wrtTime;
        bool operator==(const Header&) const = default;
        friend void PrintTo(const Header& h, std::ostream* os)
        {
            *os << "credit " << h.credit.toString().toStdString() << ", card " << h.card.toString().toStdString()
                << ", written at " << h.wrtTime.toStdString();
        }
    };
    static Header headerOf(db::Connection& c, const QString& table, const TPanChitCs& slip)
    {
        const db::Recordset rs =
            c.query(QStringLiteral("SELECT PctOisang, PctCard, PctWrtTime FROM %1 WHERE PctYear = ? AND PctMon = ? AND "
                                   "PctDay = ? AND PctChtNo = ?")
                        .arg(table),
                    {slip.GiPctYear, slip.GiPctMon, slip.GiPctDay, slip.GoPctChtNo});
        EXPECT_EQ(rs.rows().size(), 1u) << table.toStdString();
        if (rs.Eof())
            return {};
        const QVariantList& r = rs.rows().front();
        return {db::fieldMoney(r.value(0)), db::fieldMoney(r.value(1)), db::fieldText(r.value(2))};
    }
    static Header onMain(const TPanChitCs& slip) { return headerOf(goMainConn, QStringLiteral("PanChit"), slip); }
    static Header inJournal(const TPanChitCs& slip) { return headerOf(goPosConn, QStringLiteral("PanChitCs"), slip); }
    static int intents() { return posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")); }
    // The journal's slip written at `time` (its day, number and total), if exactly one.
    static std::optional<TPanChitCs> journalSlipWrittenAt(const QString& time)
    {
        const db::Recordset rs = goPosConn.query(
            QStringLiteral(
                "SELECT PctYear, PctMon, PctDay, PctDate, PctChtNo, PctHab FROM PanChitCs WHERE PctWrtTime = "
                "? AND PctYear <> 0"),
            {time});
        if (rs.rows().size() != 1)
            return std::nullopt;
        TPanChitCs slip;
        slip.GiPctYear = db::fieldInt(rs.value(0));
        slip.GiPctMon = db::fieldInt(rs.value(1));
        slip.GiPctDay = db::fieldInt(rs.value(2));
        slip.GsPctDate = db::fieldText(rs.value(3));
        slip.GoPctChtNo = db::fieldInt(rs.value(4));
        slip.GcPctHab = db::fieldMoney(rs.value(5));
        return slip;
    }
    static int creditSales(db::Connection& c, const QString& table, const QString& time)
    {
        return countRows(c, table, QStringLiteral("PctWrtTime = ? AND PctOisang <> 0 AND PctYear <> 0"), {time});
    }

    std::vector<Told> told;
    QStringList messages;
    int cardsAsked = 0, receiptsAsked = 0;
};

}  // namespace

// A payment onto a credit slip whose main commit landed with its answer lost: in the same window
// no card is approved and no cash receipt issued while it may be on main (looked up by the slip's
// day, not the payment's); "기록" then finishes it as main holds it.
TEST_P(CreditAttempt, APaymentThatMayBeOnMainTakesNoOtherTender)
{
    const TPanChitCs slip = creditSlip();
    payDeposit(slip, QStringLiteral("100000"), [this] {
        openCash();
        loseDepositAnswer(true);
        told.push_back(pressWrite());
        db::setFaultHook({});
        EXPECT_FALSE(approveCard());
        EXPECT_FALSE(issueReceipt());
        gCash.gcCashCard1 = Currency();
        gCash.gcCashCardHab1 = Currency();
        PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
        told.push_back(pressWrite());
    });
    EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Paid}));
    EXPECT_EQ(cardsAsked, 0);
    EXPECT_EQ(receiptsAsked, 0);
    EXPECT_EQ(messages, (QStringList{SaleBeingConfirmedText, SaleBeingConfirmedText}));
    const Header paid{Currency(), Currency(), QStringLiteral("100000")};
    EXPECT_EQ(onMain(slip), paid);
    EXPECT_EQ(inJournal(slip), paid);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs")), 0);
    EXPECT_EQ(intents(), 0);
}

// The payment found on main is finished as it was paid: a retry holding a cash receipt the
// attempt did not hold writes the attempt as stored, without that receipt (never a receipt on
// one database only), once.
TEST_P(CreditAttempt, APaymentFoundOnMainIsFinishedAsItWasPaid)
{
    const TPanChitCs slip = creditSlip();
    gsWorkDate = kPayDay;
    giWorkDay = 13;
    gsWorkTime = QStringLiteral("100000");
    ASSERT_EQ(ReadPanSlip(slip.GsPctDate, slip.GoPctChtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    CopySlipDate();
    giCashMode = -2;
    PanChitCsBuf.GcPctOisang = Currency();
    payCash();
    loseDepositAnswer(true);
    EXPECT_THROW(WritePanSale(), db::DbError);
    db::setFaultHook({});
    const TPanChitCs asPaid = PanChitCsBuf;
    payCash(PanChitCsBuf.GcPctHab);
    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = '123456789'")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = '123456789' AND PmoYear <> 0")), 0);
    PanChitCsBuf = asPaid;
    ClearPanMoneyCs();
    ASSERT_EQ(WritePanSale(), 1);  // written already
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctSss5 = 1")), 0);
    EXPECT_EQ(onMain(slip), inJournal(slip));
    EXPECT_EQ(intents(), 0);
}

// A payment onto a credit slip whose main commit's answer was lost, the window then closed: the
// settle (the next customer's, or the timer's) looks it up on main and books it only when it is
// there; one that never got there is void, and the partner still owes the slip.
TEST_P(CreditAttempt, AClosedPaymentIsBookedByTheSettleOnlyWhenMainHoldsIt)
{
    const struct {
        const char* what;
        const char* time;  // of the credit sale, its payment an hour later
        bool landed;
        bool nextSale;
    } cases[] = {
        {"lost, the next sale's settle", "090000", false, true},
        {"lost, the timer's settle", "091000", false, false},
        {"landed, the next sale's settle", "092000", true, true},
        {"landed, the timer's settle", "093000", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        const QString time = QString::fromLatin1(c.time);
        const QString paidAt = QStringLiteral("10") + time.mid(2);
        const TPanChitCs slip = creditSlip(time);
        payDeposit(slip, paidAt, [this, &c] {
            openCash();
            loseDepositAnswer(c.landed);
            told.push_back(pressWrite());
            db::setFaultHook({});
        });
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(intents(), 1);
        if (c.nextSale) {
            setWorkClock(QStringLiteral("11") + time.mid(2));
            putSale(3);
            cashDialog = [this] {
                openCash();
                told.push_back(pressWrite());
            };
            StartPayment();
            ASSERT_EQ(told.back(), Told::Paid);
            SettleOpenSales();
        } else {
            SettleLeftPendingSale();
        }
        const Header expected =
            c.landed ? Header{Currency(), Currency(), paidAt} : Header{slip.GcPctHab, Currency(), time};
        EXPECT_EQ(onMain(slip), expected);
        EXPECT_EQ(inJournal(slip), expected);
        EXPECT_EQ(intents(), 0);
    }
}

// A payment onto a credit slip whose main commit landed with its answer lost, its window closed:
// meanwhile the closing takes the slip and a return links it. The settle writes the journal side
// from the payment's record, and the slip stays taken by that closing (no other closing counts it
// again) and linked to its return.
TEST_P(CreditAttempt, ASettledPaymentKeepsTheSlipsClosingAndReturnLink)
{
    const TPanChitCs slip = creditSlip();
    const QString paidAt = QStringLiteral("100000");
    payDeposit(slip, paidAt, [this] {
        openCash();
        loseDepositAnswer(true);
        told.push_back(pressWrite());
        db::setFaultHook({});
    });
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});
    const QVariantList key{slip.GiPctYear, slip.GiPctMon, slip.GiPctDay, slip.GoPctChtNo};
    const QString where = QStringLiteral(" WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND PctChtNo = ?");
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctSss3 = 1, PctSss6 = 77, PctSss7 = 20261213") + where,
                      key);

    SettleLeftPendingSale();
    const Header paid{Currency(), Currency(), paidAt};
    EXPECT_EQ(onMain(slip), paid);
    EXPECT_EQ(inJournal(slip), paid);
    EXPECT_EQ(intents(), 0);
    const db::Recordset rs =
        goPosConn.query(QStringLiteral("SELECT PctSss3, PctSss6, PctSss7 FROM PanChitCs") + where, key);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(db::fieldInt(rs.value(0)), 1);
    EXPECT_EQ(db::fieldInt(rs.value(1)), 77);
    EXPECT_EQ(db::fieldInt(rs.value(2)), 20261213);
}

// A payment onto a credit slip whose main commit landed with its answer lost, its window closed:
// a closing meanwhile takes the cashier's other slips and leaves the credit slip, which the
// payment is rewriting, to the closing after the settle, where it counts as the cash it was paid
// with. A closing that took it as credit would leave that cash in no closing.
TEST_P(CreditAttempt, AClosingLeavesASlipWhosePaymentWaitsToTheNextOne)
{
    const TPanChitCs slip = creditSlip();
    buildSale(QStringLiteral("091000"), 1);
    ASSERT_EQ(WritePanSale(), 1);
    const Currency cashSale = PanChitCsBuf.GcPctHab;
    GdsLineClear(0);
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    payDeposit(slip, QStringLiteral("100000"), [this] {
        openCash();
        loseDepositAnswer(true);
        told.push_back(pressWrite());
        db::setFaultHook({});
    });
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});
    const auto closingMark = [&slip] {
        return db::fieldInt(goPosConn.scalar(
            QStringLiteral("SELECT PctSss3 FROM PanChitCs WHERE PctYear = ? AND PctMon = ? AND PctDay = ? AND "
                           "PctChtNo = ?"),
            {slip.GiPctYear, slip.GiPctMon, slip.GiPctDay, slip.GoPctChtNo}));
    };

    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, cashSale);
    EXPECT_EQ(TemDataCsBuf2.GcTemOisang, Currency());
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(closingMark(), 0);

    SettleLeftPendingSale();
    const Header paid{Currency(), Currency(), QStringLiteral("100000")};
    EXPECT_EQ(onMain(slip), paid);
    EXPECT_EQ(inJournal(slip), paid);
    EXPECT_EQ(closingMark(), 0);
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, slip.GcPctHab);
    EXPECT_EQ(TemDataCsBuf2.GcTemMoney, slip.GcPctHab);
    EXPECT_EQ(TemDataCsBuf2.GcTemOisang, Currency());
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(closingMark(), 1);
}

// A payment onto a credit slip whose card was approved when the process died, before "기록": the
// closing leaves the slip to the closing after the payment, resumed at the next start, is
// written with its approval; that closing counts it as the card it was paid with.
TEST_P(CreditAttempt, AClosingLeavesASlipWhoseApprovedPaymentWaitsToBeResumed)
{
    const TPanChitCs slip = creditSlip();
    EXPECT_THROW(payDeposit(slip, QStringLiteral("100000"),
                            [] {
                                openCash();
                                EXPECT_TRUE(approveCard());
                                throw std::runtime_error("the process is gone");
                            }),
                 std::runtime_error);
    ASSERT_EQ(intents(), 1);
    ASSERT_GT(PendingSaleCommit(), 0);
    ASSERT_LT(PendingSaleCommit(), kSaleWriteBegun);

    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 0);
    EXPECT_EQ(CommitClosing(), ClosingResult::NothingToClose);

    // The next start resumes the payment, and the cashier presses "기록".
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    GdsLineClear(0);
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    giPayBusy = 0;
    cashDialog = [this] {
        openCash();
        told.push_back(pressWrite());
    };
    EXPECT_TRUE(ResumeSaleAtStart());
    EXPECT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(intents(), 0);
    CalcTemData();
    EXPECT_EQ(TemDataCsBuf2.GiTemCnt, 1);
    EXPECT_EQ(TemDataCsBuf2.GcTemHab, slip.GcPctHab);
    EXPECT_EQ(TemDataCsBuf2.GcTemCard, slip.GcPctHab);
    EXPECT_EQ(TemDataCsBuf2.GcTemOisang, Currency());
}

// A payment onto a credit slip paid by card, its main commit's answer lost (or its write refused
// before the commit), then the main database gone: offline nothing can be written (the slip is
// main's, the queue holds no copy), so the cashier is told so and may leave the window, at the
// payment and at the resume at the next start. Once main is back the resumed payment is written
// once, with its approval, whether or not the first attempt landed.
TEST_P(CreditAttempt, APaymentWaitingForMainOfflineCanBeLeftAndIsWrittenOnceOnline)
{
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    enum class Fault { Landed, Lost, Refused };
    for (const Fault fault : {Fault::Landed, Fault::Lost, Fault::Refused}) {
        SCOPED_TRACE(fault == Fault::Landed ? "landed" : fault == Fault::Lost ? "lost" : "refused");
        told.clear();
        messages.clear();
        cardsAsked = 0;
        const QString time = fault == Fault::Landed ? QStringLiteral("090000")
                             : fault == Fault::Lost ? QStringLiteral("091000")
                                                    : QStringLiteral("092000");
        const QString paidAt = QStringLiteral("10") + time.mid(2);
        const TPanChitCs slip = creditSlip(time);
        std::vector<int> noClose;
        payDeposit(slip, paidAt, [&] {
            openCash();
            ASSERT_TRUE(approveCard());
            if (fault == Fault::Refused)
                db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
                    if (c.databaseName() != goPosConn.databaseName() && step == db::FaultStep::Statement &&
                        sql.startsWith(QStringLiteral("UPDATE PanChit ")))
                        throw db::DbError(QStringLiteral("injected: the main database refuses the slip's update"));
                });
            else
                loseDepositAnswer(fault == Fault::Landed);
            told.push_back(pressWrite());
            db::setFaultHook({});
            TwoDatabases::goOffline();
            told.push_back(pressWrite());
            noClose.push_back(giCashNoClose);
        });
        // The next start, still offline: the payment is resumed and can be left.
        cashDialog = [&] {
            openCash();
            told.push_back(pressWrite());
            noClose.push_back(giCashNoClose);
        };
        EXPECT_TRUE(ResumeSaleAtStart());
        EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Stopped, Told::Stopped}));
        EXPECT_EQ(noClose, (std::vector<int>{0, 0}));
        EXPECT_EQ(messages, (QStringList{UnconfirmedCreditPaymentText, UnconfirmedCreditPaymentText}));

        backOnline();
        told.clear();
        EXPECT_TRUE(ResumeSaleAtStart());
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        EXPECT_EQ(cardsAsked, 1);  // its approval is written, never asked again
        const Header paid{Currency(), slip.GcPctHab, paidAt};
        EXPECT_EQ(onMain(slip), paid);
        EXPECT_EQ(inJournal(slip), paid);
        EXPECT_EQ(intents(), 0);
    }
}

// A credit sale (Ins) whose main commit's answer was lost: the cashier is told it may be booked,
// not "cancelled"; offline, Ins again books it (journalled and queued under its identity) and the
// send takes it to main once: the partner is charged once, whether or not the first one landed.
TEST_P(CreditAttempt, ACreditSaleOfUnknownOutcomeIsBookedOnceOffline)
{
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "landed" : "lost");
        const QString time = landed ? QStringLiteral("100000") : QStringLiteral("110000");
        sale->errors.clear();
        loseSaleAnswer(landed);
        creditFromScreen(time);
        db::setFaultHook({});
        ASSERT_EQ(CountSaleLines(), 2);
        EXPECT_EQ(sale->errors, std::vector<QString>{CreditWriteUnknownText});
        ASSERT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), time), landed ? 1 : 0);

        TwoDatabases::goOffline();
        sale->errors.clear();
        creditFromScreen(time);
        EXPECT_TRUE(sale->errors.empty());
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(creditSales(goPosConn, QStringLiteral("PanChitCs"), time), 1);

        backOnline();
        PanDataSend();
        EXPECT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), time), 1);
        EXPECT_EQ(creditSales(goPosConn, QStringLiteral("PanChitCs"), time), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);  // nothing left queued
        EXPECT_EQ(intents(), 0);
    }
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 2);
}

// A credit sale (Ins) whose main commit's answer was lost, the counter offline, then the process
// killed: the next start books it from its record as Ins does (no payment window: no drawer, no
// cash, its slip printed unasked) and tells the cashier so; the screen is empty, and Ins pressed
// again there books nothing. The partner is charged once, whether or not the first one landed.
TEST_P(CreditAttempt, ACreditSaleLeftByAKillIsBookedByTheStartAsACreditSale)
{
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "landed" : "lost");
        const QString time = landed ? QStringLiteral("100000") : QStringLiteral("110000");
        const int mainBefore = mainRows(QStringLiteral("PanChit"));
        backOnline();
        sale->errors.clear();
        told.clear();
        loseSaleAnswer(landed);
        creditFromScreen(time);
        db::setFaultHook({});
        ASSERT_EQ(sale->errors, std::vector<QString>{CreditWriteUnknownText});
        TwoDatabases::goOffline();

        // Killed; the next start, offline.
        const int windows = cashShown;
        prints.clear();
        sale->errors.clear();
        killedAndLeftAtStart();
        EXPECT_EQ(cashShown, windows);
        EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(WrittenKind::Credit, FinishRoute::Resumed)});
        EXPECT_EQ(CountSaleLines(), 0);
        ASSERT_EQ(prints.size(), 1);
        EXPECT_TRUE(prints.front().startsWith(QStringLiteral("receipt "))) << prints.front().toStdString();

        // The cashier presses Ins again: the screen is empty, nothing is booked.
        yesNoAnswer = 1;
        PressEntryKey(platform::ui::vk::Insert);
        EXPECT_EQ(creditSales(goPosConn, QStringLiteral("PanChitCs"), time), 1);

        backOnline();
        PanDataSend();
        EXPECT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), time), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainBefore + 1);
        EXPECT_EQ(creditSales(goPosConn, QStringLiteral("PanChitCs"), time), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);
        EXPECT_EQ(intents(), 0);
    }
}

// A credit sale left by a kill whose write fails again at the next start stays the screen's sale:
// its goods and partner come back under its identity (the cashier is told to press Ins again).
// Nothing else joins it while it may be on main; Ins books it once and clears the screen, and Ins
// again books nothing.
TEST_P(CreditAttempt, ACreditSaleWhoseResumeFailsIsTheScreensSaleUntilBooked)
{
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    for (db::Connection* c : {&goPosConn, &goMainConn})
        testsupport::addRow(*c, QStringLiteral("TrsCode"),
                            {{QStringLiteral("TcdKey"), 41},
                             {QStringLiteral("TcdNo"), 41},
                             {QStringLiteral("TcdIO"), 1},
                             {QStringLiteral("TcdName"), QStringLiteral("한빛식당")}});
    const QString time = QStringLiteral("100000");
    loseSaleAnswer(true);
    creditFromScreen(time);
    db::setFaultHook({});
    ASSERT_EQ(sale->errors, std::vector<QString>{CreditWriteUnknownText});

    // Killed; the next start's write of it fails (the main database refuses a statement).
    GdsLineClear(0);
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    ClearTrsCode();
    giPayBusy = 0;
    sale->errors.clear();
    db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
    EXPECT_TRUE(ResumeSaleAtStart());
    db::fault::disarm();
    EXPECT_EQ(sale->errors, std::vector<QString>{CreditWriteUnknownText});
    EXPECT_EQ(CountSaleLines(), 2);
    EXPECT_EQ(TrsCodeBuf.GoTcdNo, 41);
    EXPECT_EQ(gsSaleWrtTime, time);

    // Its lines cannot be dropped while the main database cannot say whether it holds it.
    {
        db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString&) {
            if (c.databaseName() != goPosConn.databaseName() && step == db::FaultStep::Statement)
                throw db::DbError(QStringLiteral("injected: the main database does not answer"));
        });
        giCurLine = 1;
        PressEntryKey(platform::ui::vk::F1 + 8);  // F9
        db::setFaultHook({});
        EXPECT_EQ(CountSaleLines(), 2);
        EXPECT_EQ(sale->errors.back(), SaleBeingConfirmedText);
    }

    // Ins: the screen's sale is booked once, as it was written, and leaves the screen.
    creditFromScreen(time);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), time), 1);
    EXPECT_EQ(creditSales(goPosConn, QStringLiteral("PanChitCs"), time), 1);
    // Ins again on the empty screen: nothing more.
    PressEntryKey(platform::ui::vk::Insert);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")), 1);
    EXPECT_EQ(intents(), 0);
}

// A credit sale of unknown outcome offline, then the payment window (Enter): no cash receipt is
// issued for it (it may be on main as credit); the window, read-only on the attempt, books the
// credit sale as it was stored, sent once, with no receipt anywhere.
TEST_P(CreditAttempt, NoCashReceiptIsIssuedForACreditSaleOfUnknownOutcome)
{
    loseSaleAnswer(true);
    creditFromScreen(QStringLiteral("100000"));
    db::setFaultHook({});
    ASSERT_EQ(CountSaleLines(), 2);
    TwoDatabases::goOffline();
    cashDialog = [this] {
        openCash();
        EXPECT_FALSE(issueReceipt());
        told.push_back(pressWrite());
    };
    StartPayment();
    EXPECT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(receiptsAsked, 0);
    EXPECT_EQ(messages, QStringList{SaleBeingConfirmedText});
    EXPECT_EQ(CountSaleLines(), 0);
    backOnline();
    PanDataSend();
    EXPECT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), QStringLiteral("100000")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);
    EXPECT_EQ(intents(), 0);
}

// A credit sale (Ins) whose main commit landed with its answer lost, booked again offline from its
// record, then paid in cash onto the slip offline: the send finds the credit sale on main and
// lands the payment on the slip main holds, also when the send's own answer is lost and the next
// send finishes it. Main's slip is the journal's (the partner owes nothing) and nothing stays
// queued.
TEST_P(CreditAttempt, APaymentQueuedOntoACreditSaleThatLandedIsSent)
{
    for (const bool sendAnswerLost : {false, true}) {
        SCOPED_TRACE(sendAnswerLost ? "the send's answer lost" : "sent");
        const QString time = sendAnswerLost ? QStringLiteral("110000") : QStringLiteral("100000");
        backOnline();
        loseSaleAnswer(true);
        creditFromScreen(time);
        db::setFaultHook({});
        ASSERT_EQ(creditSales(goMainConn, QStringLiteral("PanChit"), time), 1);
        TwoDatabases::goOffline();
        sale->errors.clear();
        creditFromScreen(time);
        ASSERT_TRUE(sale->errors.empty());
        const std::optional<TPanChitCs> found = journalSlipWrittenAt(time);
        ASSERT_TRUE(found);
        const TPanChitCs slip = *found;
        told.clear();
        payDeposit(slip, time.left(2) + QStringLiteral("3000"), [this] {
            openCash();
            told.push_back(pressWrite());
        });
        ASSERT_EQ(told, std::vector<Told>{Told::Paid});

        backOnline();
        if (sendAnswerLost) {
            loseMainAnswer(true, QStringLiteral("INSERT INTO PanAttempt"));
            EXPECT_THROW(PanDataSend(), db::DbError);
            db::setFaultHook({});
        }
        PanDataSend();
        EXPECT_TRUE(TakeSendNotices().isEmpty());
        EXPECT_EQ(onMain(slip), inJournal(slip));
        EXPECT_EQ(onMain(slip).credit, Currency());
        EXPECT_EQ(oracle::compareColumns(goPosConn, goMainConn, kPosNo), QStringList{});
        for (const char* queued : {"PanChit", "PanList", "AtqRowCs", "PanAttempt"})
            EXPECT_EQ(posRows(QString::fromLatin1(queued)), 0) << queued;
        EXPECT_EQ(intents(), 0);
    }
}

// A credit sale an earlier version queued offline (no attempt names it), its send cut after main
// committed it (the commit's answer lost, or the counter killed there): the slip stays queued, in
// flight. Paid after the update (cash, card, cash with a cash receipt; offline or online) and
// sent: main holds the slip once, as paid, and nothing stays queued.
TEST_P(CreditAttempt, AnEarlierVersionsCreditSlipSentUnseenIsOnMainOnceAsPaid)
{
    enum class Cut { AnswerLost, Killed };
    enum class Tender { Cash, Card, Receipt };
    int row = 0;
    for (const Cut cut : {Cut::AnswerLost, Cut::Killed})
        for (const Tender tender : {Tender::Cash, Tender::Card, Tender::Receipt})
            for (const bool offline : {true, false}) {
                const QString at = QStringLiteral("%1").arg(10 + row++);
                freshDatabases();
                installDialogs();
                SCOPED_TRACE(QStringLiteral("send %1, paid by %2 %3")
                                 .arg(cut == Cut::AnswerLost ? QStringLiteral("answer lost at main's commit")
                                                             : QStringLiteral("killed after main's commit"),
                                      tender == Tender::Cash   ? QStringLiteral("cash")
                                      : tender == Tender::Card ? QStringLiteral("card")
                                                               : QStringLiteral("cash with a receipt"),
                                      offline ? QStringLiteral("offline") : QStringLiteral("online"))
                                 .toStdString());
                const QString soldAt = QStringLiteral("08") + at + QStringLiteral("00");
                const QString paidAt = QStringLiteral("10") + at + QStringLiteral("00");

                // The earlier version's credit sale, written offline: its journal row names no
                // attempt, and no attempt queued it.
                TwoDatabases::goOffline();
                sale->errors.clear();
                creditFromScreen(soldAt);
                ASSERT_TRUE(sale->errors.empty());
                queuedByAnEarlierVersion(soldAt);
                const std::optional<TPanChitCs> found = journalSlipWrittenAt(soldAt);
                ASSERT_TRUE(found);
                const TPanChitCs slip = *found;
                const Currency total = slip.GcPctHab;

                // Its send: main commits it, the counter never removes it.
                backOnline();
                cutAfterMainCommit(cut == Cut::Killed);
                EXPECT_THROW(PanDataSend(), db::DbError);
                db::setFaultHook({});
                const QString copies = QStringLiteral("PctPosNo = ? AND PctWrtTime IN (?, ?)");
                ASSERT_EQ(mainRows(QStringLiteral("PanChit"), copies, {kPosNo, soldAt, paidAt}), 1);
                ASSERT_EQ(posRows(QStringLiteral("PanChit"), QStringLiteral("PctJunsong = ?"), {kInFlight}), 1);

                // Paid after the update.
                if (offline)
                    TwoDatabases::goOffline();
                told.clear();
                payDeposit(slip, paidAt, [this, tender] {
                    if (tender == Tender::Card) {
                        CashOpen();
                        ASSERT_TRUE(approveCard());
                    } else {
                        openCash();
                        if (tender == Tender::Receipt) {
                            ASSERT_TRUE(issueReceipt());
                        }
                    }
                    told.push_back(pressWrite());
                });
                ASSERT_EQ(told, std::vector<Told>{Told::Paid});
                backOnline();
                PanDataSend();
                PanDataSend();

                EXPECT_TRUE(TakeSendNotices().isEmpty());
                EXPECT_EQ(mainRows(QStringLiteral("PanChit"), copies, {kPosNo, soldAt, paidAt}), 1);
                const db::Recordset held = goMainConn.query(
                    QStringLiteral("SELECT PctChtNo, PctWrtTime, PctOisang, PctCard, PctSss5 FROM PanChit WHERE ") +
                        copies,
                    {kPosNo, soldAt, paidAt});
                if (held.rows().size() == 1) {
                    const QVariantList& h = held.rows().front();
                    const int no = db::fieldInt(h.value(0));
                    EXPECT_EQ(db::fieldText(h.value(1)).trimmed(), paidAt);
                    EXPECT_EQ(db::fieldMoney(h.value(2)), Currency());
                    EXPECT_EQ(db::fieldMoney(h.value(3)), tender == Tender::Card ? total : Currency());
                    EXPECT_EQ(db::fieldInt(h.value(4)), tender == Tender::Receipt ? 1 : 0);
                    EXPECT_EQ(mainRows(QStringLiteral("PanGods"), QStringLiteral("PcgDay = ? AND PcgChtNo = ?"),
                                       {slip.GiPctDay, no}),
                              2);
                    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoPosNo = ? AND PmoChtNo = ?"),
                                       {kPosNo, no}),
                              tender == Tender::Receipt ? 1 : 0);
                }
                for (const char* queued : {"PanChit", "PanGods", "PanList", "PanMoney", "AtqRowCs", "PanAttempt"})
                    EXPECT_EQ(posRows(QString::fromLatin1(queued)), 0) << queued;
                EXPECT_EQ(intents(), 0);
            }
}

// A credit sale written offline with a delivery record, paid offline: at the send the sale lands
// on main under the next free number (another counter holds the journal's), while its payment
// stays queued behind a clash (its attempt on main with other rows, told). The delivery record
// goes all the same, naming the slip where main holds it, and goes once when the payment follows.
TEST_P(CreditAttempt, ADeliveryOfASaleOnMainGoesWhileALaterPaymentOfItWaits)
{
    const QString soldAt = QStringLiteral("090000");
    TwoDatabases::goOffline();
    creditFromScreen(soldAt);
    ASSERT_TRUE(sale->errors.empty());
    const std::optional<TPanChitCs> found = journalSlipWrittenAt(soldAt);
    ASSERT_TRUE(found);
    const TPanChitCs slip = *found;
    ClearBdlChitCs();
    TBdlChitCs& b = BdlChitCsBuf;
    testsupport::setSlipDate(b, slip.GiPctYear, slip.GiPctMon, slip.GiPctDay);
    b.GiBctPosNo = kPosNo;
    b.GiBctBdlSelt = 1;
    b.GsBctBdlDate = slip.GsPctDate;
    b.GoBctBdlChtNo = slip.GoPctChtNo;
    b.GsBctWrtDate = kToday;
    b.GsBctWrtTime = QStringLiteral("093000");
    WriteDlvChit();
    payDeposit(slip, QStringLiteral("100000"), [this] {
        openCash();
        told.push_back(pressWrite());
    });
    ASSERT_EQ(told, std::vector<Told>{Told::Paid});
    const qint64 payment =
        db::fieldInt64(goPosConn.scalar(QStringLiteral("SELECT PatAttNo FROM PanAttempt WHERE PatKind = ?"),
                                        {static_cast<int>(AttemptKind::CreditPayment)}));
    ASSERT_NE(payment, 0);

    backOnline();
    testsupport::addRow(goMainConn, QStringLiteral("PanChit"),
                        {{QStringLiteral("PctYear"), slip.GiPctYear},
                         {QStringLiteral("PctMon"), slip.GiPctMon},
                         {QStringLiteral("PctDay"), slip.GiPctDay},
                         {QStringLiteral("PctDate"), slip.GsPctDate},
                         {QStringLiteral("PctChtNo"), slip.GoPctChtNo},
                         {QStringLiteral("PctPosNo"), kPosNo + 1}});
    testsupport::addRow(goMainConn, QStringLiteral("PanAttempt"),
                        {{QStringLiteral("PatPosNo"), kPosNo},
                         {QStringLiteral("PatAttNo"), payment},
                         {QStringLiteral("PatKind"), static_cast<int>(AttemptKind::CreditPayment)},
                         {QStringLiteral("PatYear"), slip.GiPctYear},
                         {QStringLiteral("PatMon"), slip.GiPctMon},
                         {QStringLiteral("PatDay"), slip.GiPctDay},
                         {QStringLiteral("PatChtNo"), 0},
                         {QStringLiteral("PatDigest"), QStringLiteral("theirs")},
                         {QStringLiteral("PatWrtDate"), kPayDay},
                         {QStringLiteral("PatWrtTime"), QStringLiteral("100000")}});
    const QString delivery = QStringLiteral("DlvPosNo = ? AND DlvWrtTime = '093000'");
    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send == 0 ? "the payment behind a clash" : "the clash cleared");
        if (send == 1)
            goMainConn.execute(QStringLiteral("DELETE FROM PanAttempt WHERE PatDigest = 'theirs'"));
        PanDataSend();
        const QStringList notices = TakeSendNotices();
        const int landed = db::fieldInt(goMainConn.scalar(
            QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctPosNo = ? AND PctWrtTime IN (?, '100000')"),
            {kPosNo, soldAt}));
        ASSERT_NE(landed, 0);
        ASSERT_NE(landed, slip.GoPctChtNo);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctPosNo = ?"), {kPosNo}), 1);
        EXPECT_EQ(mainRows(QStringLiteral("DlvChit"), delivery, {kPosNo}), 1);
        EXPECT_EQ(mainRows(QStringLiteral("DlvChit"), delivery + QStringLiteral(" AND DlvChtNo = ?"), {kPosNo, landed}),
                  1);
        EXPECT_EQ(posRows(QStringLiteral("DlvChit")), 0);
        if (send == 0) {
            EXPECT_EQ(notices, QStringList{QueuedAttemptDiffersText.arg(QStringLiteral("%1-%2-%3 %4")
                                                                            .arg(slip.GiPctYear)
                                                                            .arg(slip.GiPctMon, 2, 10, QChar(u'0'))
                                                                            .arg(slip.GiPctDay, 2, 10, QChar(u'0'))
                                                                            .arg(slip.GoPctChtNo))});
            EXPECT_GT(posRows(QStringLiteral("AtqRowCs")), 0);
        } else {
            EXPECT_TRUE(notices.isEmpty());
            EXPECT_EQ(db::fieldMoney(goMainConn.scalar(
                          QStringLiteral("SELECT PctOisang FROM PanChit WHERE PctPosNo = ? AND PctChtNo = ?"),
                          {kPosNo, landed})),
                      Currency());
            for (const char* queued : {"PanChit", "AtqRowCs", "PanAttempt"})
                EXPECT_EQ(posRows(QString::fromLatin1(queued)), 0) << queued;
        }
    }
}

KORVANE_INSTANTIATE_ENGINES(CreditAttempt);
