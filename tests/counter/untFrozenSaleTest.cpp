// A sale whose payment attempt may be on the main database is frozen on the screen: every key that
// would change its lines, customer or partner asks the main database first. No answer: refused,
// nothing changed. Found: the sale is finished as it was written and ends as a paid sale does, with
// the print question. Not there: the attempt is void and the key goes on, the sale under a new
// identity. The keys run through the counter's own entry points; the payment dialog is scripted
// over the payment's own logic.

#include "EscPosDecode.h"
#include "backoffice/untWatHelp.h"
#include "counter/PrinterCapture.h"
#include "counter/SdiRunFixture.h"
#include "counter/untCodeEntry.h"
#include "counter/untCustomerSel.h"
#include "counter/untEntryFKeys.h"
#include "counter/untEntryKeys.h"
#include "counter/untPayRun.h"
#include "counter/untSdiLaunchers.h"
#include "counter/untSdiMain.h"
#include "counter/untSeekPanel.h"
#include "foundation/untDbConnect.h"
#include "foundation/untLogOn.h"
#include "foundation/untSetup.h"
#include "payment/untCash.h"
#include "payment/untVanCommons.h"
#include "platform/db/Connection.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Keys.h"
#include "printing/untPrinter.h"
#include "records/untCdeType.h"
#include "records/untCdeType_Customer.h"
#include "records/untCdeType_Partner.h"
#include "sale/untPanWrite.h"
#include "sale/untPanme.h"
#include "sale/untSaleHooks.h"
#include "sale/untSaleLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace salewrite;
using namespace sdirun;
namespace vk = platform::ui::vk;

namespace {

class FrozenSale : public SdiRunTest {
protected:
    void SetUp() override
    {
        SdiRunTest::SetUp();
        if (IsSkipped())
            return;
        giSdiStartStep = 2;
        // The dialog pays in cash once and is closed, whatever "기록" told.
        cashDialog = [] {
            CashOpen();
            PaymentSplit(gCash).leaveReceived(gCash.gcCashHab);
            try {
                CashWriteExecute(false, false);
            } catch (const std::exception&) {}
        };
        // A first sale, to learn the writer's main commit.
        payFromScreen(QStringLiteral("090000"));
        mainCommit_ = db::fault::lastCommittedRunOf(QStringLiteral("sale-write")).commits.value(1);
        ASSERT_GT(mainCommit_, 0);
    }
    void TearDown() override
    {
        db::fault::disarm();
        db::setFaultHook({});
        gSdiStartHooks = {};
        giSdiStartStep = 0;
        SdiRunTest::TearDown();
    }

    // A two-line sale paid from the screen at `time`: Space, or Ins (on credit to partner 41).
    void payFromScreen(const QString& time)
    {
        setWorkClock(time);
        putSale(2);
        if (!onCredit) {
            StartPayment();
            return;
        }
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
        yesNoAnswer = 1;
        PressEntryKey(vk::Insert);
    }
    // A two-line sale paid at `time` whose main commit answered with an unknown outcome: landed
    // on the main database, or lost on its way there. The sale stays on the screen.
    void freezeSale(bool landed, const QString& time)
    {
        frozen = time;
        if (landed) {
            db::fault::arm(QStringLiteral("sale-write"), mainCommit_, db::fault::Action::UnknownOutcome);
        } else {
            // The sale's header went to the main database; the commit after it is lost on its way.
            db::setFaultHook([header = false](const db::Connection& c, db::FaultStep step, const QString& sql) mutable {
                if (c.databaseName() == goPosConn.databaseName())
                    return;
                if (step == db::FaultStep::Statement && sql.startsWith(QStringLiteral("INSERT INTO PanChit")))
                    header = true;
                if (step == db::FaultStep::Commit && header) {
                    header = false;
                    throw db::DbError(QStringLiteral("injected: link lost before the commit"), {},
                                      db::DbError::Kind::UnknownOutcome);
                }
            });
        }
        payFromScreen(time);
        db::fault::disarm();
        db::setFaultHook({});
        ASSERT_EQ(CountSaleLines(), 2);
        ASSERT_EQ(mainSales(time), landed ? 1 : 0);
        ASSERT_GE(SaleIntentCommit({kToday, time}), kSaleOutcomeUnknown);
        sale->errors.clear();
    }
    // The look-up of a sale by its identity on the main database fails while this lives.
    struct MainSilent {
        MainSilent()
        {
            db::setFaultHook([](const db::Connection& c, db::FaultStep step, const QString& sql) {
                if (c.databaseName() != goPosConn.databaseName() && step == db::FaultStep::Statement &&
                    (sql.contains(QStringLiteral("PctWrtDate = ? AND PctWrtTime = ?")) ||
                     sql.contains(QStringLiteral("PatAttNo = ?"))))
                    throw db::DbError(QStringLiteral("injected: the main database does not answer"));
            });
        }
        ~MainSilent() { db::setFaultHook({}); }
        MainSilent(const MainSilent&) = delete;
        MainSilent& operator=(const MainSilent&) = delete;
    };

    // What the sale on the screen is: its lines, customer and partner.
    static QString screenSale()
    {
        QStringList parts;
        for (int i = 1; i <= SaleLineMax; ++i) {
            const TSaleLine& l = gSaleLines[i];
            if (l.inUse())
                parts << QStringLiteral("%1x%2@%3=%4")
                             .arg(l.gcLineGdsKey.toString(), l.gcLineSu.toString(), l.gcLineDanga.toString(),
                                  l.gcLineHab.toString());
        }
        parts << QStringLiteral("cst ") + CstCodeBuf.GcCcdKey.toString()
              << QStringLiteral("trs ") + TrsCodeBuf.GcTcdKey.toString();
        return parts.join(u' ');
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
    static void attachParties()
    {
        CstCodeBuf.GcCcdKey = Currency(31);
        CstCodeBuf.GcCcdNo = Currency(31);
        TrsCodeBuf.GcTcdKey = Currency(41);
        TrsCodeBuf.GoTcdNo = 41;
    }

    struct Key {
        const char* what;
        std::function<void()> press;
    };
    // Every key and command of the sales screen that changes the sale, on line 1 of two, each
    // through the dispatch the screen runs it by.
    static std::vector<Key> changingKeys()
    {
        const auto onLine = [](int line, std::function<void()> f) {
            return [line, f] {
                giCurLine = line;
                f();
            };
        };
        const auto key = [](int vk) { return [vk] { PressEntryKey(vk); }; };
        const auto field = [](int n, const char* text) {
            return [n, text] { RunLineFieldKey(n, vk::Return, QString::fromLatin1(text)); };
        };
        return {
            {"a goods barcode scanned", [] { ProcessBarcodeEntry(QStringLiteral("8801000000099")); }},
            {"a goods number typed", [] { ProcessBarcodeEntry(QStringLiteral("1011010101")); }},
            {"a shortcut number typed", [] { ProcessBarcodeEntry(QStringLiteral("1005")); }},
            {"a customer card scanned", [] { ProcessBarcodeEntry(QStringLiteral("27000031")); }},
            {"a quantity typed on the entry line", onLine(3, [] { ProcessBarcodeEntry(QStringLiteral("-2")); })},
            {"\"+-\" every line's sign turned", [] { ProcessBarcodeEntry(QStringLiteral("+-")); }},
            {"\"--\" every line made negative", [] { ProcessBarcodeEntry(QStringLiteral("--")); }},
            {"a shortcut key", [] { RunShortcutKey(5); }},
            {"goods picked in a look-up", [] { AddGoodsByKey(Currency(101)); }},
            {"a quantity in the quantity field", onLine(1, field(2, "3"))},
            {"a price in the price field", onLine(1, field(3, "500"))},
            {"an amount in the amount field", onLine(1, field(4, "700"))},
            {"F9 the line deleted", onLine(1, key(vk::F1 + 8))},
            {"F10 the line above deleted", onLine(2, key(vk::F1 + 9))},
            {"F2 the customer dropped", key(vk::F1 + 1)},
            {"F3 the partner dropped", key(vk::F1 + 2)},
            {"another customer chosen", [] { SelectCustomer(Currency(32), Currency()); }},
            {"a customer number typed", [] { CustomerNoEntered(QStringLiteral("31"), QStringLiteral("33")); }},
            {"another partner chosen", [] { SelectTradePartner(0, Currency(42)); }},
            {"PgDn the sale held", key(vk::Next)},
            {"Ins the sale booked on credit", key(vk::Insert)},
            {"F4 the sale stored as a delivery slip", key(vk::F1 + 3)},
        };
    }

    // The frozen sale paid again from the screen, and the counter dies with the window open (the
    // payment copy stays); the next start's resumed payment is closed, its goods back on the
    // screen, and the cashier presses PgDn on them.
    void diesInTheWindowAndRecallsTheCopy()
    {
        cashDialog = [] {
            db::setFaultHook([](const db::Connection&, db::FaultStep, const QString&) {
                throw db::DbError(QStringLiteral("injected: the counter is gone"));
            });
            throw std::runtime_error("the counter died in the payment window");
        };
        try {
            StartPayment();
        } catch (const std::runtime_error&) {}
        db::setFaultHook({});
        GdsLineClear(0);
        gsSaleWrtDate.clear();
        gsSaleWrtTime.clear();
        giPayBusy = 0;
        cashDialog = [] { CashOpen(); };  // Esc
        gSdiStartHooks.resumeOpenSale = [] { ResumeOpenSale(); };
        ResumeSaleAtStart();
        // Closed unpaid, the resumed sale's goods stay on the screen under its identity.
        ASSERT_EQ(CountSaleLines(), 2);
        ASSERT_EQ(gsSaleWrtTime, frozen);
        ASSERT_EQ(posRows(QStringLiteral("WatChitCs"), QStringLiteral("WctSss9 = 2")), 1);
        sale->errors.clear();
        gSdiLaunchers.showWatHelp = PickFirstPaymentCopy;
        PressEntryKey(vk::Next);
    }

    bool onCredit = false;  // payFromScreen books the sale on credit
    QString frozen;         // the write time of the frozen sale
    int mainCommit_ = 0;
};

}  // namespace

// While the main database cannot say whether the attempt landed, every changing key is refused
// with the same message and leaves the sale, its identity and both databases as they were; the
// first key once it answers finishes the sale as it was written.
TEST_P(FrozenSale, EveryChangeIsRefusedUntilTheMainDatabaseAnswers)
{
    freezeSale(true, QStringLiteral("100000"));
    attachParties();
    const QString before = screenSale();
    {
        const MainSilent silent;
        for (const Key& k : changingKeys()) {
            SCOPED_TRACE(k.what);
            sale->errors.clear();
            const int shown = cashShown;
            k.press();
            EXPECT_EQ(sale->errors, std::vector<QString>{SaleBeingConfirmedText});
            EXPECT_EQ(screenSale(), before);
            EXPECT_EQ(gsSaleWrtTime, frozen);
            EXPECT_EQ(cashShown, shown);
            EXPECT_EQ(mainSales(frozen), 1);
            EXPECT_EQ(journalSales(frozen), 0);
            EXPECT_EQ(posRows(QStringLiteral("WatChitCs")), 0);
            EXPECT_EQ(intents(), 1);
        }
    }
    sale->errors.clear();
    giCurLine = 1;
    PressEntryKey(vk::F1 + 8);  // F9
    EXPECT_EQ(sale->errors, std::vector<QString>{SaleFinishedAsWrittenText});
    EXPECT_EQ(CountSaleLines(), 0);
    EXPECT_TRUE(gsSaleWrtTime.isEmpty());
    EXPECT_EQ(mainSales(frozen), 1);
    EXPECT_EQ(journalSales(frozen), 1);
    EXPECT_EQ(mainRows(QStringLiteral("PanGods")),
              posRows(QStringLiteral("PanGodsCs"), QStringLiteral("PcgYear <> 0")));
    EXPECT_EQ(intents(), 0);
}

// The attempt never reached the main database (its commit was lost on the way): the key goes on,
// the attempt is void and the changed sale is paid once under a new identity.
TEST_P(FrozenSale, AnAttemptTheMainDatabaseLacksLetsTheKeyGoOn)
{
    const struct {
        const char* what;
        std::function<void()> press;
        int lines;
    } cases[] = {
        {"a quantity in the quantity field", [] { giCurLine = 1, RunLineFieldKey(2, vk::Return, QStringLiteral("3")); },
         2},
        {"F9 the line deleted", [] { giCurLine = 1, PressEntryKey(vk::F1 + 8); }, 1},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++minute;
        freezeSale(false, QStringLiteral("10%1").arg(minute * 100, 4, 10, QChar(u'0')));
        const QString paid = QStringLiteral("11%1").arg(minute * 100, 4, 10, QChar(u'0'));
        const QString before = screenSale();
        c.press();
        EXPECT_TRUE(sale->errors.empty());
        EXPECT_NE(screenSale(), before);
        EXPECT_EQ(CountSaleLines(), c.lines);
        EXPECT_TRUE(gsSaleWrtTime.isEmpty());
        EXPECT_EQ(intents(), 0);
        setWorkClock(paid);
        StartPayment();
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(mainSales(frozen), 0);
        EXPECT_EQ(journalSales(frozen), 0);
        EXPECT_EQ(mainSales(paid), 1);
        EXPECT_EQ(journalSales(paid), 1);
        EXPECT_EQ(intents(), 0);
    }
}

// A sale finished from its attempt ends as a paid one: journalled, its total, received and change
// shown on the cleared screen, the last slip for a reprint, the drawer and the print question; the
// receipt of the number the main database holds is printed when the cashier wants it.
TEST_P(FrozenSale, ASaleFinishedAsWrittenAsksForTheReceipt)
{
    giSetPrintMenu = 0;
    const PrinterCapture printer;
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        freezeSale(true, answer == 1 ? QStringLiteral("100000") : QStringLiteral("101000"));
        int asked = 0;
        gPaymentHooks.askPrintOnOff = [&asked, answer] {
            ++asked;
            giPrintOnOffResult = answer;
        };
        printer.take();
        totals.clear();
        const int finishedBefore = static_cast<int>(logTexts(9).filter(QStringLiteral("계산완결")).size());
        PressEntryKey(vk::Next);  // PgDn
        EXPECT_EQ(sale->errors, std::vector<QString>{SaleFinishedAsWrittenText});
        EXPECT_EQ(CountSaleLines(), 0);
        EXPECT_EQ(asked, 1);
        const int mainNo = db::fieldInt(
            goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = ?"), {frozen}));
        EXPECT_EQ(giLastChtNo, mainNo);
        EXPECT_EQ(gsLastChitDate, kToday);
        const QStringList printed = PrinterCapture::outline(printer.take());
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.front(), QStringLiteral("drawer"));
        EXPECT_EQ(printed.size(), answer == 1 ? 2 : 1);
        if (answer == 1) {
            EXPECT_TRUE(printed.back().startsWith(QStringLiteral("barcode 261212%1").arg(mainNo, 6, 10, QChar(u'0'))))
                << printed.back().toStdString();
        }
        ASSERT_FALSE(totals.isEmpty());
        EXPECT_EQ(totals.back(), QStringLiteral("2,003||2,003|0"));
        EXPECT_EQ(logTexts(9).filter(QStringLiteral("계산완결")).size(), finishedBefore + 1);
        EXPECT_EQ(journalSales(frozen), 1);
    }
}

// A sale finished as written, by the next key or by the screen's timer, ends as a sale paid in the
// window does: the drawer opens and the receipt printed is the sale as written, under the number
// the main database holds (another sale of the same minute took its first number), with its
// tenders, received and change. The receipt's number then returns that sale, not the other one.
TEST_P(FrozenSale, ASaleFinishedAsWrittenPrintsTheWrittenSaleAndOpensTheDrawer)
{
    const PrinterCapture printer;
    int approvals = 0;
    gPaymentHooks.showCardFrm = [&approvals] {
        giSetVanCardNo = QStringLiteral("5409901234561234");
        giSetVanCardCmitNo = QStringLiteral("C%1").arg(++approvals);
        giSetVanCardCmitDate = gsWorkDate;
        giCardOk = 1;
    };
    enum class Pay { Cash, Card, Credit };
    const auto payWith = [](bool card) {
        return [card] {
            CashOpen();
            PaymentSplit split(gCash);
            if (gCash.mode == -1) {
                // a return: its card is cancelled at "기록"
            } else if (card) {
                split.enterCard(0);
                split.leaveCard(0, gCash.gcCashHab);
                gCash.gcCashCardHab1 = gCash.gcCashCard1;
                CashCardExecute(0);
            } else {
                split.leaveReceived(Currency(5000));
            }
            try {
                CashWriteExecute(false, gCash.mode == -1);
            } catch (const std::exception&) {}
        };
    };
    const struct {
        const char* what;
        Pay pay;
        std::function<void()> finish;
        std::vector<const char*> lines;  // "label|amount" of lines the receipt must hold
    } cases[] = {
        {"cash with change, the next key",
         Pay::Cash,
         [] { giCurLine = 1, PressEntryKey(vk::F1 + 8); },
         {"현 금 금 액 : |2,003", "받 은 금 액 : |5,000", "거 스 름 돈 : |2,997"}},
        {"cash with change, the timer",
         Pay::Cash,
         [] { SettleOnTimer(); },
         {"현 금 금 액 : |2,003", "받 은 금 액 : |5,000", "거 스 름 돈 : |2,997"}},
        {"a card, the next key",
         Pay::Card,
         [] { PressEntryKey(vk::Next); },
         {"카 드 금 액 : |2,003", "승 인 번 호 : |C"}},
        {"a card, the timer", Pay::Card, [] { SettleOnTimer(); }, {"카 드 금 액 : |2,003", "승 인 번 호 : |C"}},
        {"on credit (no drawer, the slip unasked), the next key",
         Pay::Credit,
         [] { giCurLine = 1, PressEntryKey(vk::F1 + 8); },
         {"외 상 판 매 : |2,003"}},
        {"cash with change, resumed after a restart and closed, then PgDn",
         Pay::Cash,
         [this] { diesInTheWindowAndRecallsTheCopy(); },
         {"현 금 금 액 : |2,003", "받 은 금 액 : |5,000", "거 스 름 돈 : |2,997"}},
    };
    // The print question, when asked, is answered "print".
    int asked = 0;
    giSetPrintMenu = 0;
    gPaymentHooks.askPrintOnOff = [&asked] {
        ++asked;
        giPrintOnOffResult = 1;
    };
    int hour = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++hour;
        const QString other = QStringLiteral("%1%2").arg(hour).arg(QStringLiteral("0000"));
        const bool credit = c.pay == Pay::Credit;
        cashDialog = payWith(c.pay == Pay::Card);
        onCredit = credit;
        payFromScreen(other);
        ASSERT_EQ(CountSaleLines(), 0);
        mainCommit_ = db::fault::lastCommittedRunOf(QStringLiteral("sale-write")).commits.value(1);
        freezeSale(true, QStringLiteral("%1%2").arg(hour).arg(QStringLiteral("0030")));
        onCredit = false;
        printer.take();
        asked = 0;
        c.finish();
        EXPECT_EQ(asked, credit ? 0 : 1);
        EXPECT_EQ(sale->errors, std::vector<QString>{FinishedSaleText(
                                    credit ? WrittenKind::Credit : WrittenKind::Sale, FinishRoute::ScreenAttempt)});
        ASSERT_EQ(CountSaleLines(), 0);
        const int mainNo = db::fieldInt(
            goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = ?"), {frozen}));
        const int otherNo = db::fieldInt(
            goMainConn.scalar(QStringLiteral("SELECT PctChtNo FROM PanChit WHERE PctWrtTime = ?"), {other}));
        ASSERT_NE(mainNo, otherNo);

        const escpos::Result receipt = printer.take();
        ASSERT_TRUE(receipt.ok()) << receipt.error.toStdString();
        const QStringList printed = PrinterCapture::outline(receipt);
        EXPECT_EQ(printed.size(), credit ? 1 : 2) << printed.join(u',').toStdString();
        EXPECT_EQ(printed.front() == QStringLiteral("drawer"), !credit);
        ASSERT_TRUE(printed.back().startsWith(QStringLiteral("barcode ")));
        const QString id = printed.back().mid(8);
        EXPECT_EQ(id.left(12), QStringLiteral("261212%1").arg(mainNo, 6, 10, QChar(u'0')));
        const QStringList text = escpos::lines(receipt);
        for (const char* line : c.lines) {
            const QString l = QString::fromUtf8(line);
            const QString label = l.section(u'|', 0, 0), amount = l.section(u'|', 1);
            EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                                    [&](const QString& t) {
                                        return t.startsWith(label) && t.mid(label.size()).trimmed().startsWith(amount);
                                    }))
                << line << "\n"
                << text.join(u'\n').toStdString();
        }

        // The receipt's number returns the sale finished as written.
        cashDialog = payWith(c.pay == Pay::Card);
        sale->errors.clear();
        const SeekOutcome out = RunSeekPanel(5, id, SeekSlipKind::None);
        EXPECT_EQ(out.message, QString());
        EXPECT_TRUE(sale->errors.empty()) << sale->errors.front().toStdString();
        EXPECT_EQ(mainRows(QStringLiteral("PanBack"), QStringLiteral("PbkWrtTime = ?"), {frozen}), 1);
        EXPECT_EQ(mainRows(QStringLiteral("PanBack"), QStringLiteral("PbkWrtTime = ?"), {other}), 0);
        GdsLineClear(0);
    }
}

KORVANE_INSTANTIATE_ENGINES(FrozenSale);

// A code scanned while the sale is frozen, once the main database answers that the sale is there:
// the sale is finished as written, and the code, the next customer's, is the next sale's first
// line instead of being lost.
TEST_P(FrozenSale, ACodeScannedAsTheFrozenSaleIsFinishedIsTheNextSalesFirstLine)
{
    TGdsCode g;
    g.GcGcdKey = Currency::fromWhole(199);
    g.GcGcdNo = Currency::fromWhole(199);
    g.GsGcdBarcode = QStringLiteral("8801000000099");
    g.GsGcdName = QStringLiteral("다음 손님 상품");
    g.GcGcdMech = Currency::fromWhole(1500);
    db::insertRecord(goMainConn, QStringLiteral("GdsCode"), g);
    goMainConn.execute(QStringLiteral("INSERT INTO BarCode (BarBarcode, BarGubun, BarGdsKey) VALUES (?, 0, ?)"),
                       {g.GsGcdBarcode, 199});
    freezeSale(true, QStringLiteral("100000"));
    sale->errors.clear();
    ProcessBarcodeEntry(QStringLiteral("8801000000099"));
    EXPECT_EQ(sale->errors, std::vector<QString>{SaleFinishedAsWrittenText});
    EXPECT_EQ(mainSales(frozen), 1);
    EXPECT_EQ(journalSales(frozen), 1);
    ASSERT_EQ(CountSaleLines(), 1);
    EXPECT_EQ(gSaleLines[1].gsLineBarcode.trimmed(), QStringLiteral("8801000000099"));
    EXPECT_TRUE(gsSaleWrtTime.isEmpty());
}
