// The payment dialog and the print question, driven by keys as the cashier drives them.

#include "payment/frmCash.h"

#include "EscPosDecode.h"
#include "counter/SaleTestState.h"
#include "counter/SaleWriteFixture.h"
#include "foundation/untDbConnect.h"
#include "journal/untDbCreate.h"
#include "journal/untDbPanme.h"
#include "payment/PaymentTestState.h"
#include "payment/frmPrintOnOff.h"
#include "payment/untCash.h"
#include "payment/untCoinOut.h"
#include "platform/CaughtError.h"
#include "platform/SystemTestSupport.h"
#include "platform/db/FaultPoint.h"
#include "platform/db/Record.h"
#include "platform/ui/Modal.h"
#include "printing/untPrinter.h"
#include "sale/untPanSlip.h"
#include "sale/untPanSnapshot.h"
#include "support/EventWait.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>

using platform::ui::ModalScript;
using platform::ui::showModal;

namespace {

// A dispenser that records what it was asked to pay.
class RecordingDispenser : public payment::CoinDispenser {
public:
    explicit RecordingDispenser(std::vector<int>& paid) : paid_(paid) {}
    void open(int) override {}
    int out(int amount) override
    {
        paid_.push_back(amount);
        return 0;
    }
    void close() override {}

private:
    std::vector<int>& paid_;
};

class CashDialog : public paymenttest::PaymentState {
protected:
    void SetUp() override
    {
        PaymentState::SetUp();
        // The counter's own database: the coins a sale owes are kept there before its write.
        pos_ = std::make_unique<testsupport::TempDatabase>(db::Engine::SQLite);
        goPosConn.open(pos_->connectionText());
        CheckDbTables(goPosConn);
        form_ = std::make_unique<TCashFrm>();
        CashFrm = form_.get();
        giSetCoin = 2;
        payment::makeCoinDispenser = [this] {
            return std::unique_ptr<payment::CoinDispenser>(std::make_unique<RecordingDispenser>(coins_));
        };
    }
    void TearDown() override
    {
        CashFrm = nullptr;
        form_.reset();
        payment::makeCoinDispenser = [] {
            return std::unique_ptr<payment::CoinDispenser>(std::make_unique<payment::AgentCoinDispenser>());
        };
        PaymentState::TearDown();
        goPosConn.close();
        pos_.reset();
    }
    static void sale(int total) { paymenttest::fillSlip(Currency(total)); }
    static void press(Qt::Key key)
    {
        if (QWidget* w = QApplication::focusWidget())
            QTest::keyClick(w, key);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    std::unique_ptr<testsupport::TempDatabase> pos_;
    std::unique_ptr<TCashFrm> form_;
    std::vector<int> coins_;
};

TEST_F(CashDialog, PaidExactlyByTwoEnters)
{
    sale(12340);
    ModalScript script;
    QString focusAtStart;
    script.onNextDialog([&](QDialog&) {
        focusAtStart = QApplication::focusWidget()->objectName();
        press(Qt::Key_Return);  // received: on to "기록", exact cash assumed
        press(Qt::Key_Return);  // "기록"
    });
    ShowCashFrm();
    EXPECT_EQ(focusAtStart, QStringLiteral("KibRecvTxt"));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenRGum, Currency(12340));
    EXPECT_EQ(seen_.writtenCGum, Currency());
    EXPECT_TRUE(coins_.empty());
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
}

// An error while the window opens (here the return's new slip number) is told, and the window
// closes by itself instead of staying half filled; nothing of the sale is written or removed.
TEST_F(CashDialog, AnErrorWhileOpeningClosesTheWindow)
{
    paymenttest::fillSlip(Currency(-12340), -1);
    gPaymentHooks.chitNoFromTime = [](const QString&) -> int { throw db::DbError(QStringLiteral("disk I/O error")); };
    ModalScript script;
    ShowCashFrm();
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
    EXPECT_EQ(script.messages().size(), 1u);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(giCashMode, -1);
    EXPECT_EQ(seen_.writes, 0);
    EXPECT_TRUE(seen_.pendings.empty());
}

TEST_F(CashDialog, PaidWithChangeAndTheCoinsPaidOut)
{
    sale(12340);
    // The sale's identity, as the screen takes it when the payment starts: its coins are owed under it.
    PanChitCsBuf.GsPctWrtDate = QStringLiteral("20261212");
    PanChitCsBuf.GsPctWrtTime = QStringLiteral("101010");
    ModalScript script;
    QString change;
    script.onNextDialog([&](QDialog&) {
        type(QStringLiteral("13x000"));  // a letter is dropped
        press(Qt::Key_Return);
        change = form_->KibSendTxt->text();
        press(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(change, QStringLiteral("660"));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenCGum, Currency(660));
    EXPECT_EQ(coins_, std::vector<int>{660});
    EXPECT_EQ(db::fieldInt(goPosConn.scalar(QStringLiteral("SELECT COUNT(*) FROM CoinOweCs"))), 0);
    EXPECT_EQ(gsDspCashHab, QString());  // the mirror is the display's until the next show
}

TEST_F(CashDialog, TooLittleReceivedGoesBackToTheReceivedAmount)
{
    sale(12340);
    ModalScript script;
    QString focusAfter;
    bool stillOpen = false;
    script.onNextDialog([&](QDialog& d) {
        type(QStringLiteral("10000"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        stillOpen = d.isVisible();
        focusAfter = QApplication::focusWidget()->objectName();
        press(Qt::Key_Escape);  // received: on to "기록"
        press(Qt::Key_Escape);  // "기록": close
    });
    ShowCashFrm();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfter, QStringLiteral("KibRecvTxt"));
    EXPECT_EQ(seen_.writes, 0);
    EXPECT_EQ(giCashMode, 0);
}

TEST_F(CashDialog, EscCancelsAndWritesNothing)
{
    sale(12340);
    ModalScript script;
    script.keysForNextDialog({Qt::Key_Escape, Qt::Key_Escape});
    ShowCashFrm();
    EXPECT_EQ(script.dialogsClosedByScript(), 0);
    EXPECT_EQ(giCashMode, 0);
    EXPECT_EQ(seen_.writes, 0);
    EXPECT_TRUE(seen_.pendings.empty());
}

TEST_F(CashDialog, AfterACardApprovalOnlyTheWriteLeaves)
{
    sale(12340);
    gPaymentHooks.showCardFrm = [this] {
        ++seen_.cardShown;
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    ModalScript script;
    bool openAfterEsc = false, openAfterExit = false;
    Currency card;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_F2);             // the card slot takes what is owed
        type(QStringLiteral("5000"));  // the cashier makes it 5,000
        press(Qt::Key_Return);         // approved; the write stops: cash is still owed
        card = gcCashCard1;
        press(Qt::Key_Escape);  // received: on to "기록" (exact cash assumed)
        form_->KibExitBtn->setFocus();
        press(Qt::Key_Escape);
        openAfterEsc = d.isVisible();
        form_->KibExitBtn->click();
        openAfterExit = d.isVisible();
        form_->KibWriteBtn->setFocus();
        press(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(card, Currency(5000));
    EXPECT_EQ(seen_.cardShown, 1);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(openAfterExit);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenRGum, Currency(7340));
    EXPECT_EQ(PanChitCsBuf.GsPctCmitNo1, QStringLiteral("30012345"));
    ASSERT_FALSE(seen_.pendings.empty());
    EXPECT_EQ(seen_.pendings.front(), (std::vector<int>{1, 1, 0}));
}

// Where the focus rests on "기록" (after Esc on the received amount) or on "취소" (after a declined
// card), that button is drawn framed, and the amount the customer hands over, typed there, becomes
// the received amount: the sale is written with its change, never as exact cash.
TEST_F(CashDialog, AnAmountTypedOnTheFramedButtonIsTheCashReceived)
{
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;  // to the button
        const char* button;
    } cases[] = {{"Esc on the received amount", {Qt::Key_Escape}, "KibWriteBtn"},
                 {"a declined card", {Qt::Key_F2, Qt::Key_Return}, "KibExitBtn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sale(12340);
        seen_ = {};
        gPaymentHooks.showCardFrm = [this] {
            ++seen_.cardShown;
            giCardOk = 0;
        };
        ModalScript script;
        QString focusOn, focusAfterDigit;
        QImage framed, plain;
        script.onNextDialog([&](QDialog& d) {
            for (const Qt::Key key : c.keys)
                press(key);
            focusOn = QApplication::focusWidget()->objectName();
            auto* button = d.findChild<QPushButton*>(QString::fromLatin1(c.button));
            framed = button->grab().toImage();
            type(QStringLiteral("20000"));
            focusAfterDigit = QApplication::focusWidget()->objectName();
            plain = button->grab().toImage();
            press(Qt::Key_Return);  // received: on to "기록"
            press(Qt::Key_Return);  // "기록"
        });
        ShowCashFrm();
        EXPECT_EQ(focusOn, QString::fromLatin1(c.button));
        EXPECT_NE(framed, plain) << "the focus is not drawn";
        EXPECT_EQ(focusAfterDigit, QStringLiteral("KibRecvTxt"));
        EXPECT_EQ(giCashMode, 1);
        EXPECT_EQ(seen_.writes, 1);
        EXPECT_EQ(seen_.writtenRGum, Currency(20000));
        EXPECT_EQ(seen_.writtenCGum, Currency(7660));
        giCashMode = 0;
    }
}

// A card job's wait lets the cashier's keys reach this window: until the card window has
// returned, the sale is neither written nor left. The card given up, the sale is paid in cash.
TEST_F(CashDialog, NothingIsWrittenOrLeftWhileTheCardWindowRuns)
{
    sale(12340);
    int writesDuringCard = -1;
    bool openDuringCard = false;
    gPaymentHooks.showCardFrm = [&] {
        ++seen_.cardShown;
        form_->KibWriteBtn->setFocus();
        press(Qt::Key_Return);
        form_->KibWriteBtn->click();
        press(Qt::Key_Escape);
        form_->KibExitBtn->click();
        form_->close();
        writesDuringCard = seen_.writes;
        openDuringCard = form_->isVisible();
        giCardOk = 0;  // the card's outcome unknown: not approved
    };
    ModalScript script;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F2);      // the card slot takes what is owed
        press(Qt::Key_Return);  // the card job
        form_->KibRecvTxt->setFocus();
        press(Qt::Key_Return);  // the exact amount in cash
        press(Qt::Key_Return);  // "기록"
    });
    ShowCashFrm();
    EXPECT_EQ(seen_.cardShown, 1);
    EXPECT_EQ(writesDuringCard, 0);
    EXPECT_TRUE(openDuringCard);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenCard, Currency());
    EXPECT_EQ(seen_.writtenRGum, Currency(12340));
}

TEST_F(CashDialog, ADatabaseErrorAtTheWriteKeepsTheDialogForASecondPress)
{
    sale(12340);
    seen_.throwOnWrite = 1;
    gPaymentHooks.showMoneyFrm = [this] {
        ++seen_.moneyShown;
        giSetVanMoneyCmitNo = QStringLiteral("M123");
        giMoneyOk = 1;
    };
    ModalScript script;
    bool openAfterError = false, buttonEnabled = false, receiptBoxEnabled = true;
    QString receiptShown;
    script.onNextDialog([&](QDialog& d) {
        press(Qt::Key_F11);     // a cash receipt
        press(Qt::Key_Return);  // on to "기록"
        press(Qt::Key_Return);  // the receipt is approved, then the write fails
        openAfterError = d.isVisible();
        buttonEnabled = form_->KibWriteBtn->isEnabled();
        receiptShown = form_->MnyCmitLbl->text();
        receiptBoxEnabled = form_->KibMoneyChk->isEnabled();
        form_->KibWriteBtn->setFocus();
        press(Qt::Key_Return);  // pressed again
    });
    ShowCashFrm();
    EXPECT_TRUE(openAfterError);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_EQ(receiptShown, QStringLiteral("M123"));
    EXPECT_FALSE(receiptBoxEnabled);
    EXPECT_FALSE(QApplication::overrideCursor());
    // The cashier reads what happened in Korean; the driver's text goes to the log only.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, SaleWriteFailedText);
    EXPECT_EQ(seen_.moneyShown, 1);  // the receipt is not asked for twice
    EXPECT_EQ(seen_.writes, 2);
    // The approved receipt is parked with the sale at once, then the written sale is removed.
    EXPECT_EQ(seen_.pendings, (std::vector<std::vector<int>>{{1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(PanMoneyCsBuf.GsPmoCmitNo, QStringLiteral("M123"));
}

TEST_F(CashDialog, FunctionKeysOfTheTenders)
{
    sale(30000);
    ModalScript script;
    QString inMoney, printNot;
    bool moneyChecked = false;
    script.onNextDialog([&](QDialog&) {
        press(Qt::Key_F6);  // own vouchers
        type(QStringLiteral("10000"));
        press(Qt::Key_Return);        // back to the received amount
        form_->KibCSobiBtn->click();  // internal use takes the rest (F5)
        inMoney = form_->KibInMoneyTxt->text();
        press(Qt::Key_F11);
        moneyChecked = form_->KibMoneyChk->isChecked();
        press(Qt::Key_F11);
        press(Qt::Key_F12);
        press(Qt::Key_Escape);  // internal use: to the received amount
        press(Qt::Key_Escape);  // to "기록"
        press(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(inMoney, QString());  // nothing left to take in cash
    EXPECT_TRUE(moneyChecked);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(PanChitCsBuf.GcPctJaSangpum, Currency(10000));
    EXPECT_EQ(PanChitCsBuf.GcPctCSobi, Currency(20000));
    EXPECT_EQ(giCashPrintNot, 1);  // F12: no receipt
    EXPECT_EQ(seen_.printAsked, 0);
}

TEST_F(CashDialog, AReturnOpensOnTheWriteButtonAndTakesItsCash)
{
    sale(-9000);
    PanChitCsBuf.GsPctWrtDate = QStringLiteral("20261213");
    PanChitCsBuf.GsPctWrtTime = QStringLiteral("09:00:00");
    giCashMode = -1;
    ModalScript script;
    QString focusAtStart, focusFromTotal, title, received;
    bool receivedEnabled = true;
    script.onNextDialog([&](QDialog&) {
        focusAtStart = QApplication::focusWidget()->objectName();
        // The read-only total passes the focus on, though the received field is off here.
        form_->KibHabTxt->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        focusFromTotal = QApplication::focusWidget()->objectName();
        form_->KibWriteBtn->setFocus(Qt::OtherFocusReason);
        title = form_->KibTitleLbl->text();
        received = form_->KibRecvTxt->text();
        receivedEnabled = form_->KibRecvTxt->isEnabled();
        press(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(focusAtStart, QStringLiteral("KibWriteBtn"));
    EXPECT_EQ(focusFromTotal, QStringLiteral("KibRecvBtn"));
    EXPECT_EQ(title, QStringLiteral("계산하기 (반품)"));
    EXPECT_EQ(received, QStringLiteral("-9,000"));
    EXPECT_FALSE(receivedEnabled);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
    EXPECT_EQ(seen_.writtenRGum, Currency(-9000));
    EXPECT_EQ(PanChitCsBuf.GoPctChtNo, 777);  // a new slip of its write time
    EXPECT_TRUE(seen_.pointDegrees.empty());  // a return keeps the returned sale's points
}

TEST_F(CashDialog, ACreditDepositIsPaidLikeASale)
{
    sale(50000);
    giCashMode = -2;
    ModalScript script;
    QString title;
    script.onNextDialog([&](QDialog&) {
        title = form_->KibTitleLbl->text();
        type(QStringLiteral("50000"));
        press(Qt::Key_Return);
        form_->CashDispCstSave();  // a tick of the display mirror
        press(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(title, QStringLiteral("계산하기 (외상입금)"));
    EXPECT_EQ(giDspCashOn, 1);
    EXPECT_EQ(gsDspCashTitle, QStringLiteral("계산하기 (외상입금)"));
    EXPECT_EQ(gsDspCashRecv, QStringLiteral("50,000"));
    EXPECT_EQ(gsDspCashChtNo, QStringLiteral("000005"));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.writes, 1);
}

// The dialog over a main database of each engine, with a recording sale writer: what it reads
// from the database and hands to the writer.
class CashRun : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        db_ = std::make_unique<testsupport::TempDatabase>(GetParam());
        goPosConn = db_->connect();
        for (const char* t : {"PsnCode", "CstCode", "TrsCode", "PanMoneyCs"})
            CreateTable(goPosConn, *FindTableDef(QString::fromLatin1(t)));
        goMainConn.aliasOf(goPosConn);
        giDbOnLine = 2;
        paymenttest::resetPayment(seen_);
        form_ = std::make_unique<TCashFrm>();
        CashFrm = form_.get();
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        QFile(capture_).open(QIODevice::WriteOnly);
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture_);
        PrnCodesInit();
        gsSetPrnPort = QStringLiteral("LPT1");
    }
    void TearDown() override
    {
        CashFrm = nullptr;
        form_.reset();
        gPaymentHooks = PaymentHooks{};
        giSetPrint = giSetDraw = giSetCoin = 0;
        GiSelectPrintOnOff = 0;
        goMainConn.close();
        goPosConn.close();
        db_.reset();
    }

    std::unique_ptr<testsupport::TempDatabase> db_;
    paymenttest::Seen seen_;
    std::unique_ptr<TCashFrm> form_;
    QTemporaryDir dir_;
    QString capture_;
};

// A return whose sale had a cash receipt: the dialog finds the receipt in the journal and "기록"
// cancels it with the returned sale's figures, negated.
TEST_P(CashRun, AReturnCancelsTheReturnedSalesCashReceipt)
{
    if (IsSkipped())
        return;
    TPanMoneyCs& m = PanMoneyCsBuf;
    testsupport::setSlipDate(m, 2026, 12, 10);
    m.GoPmoChtNo = 5;
    m.GsPmoChtDate = QStringLiteral("20261210");
    m.GcPmoMoney = Currency(10000);
    m.GcPmoGum = Currency(9091);
    m.GcPmoBuga = Currency(909);
    m.GiPmoSaupChk = 1;
    m.GsPmoCmitNo = QStringLiteral("C1");
    m.GsPmoCmitDate = QStringLiteral("20261210");
    InsertPanMoneyCs();

    paymenttest::fillSlip(Currency(-10000), -1);
    TPanChitCs& s = PanChitCsBuf;
    testsupport::setSlipDate(s, 2026, 12, 10);
    s.GoPctMoneyBillNo = 1;
    s.GsPctDanNo3 = QStringLiteral("1234567890");
    s.GsPctWrtDate = QStringLiteral("20261212");
    s.GiPctPosNo = giSetPosNo;  // this counter's sale: its journal holds the receipt
    gPaymentHooks.showMoneyFrm = [this] {
        ++seen_.moneyShown;
        EXPECT_EQ(giSetVanMoneyHab, Currency(-10000));
        EXPECT_EQ(giSetVanMoneyGum, Currency(-9091));
        EXPECT_EQ(giSetVanMoneyBuga, Currency(-909));
        EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("1234567890"));
        EXPECT_EQ(giSetVanMoneySaupChk, 1);
        EXPECT_EQ(giSetVanMoneyOrgCmitNo, QStringLiteral("C1"));
        EXPECT_EQ(giSetVanMoneyOrgCmitDate, QStringLiteral("20261210"));
        giSetVanMoneyCmitNo = QStringLiteral("X9");
        giMoneyOk = 1;
    };
    ModalScript script;
    bool checked = false;
    QString kind;
    script.onNextDialog([&](QDialog&) {
        checked = form_->KibMoneyChk->isChecked() && form_->KibMoneyChk->isEnabled();
        kind = form_->MnyGbnLbl->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_TRUE(checked);
    EXPECT_EQ(kind, QStringLiteral("사업자"));
    EXPECT_EQ(seen_.moneyShown, 1);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(PanMoneyCsBuf.GcPmoMoney, Currency(-10000));
    EXPECT_EQ(PanMoneyCsBuf.GsPmoCmitNo, QStringLiteral("X9"));
    EXPECT_EQ(PanChitCsBuf.GsPctDate, QStringLiteral("20261212"));
}

// A sale with a customer: the points the customer may use, the limit told to the cashier, the
// change below 100 won kept as points, the grade handed to the point calculation.
TEST_P(CashRun, ACustomersPointsAndKeptChange)
{
    if (IsSkipped())
        return;
    testsupport::addRow(goPosConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 31},
                         {QStringLiteral("CcdNo"), 20315},
                         {QStringLiteral("CcdName"), QStringLiteral("이고객")},
                         {QStringLiteral("CcdDegree"), 3},
                         {QStringLiteral("CcdPanme"), 250000},
                         {QStringLiteral("CcdJumsu"), 1500}});
    PosBnsMnySel = 1;
    PosBnsJumsu = 1000;
    PosBnsMoney = 1000;
    PosBnsMoneyPoint = Currency(1);
    paymenttest::fillSlip(Currency(12340));
    PanChitCsBuf.GcPctCstKey = Currency(31);
    ModalScript script;
    QString name, bigo, usable, kept;
    script.onNextDialog([&](QDialog&) {
        name = form_->CstNameLbl->text();
        bigo = form_->CstBigoLbl->text();
        usable = form_->CstMoneyLbl->text();
        const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        key(Qt::Key_F8);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1500"));
        key(Qt::Key_Return);  // beyond what the points allow: told, and 0
        key(Qt::Key_F8);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
        key(Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20000"));
        key(Qt::Key_Return);  // on to "기록"
        form_->KibExitBtn->setFocus();
        key(Qt::Key_F9);  // the change below 100 won kept
        kept = form_->KibCoinTxt->text();
        form_->KibWriteBtn->setFocus();
        key(Qt::Key_Return);
    });
    ShowCashFrm();
    EXPECT_EQ(name, QStringLiteral("20315 : 이고객"));
    EXPECT_EQ(bigo, QStringLiteral("금액250,000 점수1,500"));
    EXPECT_EQ(usable, QStringLiteral("1,000"));
    EXPECT_EQ(script.messageTexts(), QStringList{QStringLiteral("* 고객 사용가능금액(1,000) 초과 !")});
    EXPECT_EQ(kept, QStringLiteral("60"));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(seen_.pointDegrees, std::vector<int>{3});
    EXPECT_EQ(PanChitCsBuf.GcPctCstPntToMoney, Currency(1000));
    EXPECT_EQ(PanChitCsBuf.GcPctCstCoinToMoney, Currency(60));
    EXPECT_EQ(PanChitCsBuf.GcPctCGum, Currency(8600));
    EXPECT_EQ(PanChitCsBuf.GcPctCstNGum, Currency(250100));  // the customer's amount and this sale's
    PosBnsMnySel = PosBnsJumsu = PosBnsMoney = 0;
    PosBnsMoneyPoint = Currency();
}

// F8 where the points cannot pay says why, and the focus stays where it was.
TEST_P(CashRun, PointsThatCannotPayAreToldOnF8)
{
    if (IsSkipped())
        return;
    testsupport::addRow(goPosConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 32},
                         {QStringLiteral("CcdNo"), 20316},
                         {QStringLiteral("CcdName"), QStringLiteral("박고객")},
                         {QStringLiteral("CcdJumsu"), 900}});
    PosBnsMnySel = 1;
    PosBnsJumsu = 1000;
    PosBnsMoney = 1000;
    const struct {
        int customer;
        QString message;
    } cases[] = {{0, NoCustomerForPointsText}, {32, NoUsablePointsText}};  // 900 points allow no money
    for (const auto& c : cases) {
        paymenttest::fillSlip(Currency(12340));
        PanChitCsBuf.GcPctCstKey = Currency(c.customer);
        ModalScript script;
        QString focus;
        script.onNextDialog([&](QDialog&) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
            focus = QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            form_->KibExitBtn->click();
        });
        ShowCashFrm();
        EXPECT_EQ(script.messageTexts(), QStringList{c.message}) << c.customer;
        EXPECT_EQ(focus, QStringLiteral("KibRecvTxt")) << c.customer;
    }
    PosBnsMnySel = PosBnsJumsu = PosBnsMoney = 0;
}

// F8, more than the customer's points allow, Enter: the message, closed with Enter as the cashier
// closes it (a real message box, not a script). The keys then reach the payment window again:
// F8 and an amount the points allow go into the points field and Enter moves on with them.
TEST_P(CashRun, PointsTypedAgainAfterTheExcessMessage)
{
    if (IsSkipped())
        return;
    testsupport::addRow(goPosConn, QStringLiteral("CstCode"),
                        {{QStringLiteral("CcdKey"), 33},
                         {QStringLiteral("CcdNo"), 20317},
                         {QStringLiteral("CcdName"), QStringLiteral("최고객")},
                         {QStringLiteral("CcdJumsu"), 4500}});
    PosBnsMnySel = 1;
    PosBnsJumsu = 1000;
    PosBnsMoney = 1000;  // 4,500 points: 4,000 won
    paymenttest::fillSlip(Currency(12340));
    PanChitCsBuf.GcPctCstKey = Currency(33);

    QStringList messages;
    QTimer answer;  // closes each message box with Enter once it has the keys
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isActiveWindow()) {
            messages << box->text();
            QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
        }
    });
    answer.start();
    bool keysBack = false;
    QString typed, focusAfter;
    Currency points;
    QTimer::singleShot(0, form_.get(), [&] {
        // The keys go where the keyboard sends them: to the focused control, if any.
        const auto press = [](Qt::Key k) {
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClick(w, k);
        };
        const auto type = [](const QString& text) {
            if (QWidget* w = QApplication::focusWidget())
                QTest::keyClicks(w, text);
        };
        if (QTest::qWaitForWindowActive(form_.get(), testsupport::kEventWaitMs)) {
            press(Qt::Key_F8);
            type(QStringLiteral("5000"));
            press(Qt::Key_Return);  // beyond the points: the message, closed by Enter
            keysBack = QTest::qWaitFor([&] { return form_->isActiveWindow(); }, testsupport::kEventWaitMs);
            press(Qt::Key_F8);
            type(QStringLiteral("4000"));
            typed = form_->KibPointTxt->text();
            press(Qt::Key_Return);
            points = gCash.gcCashPntToMoney;
            focusAfter = QApplication::focusWidget() != nullptr ? QApplication::focusWidget()->objectName() : QString();
        }
        form_->reject();
    });
    platform::ui::showModal(*form_);
    answer.stop();
    EXPECT_EQ(messages, QStringList{QStringLiteral("* 고객 사용가능금액(4,000) 초과 !")});
    EXPECT_TRUE(keysBack);
    EXPECT_EQ(typed, QStringLiteral("4000"));
    EXPECT_EQ(points, Currency(4000));
    EXPECT_EQ(focusAfter, QStringLiteral("KibRecvTxt"));
    PosBnsMnySel = PosBnsJumsu = PosBnsMoney = 0;
}

KORVANE_INSTANTIATE_ENGINES(CashRun);

// A sale paid through the dialog as the sales screen opens it, written by the counter's own sale
// writer to a main database of each engine and the SQLite journal: the drawer pulse and the
// receipt in the printer's capture file, the coins asked of the simulated dispenser.
class CashSaleWritten : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        paymenttest::resetPayment(seen_);
        gPaymentHooks = PaymentHooks{};  // the counter's own writer, pending sale and points
        dbs_ = std::make_unique<salewrite::TwoDatabases>(GetParam());
        form_ = std::make_unique<TCashFrm>();
        CashFrm = form_.get();
        ASSERT_TRUE(dir_.isValid());
        capture_ = dir_.filePath(QStringLiteral("receipt.prn"));
        QFile(capture_).open(QIODevice::WriteOnly);
        SaveSetting(KibPanme, QStringLiteral("Devices"), QStringLiteral("LPT1"), capture_);
        PrnCodesInit();
        gsSetPrnPort = QStringLiteral("LPT1");
        giSetPrint = 4;
        giSetDraw = 2;
    }
    void TearDown() override
    {
        db::fault::disarm();
        CashFrm = nullptr;
        form_.reset();
        dbs_.reset();
        gPaymentHooks = PaymentHooks{};
        giSetPrint = giSetDraw = giSetCoin = 0;
        GiSelectPrintOnOff = 0;
    }

    // Two lines on the sales screen (5,000 + 7,340 won) at this time, moved into the slip and
    // opened for payment as a sale.
    static void saleOnTheScreen(const QString& hhmmss)
    {
        ResetSaleState();
        ResetJournal();
        salewrite::setWorkClock(hhmmss);
        SaleRecorder::putLine(1, 101, QStringLiteral("8801000000001"), 1, 5000);
        SaleRecorder::putLine(2, 102, QStringLiteral("8801000000002"), 1, 7340);
        gcTotHab = Currency(12340);
        ScreenToPanChit();
        giCashMode = 0;
    }
    // Sales written at this time: headers on the main database and in the journal, goods lines
    // on the main database.
    static std::array<int, 3> written(const QString& hhmmss)
    {
        using salewrite::countRows;
        return {countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctWrtTime = ?"), {hhmmss}),
                countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctWrtTime = ? AND PctYear <> 0"),
                          {hhmmss}),
                countRows(goMainConn, QStringLiteral("PanGods"),
                          QStringLiteral("PcgChtNo IN (SELECT PctChtNo FROM PanChit WHERE PctWrtTime = ?)"), {hhmmss})};
    }
    QByteArray printed() const
    {
        QFile f(capture_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    paymenttest::Seen seen_;
    std::unique_ptr<salewrite::TwoDatabases> dbs_;
    std::unique_ptr<TCashFrm> form_;
    QTemporaryDir dir_;
    QString capture_;
};

TEST_P(CashSaleWritten, CashWithChangeIsWrittenOnceTheDrawerOpensCoinsArePaidAndTheReceiptPrints)
{
    if (IsSkipped())
        return;
    giSetCoin = 2;
    giSetCoinPortNo = 5;
    GiSelectPrintOnOff = 1;  // the print question is asked
    QProcess dispenser;
    dispenser.start(platformtest::peerPath(QStringLiteral("coin_dispenser")), {QStringLiteral("pay")});
    ASSERT_TRUE(dispenser.waitForReadyRead(testsupport::kEventWaitMs));
    const QString port = QString::fromUtf8(dispenser.readLine()).trimmed();
    ASSERT_TRUE(port.startsWith(QStringLiteral("port ")));
    SaveSetting(KibPanme, QStringLiteral("Agents"), QStringLiteral("COIN5"), port.mid(5));

    saleOnTheScreen(QStringLiteral("101500"));
    ModalScript script;
    script.onNextDialog([](QDialog&) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    script.keysForNextDialog({Qt::Key_PageUp});  // the print question: print
    ShowCashFrm();
    EXPECT_EQ(giCashMode, 1);
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(script.dialogs(), (QStringList{QStringLiteral("계산하기"), QStringLiteral("영수증 출력 선택")}));
    EXPECT_EQ(written(QStringLiteral("101500")), (std::array<int, 3>{1, 1, 2}));
    EXPECT_EQ(db::fieldInt(goMainConn.scalar(QStringLiteral("SELECT PctCGum FROM PanChit"))), 660);
    EXPECT_EQ(PendingSaleCommit(), -1);  // no pending sale is left

    if (!dispenser.canReadLine())
        dispenser.waitForReadyRead(2000);
    EXPECT_EQ(QString::fromUtf8(dispenser.readLine()).trimmed(), QStringLiteral("out 660"));
    dispenser.closeWriteChannel();
    dispenser.waitForFinished(3000);

    const QByteArray bytes = printed();
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b70004050"))) << "the drawer opens first";
    const escpos::Result receipt = escpos::decode(bytes);
    EXPECT_TRUE(receipt.ok()) << receipt.error.toStdString();
    const QString text = escpos::lines(receipt).join(u'\n');
    for (const char* shown : {"12,340", "13,000", "660"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n" << text.toStdString();
}

// A database error at any point of the write leaves the dialog open and usable; the second press
// of "기록" writes the sale once, whether or not the failed attempt reached the main database.
TEST_P(CashSaleWritten, AFailedWriteIsWrittenOnceByTheSecondPress)
{
    if (IsSkipped())
        return;
    saleOnTheScreen(QStringLiteral("090000"));
    {
        ModalScript clean;
        clean.keysForNextDialog({Qt::Key_Return, Qt::Key_Return});
        ShowCashFrm();
        ASSERT_EQ(giCashMode, 1);
    }
    const int steps = db::fault::stepsOf(QStringLiteral("sale-write"));
    ASSERT_GT(steps, 4);

    // The last step is the journal's commit: when it happened, its unknown outcome is no error.
    const struct {
        int step;
        db::fault::Action action;
        bool fails;
    } faults[] = {{1, db::fault::Action::Fail, true},
                  {steps / 2, db::fault::Action::Fail, true},
                  {steps - 1, db::fault::Action::UnknownOutcome, true},
                  {steps, db::fault::Action::Fail, true},
                  {steps, db::fault::Action::UnknownOutcome, false}};
    int minute = 0;
    for (const auto& f : faults) {
        const QString time = QStringLiteral("0910%1").arg(++minute, 2, 10, QChar(u'0'));
        const std::string what = time.toStdString() + " step " + std::to_string(f.step);
        saleOnTheScreen(time);
        ModalScript script;
        bool open = false, writeEnabled = false;
        script.onNextDialog([&](QDialog& d) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
            db::fault::arm(QStringLiteral("sale-write"), f.step, f.action);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
            db::fault::disarm();
            open = d.isVisible();
            writeEnabled = form_->KibWriteBtn->isEnabled();
            if (open) {
                form_->KibWriteBtn->setFocus();
                QTest::keyClick(form_->KibWriteBtn, Qt::Key_Return);  // "기록" again
            }
        });
        ShowCashFrm();
        EXPECT_EQ(open, f.fails) << what;
        EXPECT_TRUE(writeEnabled) << what;
        EXPECT_FALSE(QApplication::overrideCursor()) << what;
        EXPECT_EQ(script.messages().size(), f.fails ? 1u : 0u) << what;
        EXPECT_EQ(giCashMode, 1) << what;
        EXPECT_EQ(written(time), (std::array<int, 3>{1, 1, 2})) << what;
        EXPECT_EQ(goMainConn.transDepth(), 0) << what;
        EXPECT_EQ(goPosConn.transDepth(), 0) << what;
        EXPECT_EQ(PendingSaleCommit(), -1) << what;
    }
    EXPECT_EQ(salewrite::countRows(goMainConn, QStringLiteral("PanChit")), 1 + 5);
}

// A full disk and a damaged database under either database at "기록" are told as what they are (the
// error the engine gives there, met at the sale's header); the dialog stays open, and the second
// press writes the sale once.
TEST_P(CashSaleWritten, AFullDiskOrADamagedDatabaseAtTheWriteIsToldAsSuch)
{
    if (IsSkipped())
        return;
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const struct {
        const char* what;
        bool journal;  // the counter's SQLite journal, else the main database
        QString code;
        QString told;
    } cases[] = {
        {"the main database's disk is full", false, pg ? QStringLiteral("53100") : QStringLiteral("13"),
         platform::kDiskFullText},
        {"the main database is damaged", false, pg ? QStringLiteral("XX001") : QStringLiteral("11"),
         platform::kDatabaseDamagedText},
        {"the journal's disk is full", true, QStringLiteral("13"), platform::kDiskFullText},
        {"the journal is no database", true, QStringLiteral("26"), platform::kDatabaseDamagedText},
    };
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString time = QStringLiteral("0920%1").arg(++minute, 2, 10, QChar(u'0'));
        saleOnTheScreen(time);
        bool armed = false;
        db::setFaultHook([&](const db::Connection& conn, db::FaultStep step, const QString& sql) {
            const bool journal = conn.databaseName() == goPosConn.databaseName() && !goMainConn.isAliasOf(goPosConn);
            const QString table =
                c.journal ? QStringLiteral("INSERT INTO PanChitCs") : QStringLiteral("INSERT INTO PanChit");
            if (!armed || step != db::FaultStep::Statement || journal != c.journal || !sql.startsWith(table) ||
                (!c.journal && sql.startsWith(QStringLiteral("INSERT INTO PanChitCs"))))
                return;
            armed = false;
            throw db::DbError(QStringLiteral("injected: ") + QString::fromLatin1(c.what), c.code);
        });
        ModalScript script;
        bool open = false;
        script.onNextDialog([&](QDialog& d) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
            armed = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록"
            EXPECT_FALSE(armed) << "the error was met";
            armed = false;
            open = d.isVisible();
            if (open) {
                form_->KibWriteBtn->setFocus();
                QTest::keyClick(form_->KibWriteBtn, Qt::Key_Return);  // "기록" again
            }
        });
        ShowCashFrm();
        db::setFaultHook({});
        EXPECT_TRUE(open);
        EXPECT_EQ(script.messageTexts(), QStringList{c.told});
        EXPECT_EQ(giCashMode, 1);
        EXPECT_EQ(written(time), (std::array<int, 3>{1, 1, 2}));
        EXPECT_EQ(goMainConn.transDepth(), 0);
        EXPECT_EQ(goPosConn.transDepth(), 0);
        EXPECT_EQ(PendingSaleCommit(), -1);
    }
    EXPECT_EQ(salewrite::countRows(goMainConn, QStringLiteral("PanChit")), 4);
}

// The main commit of "기록" lands and its answer is lost: the dialog stays open on that attempt,
// read-only. Every tender field, card slot, the cash receipt, points, coins and the cheque key are
// refused with the reason, and the second "기록" writes the sale as it was stored.
TEST_P(CashSaleWritten, AfterALostAnswerThePaymentIsReadOnlyAndWrittenAsStored)
{
    if (IsSkipped())
        return;
    saleOnTheScreen(QStringLiteral("090000"));
    {
        ModalScript clean;
        clean.keysForNextDialog({Qt::Key_Return, Qt::Key_Return});
        ShowCashFrm();
        ASSERT_EQ(giCashMode, 1);
    }
    const int mainCommit = db::fault::stepsOf(QStringLiteral("sale-write")) - 1;
    saleOnTheScreen(QStringLiteral("100000"));
    const QList<Qt::Key> keys = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F5,  Qt::Key_F6,
                                 Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11, Qt::Key_Home};
    ModalScript script;
    QStringList enabled;
    script.onNextDialog([&](QDialog&) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // exact cash
        db::fault::arm(QStringLiteral("sale-write"), mainCommit, db::fault::Action::UnknownOutcome);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "기록": the answer is lost
        db::fault::disarm();
        for (QWidget* w : std::initializer_list<QWidget*>{form_->KibRecvTxt, form_->KibCardTxt, form_->KibCard2Txt,
                                                          form_->KibCSobiTxt, form_->KibJaSangTxt, form_->KibTaSangTxt,
                                                          form_->KibPointTxt, form_->KibCoinBtn, form_->KibMoneyChk})
            if (w->isEnabled())
                enabled << w->objectName();
        for (const Qt::Key key : keys)
            QTest::keyClick(form_->KibWriteBtn, key);
        form_->KibJaSangTxt->setFocus();
        QTest::keyClicks(form_->KibJaSangTxt, QStringLiteral("1000"));
        form_->KibWriteBtn->setFocus();
        QTest::keyClick(form_->KibWriteBtn, Qt::Key_Return);  // "기록" again
    });
    ShowCashFrm();
    EXPECT_EQ(enabled, QStringList{});
    QStringList told{SaleWriteFailedText};
    for (qsizetype k = 0; k < keys.size(); ++k)
        told << SaleBeingConfirmedText;
    EXPECT_EQ(script.messageTexts(), told);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(written(QStringLiteral("100000")), (std::array<int, 3>{1, 1, 2}));
    using salewrite::countRows;
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanList"), QStringLiteral("PclJaSangPum <> 0")), 0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"), QStringLiteral("PctJaSangpum <> 0")), 0);
    EXPECT_EQ(PendingSaleCommit(), -1);
}

// The process ended at the first statement of the write, its intent marked "outcome unknown".
// The payment resumed at the next start is that attempt, read-only: the card key is refused and
// no card is asked for, and "기록" writes the sale as it was stored, the same on both databases.
TEST_P(CashSaleWritten, AResumedBegunPaymentRefusesTheCardKeyAndIsWrittenAsStored)
{
    if (IsSkipped())
        return;
    saleOnTheScreen(QStringLiteral("110000"));
    PanChitCsBuf.GcPctMoney = PanChitCsBuf.GcPctHab;
    PanChitCsBuf.GcPctRGum = PanChitCsBuf.GcPctHab;
    {
        db::Transaction pos(goPosConn);
        StorePendingSale(kSaleOutcomeUnknown, true);
        pos.commit();
    }
    ResetSaleState();  // the next start
    ClearPanChitCs();
    ASSERT_EQ(ResumePendingSale(), 1);
    int asked = 0;
    gPaymentHooks.showCardFrm = [&asked] {
        ++asked;
        giSetVanCardCmitNo = QStringLiteral("30012345");
        giCardOk = 1;
    };
    giCashResume = 1;
    ModalScript script;
    bool cardEnabled = true;
    script.onNextDialog([&](QDialog&) {
        cardEnabled = form_->KibCardTxt->isEnabled();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClicks(form_->KibCardTxt, QStringLiteral("12340"));
        QTest::keyClick(form_->KibCardTxt, Qt::Key_Return);
        if (form_->isVisible()) {
            form_->KibWriteBtn->setFocus();
            QTest::keyClick(form_->KibWriteBtn, Qt::Key_Return);  // "기록"
        }
    });
    ShowCashFrm();
    giCashResume = 0;
    EXPECT_FALSE(cardEnabled);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(script.messageTexts(), QStringList{SaleBeingConfirmedText});
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(written(QStringLiteral("110000")), (std::array<int, 3>{1, 1, 2}));
    using salewrite::countRows;
    EXPECT_EQ(countRows(goMainConn, QStringLiteral("PanChit"), QStringLiteral("PctCard <> 0 OR PctMoney <> PctHab")),
              0);
    EXPECT_EQ(countRows(goPosConn, QStringLiteral("PanChitCs"),
                        QStringLiteral("PctYear <> 0 AND (PctCard1 <> 0 OR PctCard <> 0 OR PctMoney <> PctHab)")),
              0);
    EXPECT_EQ(PendingSaleCommit(), -1);
}

KORVANE_INSTANTIATE_ENGINES(CashSaleWritten);

// ---------------------------------------------------------------- the print question

TEST(PrintQuestion, KeysOfItsTwoButtons)
{
    TPrintOnOffFrm form;
    const struct {
        QList<QKeyCombination> keys;
        int answer;
    } cases[] = {{{Qt::Key_Escape}, 0},
                 {{Qt::Key_Return}, 0},
                 {{Qt::Key_PageUp}, 1},
                 {{Qt::Key_Up, Qt::Key_Return}, 1},
                 {{Qt::Key_Up, Qt::Key_Up, Qt::Key_PageUp}, 1},
                 {{Qt::Key_Up, Qt::Key_Escape, Qt::Key_Return}, 0},
                 {{Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 0}};
    for (const auto& k : cases) {
        ModalScript script;
        giPrintOnOffResult = 7;
        script.keysForNextDialog(k.keys);
        showModal(form);
        EXPECT_EQ(giPrintOnOffResult, k.answer) << k.keys.size();
        EXPECT_EQ(script.dialogsClosedByScript(), 0);
    }
    // Closed otherwise: the caller's value stays.
    ModalScript script;
    giPrintOnOffResult = 1;
    script.onNextDialog([](QDialog& d) { d.close(); });
    showModal(form);
    EXPECT_EQ(giPrintOnOffResult, 1);
}

}  // namespace
