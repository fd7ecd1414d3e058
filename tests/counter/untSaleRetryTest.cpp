// A sale is written once whatever the cashier does after a failure: pays again in the dialog or
// from the screen, drops the lines, goes on offline, or the counter restarts. The payment runs
// here go through the payment's own logic (CashOpen, CashWriteExecute), the dialog scripted.

#include "backoffice/untTerminate.h"
#include "backoffice/untWatHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "counter/untEntryFKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSlipRestore.h"
#include "foundation/untCommons.h"
#include "foundation/untDbConnect.h"
#include "foundation/untSetup.h"
#include "journal/untAttempt.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "payment/untCardTender.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanDispatch.h"
#include "payment/untVanJobRecord.h"
#include "platform/Clock.h"
#include "platform/SystemTestSupport.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "sale/untEventLog.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleLines.h"
#include "sale/untSaleTotals.h"
#include "support/EventWait.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace salewrite;
using namespace sdirun;

namespace {

// What the payment dialog told the cashier after "기록".
enum class Told { Paid, Failed, Stopped };

class SaleRetry : public SdiRunTest {
protected:
    void TearDown() override
    {
        db::fault::disarm();
        db::setFaultHook({});
        SdiRunTest::TearDown();
    }

    // The dialog opened on the slip, the whole total received in cash (a sale) or as it stands.
    static void openCash()
    {
        CashOpen();
        if (gCash.mode == 0)
            PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
    }
    // "기록" as the window presses it: a write that throws is the error the window shows.
    static Told pressWrite()
    {
        try {
            return CashWriteExecute(false, true) == CashWriteResult::Written ? Told::Paid : Told::Stopped;
        } catch (const std::exception&) {
            return Told::Failed;
        }
    }
    // The dialog pays once and is closed, whatever "기록" told.
    void payOnce()
    {
        cashDialog = [this] {
            openCash();
            told.push_back(pressWrite());
        };
    }
    // Lines on the screen at that time, paid from the screen (Space).
    void payFromScreen(const QString& time, int lines = 2)
    {
        setWorkClock(time);
        if (CountSaleLines() == 0)
            putSale(lines);
        StartPayment();
    }
    // The commit steps of the last sale write: the intent, the main database, the journal.
    static QList<int> writeCommits() { return db::fault::lastCommittedRunOf(QStringLiteral("sale-write")).commits; }

    static int mainSales(const QString& time)
    {
        return mainRows(QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {time});
    }
    static int journalSales(const QString& time)
    {
        return posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"), {time});
    }
    static int intents() { return posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear = 0")); }
    // A cash sale written at 09:00, then a two-line cash sale at `time` whose main commit lands
    // with its outcome reported unknown.
    static void unknownWriteAt(const QString& time)
    {
        buildSale(QStringLiteral("090000"), 2);
        payCash();
        ASSERT_EQ(WritePanSale(), 1);
        const int mainCommit = writeCommits().value(1);
        buildSale(time, 2);
        payCash();
        db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
        EXPECT_THROW(WritePanSale(), db::DbError);
        db::fault::disarm();
    }
    static void backOnline(const TwoDatabases& dbs)
    {
        goMainConn.open(dbs.mainText());
        giDbOnLine = 1;
    }

    std::vector<Told> told;
};

}  // namespace

// Paid again from the screen after the write failed past the main commit (the journal's commit
// failed, or the main commit's outcome stayed unknown): the second payment is the same sale.
TEST_P(SaleRetry, ASalePaidAgainFromTheScreenAfterAFailedWriteIsWrittenOnce)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    ASSERT_EQ(told, std::vector<Told>{Told::Paid});
    const QList<int> commits = writeCommits();
    ASSERT_EQ(commits.size(), 3);
    const struct {
        const char16_t* time;
        int step;
        db::fault::Action action;
    } cases[] = {{u"100000", commits[2], db::fault::Action::Fail},
                 {u"110000", commits[1], db::fault::Action::UnknownOutcome}};
    for (const auto& c : cases) {
        const QString time = QString::fromUtf16(c.time);
        SCOPED_TRACE(time.toStdString());
        told.clear();
        db::fault::arm(QStringLiteral("sale-write"), c.step, c.action);
        payFromScreen(time);
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(CountSaleLines(), 2);  // the sale stays with the cashier
        ASSERT_EQ(mainSales(time), 1);   // ... and did reach the main database

        payFromScreen(QStringLiteral("%1").arg(time.toInt() + 500, 6, 10, QChar(u'0')));
        EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Paid}));
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
                  posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(intents(), 0);
    }
}

// The coin part of the change (2,500 received on 2,003: 490 won) is paid once by the dispenser,
// whatever finishes the sale: the window, the next start after a crash cut the payout off, the
// settle of an attempt whose answer was lost. A dispenser that refuses or cannot be reached leaves
// the coins owed and says so; a request whose answer never came (a crash, a slow or dropped line,
// an unreadable answer) is never asked again: the cashier is told once to check it by hand; a sale
// that never happened owes nothing.
TEST_P(SaleRetry, TheCoinsOfTheChangeArePaidOnceWhateverFinishesTheSale)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const QList<int> commits = writeCommits();
    ASSERT_EQ(commits.size(), 3);
    giSetCoin = 2;
    giSetCoinPortNo = 7;
    SelectCoinOnOff = 0;
    payment::coinReplyTimeoutMs = 500;
    QStringList messages;
    gfnShowMessage = [&messages](const QString& text) { messages << text; };
    struct Reset {
        ~Reset()
        {
            gfnShowMessage = nullptr;
            payment::coinReplyTimeoutMs = 3000;
            giSetCoin = 0;
        }
    } reset;
    struct Dispenser {
        explicit Dispenser(const char* mode)
            : peer(QStringLiteral("coin_dispenser"), QString::fromLatin1(mode).split(u' '))
        {
            SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN7"), QString::number(peer.port()));
        }
        platformtest::AgentPeer peer;
    };
    const QStringList once{QStringLiteral("out 490")};
    // Coins still to be paid, and coins whose payout is left to the cashier to check.
    const auto owed = [] { return posRows(QStringLiteral("CoinOweCs"), QStringLiteral("CowAsked <> 2")); };
    const auto toCheck = [] { return posRows(QStringLiteral("CoinOweCs"), QStringLiteral("CowAsked = 2")); };
    const auto unknownText = [](const QString& time) {
        return QStringLiteral("* 동전 490원 지급 여부를 알 수 없습니다 (판매 2026-12-12 %1) : 동전이 나왔는지 "
                              "확인하고 나오지 않았으면 직접 지급하세요 !")
            .arg(time);
    };
    // The run ends (the process gone); the next one starts.
    const auto restart = [] {
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        ResumeSaleAtStart();
    };
    const auto payWith = [this](const QString& time, const std::function<void()>& around = {}) {
        told.clear();
        cashDialog = [this] {
            CashOpen();
            PaymentSplit(gCash).leaveReceived(Currency(2500));
            told.push_back(pressWrite());
        };
        setWorkClock(time);
        putSale(2);
        if (around)
            around();
        StartPayment();
    };
    // The next two starts: the coins paid at the first, nothing more at the second.
    const auto paidOnceOverTwoStarts = [&](auto& d) {
        restart();
        EXPECT_EQ(d.peer.lines(), once);
        restart();
        EXPECT_EQ(d.peer.lines(), once);
        EXPECT_EQ(owed(), 0);
    };
    // Paid with a dispenser that answers it paid nothing (490 short): the coins owed.
    const auto paidWithARefusingDispenser = [&](const QString& time) {
        messages.clear();
        {
            Dispenser refusing("short 490");
            payWith(time);
            EXPECT_EQ(told, std::vector<Told>{Told::Paid});
            EXPECT_EQ(refusing.peer.lines(), once);
        }
        EXPECT_EQ(owed(), 1);
    };

    {
        SCOPED_TRACE("paid by the window");
        Dispenser d("pay");
        ASSERT_TRUE(d.peer.ready());
        payWith(QStringLiteral("100000"));
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        restart();
        EXPECT_EQ(d.peer.lines(), once);
        EXPECT_EQ(owed(), 0);
    }
    {
        SCOPED_TRACE("a crash between the write and the payout");
        Dispenser d("pay");
        payWith(QStringLiteral("110000"), [] {
            gPaymentHooks.writePanSale = []() -> int {
                EXPECT_EQ(WritePanSale(), 1);
                throw std::runtime_error("the process ends here");
            };
        });
        gPaymentHooks.writePanSale = [] { return WritePanSale(); };
        EXPECT_EQ(journalSales(QStringLiteral("110000")), 1);
        EXPECT_TRUE(d.peer.lines().isEmpty());
        paidOnceOverTwoStarts(d);
    }
    {
        SCOPED_TRACE("settled after the main commit's answer was lost");
        Dispenser d("pay");
        payWith(QStringLiteral("120000"), [&commits] {
            db::fault::arm(QStringLiteral("sale-write"), commits[1], db::fault::Action::UnknownOutcome);
        });
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        EXPECT_TRUE(d.peer.lines().isEmpty());
        ClearSale();  // the cashier gives up: the settle finds the sale on the main database
        EXPECT_EQ(journalSales(QStringLiteral("120000")), 1);
        EXPECT_EQ(d.peer.lines(), once);
        SettleOpenSales();
        restart();
        EXPECT_EQ(d.peer.lines(), once);
        EXPECT_EQ(owed(), 0);
    }
    {
        SCOPED_TRACE("the dispenser refuses");
        paidWithARefusingDispenser(QStringLiteral("130000"));
        EXPECT_TRUE(messages.contains(
            QStringLiteral("* 동전 490원이 지급되지 않았습니다 (판매 2026-12-12 13:00:00) : 다음 시작때 "
                           "다시 지급합니다 !")))
            << messages.join(u'|').toStdString();
        Dispenser d("pay");
        paidOnceOverTwoStarts(d);
    }
    {
        SCOPED_TRACE("the dispenser cannot be reached: nothing was asked");
        messages.clear();
        SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN7"), QString());
        payWith(QStringLiteral("131000"));
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        EXPECT_EQ(owed(), 1);
        EXPECT_TRUE(messages.contains(
            QStringLiteral("* 동전 490원이 지급되지 않았습니다 (판매 2026-12-12 13:10:00) : 다음 시작때 "
                           "다시 지급합니다 !")))
            << messages.join(u'|').toStdString();
        Dispenser d("pay");
        paidOnceOverTwoStarts(d);
    }
    {
        SCOPED_TRACE("a crash while the dispenser was asked");
        paidWithARefusingDispenser(QStringLiteral("133000"));
        // The state such a crash leaves: the row marked as asked, no answer kept.
        goPosConn.execute(QStringLiteral("UPDATE CoinOweCs SET CowAsked = 1"));
        messages.clear();
        Dispenser d("pay");
        restart();
        restart();
        EXPECT_TRUE(d.peer.lines().isEmpty());
        EXPECT_EQ(messages, QStringList{unknownText(QStringLiteral("13:30:00"))});
        EXPECT_EQ(owed(), 0);
        EXPECT_EQ(toCheck(), 1);
    }
    // The request went out and no answer could be read: the dispenser answered after the wait,
    // dropped the line, or answered what says nothing of the coins. Asked once across the sale,
    // the settle and two starts; told once, left to the cashier to check.
    const struct {
        const char* mode;
        const char* time;
    } lost[] = {{"slow 1500", "134000"}, {"drop", "134500"}, {"result 0.5", "135000"}, {"garbage", "135500"}};
    for (const auto& k : lost) {
        SCOPED_TRACE(k.mode);
        const int checked = toCheck();
        messages.clear();
        Dispenser d(k.mode);
        ASSERT_TRUE(d.peer.ready());
        payWith(QString::fromLatin1(k.time));
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        SettleOpenSales();
        restart();
        restart();
        EXPECT_EQ(d.peer.lines(), once);
        const QString time = Time6To8(QString::fromLatin1(k.time));
        EXPECT_EQ(messages, QStringList{unknownText(time)}) << messages.join(u'|').toStdString();
        EXPECT_EQ(owed(), 0);
        EXPECT_EQ(toCheck(), checked + 1);
    }
    {
        SCOPED_TRACE("an attempt that never reached the main database, dropped");
        Dispenser d("pay");
        payWith(QStringLiteral("140000"),
                [&commits] { db::fault::arm(QStringLiteral("sale-write"), commits[0] + 1, db::fault::Action::Fail); });
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ClearSale();
        restart();
        EXPECT_EQ(journalSales(QStringLiteral("140000")), 0);
        EXPECT_TRUE(d.peer.lines().isEmpty());
        EXPECT_EQ(owed(), 0);
    }
    {
        SCOPED_TRACE("a cash attempt that came to nothing, the sale then booked on credit");
        Dispenser d("pay");
        payWith(QStringLiteral("150000"), [&commits] {
            db::fault::arm(QStringLiteral("sale-write"), commits[0], db::fault::Action::UnknownOutcome);
        });
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        PressEntryKey(platform::ui::vk::Insert);
        EXPECT_EQ(CountSaleLines(), 0);
        restart();
        EXPECT_EQ(
            posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0 AND PctCGum = 0 AND PctTrsKey = 41")), 1);
        EXPECT_TRUE(d.peer.lines().isEmpty());  // the credit sale gave no change
        EXPECT_EQ(owed(), 0);
    }
}

namespace {

// The coin dispenser set up on port 7 and switched on, asked through the program's payout, for
// as long as it lives.
struct CoinDispenserOn {
    CoinDispenserOn()
    {
        giSetCoin = 2;
        giSetCoinPortNo = 7;
        SelectCoinOnOff = 0;
        payment::coinReplyTimeoutMs = 500;
        gSaleHooks.coinOutExecute = [](int force, Currency amount) { return CoinOutExecute(force, amount); };
    }
    ~CoinDispenserOn()
    {
        gSaleHooks.coinOutExecute = nullptr;
        payment::coinReplyTimeoutMs = 3000;
        giSetCoin = 0;
    }
    CoinDispenserOn(const CoinDispenserOn&) = delete;
    CoinDispenserOn& operator=(const CoinDispenserOn&) = delete;
};

}  // namespace

// A coin payout whose outcome is unknown, of a sale's change (the line dropped, an answer that
// says nothing, a crash while the dispenser was asked) or typed on the entry line, is journalled
// once (event 6, "동전지급불명") and waits, for the cashier to check by hand, in what the closing
// shows; no start asks the dispenser for it again nor journals it twice.
TEST_P(SaleRetry, ACoinPayoutOfUnknownOutcomeIsJournalledAndShownInTheClosing)
{
    payOnce();
    const CoinDispenserOn dispenserOn;
    const auto journalled = [] {
        return mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = 6 AND PlgText2 = ?"),
                        {QStringLiteral("동전지급불명")});
    };
    const auto restart = [] {
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        ResumeSaleAtStart();
    };
    const struct {
        const char* what;
        const char* mode;  // the dispenser
        bool typed;        // typed on the entry line (500 won), else a sale's change (490 won)
        bool crash;        // the run ended while the dispenser was asked
        const char* time;
        const char* shown;  // its line in the closing's notice
    } cases[] = {
        {"a sale's change, the line dropped", "drop", false, false, "100000", "판매 2026-12-12 10:00:00 동전 490원"},
        {"a sale's change, no answer of the protocol", "result 0.5", false, false, "101000",
         "판매 2026-12-12 10:10:00 동전 490원"},
        {"a sale's change, a crash while asked", "short 490", false, true, "102000",
         "판매 2026-12-12 10:20:00 동전 490원"},
        {"typed on the entry line, the line dropped", "drop", true, false, "103000",
         "입력 2026-12-12 10:30:00 동전 500원"},
        {"typed on the entry line, no answer of the protocol", "garbage", true, false, "104000",
         "입력 2026-12-12 10:40:00 동전 500원"},
    };
    int rows = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QString time = QString::fromLatin1(k.time);
        platform::FixedClockScope clock(
            QDateTime(QDate(2026, 12, 12), QTime::fromString(time, QStringLiteral("HHmmss"))));
        setWorkClock(time);
        platformtest::AgentPeer dispenser(QStringLiteral("coin_dispenser"), QString::fromLatin1(k.mode).split(u' '));
        ASSERT_TRUE(dispenser.ready());
        SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN7"), QString::number(dispenser.port()));
        if (k.typed) {
            EntryAction payout;
            payout.kind = EntryKind::CoinOut;
            payout.value = Currency(500);
            ExecuteEntry(payout);
        } else {
            cashDialog = [this] {
                CashOpen();
                PaymentSplit(gCash).leaveReceived(Currency(2500));
                told.push_back(pressWrite());
            };
            putSale(2);
            StartPayment();
            if (k.crash) {
                // The state such a crash leaves: the row marked as asked, no answer kept.
                goPosConn.execute(QStringLiteral("UPDATE CoinOweCs SET CowAsked = 1 WHERE CowWrtTime = ?"), {time});
            }
        }
        restart();
        restart();
        EXPECT_EQ(dispenser.lines().size(), 1) << dispenser.lines().join(u'|').toStdString();
        EXPECT_EQ(journalled(), ++rows);
        CalcTemData();  // the closing window opens
        const QString notice = ClosingCoinsNotice();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(k.shown))) << notice.toStdString();
        EXPECT_EQ(notice.count(QStringLiteral(" 동전 ")), rows) << notice.toStdString();
    }
    EXPECT_TRUE(ClosingCoinsNotice().startsWith(QStringLiteral("* 지급 여부를 알 수 없는 동전이 있습니다 !")));
    EXPECT_EQ(posRows(QStringLiteral("CoinOweCs"), QStringLiteral("CowAsked <> 2")), 0);

    // They are cashier 7's: another cashier's closing shows none of them.
    gcLogPsnKey = Currency(8);
    CalcTemData();
    EXPECT_EQ(ClosingCoinsNotice(), QString());
    // Cashier 7's closing shows them, and once stored it has taken them: the next shows none.
    gcLogPsnKey = Currency(7);
    CalcTemData();
    EXPECT_EQ(ClosingCoinsNotice().count(QStringLiteral(" 동전 ")), rows);
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    CalcTemData();
    EXPECT_EQ(ClosingCoinsNotice(), QString());
    EXPECT_EQ(posRows(QStringLiteral("CoinOweCs")), 0);
}

// Payouts of unknown outcome piled up over many shifts: each closing of their cashier shows at
// most ten and how many more wait, so its notice fits the screen; each stored closing takes what
// it showed, and the next shows the rest.
TEST_P(SaleRetry, CoinsToCheckAreShownTenAtATimeAndTakenByTheClosingThatShowedThem)
{
    payOnce();
    const CoinDispenserOn dispenserOn;
    platformtest::AgentPeer dispenser(QStringLiteral("coin_dispenser"), {QStringLiteral("drop")});
    ASSERT_TRUE(dispenser.ready());
    SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN7"), QString::number(dispenser.port()));
    // A sale of the shift, at that time, for each closing to close.
    const auto sell = [this](const QTime& at) {
        const platform::FixedClockScope clock(QDateTime(QDate(2026, 12, 12), at));
        setWorkClock(at.toString(QStringLiteral("HHmmss")));
        putSale(1);
        StartPayment();
    };
    sell(QTime(10, 0));
    for (int i = 0; i < 13; ++i) {
        const platform::FixedClockScope clock(QDateTime(QDate(2026, 12, 12), QTime(11, i, 0)));
        EntryAction payout;
        payout.kind = EntryKind::CoinOut;
        payout.value = Currency(100 + 10 * i);
        ExecuteEntry(payout);
    }
    ASSERT_EQ(posRows(QStringLiteral("CoinOweCs"), QStringLiteral("CowAsked = 2")), 13);
    CalcTemData();
    QString notice = ClosingCoinsNotice();
    EXPECT_EQ(notice.count(QStringLiteral(" 동전 ")), 10) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("입력 2026-12-12 11:00:00 동전 100원"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("* 나머지 3건은 다음 마감정산때 보입니다 !"))) << notice.toStdString();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    sell(QTime(12, 0));
    CalcTemData();
    notice = ClosingCoinsNotice();
    EXPECT_EQ(notice.count(QStringLiteral(" 동전 ")), 3) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("입력 2026-12-12 11:12:00 동전 220원"))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("나머지"))) << notice.toStdString();
    ASSERT_EQ(CommitClosing(), ClosingResult::Stored);
    EXPECT_EQ(posRows(QStringLiteral("CoinOweCs")), 0);
}

// The main commit's outcome stayed unknown and the counter went offline: the cashier pays it
// again there and serves the next customer; the send takes each to the main database once.
TEST_P(SaleRetry, AnUnconfirmedSaleBlocksNothingOfflineAndIsSentOnce)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const int mainCommit = writeCommits().value(1);
    told.clear();
    db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
    payFromScreen(QStringLiteral("100000"));
    db::fault::disarm();
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});

    TwoDatabases::goOffline();
    payFromScreen(QStringLiteral("100100"));  // the same sale, paid again
    payFromScreen(QStringLiteral("100200"));  // the next customer
    EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Paid, Told::Paid}));
    EXPECT_TRUE(sale->errors.empty());
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100200")), 1);

    backOnline(*dbs_);
    PanDataSend();
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(mainSales(QStringLiteral("100200")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")), 3);
    EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);
    EXPECT_EQ(intents(), 0);
}

// Once the writer answered that the sale is written, it leaves the screen whatever fails after
// it: it cannot be paid a second time. Its event line that could not be written waits with the
// event log's rows and is written once by the next write; the cashier is told nothing failed.
TEST_P(SaleRetry, AWrittenSaleLeavesTheScreenWhenAStepAfterTheWriteFails)
{
    bool written = false;
    cashDialog = [&] {
        openCash();
        told.push_back(pressWrite());
        written = told.back() == Told::Paid;
    };
    db::setFaultHook([&written](const db::Connection&, db::FaultStep step, const QString& sql) {
        if (written && step == db::FaultStep::Statement && sql.contains(QStringLiteral("PosLogs")))
            throw db::DbError(QStringLiteral("injected after the write"));
    });
    payFromScreen(QStringLiteral("100000"));
    db::setFaultHook({});
    ASSERT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_TRUE(sale->errors.empty());
    EXPECT_EQ(HeldPosLogCount(), 1);
    const int shown = cashShown;
    StartPayment();
    EXPECT_EQ(cashShown, shown);  // nothing left to pay
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    WriteHeldPosLogs();
    EXPECT_EQ(HeldPosLogCount(), 0);
    EXPECT_EQ(logTexts(9).filter(QStringLiteral("계산완결")).size(), 1);
}

// Two sales never share an identity. With every second up to the day's last one taken, a sale
// paid in that second, of the same total as the one written there or of another, is refused:
// no dialog, nothing written, the sale still on the screen without an identity. Paid a moment
// later (the work date is kept past midnight) it is written once, under an identity of its own.
TEST_P(SaleRetry, ASaleInTheDaysLastTakenSecondIsRefusedAndPaidOnceLater)
{
    for (const char* time : {"235958", "235958"}) {  // the second one moves on to 23:59:59
        told.clear();
        payOnce();
        payFromScreen(QString::fromLatin1(time));
        ASSERT_EQ(told, std::vector<Told>{Told::Paid});
    }
    ASSERT_EQ(mainSales(QStringLiteral("235959")), 1);
    const struct {
        const char* what;
        int lines;
        const char* later;
    } cases[] = {{"the same total", 2, "000000"}, {"another total", 3, "000100"}};
    int written = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        sale->errors.clear();
        const int shown = cashShown;
        payOnce();
        payFromScreen(QStringLiteral("235959"), c.lines);
        EXPECT_EQ(sale->errors, std::vector<QString>{NoSaleIdentityText});
        EXPECT_EQ(cashShown, shown);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(CountSaleLines(), c.lines);
        EXPECT_TRUE(gsSaleWrtTime.isEmpty());
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), written);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")), written);
        EXPECT_EQ(mainSales(QStringLiteral("235959")), 1);
        EXPECT_EQ(intents(), 0);

        payFromScreen(QString::fromLatin1(c.later));
        ++written;
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(mainSales(QString::fromLatin1(c.later)), 1);
        EXPECT_EQ(journalSales(QString::fromLatin1(c.later)), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), written);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")), written);
    }
}

// A sale is booked to the cashier who took its payment: an attempt ended by a failure and
// finished after a restart under another cashier (its payment resumed, or its parked attempt
// settled) holds the first cashier on both databases, whichever wrote the main side.
TEST_P(SaleRetry, AnAttemptFinishedUnderAnotherCashierKeepsItsOwn)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const QList<int> commits = writeCommits();
    const auto resume = [this](const SaleIdentity&) {
        payOnce();
        giCashResume = 1;
        ResumeOpenSale();
    };
    const struct {
        const char* what;
        const char* time;
        int step;
        db::fault::Action fault;
        std::function<void(const SaleIdentity&)> then;
    } cases[] = {
        {"on main, resumed", "100000", commits.value(1), db::fault::Action::UnknownOutcome, resume},
        {"on main, settled", "110000", commits.value(1), db::fault::Action::UnknownOutcome,
         [](const SaleIdentity& id) {
             {
                 db::Transaction pos(goPosConn);
                 ParkSaleIntent(id);  // left parked by the run that ended
                 pos.commit();
             }
             SettleOpenSales();
         }},
        {"failed before the main commit, resumed", "120000", commits.value(0) + 1, db::fault::Action::Fail, resume},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QString::fromLatin1(c.time);
        told.clear();
        payOnce();
        db::fault::arm(QStringLiteral("sale-write"), c.step, c.fault);
        payFromScreen(time);  // by cashier 7
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        // The run ends; cashier 8 logs on to the next one.
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        gcLogPsnKey = Currency(8);
        c.then({kToday, time});
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ? AND PctPsnKey = 7"), {time}), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                          QStringLiteral("PctWrtTime = ? AND PctYear <> 0 AND PctPsnKey = 7"), {time}),
                  1);
        EXPECT_EQ(intents(), 0);
    }
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctPsnKey <> 7")), 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanList"), QStringLiteral("PclPsnKey <> 7")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0 AND PctPsnKey <> 7")), 0);
}

// A card approved after a failed write (the slip parked again) keeps the write's mark, so that
// the next write still looks the sale up; another sale never takes over an intent.
TEST_P(SaleRetry, AnApprovalAfterAFailedWriteKeepsTheLookUp)
{
    unknownWriteAt(QStringLiteral("100000"));
    ASSERT_GE(PendingSaleCommit(), kSaleOutcomeUnknown);
    SavePendingSale(1, 1, 0);  // a card slot approved afterwards
    EXPECT_EQ(PendingSaleCommit(), kSaleOutcomeUnknown + 10);

    // Another sale paid meanwhile parks the first one's intent instead of overwriting it.
    buildSale(QStringLiteral("100500"), 3);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    EXPECT_EQ(ParkedSales().size(), 1u);
    EXPECT_EQ(SettleOpenSales(), 1);
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(intents(), 0);
}

// A cash receipt for one stored slip whose write failed keeps its intent when a receipt for
// another slip is written: both end on both databases once.
TEST_P(SaleRetry, AReceiptForAnotherSlipNeverTakesAnUnfinishedReceiptsIntent)
{
    std::vector<TPanChitCs> slips;
    for (const char* time : {"090000", "090500"}) {
        buildSale(QString::fromLatin1(time), 2);
        payCash();
        ASSERT_EQ(WritePanSale(), 1);
        slips.push_back(PanChitCsBuf);
    }
    const auto issue = [](const TPanChitCs& slip, const QString& approval) {
        PanChitCsBuf = slip;
        ClearPanMoneyCs();
        PanMoneyCsBuf.GcPmoMoney = Currency(2003);
        PanMoneyCsBuf.GcPmoTax = Currency(2003);
        PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
        PanMoneyCsBuf.GsPmoCmitNo = approval;
    };
    issue(slips[0], QStringLiteral("R1"));
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);
    const int steps = db::fault::stepsOf(QStringLiteral("cash-receipt-write"));
    issue(slips[0], QStringLiteral("R2"));
    db::fault::arm(QStringLiteral("cash-receipt-write"), steps, db::fault::Action::Fail);  // the journal's commit
    EXPECT_THROW(WriteCashReceiptForSlip(), db::DbError);
    db::fault::disarm();
    issue(slips[1], QStringLiteral("R3"));
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);

    EXPECT_TRUE(FinishResumedCashReceipt());  // the next start
    for (const char* approval : {"R1", "R2", "R3"}) {
        SCOPED_TRACE(approval);
        const QVariantList value{QString::fromLatin1(approval)};
        EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"), value), 1);
        EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = ? AND PmoYear <> 0"), value), 1);
    }
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 0);
}

// A sale resumed after a restart keeps its approved cash receipt (written with the sale, never
// issued again), and a receipt once issued keeps the dialog open until the sale is written.
TEST_P(SaleRetry, AResumedSaleKeepsItsApprovedCashReceipt)
{
    int issued = 0;
    gPaymentHooks.showMoneyFrm = [&issued] {
        ++issued;
        giSetVanMoneyNo = QStringLiteral("01012345678");
        giSetVanMoneyCmitNo = QStringLiteral("M123");
        giMoneyOk = 1;
    };
    putSale(2);
    ScreenToPanChit();
    giCashMode = 0;
    openCash();
    gCash.gcCashMnyHab = gCash.gcCashMoney;
    ASSERT_TRUE(CashMoneyExecute());
    EXPECT_EQ(gCash.giCashNoClose, 1);
    ASSERT_EQ(PendingSaleCommit(), 0);  // parked with its receipt

    // The run ends here; the next start resumes the sale.
    ClearPanMoneyCs();
    GdsLineClear(0);
    giCashResume = 1;
    cashDialog = [this] {
        openCash();
        EXPECT_EQ(gCash.giCashMnyOk, 1);
        EXPECT_EQ(gCash.giCashNoClose, 1);
        told.push_back(pressWrite());
    };
    ResumeOpenSale();
    EXPECT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(issued, 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = 'M123'")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = 'M123' AND PmoYear <> 0")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctMoneyBillNo <> 0 AND PctYear <> 0")), 1);
}

// A sale paid by two cards through the IC program: the first approved and parked with the sale,
// the second's job left in the mailbox when the counter ended. The program approves while the
// counter is down. The start reads that answer (never told unknown) and resumes the sale; its
// second card is offered the approval, taken, and the sale written with it: the customer is
// charged once for each card, and no record or unknown outcome is left behind.
TEST_P(SaleRetry, AnApprovalTheIcProgramGaveWhileTheCounterWasDownIsTakenByItsResumedSale)
{
    QProcess ic;
    ic.start(platformtest::peerPath(QStringLiteral("ic_program")), {QStringLiteral("approve")});
    ASSERT_TRUE(ic.waitForReadyRead(testsupport::kEventWaitMs));
    QStringList icJobs;
    const auto jobsSeen = [&] {
        ic.waitForReadyRead(100);
        while (ic.canReadLine())
            icJobs << QString::fromUtf8(ic.readLine()).trimmed();
        return icJobs.filter(QStringLiteral("job "));
    };
    struct Reset {
        QProcess& ic;
        ~Reset()
        {
            giTicStarted = 0;
            ResetVanJobRun();
            ic.closeWriteChannel();
            if (!ic.waitForFinished(3000))
                ic.kill();
        }
    } reset{ic};
    giTicStarted = 1;
    WriteVanJobFlag(VanJob::Card, -1);
    ResetVanJobRun();
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    QStringList seen;
    gfnShowMessage = [&seen](const QString& text) { seen << text; };
    bool offered = false;
    // The program's answer in the mailbox (it writes the file on its own), waited for at most the
    // bound of a thing that must come.
    const auto approved = [] {
        const QDeadlineTimer deadline(testsupport::kEventWaitMs);
        while (ReadVanJobFlag(VanJob::Card) != 1) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    };
    // The card window over the mailbox: the first card approved at once; a job of this sale left
    // earlier and approved is offered and taken; otherwise the request is written to the mailbox
    // and, in the first run, left there.
    bool firstRun = true;
    gPaymentHooks.showCardFrm = [&] {
        if (giVanJobSlot == 1) {
            giSetVanCardCmitNo = QStringLiteral("30012345");
            giCardOk = 1;
            return;
        }
        if (LateVanApprovalWaits(VanJob::Card)) {
            offered = true;
            EXPECT_EQ(DecideLateVanApproval(VanJob::Card, true), QString());
        } else {
            RecordVanJob(VanJob::Card, VanRoute::Mailbox);
            ASSERT_TRUE(WriteVanCardJob());
            if (firstRun) {
                AbandonVanJob(VanJob::Card);  // the counter ends while the program works
                return;
            }
        }
        ASSERT_TRUE(approved());
        const int result = PollVanJob(VanJob::Card);
        VanJobAnswered(result);
        if (result == 1)
            CardTenderAccept();
    };
    const auto payByTwoCards = [this] {
        CashOpen();
        PaymentSplit split(gCash);
        if (gCash.giCashCard1Ok != 1) {
            split.leaveCard(0, Currency(1000));
            gCash.gcCashCardHab1 = gCash.gcCashCard1;
            ASSERT_TRUE(CashCardExecute(0));
        }
        split.enterCard(1);
        gCash.gcCashCardHab2 = gCash.gcCashCard2;
        if (!CashCardExecute(1))
            return;  // left: the run ends here
        told.push_back(pressWrite());
    };
    cashDialog = payByTwoCards;
    setWorkClock(QStringLiteral("100000"));
    putSale(2);
    StartPayment();
    ASSERT_TRUE(told.empty());
    ASSERT_EQ(posRows(QStringLiteral("VanJobCs")), 1);
    ASSERT_TRUE(approved());

    // The run ends; the next start.
    firstRun = false;
    ResetVanJobRun();
    GdsLineClear(0);
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    PanChitCsBuf3 = TPanChitCs{};
    EXPECT_TRUE(ResumeSaleAtStart());
    EXPECT_TRUE(offered);
    EXPECT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(jobsSeen(), QStringList{QStringLiteral("job 1003")});
    EXPECT_TRUE(seen.filter(QStringLiteral("결과를 알 수 없습니다")).isEmpty()) << seen.join(u'|').toStdString();
    EXPECT_EQ(mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgText2 = ?"), {VanOutcomeUnknownTitle()}), 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = '100000'")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                      QStringLiteral("PctWrtTime = '100000' AND PctYear <> 0 AND PctCmitNo2 = 'IC1003' AND "
                                     "PctCard2 = 1003 AND PctCard1 = 1000")),
              1);
    EXPECT_EQ(posRows(QStringLiteral("VanJobCs")), 0);
    EXPECT_EQ(ReadVanJobFlag(VanJob::Card), -1);
    EXPECT_EQ(intents(), 0);
}

// An approved card slot keeps its amount, even when parking the sale after the approval failed.
TEST_P(SaleRetry, AnApprovedCardSlotStaysLockedWhenParkingItFails)
{
    gPaymentHooks.showCardFrm = [] {
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    gPaymentHooks.savePendingSale = [](int, int, int) { throw db::DbError(QStringLiteral("disk full")); };
    QString told_;
    gfnShowMessage = [&told_](const QString& text) { told_ = text; };
    putSale(2);
    ScreenToPanChit();
    giCashMode = 0;
    CashOpen();
    const Currency amount = gCash.gcCashHab;
    PaymentSplit split(gCash);
    split.enterCard(0);
    gCash.gcCashCardHab1 = gCash.gcCashCard1;
    EXPECT_TRUE(CashCardExecute(0));
    EXPECT_EQ(gCash.giCashCard1Ok, 1);
    EXPECT_EQ(told_, PendingSaveFailedText);
    split.leaveCard(0, Currency(1000));  // retyped
    EXPECT_EQ(gCash.gcCashCard1, amount);
    gfnShowMessage = {};
}

// A sale resumed with its write begun holds its final slip: the points and balances are not
// computed again. A sale whose write failed and whose lines the cashier dropped is settled, not
// offered as a payment at the next start.
TEST_P(SaleRetry, AResumedWriteIsNotComputedAgainAndADroppedOneIsSettled)
{
    int computed = 0;
    gPaymentHooks.calcCstPoint = [&computed](int) {
        ++computed;
        PanChitCsBuf.GcPctCstAddGum = Currency(100);
    };
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const QList<int> commits = writeCommits();
    ASSERT_EQ(computed, 1);

    // The write begins (points computed into the slip), the journal's commit fails, the run ends.
    told.clear();
    db::fault::arm(QStringLiteral("sale-write"), commits.value(0) + 1, db::fault::Action::Fail);
    payFromScreen(QStringLiteral("100000"));
    db::fault::disarm();
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});
    ASSERT_GE(PendingSaleCommit(), kSaleWriteBegun);
    GdsLineClear(0);
    giCashResume = 1;
    ResumeOpenSale();
    EXPECT_EQ(told.back(), Told::Paid);
    EXPECT_EQ(computed, 2);  // not a third time at the resume
    // The balance grew by the sale's points once, not again at the resume.
    EXPECT_EQ(mainRows(QStringLiteral("PanList"), QStringLiteral("PclGum03 = 100")), 2);
    EXPECT_EQ(mainRows(QStringLiteral("PanList"), QStringLiteral("PclGum03 <> 100")), 0);

    // Failed before the main commit, then dropped from the screen: the attempt is void, nothing
    // is booked and nothing is left to resume.
    told.clear();
    db::fault::arm(QStringLiteral("sale-write"), commits.value(0) + 1, db::fault::Action::Fail);
    payFromScreen(QStringLiteral("110000"));
    db::fault::disarm();
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});
    giCurLine = 2;
    PressEntryKey(platform::ui::vk::F1 + 8);  // F9
    giCurLine = 1;
    PressEntryKey(platform::ui::vk::F1 + 8);  // F9
    ASSERT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(mainSales(QStringLiteral("110000")), 0);
    EXPECT_EQ(journalSales(QStringLiteral("110000")), 0);
    EXPECT_EQ(intents(), 0);
    EXPECT_FALSE(ResumeSaleAtStart());
}

// A write that failed before the main commit never happened: whatever the cashier does next
// (changes the sale and pays it, drops it, or cancels it when it is resumed at the next start),
// the earlier attempt is never booked.
TEST_P(SaleRetry, AnAttemptThatNeverReachedTheMainDatabaseIsNeverBooked)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));  // 2,003 won, written
    const int beforeMainCommit = writeCommits().value(0) + 1;
    const auto dropLines = [] {
        for (int line = CountSaleLines(); line >= 1; --line) {
            giCurLine = line;
            PressEntryKey(platform::ui::vk::F1 + 8);  // F9
        }
    };
    const struct {
        const char* what;
        const char* time;
        std::function<void()> then;
        int newSales;
    } cases[] = {
        {"changed and paid", "100000",
         [this] {
             giCurLine = 2;
             PressEntryKey(platform::ui::vk::F1 + 8);  // F9
             ShowSaleTotals();                         // 1,001 won
             payOnce();
             payFromScreen(QStringLiteral("100100"));
         },
         1},
        {"dropped", "110000", dropLines, 0},
        {"resumed at the next start and cancelled", "120000",
         [this] {
             GdsLineClear(0);  // the run ends
             gsSaleWrtDate.clear();
             gsSaleWrtTime.clear();
             cashDialog = [] { openCash(); };  // the cashier cancels the resumed payment
             giCashResume = 1;
             ResumeOpenSale();
             // Its goods are back on the screen under its identity: the cashier drops them.
             EXPECT_EQ(CountSaleLines(), 2);
             EXPECT_EQ(gsSaleWrtTime, QStringLiteral("120000"));
             for (int line = CountSaleLines(); line >= 1; --line) {
                 giCurLine = line;
                 PressEntryKey(platform::ui::vk::F1 + 8);  // F9
             }
             payOnce();
             payFromScreen(QStringLiteral("120100"), 3);  // the next customer
             SettleOpenSales();
         },
         1},
    };
    const int twoLineSales = mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab = 2003"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int mainBefore = mainRows(QStringLiteral("PanChit"));
        told.clear();
        payOnce();
        db::fault::arm(QStringLiteral("sale-write"), beforeMainCommit, db::fault::Action::Fail);
        payFromScreen(QString::fromLatin1(c.time));
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        c.then();
        EXPECT_EQ(mainSales(QString::fromLatin1(c.time)), 0);
        EXPECT_EQ(journalSales(QString::fromLatin1(c.time)), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainBefore + c.newSales);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab = 2003")), twoLineSales);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
                  posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
        EXPECT_EQ(intents(), 0);
        EXPECT_EQ(CountSaleLines(), 0);
    }
}

// A main commit whose outcome was lost and that landed: the sale changed afterwards on the
// screen (a line swapped for another at the same price) and paid again is written in the window
// as its attempt was, from its intent; booked on credit, it is finished as it was written. Main
// and the journal hold the same sale, nothing of the change.
TEST_P(SaleRetry, AnAttemptOnTheMainDatabaseIsFinishedAsItWasWritten)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const int mainCommit = writeCommits().value(1);
    const struct {
        const char* what;
        const char* time;
        std::function<void()> then;
        bool inWindow;  // paid again in the payment window, else finished without it
    } cases[] = {
        {"a line swapped at the same price", "100000",
         [] {
             gSaleLines[2].gcLineGdsKey = Currency(777);
             StartPayment();
         },
         true},
        {"booked on credit", "110000", [] { PressEntryKey(platform::ui::vk::Insert); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QString::fromLatin1(c.time);
        TrsCodeBuf.GcTcdKey = Currency(41);  // a partner, so that the sale can go on credit
        TrsCodeBuf.GoTcdNo = 41;
        told.clear();
        sale->errors.clear();
        payOnce();
        db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
        payFromScreen(time);
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(mainSales(time), 1);
        const int shown = cashShown;
        c.then();
        if (c.inWindow) {
            EXPECT_EQ(cashShown, shown + 1);
            EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Paid}));
        } else {
            EXPECT_EQ(cashShown, shown);
            EXPECT_EQ(sale->errors, std::vector<QString>{SaleFinishedAsWrittenText});
        }
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanGods"), QStringLiteral("PcgGdsKey = 777")), 0);
        EXPECT_EQ(posRows(QStringLiteral("PanGodsCs"), QStringLiteral("PcgGdsKey = 777")), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctOisang <> 0")), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
                  posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
        EXPECT_EQ(intents(), 0);
    }
}

// After a write whose outcome is unknown the tenders cannot change: no card is approved and the
// writer writes the attempt as its intent keeps it, never the changed buffers.
TEST_P(SaleRetry, ATenderChangedAfterAnUnknownWriteIsWrittenAsItWas)
{
    unknownWriteAt(QStringLiteral("100000"));

    int asked = 0;
    gPaymentHooks.showCardFrm = [&asked] {
        ++asked;
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    QString shownText;
    gfnShowMessage = [&shownText](const QString& text) { shownText = text; };
    gCash.mode = 0;
    gCash.gcCashCardHab1 = PanChitCsBuf.GcPctHab;
    EXPECT_FALSE(CashCardExecute(0));
    gfnShowMessage = {};
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(shownText, SaleBeingConfirmedText);

    const TPanChitCs cash = PanChitCsBuf;
    payCards(false);
    ASSERT_EQ(WritePanSale(), 1);
    PanChitCsBuf = cash;
    ASSERT_EQ(WritePanSale(), 1);  // written already
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctCard <> 0")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctCard <> 0")), 0);
    EXPECT_EQ(intents(), 0);
}

// After a write whose outcome is unknown, a sale paid otherwise in any tender, kept change,
// receipt, cashier or line price is written as its attempt was, on both sides: nothing of the
// change reaches either database.
TEST_P(SaleRetry, EveryColumnOfAnUnconfirmedSaleIsWrittenAsItsAttemptWas)
{
    const struct {
        const char* what;
        std::function<void(TPanChitCs&)> change;
    } cases[] = {
        {"own voucher", [](TPanChitCs& h) { h.GcPctJaSangpum = Currency(1000); }},
        {"other voucher", [](TPanChitCs& h) { h.GcPctTaSangpum = Currency(1000); }},
        {"points", [](TPanChitCs& h) { h.GcPctCstPntToMoney = Currency(1000); }},
        {"internal use", [](TPanChitCs& h) { h.GcPctCSobi = Currency(1000); }},
        {"change kept", [](TPanChitCs& h) { h.GcPctCstCoinToMoney = Currency(3); }},
        {"received and change",
         [](TPanChitCs& h) {
             h.GcPctRGum += Currency(5000);
             h.GcPctCGum = Currency(5000);
         }},
        {"cashier", [](TPanChitCs& h) { h.GcPctPsnKey = Currency(8); }},
        {"line price",
         [](TPanChitCs&) {
             for (TPanGodsCs& g : PanGodsCsBuf)
                 if (!g.GcPcgGdsKey.isZero()) {
                     g.GcPcgDanga += Currency(1);
                     break;
                 }
         }},
        {"cash receipt", [](TPanChitCs&) { payCash(Currency(2003)); }},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QStringLiteral("10%1").arg(++minute, 2, 10, QChar(u'0')) + QStringLiteral("00");
        unknownWriteAt(time);
        const TPanChitCs cash = PanChitCsBuf;
        const auto lines = PanGodsCsBuf;
        c.change(PanChitCsBuf);
        ASSERT_EQ(WritePanSale(), 1);
        PanChitCsBuf = cash;
        PanGodsCsBuf = lines;
        ClearPanMoneyCs();
        ASSERT_EQ(WritePanSale(), 1);  // written already
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(intents(), 0);
    }
    const QString mainWhere = QStringLiteral("PclJaSangPum <> 0 OR PclTaSangPum <> 0 OR PclGum05 <> 0");
    EXPECT_EQ(mainRows(QStringLiteral("PanList"), mainWhere), 0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctCSobi <> 0 OR PctCGum <> 0 OR PctPsnKey <> 7")),
              0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                      QStringLiteral("PctYear <> 0 AND (PctJaSangpum <> 0 OR PctTaSangpum <> 0 OR PctCstPntToMoney "
                                     "<> 0 OR PctCSobi <> 0 OR PctCGum <> 0 OR PctPsnKey <> 7)")),
              0);
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs")), 0);
}

// A cash sale whose main commit landed with its answer lost: in the same window the customer then
// pays part with a voucher, points or internal use and the cashier presses "기록" again. The dialog
// is frozen on the attempt and "기록" writes it as it was stored, online or offline (then sent):
// the main database and the journal hold the all-cash sale, nothing of the changed split.
TEST_P(SaleRetry, ATenderChangedInTheWindowAfterALostAnswerIsNotWritten)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const int mainCommit = writeCommits().value(1);
    const struct {
        const char* what;
        std::function<void()> change;
        bool offline;
    } cases[] = {
        {"own voucher", [] { PaymentSplit(gCash).leaveVoucher(true, Currency(1000)); }, false},
        {"points",
         [] {
             gCash.gcCashPntToMoney = Currency(1000);
             PaymentSplit(gCash).calc();
         },
         false},
        {"internal use", [] { PaymentSplit(gCash).leaveCSobi(Currency(1000)); }, false},
        {"other voucher, offline", [] { PaymentSplit(gCash).leaveVoucher(false, Currency(1000)); }, true},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QStringLiteral("10%1").arg(++minute, 2, 10, QChar(u'0')) + QStringLiteral("00");
        told.clear();
        cashDialog = [&] {
            openCash();
            db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
            told.push_back(pressWrite());
            db::fault::disarm();
            EXPECT_TRUE(gCash.frozen);
            if (c.offline)
                TwoDatabases::goOffline();
            c.change();
            told.push_back(pressWrite());
        };
        payFromScreen(time);
        EXPECT_EQ(told, (std::vector<Told>{Told::Failed, Told::Paid}));
        if (c.offline) {
            backOnline(*dbs_);
            PanDataSend();
            EXPECT_EQ(posRows(QStringLiteral("PanChit")), 0);
        }
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(intents(), 0);
        EXPECT_EQ(CountSaleLines(), 0);
    }
    EXPECT_EQ(
        mainRows(QStringLiteral("PanList"), QStringLiteral("PclJaSangPum <> 0 OR PclTaSangPum <> 0 OR PclGum05 <> 0")),
        0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctCSobi <> 0 OR PctMoney <> PctHab")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                      QStringLiteral("PctYear <> 0 AND (PctJaSangpum <> 0 OR PctTaSangpum <> 0 OR "
                                     "PctCstPntToMoney <> 0 OR PctCSobi <> 0 OR PctMoney <> PctHab)")),
              0);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
              posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
}

// The process killed at the first statement of a sale's write leaves its intent marked "outcome
// unknown". The payment resumed at the next start is that attempt, read-only: a card is never
// asked for, and the sale is written as it was stored, the same on both databases.
TEST_P(SaleRetry, AResumedBegunPaymentIsWrittenAsStored)
{
    int asked = 0;
    gPaymentHooks.showCardFrm = [&asked] {
        ++asked;
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    QString shownText;
    gfnShowMessage = [&shownText](const QString& text) { shownText = text; };
    buildSale(QStringLiteral("100000"), 2);
    payCash();
    {
        // What the write commits before its first statement; the process ends there.
        db::Transaction pos(goPosConn);
        StorePendingSale(kSaleOutcomeUnknown, true);
        pos.commit();
    }
    GdsLineClear(0);
    ClearPanChitCs();
    giCashResume = 1;
    cashDialog = [&] {
        openCash();
        EXPECT_TRUE(gCash.frozen);
        gCash.gcCashCardHab1 = gCash.gcCashHab;  // the card key, as the resumed window took it
        EXPECT_FALSE(CashCardExecute(0));
        EXPECT_EQ(shownText, SaleBeingConfirmedText);
        told.push_back(pressWrite());
    };
    ResumeOpenSale();
    gfnShowMessage = {};
    EXPECT_EQ(told, std::vector<Told>{Told::Paid});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctCard <> 0 OR PctMoney <> PctHab")), 0);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                      QStringLiteral("PctYear <> 0 AND (PctCard <> 0 OR PctCard1 <> 0 OR PctMoney <> PctHab)")),
              0);
    EXPECT_EQ(intents(), 0);
}

// A card approval parked with a sale that was not finished (its resume at start failed) is never
// erased by the next customer's sale: it waits, and the cashier is told at the next start.
TEST_P(SaleRetry, AParkedApprovalOutlivesTheNextSale)
{
    buildSale(QStringLiteral("100000"), 2);
    payCards(false);
    SavePendingSale(1, 1, 0);  // approved at the terminal; the run ends
    buildSale(QStringLiteral("100500"), 3);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    SaleFinishRan(PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo);  // its payment window's finish
    EXPECT_EQ(SettleOpenSales(), 0);
    const QString approved = QStringLiteral("PctYear = 0 AND PctWrtTime = '100000' AND PctCommit = 10");
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), approved), 1);
    sale->errors.clear();
    ResumeSaleAtStart();
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), approved + QStringLiteral(" AND PctChtNo = 0")), 1);
    EXPECT_EQ(sale->errors, std::vector<QString>{PaymentWaitingText});
}

// Two payments holding approvals left by one run (the second customer's save parked the first):
// the start resumes each in its turn while the screen is free, and both are paid once, their
// cards never asked again; nothing waits. A payment the cashier closes unpaid stops the turns.
TEST_P(SaleRetry, EveryApprovalLeftIsResumedInItsTurnAtTheStart)
{
    int asked = 0;
    gPaymentHooks.showCardFrm = [&asked] { ++asked; };
    buildSale(QStringLiteral("100000"), 2);
    payCards(false);
    SavePendingSale(1, 1, 0);  // approved at the terminal; the customer waits
    buildSale(QStringLiteral("100500"), 3);
    payCards(false);
    SavePendingSale(1, 1, 0);  // the next one too; the run ends
    GdsLineClear(0);
    ClearPanChitCs();
    ASSERT_EQ(intents(), 2);

    // Closed unpaid: the start stops there and tells what waits.
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    cashDialog = [] { openCash(); };
    sale->errors.clear();
    ResumeSaleAtStart();
    EXPECT_EQ(sale->errors, std::vector<QString>{PaymentWaitingText});
    GdsLineClear(0);
    ClearSale();

    payOnce();
    sale->errors.clear();
    ResumeSaleAtStart();
    EXPECT_EQ(told, (std::vector<Told>{Told::Paid, Told::Paid}));
    EXPECT_TRUE(sale->errors.empty()) << sale->errors.front().toStdString();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(mainSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(mainSales(QStringLiteral("100500")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100000")), 1);
    EXPECT_EQ(journalSales(QStringLiteral("100500")), 1);
    EXPECT_EQ(intents(), 0);
}

// The exit purge never removes an unfinished cash receipt: the next start writes it.
TEST_P(SaleRetry, TheExitPurgeKeepsAnUnfinishedReceipt)
{
    buildSale(QStringLiteral("090000"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    ClearPanMoneyCs();
    PanMoneyCsBuf.GcPmoMoney = Currency(2003);
    PanMoneyCsBuf.GcPmoTax = Currency(2003);
    PanMoneyCsBuf.GsPmoCardNo = QStringLiteral("01012345678");
    PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("R9");
    const TPanChitCs slip = PanChitCsBuf;
    const TPanMoneyCs receipt = PanMoneyCsBuf;
    ASSERT_EQ(WriteCashReceiptForSlip(), 1);
    const int steps = db::fault::stepsOf(QStringLiteral("cash-receipt-write"));
    goMainConn.execute(QStringLiteral("DELETE FROM PanMoney"));
    goPosConn.execute(QStringLiteral("DELETE FROM PanMoneyCs"));
    PanChitCsBuf = slip;
    PanMoneyCsBuf = receipt;
    db::fault::arm(QStringLiteral("cash-receipt-write"), steps, db::fault::Action::Fail);
    EXPECT_THROW(WriteCashReceiptForSlip(), db::DbError);
    db::fault::disarm();
    ASSERT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 1);
    ASSERT_TRUE(PurgeOldCsChits());
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 1);
    EXPECT_TRUE(FinishResumedCashReceipt());
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = 'R9'")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = 'R9' AND PmoYear <> 0")), 1);
}

// An offline credit sale whose write stopped before its commit, resumed and paid at the next
// start, reaches the main database with the send.
TEST_P(SaleRetry, AnOfflineCreditSaleResumedAfterAStopIsSent)
{
    TwoDatabases::goOffline();
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    yesNoAnswer = 1;
    const auto credit = [](const QString& time) {
        setWorkClock(time);
        giDbOnLine = 2;
        putSale(2);
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        PressEntryKey(platform::ui::vk::Insert);
    };
    credit(QStringLiteral("090000"));
    ASSERT_EQ(CountSaleLines(), 0);
    const QList<int> commits = writeCommits();
    db::fault::arm(QStringLiteral("sale-write"), commits.back(), db::fault::Action::Fail);
    credit(QStringLiteral("100000"));
    db::fault::disarm();
    ASSERT_EQ(CountSaleLines(), 2);
    GdsLineClear(0);  // the run ends
    gsSaleWrtDate.clear();
    gsSaleWrtTime.clear();
    PanChitCsBuf3 = TPanChitCs{};
    payOnce();
    const int windows = cashShown;
    EXPECT_TRUE(ResumeSaleAtStart());
    // Booked by the start as Ins books it: no payment window.
    EXPECT_EQ(cashShown, windows);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(sale->errors.back(), FinishedSaleText(WrittenKind::Credit, FinishRoute::Resumed));
    backOnline(*dbs_);
    PanDataSend();
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctOisang = 2003")), 2);
    EXPECT_EQ(
        posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctOisang = 2003 AND PctYear <> 0 AND PctChtNo > 0")), 2);
    EXPECT_EQ(intents(), 0);
}

// The return of an earlier day's sale, the run ended between the main and the journal's commit
// and resumed: one return on the main database, dated the day it was made.
TEST_P(SaleRetry, AReturnOfAnEarlierDayResumedAfterACrashIsWrittenOnce)
{
    buildSale(QStringLiteral("090000"), 2);
    payCash();
    ASSERT_EQ(WritePanSale(), 1);
    const TPanChitCs sold = PanChitCsBuf;
    const auto lines = PanGodsCsBuf;
    const auto returnIt = [&] {
        gsWorkDate = QStringLiteral("20261213");
        giWorkDay = 13;
        gsWorkTime = QStringLiteral("101500");
        PanChitCsBuf = sold;
        PanGodsCsBuf = lines;
        PayReturnSlip();
    };
    payOnce();
    returnIt();  // returned once to see it done, then taken back
    ASSERT_EQ(told, std::vector<Told>{Told::Paid});
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit WHERE PctHab < 0"));
    goMainConn.execute(QStringLiteral("DELETE FROM PanGods WHERE PcgSu < 0"));
    goMainConn.execute(QStringLiteral("DELETE FROM PanList WHERE PclDay = 13"));
    goPosConn.execute(QStringLiteral("DELETE FROM PanChitCs WHERE PctHab < 0"));
    goPosConn.execute(QStringLiteral("DELETE FROM PanGodsCs WHERE PcgSu < 0"));
    goPosConn.execute(QStringLiteral("UPDATE PanChitCs SET PctSss6 = 0, PctSss7 = 0"));
    goMainConn.execute(QStringLiteral("DELETE FROM PanBack"));

    // At "기록" the journal's commit after the main database's fails, as when the process ends
    // between the two.
    told.clear();
    cashDialog = [this] {
        openCash();
        bool mainCommitted = false;
        db::setFaultHook([&mainCommitted](const db::Connection& c, db::FaultStep step, const QString&) {
            const bool pos = c.databaseName() == goPosConn.databaseName();
            if (!pos && step == db::FaultStep::Committed)
                mainCommitted = true;
            else if (pos && mainCommitted && step == db::FaultStep::Commit)
                throw db::DbError(QStringLiteral("the counter stopped"));
        });
        told.push_back(pressWrite());
        db::setFaultHook({});
    };
    returnIt();
    payOnce();
    ASSERT_EQ(told, std::vector<Told>{Told::Failed});
    ASSERT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")), 1);

    // The next start.
    giPayBusy = 0;
    ClearPanChitCs();
    giCashResume = 1;
    ResumeOpenSale();
    EXPECT_EQ(told.back(), Told::Paid);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0 AND PctDate = '20261213'")), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), 1);
    EXPECT_EQ(intents(), 0);
}

// A sale whose write may have reached the main database, paid again from the screen and the
// process dying in the payment window, leaves its payment copy in the held list. The resume at
// the next start fails once and its window is closed: the sale's goods stay on the screen under
// its identity, and paying them is that sale's payment, however often Space is pressed: found on
// main, written as it was; absent, written once under the same identity; with no answer, refused
// until main answers. Either way the customer's sale is on both databases once and its copy is
// gone with the write.
TEST_P(SaleRetry, ASaleWhoseResumeFailedIsPaidOnceFromTheScreen)
{
    payOnce();
    payFromScreen(QStringLiteral("090000"));
    const int mainCommit = writeCommits().value(1);
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    gSdiLaunchers.showWatHelp = PickFirstPaymentCopy;
    bool dead = false, mainDown = false, loseMainCommit = false;
    db::setFaultHook([&](const db::Connection& c, db::FaultStep step, const QString&) {
        const bool main = c.databaseName() == goMainConn.databaseName();
        if (dead || (mainDown && main))
            throw db::DbError(QStringLiteral("no answer"));
        if (loseMainCommit && main && step == db::FaultStep::Commit) {
            loseMainCommit = false;  // the link is lost before the commit reaches the server
            throw db::DbError(QStringLiteral("link lost"), {}, db::DbError::Kind::UnknownOutcome);
        }
    });
    const QString copies = QStringLiteral("WctSss9 = 2");
    enum class Main { Holds, Absent, NoAnswer };
    const struct {
        const char* what;
        const char* time;
        Main main;
    } cases[] = {
        {"on main", "100000", Main::Holds},
        {"absent", "110000", Main::Absent},
        {"no answer", "120000", Main::NoAnswer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QString::fromLatin1(c.time);
        const auto at = [&time](int seconds) {
            return QTime::fromString(time, QStringLiteral("hhmmss"))
                .addSecs(seconds)
                .toString(QStringLiteral("hhmmss"));
        };
        const int mainBefore = mainRows(QStringLiteral("PanChit"));
        told.clear();
        sale->errors.clear();

        // The write's main commit: landed with its answer lost, or lost before it landed.
        payOnce();
        if (c.main == Main::Absent)
            loseMainCommit = true;
        else
            db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
        payFromScreen(time);
        db::fault::disarm();
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(mainSales(time), c.main == Main::Absent ? 0 : 1);
        ASSERT_GE(PendingSaleCommit(), kSaleOutcomeUnknown);

        // Paid again from the screen; the process dies in the payment window.
        cashDialog = [&dead] {
            dead = true;
            throw std::runtime_error("the process died");
        };
        EXPECT_THROW(payFromScreen(at(30)), std::runtime_error);
        dead = false;
        ASSERT_EQ(posRows(QStringLiteral("WatChitCs"), copies), 1);
        GdsLineClear(0);  // the next start

        // The resume at start fails once, before anything is stored; the cashier closes the window.
        told.clear();
        cashDialog = [this] {
            openCash();
            db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
            told.push_back(pressWrite());
            db::fault::disarm();
        };
        EXPECT_TRUE(ResumeSaleAtStart());
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(posRows(QStringLiteral("WatChitCs"), copies), 1);

        // The sale's goods are back on the screen under its identity. The cashier pays them
        // (Space), the main database silent in the "no answer" case, and presses Space again after
        // whatever was told.
        EXPECT_EQ(CountSaleLines(), 2);
        EXPECT_EQ(gsSaleWrtTime, time);
        told.clear();
        payOnce();
        mainDown = c.main == Main::NoAnswer;
        setWorkClock(at(120));
        try {
            StartPayment();
        } catch (const db::DbError&) {
            // the screen's guard shows the error (the event log's row of the start)
        }
        mainDown = false;
        EXPECT_EQ(told, c.main == Main::NoAnswer ? std::vector<Told>{} : std::vector<Told>{Told::Paid});
        StartPayment();
        EXPECT_EQ(told.back(), Told::Paid);
        SettleOpenSales();
        for (int tick = 0; tick < 30; ++tick)  // the screen's timer, main answering again
            SettleOnTimer();

        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainBefore + 1);
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
                  posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
        EXPECT_EQ(intents(), 0);
        EXPECT_EQ(posRows(QStringLiteral("WatChitCs"), copies), 0);
        EXPECT_EQ(CountSaleLines(), 0);
    }
}

// A payment killed after its attempt was stored (before the main commit, or after it) and whose
// resume at two starts fails: its goods come back to the screen under its identity, so the
// cashier never rings them up again; Space pays that attempt (a card it holds is never followed
// by cash for the same goods), and Space again finds nothing: the sale is on both databases once.
TEST_P(SaleRetry, AKilledPaymentWaitsOnTheScreenUntilFinishedAndIsNeverPaidTwice)
{
    int cardsAsked = 0;
    gPaymentHooks.showCardFrm = [&cardsAsked] {
        ++cardsAsked;
        giSetVanCardNo = QStringLiteral("5409901234561234");
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    QStringList shown;
    gfnShowMessage = [&shown](const QString& text) { shown << text; };
    gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
    bool dead = false;
    // The dialog as the cashier fills it: the total by card (slot 1), or in cash; a payment that
    // holds an approved card is written as it stands.
    const auto fill = [](bool card) {
        openCash();
        if (gCash.giCashCard1Ok == 1 || !card)
            return;
        gCash.gcCashCard1 = gCash.gcCashHab;
        gCash.gcCashRGum = Currency();
        PaymentSplit(gCash).calc();
        gCash.gcCashCardHab1 = gCash.gcCashHab;
        ASSERT_TRUE(CashCardExecute(0));
    };
    const struct {
        const char* what;
        const char* time;
        bool card;
        bool landed;  // killed after the main commit
    } cases[] = {
        {"cash, killed before the main commit", "100000", false, false},
        {"cash, killed after the main commit", "110000", false, true},
        {"card, killed before the main commit", "120000", true, false},
        {"card, killed after the main commit", "130000", true, true},
    };
    MakeAttemptTableOnMain();  // as the start of the sales screen does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QString::fromLatin1(c.time);
        const int mainBefore = mainRows(QStringLiteral("PanChit"));
        cardsAsked = 0;
        told.clear();
        shown.clear();
        sale->errors.clear();

        // "기록": the attempt is stored, then the process is killed on the way to main or after it.
        bool mainCommitted = false;
        cashDialog = [&] {
            fill(c.card);
            db::setFaultHook([&](const db::Connection& conn, db::FaultStep step, const QString&) {
                const bool main = conn.databaseName() == goMainConn.databaseName();
                if (!dead && main && step == db::FaultStep::Committed)
                    mainCommitted = true;
                if (!dead && (c.landed ? mainCommitted && !main : main && step == db::FaultStep::Statement))
                    dead = true;
                if (dead)
                    throw db::DbError(QStringLiteral("the process died"));
            });
            told.push_back(pressWrite());
            throw std::runtime_error("the process died");
        };
        setWorkClock(time);
        putSale(2);
        EXPECT_ANY_THROW(StartPayment());
        dead = false;
        db::setFaultHook({});
        ASSERT_EQ(told, std::vector<Told>{Told::Failed});
        ASSERT_EQ(mainSales(time), c.landed ? 1 : 0);
        ASSERT_EQ(cardsAsked, c.card ? 1 : 0);

        // The next two starts: the payment is resumed, its write fails, the window is closed.
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        giPayBusy = 0;
        told.clear();
        cashDialog = [&] {
            fill(c.card);
            db::fault::arm(QStringLiteral("sale-write"), 1, db::fault::Action::Fail);
            told.push_back(pressWrite());
            db::fault::disarm();
        };
        EXPECT_TRUE(ResumeSaleAtStart());
        EXPECT_TRUE(ResumeSaleAtStart());
        ASSERT_EQ(told, (std::vector<Told>{Told::Failed, Told::Failed}));

        // The left payment's goods are on the screen under its identity (no start told of a
        // payment left elsewhere): the cashier takes cash for them, and presses Space again.
        EXPECT_EQ(CountSaleLines(), 2);
        EXPECT_EQ(gsSaleWrtTime, time);
        told.clear();
        cashDialog = [&] {
            fill(false);
            told.push_back(pressWrite());
        };
        setWorkClock(time.left(2) + QStringLiteral("0500"));
        StartPayment();
        StartPayment();
        for (int tick = 0; tick < 30; ++tick)
            SettleOnTimer();
        // The window paid is the first attempt's; nothing was told of a payment left elsewhere.
        EXPECT_EQ(told, std::vector<Told>{Told::Paid});
        EXPECT_EQ(cardsAsked, c.card ? 1 : 0);
        EXPECT_EQ(std::count(sale->errors.begin(), sale->errors.end(), UnfinishedSaleFirstText), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")), mainBefore + 1);
        EXPECT_EQ(mainSales(time), 1);
        EXPECT_EQ(journalSales(time), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ? AND PctCard = PctHab"), {time}),
                  c.card ? 1 : 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit")),
                  posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctYear <> 0")));
        EXPECT_EQ(intents(), 0);
        EXPECT_EQ(CountSaleLines(), 0);
        GdsLineClear(0);
        EXPECT_FALSE(ResumeSaleAtStart());
    }
    gfnShowMessage = {};
}

// An approval whose park failed leaves its trace in the event log (the payment networks' code):
// the slot, its approval number, the amount, the card masked and the sale's slip.
TEST_P(SaleRetry, AnApprovalWhoseParkFailedIsInTheEventLog)
{
    gPaymentHooks.showCardFrm = [] {
        giSetVanCardNo = QStringLiteral("5409901234561234");
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    gPaymentHooks.savePendingSale = [](int, int, int) { throw db::DbError(QStringLiteral("disk full")); };
    gfnShowMessage = [](const QString&) {};
    putSale(2);
    ScreenToPanChit();
    giCashMode = 0;
    CashOpen();
    PaymentSplit split(gCash);
    split.enterCard(0);
    gCash.gcCashCardHab1 = gCash.gcCashCard1;
    ASSERT_TRUE(CashCardExecute(0));
    gfnShowMessage = {};
    const std::vector<LogRow> rows = logRows(kVanLogCode);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, UnparkedApprovalTitle);
    const TPanChitCs& h = PanChitCsBuf;
    for (const QString& part :
         {QStringLiteral("카드1 승인번호:30012345 "), QStringLiteral(" 금액:") + h.GcPctHab.toString() + u' ',
          QStringLiteral(" 카드:540990******1234 "), QStringLiteral(" 전표:%1-%2 ").arg(h.GsPctDate).arg(h.GoPctChtNo)})
        EXPECT_TRUE(rows[0].detail.contains(part)) << rows[0].detail.toStdString() << " lacks " << part.toStdString();
    EXPECT_FALSE(rows[0].detail.contains(QStringLiteral("5409901234561234")));
}

KORVANE_INSTANTIATE_ENGINES(SaleRetry);
