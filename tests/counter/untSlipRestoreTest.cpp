// Stored slips restored onto the sales screen, and the cash receipt issued or withdrawn for an
// earlier sale, over two databases.

#include "counter/untSlipRestore.h"

#include "backoffice/untPanHelp.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "foundation/untDbConnect.h"
#include "foundation/untValues.h"
#include "journal/untDataRecSend.h"
#include "journal/untDbPanme.h"
#include "payment/VanPeer.h"
#include "payment/untCash.h"
#include "payment/untVanAdapter.h"
#include "payment/untVanCommons.h"
#include "payment/untVanJobRecord.h"
#include "payment/untVanKis.h"
#include "platform/db/FaultPoint.h"
#include "records/untCdeType_Customer.h"
#include "sale/untMainPanRead.h"
#include "sale/untPanSlip.h"
#include "sale/untPanWrite.h"
#include "support/ColumnOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace salewrite;
using namespace sdirun;

namespace {

class SlipRestore : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        ResetVanJobRun();
    }
    void TearDown() override
    {
        TextToPanChit = nullptr;
        db::fault::disarm();
        ResetVanJobRun();
        SdiRunTest::TearDown();
    }
    // A cash sale written to both databases; its date and number.
    std::pair<QString, int> writeSale(int lines, const QString& time = QStringLiteral("101010"))
    {
        buildSale(time, lines);
        payCash();
        EXPECT_EQ(WritePanSale(), 1);
        return {PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo};
    }
    // F7 on that stored slip, as the search panel reads it first.
    static void pressF7(const QString& date, int chtNo)
    {
        gsPanHelpChit = date;
        giPanHelpChtNo = chtNo;
        ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
        CashReceiptForSlip();
    }
    // The cash-receipt dialog as it runs a job: its record committed before the request, then the
    // answer of `job` (1 approved) taken.
    static void runMoneyJob(const std::function<int()>& job)
    {
        giSetVanMoneyExecute = giSetVanMoneyHab > Currency() ? 0 : 1;
        RecordVanJob(VanJob::Money, VanRoute::ApprovalWindow);
        const int result = job();
        VanJobAnswered(result);
        giMoneyOk = result == 1 ? 1 : 0;
    }
    // Approved receipts of that slip waiting in the journal to be written.
    static int waiting(const QString& date, int chtNo)
    {
        return posRows(QStringLiteral("PanMoneyCs"),
                       QStringLiteral("PmoYear = 0 AND PmoNo > 0 AND PmoMoneyBillDate = ? AND PmoMoneyBillNo = ?"),
                       {date, chtNo});
    }
    // Rows of the receipt with that approval: on the main database, and in the journal.
    static std::pair<int, int> receiptRows(const QString& cmitNo)
    {
        return {mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"), {cmitNo}),
                posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoCmitNo = ? AND PmoYear <> 0"), {cmitNo})};
    }
    static std::vector<qint64> screenKeys()
    {
        std::vector<qint64> keys;
        for (int n = 1; n <= SaleLineMax && gSaleLines[n].inUse(); ++n)
            keys.push_back(gSaleLines[n].gcLineGdsKey.wholePart());
        return keys;
    }
};

}  // namespace

TEST_P(SlipRestore, ASaleSlipComesBackWithoutItsKeylessLinesAndJournalsFirst)
{
    const auto [date, chtNo] = writeSale(3);
    goPosConn.execute(QStringLiteral("UPDATE PanGodsCs SET PcgGdsKey = 0 WHERE PcgSeqNo = 2"));
    GdsLineClear(0);
    CstCodeBuf.GcCcdNo = Currency(77);  // the sale on the screen goes, customer and all
    giScreenBusy = 0;
    LoadPanSlip(date.mid(2), chtNo, PanSlipJournal);
    EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 103}));
    EXPECT_EQ(gSaleLines[2].gsLineBarcode, QStringLiteral("8801000000003"));
    EXPECT_EQ(gSaleLines[2].gcLinePanme, Currency(1003));
    EXPECT_TRUE(CstCodeBuf.GcCcdNo.isZero());
    EXPECT_EQ(giCurLine, 3);
    EXPECT_EQ(giScreenBusy, 0);
    const std::vector<LogRow> rows = logRows(904);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].title, QStringLiteral("로드판매"));
    EXPECT_EQ(rows[0].detail, QStringLiteral("판매전표:%1-%2").arg(date).arg(chtNo));
    EXPECT_EQ(rows[0].chtNo, 0);
}

TEST_P(SlipRestore, EachStoredKindComesBackAsTheSaleOnTheScreen)
{
    struct Kind {
        const char16_t* title;
        const char16_t* prefix;
        std::function<int()> store;  // from the screen; its number
        std::function<void(const QString&, int)> load;
    };
    const Kind kinds[] = {
        {u"로드대기", u"대기전표",
         [] {
             SaveWatSlip(0);
             return WatChitCsBuf.GoWctChtNo;
         },
         [](const QString& d, int n) { LoadWatSlip(d, n); }},
        {u"로드대기", u"대기전표(전체)",
         [] {
             SaveWatSlip(0);  // online: also parked on the main database
             return WatChitCsBuf.GoWctChtNo;
         },
         [](const QString& d, int n) { LoadWatSlipAll(d, kPosNo, n); }},
        {u"로드배달", u"배달전표",
         [] {
             SaveBdlSlip();
             return BdlChitCsBuf.GoBctChtNo;
         },
         [](const QString& d, int n) { LoadBdlSlip(d, n); }},
        {u"로드화면", u"화면전표",
         [] {
             SavePrtSlip();
             return PrtChitCsBuf.GoPrtChtNo;
         },
         [](const QString& d, int n) { LoadPrtSlip(d, n); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(QString::fromUtf16(k.prefix).toStdString());
        goMainConn.execute(QStringLiteral("DELETE FROM PosLogs"));
        GdsLineClear(0);
        putSale(2);
        const int chtNo = k.store();
        GdsLineClear(0);
        SaleRecorder::putLine(1, 999, QStringLiteral("8809999999999"), 1, 10);
        k.load(kToday, chtNo);
        EXPECT_EQ(screenKeys(), (std::vector<qint64>{101, 102}));
        EXPECT_EQ(gcTotHab, Currency(1001 + 1002));
        EXPECT_EQ(logTexts(904), QStringList{QStringLiteral("904 %1|%2:%3-%4")
                                                 .arg(QString::fromUtf16(k.title), QString::fromUtf16(k.prefix), kToday)
                                                 .arg(chtNo)});
    }
}

TEST_P(SlipRestore, AMissingSlipLeavesAnEmptySaleWithItsJournalRow)
{
    putSale(2);
    TextToPanChit = [](int, int, int, int, PanChitCsFilter) { PanChitCsCount = 0; };
    LoadPanSlip(kToday, 4321, PanSlipSnapshot);
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_EQ(logTexts(904), QStringList{QStringLiteral("904 로드판매|판매전표M:%1-4321").arg(kToday)});
}

TEST_P(SlipRestore, AFailingReadReleasesTheScreen)
{
    TextToPanChit = [](int, int, int, int, PanChitCsFilter) { throw std::runtime_error("the link went down"); };
    EXPECT_THROW(LoadPanSlip(kToday, 1, PanSlipSnapshot), std::runtime_error);
    EXPECT_EQ(giScreenBusy, 0);
}

TEST_P(SlipRestore, ACashReceiptIsIssuedAndThenWithdrawnForAnEarlierSale)
{
    const auto [date, chtNo] = writeSale(1);
    gsPanHelpChit = date;
    giPanHelpChtNo = chtNo;
    struct Seen {
        Currency hab, gum;
        QString no, orgCmitNo;
    };
    std::vector<Seen> seen;
    int approval = 0;
    gPaymentHooks.showMoneyFrm = [&] {
        seen.push_back({giSetVanMoneyHab, giSetVanMoneyGum, giSetVanMoneyNo, giSetVanMoneyOrgCmitNo});
        giSetVanMoneyNo = QStringLiteral("01012345678");
        giSetVanMoneyCmitNo = QStringLiteral("A%1").arg(++approval);
        giSetVanMoneyCmitDate = kToday;
        giMoneyOk = 1;
    };

    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    const Currency cash = PanChitCsBuf.GcPctMoney;
    CashReceiptForSlip();
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    EXPECT_NE(PanChitCsBuf.GoPctMoneyBillNo, 0);
    CashReceiptForSlip();

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].hab, cash);
    EXPECT_TRUE(seen[0].orgCmitNo.isEmpty());
    EXPECT_EQ(seen[1].hab, -cash);
    EXPECT_EQ(seen[1].no, QStringLiteral("01012345678"));
    EXPECT_EQ(seen[1].orgCmitNo, QStringLiteral("A1"));
    EXPECT_TRUE(seen[1].gum < Currency());
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear <> 0")), 2);
    const QString detail = QStringLiteral("판매전표:%1-%2 금액:").arg(date).arg(chtNo);
    EXPECT_EQ(logTexts(108), (QStringList{QStringLiteral("108 현금영수|") + detail + cash.toString(),
                                          QStringLiteral("108 현금취소|") + detail + (-cash).toString()}));
    EXPECT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[0].startsWith(QStringLiteral("cashreceipt ")));
}

TEST_P(SlipRestore, NoCashPartNoDialogAndOfflineOnlyAnUnsentSlip)
{
    int shown = 0;
    gPaymentHooks.showMoneyFrm = [&] { ++shown; };

    buildSale(QStringLiteral("101010"), 1);
    payCards(false);
    ASSERT_EQ(WritePanSale(), 1);
    gsPanHelpChit = PanChitCsBuf.GsPctDate;
    giPanHelpChtNo = PanChitCsBuf.GoPctChtNo;
    CashReceiptForSlip();
    EXPECT_EQ(shown, 0);

    TwoDatabases::goOffline();
    const auto [date, chtNo] = writeSale(1);  // waits in the POS database to be sent
    gsPanHelpChit = date;
    giPanHelpChtNo = chtNo;
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::All), 1);
    CashReceiptForSlip();
    EXPECT_EQ(shown, 1);
    goMainConn.execute(QStringLiteral("DELETE FROM PanChit"));  // sent meanwhile
    CashReceiptForSlip();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sale->errors, (std::vector<QString>{QStringLiteral("* 판매전표 미전송분 없음 [오프라인] !")}));
}

// An approved receipt is kept before anything can reach the main database, with its job record
// removed in the same commit: a write that fails at any statement or commit (or whose commit's
// answer is lost) leaves it waiting, the cashier is told so, and the next start or a second F7
// writes it once on both databases; a second F7 never issues it again.
TEST_P(SlipRestore, AnApprovedReceiptIsWrittenOnceWhereverItsWriteFails)
{
    int shown = 0;
    QString approval;
    gPaymentHooks.showMoneyFrm = [&] {
        ++shown;
        runMoneyJob([&] {
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = approval;
            giSetVanMoneyCmitDate = kToday;
            return 1;
        });
    };
    const QString phase = QStringLiteral("cash-receipt-write");
    approval = QStringLiteral("R0");
    const auto [date0, chtNo0] = writeSale(1, QStringLiteral("090000"));
    pressF7(date0, chtNo0);
    ASSERT_EQ(receiptRows(approval), std::make_pair(1, 1));
    const int steps = db::fault::stepsOf(phase);
    ASSERT_GT(steps, 5);

    int n = 0;
    for (const db::fault::Action action : {db::fault::Action::Fail, db::fault::Action::UnknownOutcome})
        for (int step = 1; step <= steps; ++step)
            for (const bool secondF7 : {false, true}) {
                ++n;
                approval = QStringLiteral("R%1").arg(n);
                SCOPED_TRACE(::testing::Message() << (action == db::fault::Action::Fail ? "fail" : "unknown") << " at "
                                                  << step << ", then " << (secondF7 ? "F7 again" : "the next start"));
                const auto [date, chtNo] = writeSale(
                    1, QStringLiteral("10%1%2").arg(n / 60, 2, 10, QChar(u'0')).arg(n % 60, 2, 10, QChar(u'0')));
                shown = 0;
                sale->errors.clear();
                db::fault::arm(phase, step, action);
                pressF7(date, chtNo);
                db::fault::disarm();
                EXPECT_EQ(shown, 1);
                EXPECT_EQ(posRows(QStringLiteral("VanJobCs")), 0);
                if (receiptRows(approval) == std::make_pair(1, 1)) {
                    EXPECT_TRUE(sale->errors.empty());
                } else {
                    EXPECT_EQ(sale->errors, std::vector<QString>{ReceiptWriteFailedText});
                    EXPECT_EQ(waiting(date, chtNo), 1);
                    if (secondF7)
                        pressF7(date, chtNo);
                    else
                        FinishResumedCashReceipt();
                }
                EXPECT_EQ(shown, 1);
                EXPECT_EQ(receiptRows(approval), std::make_pair(1, 1));
                EXPECT_EQ(waiting(date, chtNo), 0);
                EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctChtNo = ? AND PctSss5 = 1"), {chtNo}),
                          1);
                EXPECT_EQ(posRows(QStringLiteral("PanChitCs"),
                                  QStringLiteral("PctChtNo = ? AND PctYear <> 0 AND PctMoneyBillNo <> 0"), {chtNo}),
                          1);
                if (HasFailure())
                    return;
            }
    EXPECT_EQ(mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ?"), {kVanLogCode}), 0);
}

// The simulated KIS agent answers the approval's date with its time (14 characters): the
// receipt keeps the date, on both databases, and its withdrawal sends it back as the agent
// wants it.
TEST_P(SlipRestore, AReceiptOfTheKisAgentKeepsItsApprovalDate)
{
    vantest::VanPeer agent({QStringLiteral("kis"), QStringLiteral("approve")});
    ASSERT_NE(agent.port(), 0);
    giKisAgentPort = agent.port();
    gPaymentHooks.showMoneyFrm = [] { runMoneyJob([] { return KisVanAdapter().cashReceipt({}); }); };
    const auto [date, chtNo] = writeSale(1);
    pressF7(date, chtNo);
    EXPECT_TRUE(sale->errors.empty());
    const QString at = QStringLiteral("PmoCmitNo = '30012345' AND PmoCmitDate = '20261212'");
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), at), 1);
    EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), at + QStringLiteral(" AND PmoYear <> 0")), 1);
    EXPECT_EQ(posRows(QStringLiteral("VanJobCs")), 0);

    pressF7(date, chtNo);  // withdrawn
    EXPECT_EQ(agent.request(1).value(QStringLiteral("inTranCode")).toString(), QStringLiteral("CR"));
    EXPECT_EQ(agent.request(1).value(QStringLiteral("inOrgAuthDate")).toString(), QStringLiteral("261212"));
    EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), at), 2);
    EXPECT_EQ(logTexts(108).size(), 2);
}

// Several cash receipts of one slip queued offline before the send (issued, withdrawn and issued
// again; the sale's own receipt withdrawn; the same for a sale whose write landed on main with
// its answer lost and was queued again from its record): the send puts on main exactly the
// journal's receipts, each once, the slip with the last one's mark, and leaves nothing queued.
TEST_P(SlipRestore, EveryReceiptOfASlipQueuedOfflineReachesMainOnce)
{
    int issued = 0;
    gPaymentHooks.showMoneyFrm = [&] {
        runMoneyJob([&] {
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = QStringLiteral("W%1").arg(++issued);
            giSetVanMoneyCmitDate = kToday;
            return 1;
        });
    };
    // The receipts of counter kPosNo (approval and amount), sorted.
    const auto receipts = [](db::Connection& c, const QString& table, const QString& amount) {
        QStringList out;
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT PmoCmitNo, %1 FROM %2 WHERE PmoPosNo = ? AND PmoYear <> 0").arg(amount, table),
            {kPosNo});
        for (const QVariantList& r : rs.rows())
            out << db::fieldText(r.value(0)).trimmed() + u' ' + db::fieldMoney(r.value(1)).toString();
        out.sort();
        return out;
    };
    const struct {
        const char* what;
        bool saleReceipt;  // paid with a cash receipt of its own
        bool answerLost;   // written online first, landed, its answer lost
        int f7s;           // F7 pressed on the slip offline
    } cases[] = {
        {"issued, withdrawn, issued again", false, false, 3},
        {"the sale's receipt withdrawn", true, false, 1},
        {"on main with its answer lost, queued again, its receipt withdrawn", true, true, 1},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        buildSale(QStringLiteral("1%10000").arg(k), 1);
        payCash(c.saleReceipt ? PanChitCsBuf.GcPctHab : Currency());
        PanMoneyCsBuf.GsPmoCmitNo = QStringLiteral("S%1").arg(k);
        if (c.answerLost) {
            db::setFaultHook(
                [seen = false](const db::Connection& conn, db::FaultStep step, const QString& sql) mutable {
                    if (conn.databaseName() == goPosConn.databaseName())
                        return;
                    seen = seen ||
                           (step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("INSERT INTO PanChit")));
                    if (seen && step == db::FaultStep::Committed) {
                        seen = false;
                        throw db::DbError(QStringLiteral("injected: the answer is lost"), {},
                                          db::DbError::Kind::UnknownOutcome);
                    }
                });
            EXPECT_THROW(WritePanSale(), db::DbError);
            db::setFaultHook({});
            ASSERT_EQ(
                mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"), {PanMoneyCsBuf.GsPmoCmitNo}), 1);
        }
        TwoDatabases::goOffline();
        ASSERT_EQ(WritePanSale(), 1);
        const QString date = PanChitCsBuf.GsPctDate;
        const int chtNo = PanChitCsBuf.GoPctChtNo;
        for (int i = 0; i < c.f7s; ++i)
            pressF7(date, chtNo);
        EXPECT_TRUE(sale->errors.empty());

        goMainConn.open(dbs_->mainText());
        giDbOnLine = 1;
        PanDataSend();
        EXPECT_TRUE(TakeSendNotices().isEmpty());
        EXPECT_EQ(receipts(goMainConn, QStringLiteral("PanMoney"), QStringLiteral("PmoHab")),
                  receipts(goPosConn, QStringLiteral("PanMoneyCs"), QStringLiteral("PmoMoney")));
        EXPECT_EQ(oracle::compareColumns(goPosConn, goMainConn, kPosNo), QStringList{});
        for (const char* queued : {"PanChit", "PanMoney", "AtqRowCs", "PanAttempt"})
            EXPECT_EQ(posRows(QString::fromLatin1(queued)), 0) << queued;
    }
    EXPECT_EQ(issued, 5);
}

// The return of a slip whose receipt (or withdrawal) the terminal approved and the write could not
// keep yet: the waiting one is written first and the return cancels at the terminal exactly the
// receipt that stands, once: an issued one is cancelled, a withdrawn one is not cancelled again.
// One that cannot be written now (its earlier attempt may be on main, the counter offline) keeps
// the return from being taken until it can. The next start books nothing more.
TEST_P(SlipRestore, AReturnSeesTheSlipsWaitingReceiptsAndCancelsEachOnce)
{
    struct Job {
        Currency amount;
        QString orgCmitNo;
    };
    std::vector<Job> jobs;
    int approval = 0;
    gPaymentHooks.showMoneyFrm = [&] {
        jobs.push_back({giSetVanMoneyHab, giSetVanMoneyOrgCmitNo});
        runMoneyJob([&] {
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = QStringLiteral("C%1").arg(++approval);
            giSetVanMoneyCmitDate = kToday;
            return 1;
        });
    };
    std::vector<bool> returned;
    cashDialog = [&returned] {
        CashOpen();
        try {
            returned.push_back(CashWriteExecute(gCash.moneyChkChecked, true) == CashWriteResult::Written);
        } catch (const std::exception&) {
            returned.push_back(false);
        }
    };
    const QString phase = QStringLiteral("cash-receipt-write");
    (void)writeSale(1, QStringLiteral("080000"));
    pressF7(PanChitCsBuf.GsPctDate, PanChitCsBuf.GoPctChtNo);
    const int steps = db::fault::stepsOf(phase);  // the last: the journal's commit, after main's
    ASSERT_GT(steps, 5);

    enum class Waits { Nothing, Issue, Withdrawal };
    const struct {
        const char* what;
        Waits waits;
        int failAt;         // the step of the waiting one's write that fails
        bool offlineFirst;  // the return is tried offline first
    } cases[] = {
        {"a receipt issued and written", Waits::Nothing, 0, false},
        {"a receipt issued, its write failed at once", Waits::Issue, 1, false},
        {"a receipt issued, its journal's commit failed after main's", Waits::Issue, steps, false},
        {"a receipt issued, on main and not in the journal, the return tried offline", Waits::Issue, steps, true},
        {"a receipt withdrawn, the withdrawal's write failed at once", Waits::Withdrawal, 1, false},
        {"a receipt withdrawn, the withdrawal on main and not in the journal", Waits::Withdrawal, steps, false},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++k;
        const QString time = QStringLiteral("09%100").arg(k, 2, 10, QChar(u'0'));
        const auto [date, chtNo] = writeSale(1, time);
        const Currency cash = PanChitCsBuf.GcPctMoney;
        jobs.clear();
        returned.clear();
        sale->errors.clear();
        const int first = approval + 1;
        const auto approvalNo = [first](int n) { return QStringLiteral("C%1").arg(first + n); };
        db::fault::arm(phase, c.waits == Waits::Issue ? c.failAt : 0, db::fault::Action::Fail);
        pressF7(date, chtNo);  // issued
        db::fault::disarm();
        if (c.waits == Waits::Withdrawal) {
            db::fault::arm(phase, c.failAt, db::fault::Action::Fail);
            pressF7(date, chtNo);  // withdrawn
            db::fault::disarm();
        }
        ASSERT_EQ(waiting(date, chtNo), c.waits == Waits::Nothing ? 0 : 1);
        const std::size_t terminalBefore = jobs.size();

        salewrite::setWorkClock(QStringLiteral("10%100").arg(k, 2, 10, QChar(u'0')));
        if (c.offlineFirst) {
            TwoDatabases::goOffline();
            sale->errors.clear();
            ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::Returnable), 1);
            PayReturnSlip();
            EXPECT_EQ(jobs.size(), terminalBefore);  // nothing asked of the terminal
            EXPECT_TRUE(returned.empty());
            ASSERT_FALSE(sale->errors.empty());
            EXPECT_EQ(sale->errors.back(), ReturnWaitsForReceiptText);
            EXPECT_EQ(waiting(date, chtNo), 1);
            goMainConn.open(dbs_->mainText());
            giDbOnLine = 1;
        }
        ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::Returnable), 1);
        PayReturnSlip();
        EXPECT_EQ(returned, std::vector<bool>{true});
        FinishResumedCashReceipt();  // the next start
        pressF7(date, chtNo);        // F7 on the returned sale: refused
        ASSERT_FALSE(sale->errors.empty());
        EXPECT_EQ(sale->errors.back(), ReturnedSlipNoReceiptText);

        // The terminal: the issue, then one cancel of it: the withdrawal when there was one, else
        // the return's.
        std::vector<std::pair<Currency, QString>> asked;
        for (const Job& j : jobs)
            asked.emplace_back(j.amount, j.orgCmitNo);
        EXPECT_EQ(asked, (std::vector<std::pair<Currency, QString>>{{cash, {}}, {-cash, approvalNo(0)}}));
        // Each approval once on both databases; nothing waits; the slips alike on both.
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(receiptRows(approvalNo(n)), std::make_pair(1, 1)) << approvalNo(n).toStdString();
        EXPECT_EQ(posRows(QStringLiteral("PanMoneyCs"), QStringLiteral("PmoYear = 0")), 0);
        EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctHab < 0")), k);
        EXPECT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctHab < 0 AND PctYear <> 0")), k);
        // The receipts' sum of the returned sale and its return: nothing stands for money paid back.
        EXPECT_EQ(db::fieldMoney(goMainConn.scalar(QStringLiteral("SELECT COALESCE(SUM(PmoHab), 0) FROM PanMoney WHERE "
                                                                  "PmoCmitNo IN (?, ?, ?)"),
                                                   {approvalNo(0), approvalNo(1), approvalNo(2)})),
                  Currency());
        EXPECT_EQ(receiptRows(approvalNo(2)), std::make_pair(0, 0));
        EXPECT_EQ(oracle::compareColumns(goPosConn, goMainConn, kPosNo), QStringList{});
        if (HasFailure())
            return;
    }
}

// A receipt that waited for a slip returned meanwhile (as a return taken without writing it first
// left it) is not booked onto the returned slip at the next start: it leaves the waiting ones, the
// event log keeps its approval for the shop, and the cashier is told.
TEST_P(SlipRestore, TheNextStartBooksNoReceiptOntoAReturnedSlip)
{
    gPaymentHooks.showMoneyFrm = [] {
        runMoneyJob([] {
            giSetVanMoneyNo = QStringLiteral("01012345678");
            giSetVanMoneyCmitNo = QStringLiteral("W1");
            giSetVanMoneyCmitDate = kToday;
            return 1;
        });
    };
    const auto [date, chtNo] = writeSale(1, QStringLiteral("090000"));
    db::fault::arm(QStringLiteral("cash-receipt-write"), 1, db::fault::Action::Fail);
    pressF7(date, chtNo);
    db::fault::disarm();
    ASSERT_EQ(waiting(date, chtNo), 1);
    // The slip returned by the writer alone, its waiting receipt unseen.
    ASSERT_EQ(ReadPanSlip(date, chtNo, PanSlipJournal, PanChitCsFilter::Returnable), 1);
    KeepReturnedSale(PanChitCsBuf);
    PanChitCsBuf3 = PanChitCsBuf;
    salewrite::setWorkClock(QStringLiteral("093000"));
    PanChitCsBuf.GsPctWrtTime = QStringLiteral("093000");
    PanChitCsBuf.GcPctHab = -PanChitCsBuf.GcPctHab;
    PanChitCsBuf.GcPctMoney = -PanChitCsBuf.GcPctMoney;
    PanChitCsBuf.GcPctRGum = -PanChitCsBuf.GcPctRGum;
    PanChitCsBuf.GoPctChtNo = chtNo + 1;
    ClearPanMoneyCs();
    giCashMode = -1;
    ASSERT_EQ(WritePanSale(), 1);
    giCashMode = 0;
    ASSERT_EQ(posRows(QStringLiteral("PanChitCs"), QStringLiteral("PctChtNo = ? AND PctSss6 <> 0"), {chtNo}), 1);
    sale->errors.clear();

    FinishResumedCashReceipt();  // the next start
    EXPECT_EQ(receiptRows(QStringLiteral("W1")), std::make_pair(0, 0));
    EXPECT_EQ(mainRows(QStringLiteral("PanChit"), QStringLiteral("PctChtNo = ? AND PctSss5 = 1"), {chtNo}), 0);
    EXPECT_EQ(waiting(date, chtNo), 0);
    EXPECT_EQ(sale->errors, std::vector<QString>{ReturnedSlipReceiptText});
    EXPECT_EQ(mainRows(QStringLiteral("PosLogs"), QStringLiteral("PlgSel = ? AND PlgText2 = ? AND PlgText1 LIKE ?"),
                       {kVanLogCode, ReturnedSlipReceiptTitle, QStringLiteral("%W1%")}),
              1);
    FinishResumedCashReceipt();  // and the one after it
    EXPECT_EQ(sale->errors.size(), 1u);
}

// A cash sale an earlier version queued offline, its send cut after main committed it (the
// commit's answer lost, or the counter killed there): the slip stays queued, in flight. A cash
// receipt issued for it by F7 (offline or online) and the send: main holds the sale once, with
// that receipt and its mark, nothing is told and nothing stays queued.
TEST_P(SlipRestore, AnEarlierVersionsSaleSentUnseenTakesItsLaterReceiptOnce)
{
    int issued = 0;
    int row = 0;
    for (const bool killed : {false, true})
        for (const bool offline : {true, false}) {
            freshDatabases();
            gPaymentHooks.showMoneyFrm = [&] {
                runMoneyJob([&] {
                    giSetVanMoneyNo = QStringLiteral("01012345678");
                    giSetVanMoneyCmitNo = QStringLiteral("E%1").arg(++issued);
                    giSetVanMoneyCmitDate = kToday;
                    return 1;
                });
            };
            SCOPED_TRACE(QStringLiteral("send %1, F7 %2")
                             .arg(killed ? QStringLiteral("killed after main's commit")
                                         : QStringLiteral("answer lost at main's commit"),
                                  offline ? QStringLiteral("offline") : QStringLiteral("online"))
                             .toStdString());
            buildSale(QStringLiteral("09%1000").arg(++row), 1);
            payCash();
            TwoDatabases::goOffline();
            ASSERT_EQ(WritePanSale(), 1);
            const QString soldAt = PanChitCsBuf.GsPctWrtTime;
            const QString date = PanChitCsBuf.GsPctDate;
            const int chtNo = PanChitCsBuf.GoPctChtNo;
            queuedByAnEarlierVersion(soldAt);

            goMainConn.open(dbs_->mainText());
            giDbOnLine = 1;
            cutAfterMainCommit(killed);
            EXPECT_THROW(PanDataSend(), db::DbError);
            db::setFaultHook({});
            const QString written = QStringLiteral("PctPosNo = ? AND PctWrtTime = ?");
            ASSERT_EQ(mainRows(QStringLiteral("PanChit"), written, {kPosNo, soldAt}), 1);
            ASSERT_EQ(posRows(QStringLiteral("PanChit"), QStringLiteral("PctJunsong = ?"), {kInFlight}), 1);

            if (offline)
                TwoDatabases::goOffline();
            const int before = issued;
            pressF7(date, chtNo);
            ASSERT_EQ(issued, before + 1);
            EXPECT_TRUE(sale->errors.empty());
            goMainConn.open(dbs_->mainText());
            giDbOnLine = 1;
            PanDataSend();
            PanDataSend();

            EXPECT_TRUE(TakeSendNotices().isEmpty());
            EXPECT_EQ(mainRows(QStringLiteral("PanChit"), written, {kPosNo, soldAt}), 1);
            const int onMain = db::fieldInt(
                goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE ") + written, {kPosNo, soldAt}));
            EXPECT_EQ(
                mainRows(QStringLiteral("PanChit"), written + QStringLiteral(" AND PctSss5 = 1"), {kPosNo, soldAt}), 1);
            EXPECT_EQ(mainRows(QStringLiteral("PanGods"), QStringLiteral("PcgChtNo = ?"), {onMain}), 1);
            EXPECT_EQ(
                mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoPosNo = ? AND PmoChtNo = ?"), {kPosNo, onMain}),
                1);
            EXPECT_EQ(mainRows(QStringLiteral("PanMoney"), QStringLiteral("PmoCmitNo = ?"),
                               {QStringLiteral("E%1").arg(issued)}),
                      1);
            for (const char* queued : {"PanChit", "PanGods", "PanMoney", "AtqRowCs", "PanAttempt"})
                EXPECT_EQ(posRows(QString::fromLatin1(queued)), 0) << queued;
        }
}

KORVANE_INSTANTIATE_ENGINES(SlipRestore);
